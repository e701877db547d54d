// The updater's page side: a check remembers the update it found, and only
// that update is downloaded, verified and installed, with the page's messages.

#include "shell/services/updater_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "feed_server.h"
#include "installed_program_test.h"
#include "minisign_signer.h"
#include "published_feed.h"

namespace {

namespace fs = std::filesystem;
using shell::Json;
using shell::services::UpdateCheck;
using shell::services::UpdaterService;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::ResultOf;

using updater_test::kOldProgram;
// 10 + 9 + 100000 + 1 = 100020 bytes, the number expected as contentLength in the Started message.
const std::string kNewProgram = "#!/bin/sh\necho new\n" + std::string(100000, '#') + "\n";

using updater_test::read_file;

class UpdaterServiceTest : public updater_test::InstalledProgramTest {
 protected:
  // Offers the new program as version `version`, signed by `signer`.
  static void publish(const std::string& version, const updater_test::SigningKey& signer) {
    // The qualified name is required: this two-argument publish hides the one in the base class.
    InstalledProgramTest::publish(version, kNewProgram, signer);
  }

  // An updater that believes it is version 0.9.11, trusts the feed server's certificate and
  // installs over `installed_`. It always expects signatures from `key_`, whoever signed the
  // published program.
  UpdaterService service() const {
    const shell::UpdaterSettings settings{{server_->https_url("latest.json")}, updater_test::public_key_setting(key_)};
    return UpdaterService(settings, "0.9.11", {server_->ca_file(), installed_});
  }

  // After a failed check there is no value to read, so the failure is recorded and a default
  // UpdateCheck is returned for the caller's own assertions to judge.
  static UpdateCheck checked(UpdaterService& updater) {
    auto result = updater.check();
    if (!result.ok()) ADD_FAILURE() << result.error();
    return result.ok() ? result.value() : UpdateCheck{};
  }
};

TEST_F(UpdaterServiceTest, InstallsTheCheckedUpdateWithThePageMessages) {
  publish("0.10.0", key_);
  UpdaterService updater = service();
  const UpdateCheck found = checked(updater);
  ASSERT_TRUE(found.update_id);
  EXPECT_EQ(nlohmann::json(found.update),
            (nlohmann::json{{"version", "0.10.0"}, {"body", "Faster scans"}, {"date", "2026-12-01T10:00:00Z"}}));

  std::vector<Json> messages;
  // The hook reads the program file at the moment it is called. Finding the new program there
  // exactly once shows that the hook runs once, and after the file has been replaced.
  std::vector<std::string> installed_at_hook;
  const auto record = [&](const Json& message) { messages.push_back(message); };
  const shell::Status status = updater.download_and_install(
      *found.update_id, record, [&] { installed_at_hook.push_back(read_file(installed_)); });
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(installed_at_hook, std::vector<std::string>{kNewProgram});

  // Started, at least one Progress and Finished. It has to be an assertion that stops the test,
  // since front, back and the range between them below rely on it.
  ASSERT_GE(messages.size(), 3u);
  // Key order means nothing to the page.
  EXPECT_EQ(nlohmann::json(messages.front()),
            (nlohmann::json{{"event", "Started"}, {"data", {{"contentLength", kNewProgram.size()}}}}));
  EXPECT_EQ(nlohmann::json(messages.back()), (nlohmann::json{{"event", "Finished"}}));
  const std::vector<Json> chunks(messages.begin() + 1, messages.end() - 1);
  EXPECT_THAT(chunks, Each(ResultOf([](const Json& message) { return message.value("event", ""); }, "Progress")));
}

TEST_F(UpdaterServiceTest, BadSignatureIsAnErrorAndChangesNothing) {
  // The impostor has the same key id, so the refusal has to come from checking the signature
  // itself and not from comparing ids. The feed is otherwise valid, so the check still finds the
  // update.
  publish("0.10.0", updater_test::impostor_of(key_));
  UpdaterService updater = service();
  const UpdateCheck found = checked(updater);
  ASSERT_TRUE(found.update_id);
  const shell::Status status =
      updater.download_and_install(*found.update_id, nullptr, [] { ADD_FAILURE() << "hook ran after a refusal"; });
  ASSERT_FALSE(status.ok());
  EXPECT_THAT(status.error(), HasSubstr("signature"));
  EXPECT_EQ(read_file(installed_), kOldProgram);
}

// An update id is good only until the next check. A new check replaces it even when it finds the
// same version, and a check that finds nothing leaves no id to install.
TEST_F(UpdaterServiceTest, InstallsOnlyWhatTheLatestCheckFound) {
  const auto refused = [&](UpdaterService& updater, std::uint64_t id) {
    const shell::Status status = updater.download_and_install(id, nullptr, [] { ADD_FAILURE() << "installed"; });
    EXPECT_FALSE(status.ok());
    if (!status.ok()) {
      EXPECT_THAT(status.error(), HasSubstr("check first"));
    }
  };
  publish("0.10.0", key_);
  UpdaterService updater = service();
  // Before the first check no number may work, including 0 and 1, which a counter would be likely
  // to start with.
  refused(updater, 0);
  refused(updater, 1);

  const UpdateCheck first = checked(updater);
  ASSERT_TRUE(first.update_id);
  const UpdateCheck second = checked(updater);
  ASSERT_TRUE(second.update_id);
  EXPECT_NE(*first.update_id, *second.update_id);
  refused(updater, *first.update_id);

  // The feed now offers the version that is already running, which does not count as an update.
  // The id from the second check, valid until here, must be refused from now on.
  publish("0.9.11", key_);
  const UpdateCheck none = checked(updater);
  EXPECT_TRUE(none.update.is_null());
  EXPECT_FALSE(none.update_id);
  refused(updater, *second.update_id);
  EXPECT_EQ(read_file(installed_), kOldProgram);
}

// Needs no feed server, so it stays outside the fixture: default settings list no endpoint, and
// the check has to report that instead of finding nothing.
TEST(UpdaterService, CheckWithoutAnEndpointIsAnError) {
  UpdaterService updater(shell::UpdaterSettings{}, "0.9.11");
  const auto result = updater.check();
  ASSERT_FALSE(result.ok());
  EXPECT_THAT(result.error(), HasSubstr("no update endpoint"));
}

}  // namespace
