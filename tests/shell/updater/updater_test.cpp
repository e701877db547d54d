/*
 * Runs the updater against a local feed server and a throwaway install folder, from reading the
 * feed to replacing the program file. Tests put a program and a feed on the server, call check for
 * the offered update, then pass it to download_and_install or to download and install separately.
 * Refusal tests look for a telling part of the error text, and those with an install at stake also
 * confirm that the old program is still there alone. The server is shared by the tests of a suite,
 * so each test sets up the feed it reads.
 */
#include "shell/updater/updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>

#include "feed_server.h"
#include "minisign_signer.h"
#include "published_feed.h"
#include "support/temp_tree.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using updater_test::FeedServer;

const std::string kOldProgram = "#!/bin/sh\necho old\n";
// The length is 19 + 200000 + 1 = 200020 bytes, far above the 1000-byte limit used by the
// too_large case.
const std::string kNewProgram = "#!/bin/sh\necho new\n" + std::string(200000, '#') + "\n";

using updater_test::feed_text;
using updater_test::read_file;

// The server lives as long as the suite, while the install folder, signing key and settings are
// made anew for each test, so a test may change settings_ freely.
class UpdaterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<FeedServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // server.
    ASSERT_TRUE(server_->running());
    installed_ = install_dir_.root() / "vorntide";
    std::ofstream(installed_, std::ios::binary) << kOldProgram;
    // A stream creates the file without execute bits, so they are set here; the install test later
    // expects the same set on the new program.
    fs::permissions(installed_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    settings_.endpoint = server_->https_url("latest.json");
    settings_.pubkey = updater_test::public_key_setting(key_);
    settings_.current_version = "0.9.11";
    settings_.ca_file = server_->ca_file();
    settings_.timeout = std::chrono::seconds(20);
  }

  // Publishes `program` signed by `signer` and a feed offering it at `url_path`.
  void publish(const std::string& program, const updater_test::SigningKey& signer, const std::string& url_path,
               const updater_test::SignOptions& options = {}) const {
    // The program is served under "program" whatever url_path says, so a test can make the feed
    // point somewhere else, such as "absent", while the signature still matches the program.
    server_->put("program", program);
    server_->put("latest.json",
                 feed_text("0.10.0", server_->https_url(url_path), updater_test::sign(signer, program, options)));
  }

  // A fatal assertion cannot be used in a function that returns a value, so an error is recorded
  // and the caller goes on with a default Update. The caller gets the same default when check
  // succeeds but offers nothing.
  Update checked_update() const {
    const auto result = check(settings_);
    if (!result.ok()) ADD_FAILURE() << result.error();
    if (!result.ok() || !result.value()) return {};
    return *result.value();
  }

  // The install folder holds the old program alone, unchanged.
  void expect_untouched() const {
    EXPECT_EQ(read_file(installed_), kOldProgram);
    // Counting the entries catches a temporary or partial file left beside the program, which
    // comparing the contents alone would miss.
    EXPECT_EQ(std::distance(fs::directory_iterator(install_dir_.root()), fs::directory_iterator()), 1);
  }

  static std::unique_ptr<FeedServer> server_;
  test_support::TempTree install_dir_;
  fs::path installed_;
  updater_test::SigningKey key_ = updater_test::make_key();
  Settings settings_;
};

// Derived fixtures share this one pointer; each suite fills it at its start and empties it at its
// end.
std::unique_ptr<FeedServer> UpdaterTest::server_;

