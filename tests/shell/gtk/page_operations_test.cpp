// The page's process and updater services.
// process.relaunch(): the claim ends, the program file starts again with this
// run's arguments, and the run ends with exit code 0.
// The updater driven by a page through the page API against a local HTTPS
// feed: the update object, the progress messages in order, the install over a
// stand-in program file, then the new program started and the exit with code 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "feed_server.h"
#include "installed_program_test.h"
#include "minisign_signer.h"
#include "platform/process/relaunch.h"
#include "published_feed.h"
#include "shell/permissions.h"
#include "support/temp_tree.h"
#include "test_shell.h"

namespace gtk_test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using ::testing::HasSubstr;

void prepare_restart(TestShell& shell, ProgramStarts& starts) {
  shell.builder.process().single_instance([](const auto&, const auto&, const auto&) {});
  shell.config.grant.operations.emplace_back(shell::permissions::kProcessRestart);
  shell.options.start_program = starts.starter();
}

TEST(GtkRestart, StartsTheProgramAgainWithItsArgumentsAfterTheClaimEndsThenExitsWithZero) {
  TestShell shell({page_window("main", "restart.html")});
  ProgramStarts starts(shell.config.identifier);
  prepare_restart(shell, starts);

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_TRUE(shell.reports().empty());
  const std::vector<ProgramStart> started = starts.starts();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, platform::own_program_file().value());
  EXPECT_EQ(started[0].arguments, platform::own_arguments().value());
  EXPECT_TRUE(started[0].claim_released);
}

TEST(GtkRestart, FailedStartRejectsThePagesCallAndTheRunGoesOn) {
  TestShell shell({page_window("main", "restart.html")});
  ProgramStarts starts(shell.config.identifier, [](const auto&, const auto&) { return std::string("no such file"); });
  prepare_restart(shell, starts);

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_EQ(shell.report_of("main"), (Json{{"restart", "cannot restart: no such file"}}));
  EXPECT_EQ(starts.starts().size(), 1u);
}

using updater_test::kOldProgram;
// Writes its arguments beside itself, one a line; long enough to arrive in several chunks.
const std::string kNewProgram = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.started\"\n" + std::string(300000, '#') + "\n";

using updater_test::read_file;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class GtkUpdater : public updater_test::InstalledProgramTest {
 protected:
  // Offers the new program as version `version`, signed by `signer`.
  static void publish(const std::string& version, const updater_test::SigningKey& signer) {
    InstalledProgramTest::publish(version, kNewProgram, signer);
  }

  // The page drives the updater; the endpoint, the trusted certificate and the
  // program file go to the updater service itself. The application (version
  // "1.2.3") is the single instance, and program starts are recorded.
  void prepare(TestShell& shell, const std::string& endpoint, ProgramStarts& starts) const {
    shell.builder.updater().single_instance([](const auto&, const auto&, const auto&) {});
    for (std::string_view operation :
         {shell::permissions::kUpdaterCheck, shell::permissions::kUpdaterDownloadAndInstall}) {
      shell.config.grant.operations.emplace_back(operation);
    }
    const shell::UpdaterSettings settings{{endpoint}, updater_test::public_key_setting(key_)};
    shell.options.make_updater = [settings, ca_file = server_->ca_file(),
                                  installed = installed_](const shell::AppConfig& config) {
      return std::make_unique<shell::services::UpdaterService>(
          settings, config.version, shell::services::UpdaterServiceOptions{ca_file, installed});
    };
    shell.options.start_program = starts.starter();
  }
};

