#pragma once
// Update feeds for the tests: the feed text, publishing a signed program on a
// feed server, and reading back a program file.

#include <filesystem>
#include <string>
#include <string_view>

#include "feed_server.h"
#include "minisign_signer.h"

namespace updater_test {

// A feed offering `version` (notes "Faster scans", date
// "2026-12-01T10:00:00Z") at `url` with `signature` for linux-x86_64, and
// another entry for windows-x86_64.
std::string feed_text(const std::string& version, const std::string& url, const std::string& signature);

// Serves `program` under "program" and, under "latest.json", a feed offering
// it as `version` signed by `signer`.
void publish(const FeedServer& server, const std::string& version, std::string_view program, const SigningKey& signer);

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace updater_test
