#pragma once
// The updater service: check the feed, download and verify the program,
// install it over the running one. Every failure is a value with a message;
// nothing throws. What follows an install (ending the program with code 0,
// or a restart) is the caller's hook.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/updater/feed.h"
#include "shell/updater/outcome.h"

namespace updater {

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

}  // namespace updater
