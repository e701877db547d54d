#pragma once
// The update feed: a JSON document naming the latest version and, per
// platform, where its program is and the program's minisign signature.
//
// {"version": "1.2.0", "notes": "...", "pub_date": "2026-12-01T10:00:00Z",
//  "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<base64 of the .minisig file>"}}}

#include <optional>
#include <string>
#include <string_view>

#include "shell/updater/outcome.h"

namespace updater {

// The release a feed offers for one platform.
struct Update {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string url;        // empty when the feed has no entry for the platform
  std::string signature;  // as in the feed
};

Outcome<Update> parse_feed(std::string_view text, std::string_view platform);

}  // namespace updater
