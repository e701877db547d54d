/*
 * Carries an update from the feed to the installed file. check fetches the feed, has parse_feed
 * pick the platform's entry and returns an update only when its version ranks above the running
 * one. download takes that update, gathers the program in memory and verifies it, and install
 * accepts only the VerifiedProgram that this yields. download_and_install chains the last two. A
 * failure at one step is passed on with its message and ends the chain.
 */
#include "shell/updater/updater.h"

#include "platform/process/process.h"
#include "platform/process/relaunch.h"
#include "shell/updater/https_get.h"
#include "shell/updater/minisign.h"
#include "shell/updater/semver.h"

namespace updater {
namespace {

using nlohmann::json;

// A text field; none when missing or null, a failure for any other kind.
Outcome<std::optional<std::string>> optional_text(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return Failure{std::string("update feed field \"") + key + "\" is not text"};
  return std::optional<std::string>(found->get<std::string>());
}

Outcome<std::string> required_text(const json& object, const char* key) {
  auto text = optional_text(object, key);
  if (!text.ok()) return Failure{text.error()};
  if (!text.value()) return Failure{std::string("update feed has no \"") + key + "\""};
  // Moves the string out of the optional, which the check above showed to be filled.
  return *std::move(text).value();
}

nlohmann::json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// 1 << 20 is 1048576 bytes, the limit for the feed; the program's download takes its limit from
// Settings.
constexpr std::uint64_t kMaxFeedBytes = 1 << 20;

HttpsOptions https_options(const Settings& settings, std::uint64_t max_bytes) {
  return HttpsOptions{settings.ca_file, settings.timeout, max_bytes};
}

void report(const ProgressCallback& progress, const DownloadEvent& event) {
  // Calling an empty std::function throws, so a caller without a callback is skipped here.
  if (progress) progress(event);
}

}  // namespace

Outcome<Update> parse_feed(std::string_view text, std::string_view platform) {
  // With exceptions off, malformed text gives a discarded value, which is checked before anything
  // is looked up in it.
  const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return Failure{"update feed is not valid JSON"};
  if (!document.is_object()) return Failure{"update feed is not a JSON object"};
  auto version = required_text(document, "version");
  auto notes = optional_text(document, "notes");
  auto date = optional_text(document, "pub_date");
  if (!version.ok()) return Failure{version.error()};
  if (!notes.ok()) return Failure{notes.error()};
  if (!date.ok()) return Failure{date.error()};
  Update entry{std::move(version).value(), std::move(notes).value(), std::move(date).value(), {}, {}};
  const auto platforms = document.find("platforms");
  if (platforms == document.end() || !platforms->is_object()) return Failure{"update feed has no \"platforms\" object"};
  const auto target = platforms->find(std::string(platform));
  // No entry for the platform is not a failure here: url stays empty and check decides, after
  // comparing versions.
  if (target == platforms->end()) return entry;
  if (!target->is_object()) return Failure{"update feed entry for " + std::string(platform) + " is not an object"};
  auto url = required_text(*target, "url");
  if (!url.ok()) return Failure{url.error()};
  auto signature = required_text(*target, "signature");
  if (!signature.ok()) return Failure{signature.error()};
  entry.url = std::move(url).value();
  entry.signature = std::move(signature).value();
  return entry;
}

Outcome<std::optional<Update>> check(const Settings& settings) {
  // Parsed before the request, so a bad running version fails without any network traffic.
  const auto current = parse_semver(settings.current_version);
  if (!current) return Failure{"running version is not a semantic version: " + settings.current_version};
  const auto text = https_get_text(settings.endpoint, "update feed", https_options(settings, kMaxFeedBytes));
  if (!text.ok()) return Failure{text.error()};
  auto feed = parse_feed(text.value(), settings.platform);
  if (!feed.ok()) return Failure{feed.error()};
  Update update = std::move(feed).value();
  const auto offered = parse_semver(update.version);
  if (!offered) return Failure{"update feed version is not a semantic version: " + update.version};
  // Equal versions give none too. This comes before the url test, so a feed without this platform
  // fails only when it offers something newer: running 1.2.0 against an offered 1.2.0 yields none,
  // against 1.3.0 the failure below.
  if (compare(*offered, *current) <= 0) return std::optional<Update>();
  if (update.url.empty()) return Failure{"update feed has no entry for platform " + settings.platform};
  return std::optional<Update>(std::move(update));
}

Outcome<VerifiedProgram> download(const Settings& settings, const Update& update, const ProgressCallback& progress) {
  // Key and signature are decoded first, so a malformed one fails before the download starts.
  const auto key = parse_public_key(settings.pubkey);
  if (!key.ok()) return Failure{key.error()};
  const auto signature = parse_signature(update.signature);
  if (!signature.ok()) return Failure{signature.error()};

  // The sink's second callback appends to this by reference, so it has to outlive the https_get
  // call.
  std::string bytes;
  const BodySink sink{[&progress](std::optional<std::uint64_t> length) {
                        report(progress, {DownloadEvent::Kind::started, length, 0});
                      },
                      [&progress, &bytes](std::string_view chunk) {
                        bytes.append(chunk);
                        report(progress, {DownloadEvent::Kind::progress, std::nullopt, chunk.size()});
                      }};
  const Status fetched = https_get(update.url, "update", https_options(settings, settings.max_download_bytes), sink);
  if (!fetched.ok()) return Failure{fetched.error()};
  // Marks the end of the transfer only; the signature is checked after it, so a failure can still
  // follow this event.
  report(progress, {DownloadEvent::Kind::finished, std::nullopt, 0});

  const Status verified = verify(key.value(), signature.value(), bytes);
  if (!verified.ok()) return Failure{verified.error()};
  return VerifiedProgram(update.version, std::move(bytes));
}

Status install(const VerifiedProgram& program, const std::filesystem::path& installed) {
  // replace_program reports through its text: empty means success.
  const std::string error = platform::replace_program(installed, program.bytes());
  if (!error.empty()) return Failure{"update install failed: " + error};
  return Done{};
}

Outcome<std::filesystem::path> running_program() {
  auto path = platform::executable_path();
  if (!path) return Failure{"cannot find the running program's file"};
  return *std::move(path);
}

Status download_and_install(const Settings& settings, const Update& update, const std::filesystem::path& installed,
                            const ProgressCallback& progress, const AfterInstall& after_install) {
  const auto program = download(settings, update, progress);
  if (!program.ok()) return Failure{program.error()};
  const Status installed_status = install(program.value(), installed);
  // The hook runs before the return, so when it ends the process the caller never sees the status.
  if (installed_status.ok() && after_install) after_install();
  return installed_status;
}

nlohmann::json update_message(const Update& update) {
  return {{"version", update.version}, {"body", text_or_null(update.notes)}, {"date", text_or_null(update.date)}};
}

nlohmann::json progress_message(const DownloadEvent& event) {
  switch (event.kind) {
    case DownloadEvent::Kind::started: {
      nlohmann::json data = nlohmann::json::object();
      if (event.content_length) data["contentLength"] = *event.content_length;
      return {{"event", "Started"}, {"data", data}};
    }
    case DownloadEvent::Kind::progress: return {{"event", "Progress"}, {"data", {{"chunkLength", event.chunk_length}}}};
    case DownloadEvent::Kind::finished: break;
  }
  // The double braces matter: one nested pair makes an object, while a flat list of two strings
  // would make an array.
  return {{"event", "Finished"}};
}

}  // namespace updater
