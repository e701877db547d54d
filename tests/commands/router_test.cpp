/*
 * Sends commands by name, with JSON arguments, through the routing handler on a fake application
 * and checks the answers. The fixture's states are the ones the commands work on, so a test can
 * compare an answer with its side effects: the epoch counter, the heartbeat, exit requests and
 * window operations. Commands that answer at once are read with only_answer; the one answered from
 * the async runner has to be waited for.
 */
#include "commands/router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "command_fixture.h"
#include "log_capture.h"
#include "support/temp_tree.h"

namespace {

using commands_test::StatesApp;
using ::testing::HasSubstr;
using Json = shell::Json;

const shell::InvokeHandler kRouter = commands::route;

class RouterTest : public ::testing::Test {
 protected:
  std::shared_ptr<shell::fake::FakeCall> call(const std::string& command, Json args = Json::object()) {
    return s.app->invoke(kRouter, command, std::move(args));
  }

  // The single answer of a call; fails the test when there is not exactly one.
  static shell::Result<Json> only_answer(const shell::fake::FakeCall& call) {
    // An empty list becomes an error result, so a missing answer fails the test without front()
    // being called on nothing.
    const auto answers = call.answers();
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? shell::Result<Json>(shell::Error{"no answer"}) : answers.front();
  }

  StatesApp s;
};

TEST_F(RouterTest, NamesMatchExactlyAndCaseSensitively) {
  for (const char* name :
       {"Start_scan", "START_SCAN", "start_scan ", " start_scan", "start_scanx", "list-children", ""}) {
    const auto answered = call(name);
    // An unknown name is reported as not handled and still gets one answer, the "not found" error.
    EXPECT_FALSE(answered->handled()) << name;
    const auto answer = only_answer(*answered);
    ASSERT_FALSE(answer) << name;
    EXPECT_THAT(answer.error(), HasSubstr("not found"));
  }
  // No near miss of start_scan took an epoch.
  EXPECT_EQ(s.epochs->last.load(), 0u);
}

TEST_F(RouterTest, ArgumentsOfTheWrongKindOrRangeAreRefusedBeforeTheCommandRuns) {
  // The sum is made in 64 bits and gives 4294967296; in 32 bits it would wrap to 0, which is a
  // valid idx.
  const std::uint64_t above_u32 = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
  // Each row names the key its error must mention. 2.0 is refused for epoch although its value is
  // whole, and with both epoch and idx wrong the error names epoch.
  const struct {
    Json args;
    const char* key;
  } cases[] = {
      {{{"epoch", 1}, {"idx", 0}, {"cap", -1}}, "cap"},
      {{{"epoch", 1}, {"idx", 0}, {"cap", 1.5}}, "cap"},
      {{{"epoch", 1}, {"idx", 0}, {"cap", above_u32}}, "cap"},
      {{{"epoch", 1}, {"idx", 0}, {"cap", "5"}}, "cap"},
      {{{"epoch", 1}, {"idx", -1}}, "idx"},
      {{{"epoch", 1}, {"idx", above_u32}}, "idx"},
      {{{"epoch", -1}, {"idx", 0}}, "epoch"},
      {{{"epoch", 2.0}, {"idx", 0}}, "epoch"},
      {{{"idx", 0}}, "epoch"},
      {{{"epoch", 1}}, "idx"},
      {{{"epoch", "x"}, {"idx", "y"}}, "epoch"},
  };
  for (const auto& c : cases) {
    const auto answer = only_answer(*call("list_children", c.args));
    ASSERT_FALSE(answer) << c.args.dump();
    EXPECT_THAT(answer.error(), HasSubstr(c.key)) << c.args.dump();
    // This text belongs to the command's own error for a missing tree, so its absence shows that
    // the refusal came earlier.
    EXPECT_THAT(answer.error(), ::testing::Not(HasSubstr("扫描树"))) << "the command ran for " << c.args.dump();
  }
}

TEST_F(RouterTest, AbsentAndNullCapBothReachTheCommand) {
  // The whole unsigned 64-bit range passes as an epoch: the answer is the command's missing-tree
  // error, not an argument error. A cap of 0 passes as well.
  const std::uint64_t largest_epoch = std::numeric_limits<std::uint64_t>::max();
  for (const Json& args : {Json{{"epoch", largest_epoch}, {"idx", 0}}, Json{{"epoch", 1}, {"idx", 0}, {"cap", nullptr}},
                           Json{{"epoch", 1}, {"idx", 0}, {"cap", 0}}}) {
    const auto answer = only_answer(*call("list_children", args));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "尚无扫描树（未开始扫描）") << args.dump();
  }
}