TEST_F(UpdaterTest, InstallsAVerifiedUpdateWithProgress) {
  publish(kNewProgram, key_, "program");
  const Update update = checked_update();
  EXPECT_EQ(update.version, "0.10.0");
  EXPECT_EQ(update_message(update),
            (nlohmann::json{{"version", "0.10.0"}, {"body", "Faster scans"}, {"date", "2026-12-01T10:00:00Z"}}));

  std::vector<nlohmann::json> messages;
  int after_install_calls = 0;
  const Status status = download_and_install(
      settings_, update, installed_, [&](const DownloadEvent& event) { messages.push_back(progress_message(event)); },
      [&] {
        // The hook must find the new program already in place, because a restart from it would
        // otherwise run the old one.
        EXPECT_EQ(read_file(installed_), kNewProgram);
        ++after_install_calls;
      });
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(after_install_calls, 1);
  EXPECT_EQ(read_file(installed_), kNewProgram);
  // The replacement has to carry over the mode of the program it replaces, or the updated program
  // could not be started.
  EXPECT_EQ(fs::status(installed_).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                      fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(std::distance(fs::directory_iterator(install_dir_.root()), fs::directory_iterator()), 1);

  // The least possible sequence is one Started, one Progress and one Finished; the number of
  // Progress messages depends on how the data arrives.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages.front(),
            (nlohmann::json{{"event", "Started"}, {"data", {{"contentLength", kNewProgram.size()}}}}));
  EXPECT_EQ(messages.back(), (nlohmann::json{{"event", "Finished"}}));
  std::uint64_t received = 0;
  // Skips the first and last messages; writing i + 1 < size avoids subtracting from an unsigned
  // size.
  for (std::size_t i = 1; i + 1 < messages.size(); ++i) {
    ASSERT_EQ(messages[i]["event"], "Progress");
    received += messages[i]["data"]["chunkLength"].get<std::uint64_t>();
  }
  // Chunk lengths are increments, not running totals, so their sum must equal the announced
  // contentLength.
  EXPECT_EQ(received, kNewProgram.size());
}

TEST_F(UpdaterTest, OffersOnlyAHigherVersion) {
  // The installed version is 0.9.11. A pre-release of a higher version is offered, but 0.9.11-rc.9
  // ranks below the 0.9.11 release and is not.
  const std::pair<const char*, bool> cases[] = {
      {"0.9.12", true}, {"1.0.0-rc.1", true}, {"0.9.11", false}, {"0.9.10", false}, {"0.9.11-rc.9", false}};
  for (const auto& [version, offered] : cases) {
    // The signature is only a placeholder text: check reports an offer without verifying it, which
    // is left to the download.
    server_->put("latest.json", feed_text(version, server_->https_url("program"), "sig"));
    const auto result = check(settings_);
    ASSERT_TRUE(result.ok()) << version << ": " << result.error();
    EXPECT_EQ(result.value().has_value(), offered) << version;
  }
}

struct CheckCase {
  const char* name;
  const char* feed;      // served as latest.json
  const char* endpoint;  // "https", "http" or "untrusted" (system certificates only)
  // A part of the expected message, not the whole text.
  const char* error;
};

// The test framework finds this by argument type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class UpdaterCheck : public UpdaterTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(UpdaterCheck, RefusesWithAClearError) {
  const CheckCase& c = GetParam();
  server_->put("latest.json", c.feed);
  const std::string endpoint = c.endpoint;
  if (endpoint == "http") settings_.endpoint = server_->http_url("latest.json");
  // Without the test server's own certificate file, its certificate has no trusted root.
  if (endpoint == "untrusted") settings_.ca_file.clear();
  const auto result = check(settings_);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find(c.error), std::string::npos) << result.error();
  expect_untouched();
}

// Offers 1.0.0 with a complete entry, so in the cases that use it the refusal can only come from
// the endpoint.
constexpr const char* kValidFeed =
    R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://127.0.0.1/p","signature":"s"}}})";

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterCheck,
    testing::Values(
        CheckCase{"plain_http", kValidFeed, "http", "only HTTPS"},
        CheckCase{"untrusted_certificate", kValidFeed, "untrusted", "certificate not trusted"},
        CheckCase{"not_json", "{\"version\": \"1.0.0\",", "https", "not valid JSON"},
        CheckCase{"not_an_object", "[1, 2]", "https", "not a JSON object"},
        CheckCase{"version_not_semver", R"({"version":"1.0","platforms":{}})", "https", "not a semantic version"},
        CheckCase{"version_not_text", R"({"version":1,"platforms":{}})", "https", "\"version\" is not text"},
        CheckCase{"no_platforms", R"({"version":"1.0.0"})", "https", "no \"platforms\""},
        CheckCase{"no_entry_for_platform", R"({"version":"1.0.0","platforms":{"windows-x86_64":{}}})", "https",
                  "no entry for platform linux-x86_64"},
        CheckCase{"entry_without_signature", R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"x"}}})", "https",
                  "no \"signature\""}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(UpdaterTest, RefusesAMissingFeed) {
  settings_.endpoint = server_->https_url("missing.json");
  const auto result = check(settings_);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("404"), std::string::npos) << result.error();
}

// Own is the key in the settings and foreign a fresh one, refused as another key. An impostor gets
// past that comparison and is stopped only by the signature itself.
enum class Signer { own, foreign, impostor };