TEST_F(GtkUpdater, PageInstallsTheUpdateAndTheNewProgramStartsBeforeTheExitWithZero) {
  publish("1.3.0", key_);
  TestShell shell({page_window("main", "updater.html")});
  // The page's progress report is in before the new program starts; then that program really starts.
  ProgramStarts starts(shell.config.identifier,
                       [&shell](const fs::path& program, const std::vector<std::string>& args) {
                         EXPECT_TRUE(eventually([&] { return !shell.report_of("main").is_null(); }));
                         return platform::relaunch_program(program, args);
                       });
  prepare(shell, server_->https_url("latest.json"), starts);
  shell.end_after_reports(3);  // more than the page sends: only the install ends this run

  ASSERT_EQ(shell.run().value(), 0);

  const Json report = shell.report_of("main");
  EXPECT_EQ(report["update"], (Json{{"version", "1.3.0"}, {"body", "Faster scans"}, {"date", "2026-12-01T10:00:00Z"}}));
  const Json& events = report["events"];
  ASSERT_GE(events.size(), 3u) << events;
  EXPECT_EQ(events.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", kNewProgram.size()}}}}));
  EXPECT_EQ(events.back(), (Json{{"event", "Finished"}}));
  std::uint64_t received = 0;
  for (std::size_t index = 1; index + 1 < events.size(); ++index) {
    EXPECT_EQ(events[index]["event"], "Progress") << events[index];
    received += events[index]["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(received, kNewProgram.size());
  EXPECT_EQ(read_file(installed_), kNewProgram);

  const std::vector<std::string> own_arguments = platform::own_arguments().value();
  const std::vector<ProgramStart> started = starts.starts();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, installed_);
  EXPECT_EQ(started[0].arguments, own_arguments);
  EXPECT_TRUE(started[0].claim_released);
  const fs::path started_mark = installed_.string() + ".started";
  ASSERT_TRUE(eventually([&] { return fs::exists(started_mark) && read_file(started_mark).size() > 0; }));
  EXPECT_EQ(lines_of(read_file(started_mark)), own_arguments);
}

TEST_F(GtkUpdater, BadSignatureRejectsThePagesInstallAndChangesNothing) {
  publish("1.3.0", updater_test::impostor_of(key_));
  TestShell shell({page_window("main", "updater.html")});
  ProgramStarts starts(shell.config.identifier);
  prepare(shell, server_->https_url("latest.json"), starts);
  shell.end_after_reports(2);

  ASSERT_EQ(shell.run().value(), 0);

  const std::vector<Report> reports = shell.reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(reports[1].value.dump()),
            (Json{{"install", {{"ok", false}, {"error", "update signature does not verify"}}}}));
  EXPECT_EQ(read_file(installed_), kOldProgram);
  EXPECT_TRUE(starts.starts().empty());
}

struct CheckCase {
  const char* name;
  bool plain_http;
  const char* offered_version;
  Json check;  // the page's settled check, or only a part of its error
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class GtkUpdaterCheck : public GtkUpdater, public testing::WithParamInterface<CheckCase> {};

TEST_P(GtkUpdaterCheck, PageGetsNoUpdate) {
  const CheckCase& c = GetParam();
  publish(c.offered_version, key_);
  TestShell shell({page_window("main", "updater.html")});
  ProgramStarts starts(shell.config.identifier);
  prepare(shell, c.plain_http ? server_->http_url("latest.json") : server_->https_url("latest.json"), starts);

  ASSERT_EQ(shell.run().value(), 0);

  const Json check = shell.report_of("main")["check"];
  if (c.check.contains("error")) {
    EXPECT_EQ(check["ok"], false);
    EXPECT_THAT(check.value("error", ""), HasSubstr(c.check["error"].get<std::string>()));
  } else {
    EXPECT_EQ(check, c.check);
  }
  EXPECT_EQ(read_file(installed_), kOldProgram);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GtkUpdaterCheck,
    testing::Values(CheckCase{"plain_http_endpoint", true, "1.3.0", Json{{"error", "only HTTPS is allowed"}}},
                    CheckCase{"lower_version", false, "1.2.0", Json{{"ok", true}, {"value", nullptr}}},
                    CheckCase{"same_version", false, "1.2.3", Json{{"ok", true}, {"value", nullptr}}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gtk_test