TEST_F(RouterTest, StatesAreFetchedByTypeInTableOrderAndNeverTakenFromArguments) {
  StatesApp bare;
  bare.app = shell::fake::FakeApp::create();  // no states registered
  // The path is missing here too, yet the error names the state, so states are looked up before
  // arguments are read.
  const auto missing_state = only_answer(*bare.app->invoke(kRouter, "start_scan", Json::object()));
  ASSERT_FALSE(missing_state);
  EXPECT_THAT(missing_state.error(), HasSubstr("`state`"));

  const auto missing_path = only_answer(*call("start_scan", Json::object()));
  ASSERT_FALSE(missing_path);
  EXPECT_THAT(missing_path.error(), HasSubstr("path"));

  test_support::TempTree temp;
  // The extra arguments carry names of states with useless values. The start still succeeds and
  // the counter goes from 0 to 1, so 41 was not used.
  const auto started = only_answer(
      *call("start_scan", {{"path", temp.path()}, {"epochState", 41}, {"treeState", nullptr}, {"state", 1}}));
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(started.value(), nullptr);
  EXPECT_EQ(s.epochs->last.load(), 1u);
  // temp is removed when this body ends, before the fixture's states, so the scan has to end
  // first.
  ASSERT_TRUE(commands_test::wait_for_end_events(*s.app, 1));
}

TEST_F(RouterTest, FailureMessagesReachThePageUnchanged) {
  const auto answer = only_answer(*call("start_scan", {{"path", "/no/such path"}}));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "路径不存在: /no/such path");
}

TEST_F(RouterTest, SimpleCommandsAnswerOnceWithTheirValues) {
  EXPECT_EQ(only_answer(*call("is_scanning")).value(), false);
  EXPECT_EQ(only_answer(*call("cancel_scan")).value(), nullptr);
  // Pausing with no scan running succeeds, but the number 1 is not accepted in place of true.
  EXPECT_EQ(only_answer(*call("set_paused", {{"paused", true}})).value(), nullptr);
  EXPECT_FALSE(only_answer(*call("set_paused", {{"paused", 1}})));
  EXPECT_EQ(only_answer(*call("is_smoke_mode")).value(), false);
  s.smoke->flag->store(true);
  EXPECT_EQ(only_answer(*call("is_smoke_mode")).value(), true);

  EXPECT_EQ(only_answer(*call("scan_heartbeat")).value(), nullptr);
  // A clock counting milliseconds from the start of the machine would need about 50 years to pass
  // this bound, so it tells wall time from uptime.
  EXPECT_GT(s.heartbeat->last_ms->load(), 1'600'000'000'000u);
}

TEST_F(RouterTest, DebugLogWritesTheMessageUnchangedUnderTheFrontendTarget) {
  // Must exist before the calls, since it replaces the logger registered under this name.
  commands_test::LogCapture frontend("frontend");
  // The braces would be taken as a placeholder if the message were used as a format string.
  EXPECT_EQ(only_answer(*call("debug_log", {{"msg", "line one\nline {} two"}})).value(), nullptr);
  EXPECT_EQ(only_answer(*call("debug_log", {{"msg", ""}})).value(), nullptr);
  EXPECT_FALSE(only_answer(*call("debug_log", Json::object())));
  // Two lines for three calls: the empty message is logged, the call without msg is not.
  EXPECT_THAT(frontend.lines(), ::testing::ElementsAre("info line one\nline {} two", "info "));
}

