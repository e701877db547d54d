/*
 * Builds the JSON feed that an updater check reads and serves it beside the program it offers. The
 * signature is made over the very bytes served, so feed and program agree until a test replaces
 * one of them.
 */
#include "published_feed.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace updater_test {

std::string feed_text(const std::string& version, const std::string& url, const std::string& signature) {
  return nlohmann::json{{"version", version},
                        {"notes", "Faster scans"},
                        {"pub_date", "2026-12-01T10:00:00Z"},
                        {"platforms",
                         {{"linux-x86_64", {{"url", url}, {"signature", signature}}},
                          {"windows-x86_64", {{"url", "https://127.0.0.1/x.exe"}, {"signature", "x"}}}}}}
      .dump();
}

void publish(const FeedServer& server, const std::string& version, std::string_view program, const SigningKey& signer) {
  server.put("program", program);
  server.put("latest.json", feed_text(version, server.https_url("program"), sign(signer, program)));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that failed to open compares equal to the end iterator at once, which gives the empty
  // string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace updater_test