struct DownloadCase {
  const char* name;
  const char* url_path;
  Signer signer;
  bool sign_other_bytes;
  std::uint64_t max_bytes;  // 0: the default
  const char* error;
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class UpdaterDownload : public UpdaterTest, public testing::WithParamInterface<DownloadCase> {};

TEST_P(UpdaterDownload, RefusesAndChangesNothing) {
  const DownloadCase& c = GetParam();
  const auto signer = c.signer == Signer::own       ? key_
                      : c.signer == Signer::foreign ? updater_test::make_key()
                                                    : updater_test::impostor_of(key_);
  publish(kNewProgram, signer, c.url_path);
  if (c.sign_other_bytes) {
    // Replaces just the feed: the served program stays the same, but the signature now covers it
    // with "tail" added, so a good key signs the wrong bytes.
    server_->put("latest.json",
                 feed_text("0.10.0", server_->https_url(c.url_path), updater_test::sign(signer, kNewProgram + "tail")));
  }
  if (c.max_bytes) settings_.max_download_bytes = c.max_bytes;
  const Update update = checked_update();
  // The hook stands for the restart, so running it after a refusal is a failure in its own right.
  const Status status =
      download_and_install(settings_, update, installed_, {}, [] { ADD_FAILURE() << "hook ran after a refusal"; });
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find(c.error), std::string::npos) << status.error();
  expect_untouched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterDownload,
    testing::Values(DownloadCase{"bad_signature", "program", Signer::own, true, 0, "signature does not verify"},
                    DownloadCase{"wrong_key", "program", Signer::foreign, false, 0, "signed with another key"},
                    DownloadCase{"impostor_key", "program", Signer::impostor, false, 0, "signature does not verify"},
                    DownloadCase{"truncated", "truncated/program", Signer::own, false, 0, "truncated"},
                    DownloadCase{"redirect_to_plain_http", "to-http/program", Signer::own, false, 0, "only HTTPS"},
                    DownloadCase{"missing_file", "absent", Signer::own, false, 0, "404"},
                    DownloadCase{"too_large", "program", Signer::own, false, 1000, "larger than 1000 bytes"}),
    [](const testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

TEST_F(UpdaterTest, RefusesAPlainHttpDownload) {
  publish(kNewProgram, key_, "program");
  // The signature is valid and the feed itself comes over HTTPS, so the program's plain address is
  // the only ground for refusal.
  server_->put("latest.json", feed_text("0.10.0", server_->http_url("program"), updater_test::sign(key_, kNewProgram)));
  const Status status = download_and_install(settings_, checked_update(), installed_, {}, {});
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find("only HTTPS"), std::string::npos) << status.error();
  expect_untouched();
}

TEST_F(UpdaterTest, RefusesAnInvalidVerificationKeyBeforeDownloading) {
  publish(kNewProgram, key_, "program");
  settings_.pubkey = "not a key";
  bool any_event = false;
  // The check still succeeds with the bad key, since the key first matters here. No event at all,
  // not even Started, shows that the refusal comes before the transfer.
  const Status status = download_and_install(settings_, checked_update(), installed_,
                                             [&](const DownloadEvent&) { any_event = true; }, {});
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find("verification key"), std::string::npos) << status.error();
  EXPECT_FALSE(any_event);
  expect_untouched();
}

TEST(Updater, FindsTheRunningProgram) {
  const auto path = running_program();
  ASSERT_TRUE(path.ok()) << path.error();
  // Holds only while the test binary is built under this name.
  EXPECT_EQ(path.value().filename(), "updater_test");
}

TEST_F(UpdaterTest, InstallFailsCleanlyWithoutAnInstalledProgram) {
  publish(kNewProgram, key_, "program");
  // Downloading separately proves that the program is good, so the failure that follows belongs to
  // the install step.
  const auto program = download(settings_, checked_update(), {});
  ASSERT_TRUE(program.ok()) << program.error();
  const Status status = install(program.value(), install_dir_.root() / "absent");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find("update install failed"), std::string::npos) << status.error();
  const Status whole = download_and_install(settings_, checked_update(), install_dir_.root() / "absent", {}, [] {
    ADD_FAILURE() << "the program would restart after a failed install";
  });
  EXPECT_FALSE(whole.ok());
  // The folder still holding one entry also shows that no file named "absent" was created.
  expect_untouched();
}

}  // namespace
}  // namespace updater