TEST_F(RouterTest, ListDrivesAnswersFromTheAsyncRunner) {
  const auto answered = call("list_drives");
  EXPECT_TRUE(answered->handled());
  // The answer comes from another thread, so it is awaited here instead of being read with
  // only_answer.
  const auto answer = answered->wait();
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->ok());
  ASSERT_TRUE(answer->value().is_array());
  for (const Json& drive : answer->value()) {
    std::vector<std::string> keys;
    for (const auto& item : drive.items()) keys.push_back(item.key());
    // The keys are compared in the order they were written, which is not alphabetical. A machine
    // without drives passes with an empty array.
    EXPECT_THAT(keys, ::testing::ElementsAre("letter", "kind", "label", "root", "total", "free", "used"));
  }
  // Once the tasks are joined, a late second answer would be in the list.
  s.app->join_async_tasks();
  EXPECT_EQ(answered->answers().size(), 1u);
}

TEST_F(RouterTest, UtilityCommandsAnswerWithoutFailing) {
  // A bare name has no parent folder: nothing is started.
  EXPECT_EQ(only_answer(*call("open_explorer", {{"path", "no-such-entry-anywhere"}})).value(), nullptr);
  ::testing::internal::CaptureStderr();
  // Without initialized logging the message goes straight to standard error, so the capture has to
  // be running before this call.
  EXPECT_EQ(only_answer(*call("open_log_dir")).value(), false);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("[ERROR] open_log_dir: logging not initialized, nothing to open\n"));
  EXPECT_TRUE(only_answer(*call("load_user_rules")).value().is_array());
}

TEST_F(RouterTest, TrayMenuCommandsAnswerNullOrTheResizeFailure) {
  auto window = s.app->add_window("tray-menu");
  EXPECT_EQ(only_answer(*s.app->invoke(kRouter, "resize_tray_menu", {{"width", 210}, {"height", 108}}, window)).value(),
            nullptr);
  EXPECT_EQ(window->operations().back(), "set_size 210x108");

  // From here on the window's scale query fails, and the resize must answer with that very text.
  window->fail("scale_factor", "no scale");
  const auto failed =
      only_answer(*s.app->invoke(kRouter, "resize_tray_menu", {{"width", 210}, {"height", 90}}, window));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no scale");

  // Both spellings answer null, but together they leave a single exit request, with code 0: one of
  // them is ignored without an error.
  for (const char* action : {"Quit", "quit"}) {
    EXPECT_EQ(only_answer(*s.app->invoke(kRouter, "tray_menu_action", {{"action", action}}, window)).value(), nullptr)
        << action;
  }
  EXPECT_EQ(s.app->exit_requests(), std::vector<int>{0});
  EXPECT_FALSE(window->visible());
}

TEST_F(RouterTest, TrayMenuCommandsRefuseMissingArgumentsAndWindow) {
  auto window = s.app->add_window("tray-menu");
  const auto bad_width =
      only_answer(*s.app->invoke(kRouter, "resize_tray_menu", {{"width", "wide"}, {"height", 1}}, window));
  ASSERT_FALSE(bad_width);
  EXPECT_THAT(bad_width.error(), HasSubstr("width"));
  const auto no_window = only_answer(*s.app->invoke(kRouter, "tray_menu_action", {{"action", "quit"}}));
  ASSERT_FALSE(no_window);
  EXPECT_THAT(no_window.error(), HasSubstr("window"));
  // Neither refused call left a trace: no exit request and no window operation.
  EXPECT_TRUE(s.app->exit_requests().empty());
  EXPECT_TRUE(window->operations().empty());
}

}  // namespace
