/*
 * Turns the feed's JSON text into the Update for one platform. The fields common to all platforms
 * are checked first, then the platform's own entry. A feed without that entry still succeeds, with
 * url and signature left empty, so a caller has to test url before downloading.
 */
#include "shell/updater/feed.h"

#include <nlohmann/json.hpp>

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

// Builds on optional_text(), so a missing field and a null one give the same message. An empty
// string is accepted.
Outcome<std::string> required_text(const json& object, const char* key) {
  auto text = optional_text(object, key);
  if (!text.ok()) return Failure{text.error()};
  if (!text.value()) return Failure{std::string("update feed has no \"") + key + "\""};
  return *std::move(text).value();
}

}  // namespace

Outcome<Update> parse_feed(std::string_view text, std::string_view platform) {
  // With exceptions off, malformed text gives a discarded value, which becomes a Failure instead
  // of a throw.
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
  // Only an absent key means that nothing is offered; a key set to null goes on to the object
  // check and fails there.
  if (target == platforms->end()) return entry;
  if (!target->is_object()) return Failure{"update feed entry for " + std::string(platform) + " is not an object"};
  auto url = required_text(*target, "url");
  if (!url.ok()) return Failure{url.error()};
  // Required like the url, so a parsed entry cannot carry a url whose signature field was missing.
  auto signature = required_text(*target, "signature");
  if (!signature.ok()) return Failure{signature.error()};
  entry.url = std::move(url).value();
  entry.signature = std::move(signature).value();
  return entry;
}

}  // namespace updater
