#pragma once
// The updater: check the update feed, download and verify the program,
// install it over the running one. Every failure is a value with a message;
// nothing throws. What follows an install (ending the program with code 0,
// or a restart) is the caller's hook. Its parts: https_get.h (the download),
// minisign.h (the signature check) and semver.h (the order of versions).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace updater {

// A value or the text of the error that stands in its place.
struct Failure {
  std::string message;
};

template <typename T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

  bool ok() const { return state_.index() == 0; }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  // Only when not ok().
  const std::string& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, std::string> state_;
};

struct Done {};
using Status = Outcome<Done>;

// The update feed: a JSON document naming the latest version and, per
// platform, where its program is and the program's minisign signature.
//
// {"version": "1.2.0", "notes": "...", "pub_date": "2026-12-01T10:00:00Z",
//  "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<base64 of the .minisig file>"}}}

// The release a feed offers for one platform.
struct Update {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string url;        // empty when the feed has no entry for the platform
  std::string signature;  // as in the feed
};

Outcome<Update> parse_feed(std::string_view text, std::string_view platform);

struct Settings {
  std::string endpoint;         // the feed's https URL
  std::string pubkey;           // base64 of the minisign public-key file
  std::string current_version;  // the running program's semantic version
  std::string platform = "linux-x86_64";
  std::string ca_file;  // the only trusted certificates (PEM); empty: the system's
  std::chrono::seconds timeout{600};
  std::uint64_t max_download_bytes = std::uint64_t{512} << 20;
};

struct DownloadEvent {
  enum class Kind { started, progress, finished };
  Kind kind = Kind::started;
  std::optional<std::uint64_t> content_length;  // started: when the server announced it
  std::uint64_t chunk_length = 0;               // progress
};
using ProgressCallback = std::function<void(const DownloadEvent&)>;

// Program bytes whose signature verified with the configured key; only
// `download` makes them, so only verified bytes can be installed.
class VerifiedProgram {
 public:
  const std::string& version() const { return version_; }
  const std::string& bytes() const { return bytes_; }

 private:
  friend Outcome<VerifiedProgram> download(const Settings&, const Update&, const ProgressCallback&);
  VerifiedProgram(std::string version, std::string bytes) : version_(std::move(version)), bytes_(std::move(bytes)) {}

  std::string version_;
  std::string bytes_;
};

// The feed's update when its version is higher than the running one, else none.
Outcome<std::optional<Update>> check(const Settings& settings);

// Downloads the update's program with progress events and verifies its signature.
Outcome<VerifiedProgram> download(const Settings& settings, const Update& update, const ProgressCallback& progress);

// Replaces the program file `installed` with the verified program in one rename.
Status install(const VerifiedProgram& program, const std::filesystem::path& installed);

// The running program's file.
Outcome<std::filesystem::path> running_program();

// Runs after a successful install only.
using AfterInstall = std::function<void()>;

// download, then install over `installed`, then `after_install`.
Status download_and_install(const Settings& settings, const Update& update, const std::filesystem::path& installed,
                            const ProgressCallback& progress, const AfterInstall& after_install);

// What the page's updater API receives: the update object's fields and the
// download progress messages.
// {"version", "body", "date"}; body and date are null when the feed had none.
nlohmann::json update_message(const Update& update);

// {"event": "Started", "data": {"contentLength"?}}, {"event": "Progress",
// "data": {"chunkLength"}} or {"event": "Finished"}.
nlohmann::json progress_message(const DownloadEvent& event);

}  // namespace updater
