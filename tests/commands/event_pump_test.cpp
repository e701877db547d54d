/*
 * Checks how queued scan events travel from a channel through the pump to the application's pages,
 * and what the end of a scan sets off. The pump runs on the test's own thread and returns at an
 * end event or once the channel is closed, so its effects can be checked right after the call.
 * Those effects are the emitted events, the event retained for late pages, the summary in the log
 * and the exit requests.
 */
#include "commands/event_pump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "command_fixture.h"
#include "log_capture.h"
#include "scanner/event_channel.h"

namespace {

using scanner::DoneEvent;
using scanner::Event;
using scanner::ProgressEvent;
using scanner::StartEvent;

// Runs the pump of epoch 3 over the events already queued, with every sender gone.
class EventPumpTest : public ::testing::Test {
 protected:
  // Nothing receives until all events are queued, so they have to fit the channel's capacity. A
  // failed assertion in here leaves only this helper, not the calling test.
  void pump(std::vector<Event> queued) {
    auto channel = scanner::make_channel<Event>(scanner::kEventQueueCapacity);
    for (Event& event : queued) ASSERT_FALSE(channel.sender.send(std::move(event)).has_value());
    // The sender is then moved into a block that ends at once, which closes the channel. Without
    // that, a queue lacking an end event would leave the pump waiting for more.
    scanner::EventReceiver receiver = std::move(channel.receiver);
    { [[maybe_unused]] auto gone = std::move(channel.sender); }
    commands::run_event_pump(s.app, receiver, scanner::make_shared_tree("root"), 3);
  }

  // 10 bytes, 2 files, 1 folder, 7 ms and epoch 3, the figures the summary line is checked for.
  static Event done(bool cancelled) { return Event{DoneEvent{10, 2, 1, 7, 3, cancelled}}; }

  // Declared before the application, so capturing starts before it is built and lasts until after
  // it is destroyed.
  commands_test::LogCapture log{"zov_app::commands"};
  commands_test::StatesApp s;
};

TEST_F(EventPumpTest, EmitsEachEventAndNothingAfterTheEndEvent) {
  pump({Event{StartEvent{"root", 3}}, Event{ProgressEvent{"root", 1, 1, 1, 3, 0, 1}}, done(false),
        Event{ProgressEvent{"late", 9, 9, 9, 3, 1, 1}}});
  const auto events = commands_test::scan_events(*s.app);
  // Four events go in and three come out: the progress behind the end event is dropped.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].dump(), R"({"epoch":3,"path":"root","t":"start"})");
  EXPECT_EQ(events[2]["t"], "done");
  EXPECT_THAT(log.messages_starting("scan summary"),
              ::testing::ElementsAre(::testing::StartsWith(
                  "scan summary epoch=3 bytes=10 files=2 dirs=1 elapsed_ms=7 cancelled=false tree_nodes=1 rss_mb=")));
}

TEST_F(EventPumpTest, KeepsTheLastEventOfTheLatestScanForPagesThatSubscribeLater) {
  EXPECT_FALSE(s.app->retained(commands::kScanEventName).has_value());
  pump({Event{StartEvent{"root", 3}}, Event{ProgressEvent{"root", 1, 1, 1, 3, 0, 1}}});
  EXPECT_EQ(s.app->retained(commands::kScanEventName).value()["t"], "progress");
  // A second run with the same epoch may replace what the first one left.
  pump({done(false)});
  EXPECT_EQ(s.app->retained(commands::kScanEventName).value()["t"], "done");

  // The end of an older scan, arriving after a newer scan began, does not replace it.
  auto newer = scanner::make_channel<Event>(scanner::kEventQueueCapacity);
  ASSERT_FALSE(newer.sender.send(Event{StartEvent{"next", 4}}).has_value());
  { [[maybe_unused]] auto gone = std::move(newer.sender); }
  commands::run_event_pump(s.app, newer.receiver, scanner::make_shared_tree("next"), 4);
  // This end event belongs to epoch 3, while the retained start belongs to epoch 4 and has to
  // stay.
  pump({done(true)});
  const shell::Json latest = s.app->retained(commands::kScanEventName).value();
  EXPECT_EQ(latest["t"], "start");
  EXPECT_EQ(latest["epoch"], 4);
}

TEST_F(EventPumpTest, EndsQuietlyWhenEverySenderIsGoneBeforeTheEnd) {
  // Turned on so that an exit would show if a closed channel were mistaken for a finished scan.
  s.exit_after_scan->enabled = true;
  pump({Event{StartEvent{"root", 3}}});
  EXPECT_EQ(commands_test::scan_events(*s.app).size(), 1u);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(s.app->exit_requests().empty());
}

TEST_F(EventPumpTest, EndOfAScanDecidesTheExit) {
  // The pump asks for an exit in just one of these rows: no smoke run, exit-after-scan on and the
  // scan not cancelled.
  const struct {
    bool smoke;
    bool exit_after_scan;
    bool cancelled;
    bool exits;
  } cases[] = {
      // A smoke run is ended by the page's report of the end, not by the pump.
      {false, false, false, false}, {false, true, true, false},  {false, true, false, true},
      {true, false, true, false},   {true, false, false, false},
  };
  for (const auto& c : cases) {
    // A new application for each row keeps the exit requests apart.
    commands_test::StatesApp run;
    // The smoke rows need a living main page, since without one the run ends the whole process.
    run.app->add_window(commands::kMainWindowLabel);
    run.smoke->flag->store(c.smoke);
    run.exit_after_scan->enabled = c.exit_after_scan;
    // The sender stays alive during the pump, so it must return because of the end event and not
    // because the channel closed.
    auto channel = scanner::make_channel<Event>(scanner::kEventQueueCapacity);
    ASSERT_FALSE(channel.sender.send(done(c.cancelled)).has_value());
    commands::run_event_pump(run.app, channel.receiver, scanner::make_shared_tree("root"), 3);
    EXPECT_EQ(run.app->exit_requests(), c.exits ? std::vector<int>{0} : std::vector<int>{})
        << "smoke " << c.smoke << " exit-after-scan " << c.exit_after_scan << " cancelled " << c.cancelled;
  }
}

// A smoke run whose main page is gone, at the scan's end or while the end
// waits for the page's report, ends with the end event as its result.
TEST(EventPumpDeathTest, ASmokeRunWithoutItsPageEndsWithTheScansEndEvent) {
  // This style starts the test program afresh for the child process, since a plain fork is
  // unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The page goes either before the pump sees the end event or after the pump has returned.
  for (const bool closed_while_waiting : {false, true}) {
    // Code 0 has to come from the command layer, because a child that survives the sleep exits
    // with 1. The sleep lasts half the grace period, so an exit at its full length would come too
    // late to pass.
    EXPECT_EXIT(
        {
          commands_test::StatesApp run;
          run.smoke->flag->store(true);
          const auto main = run.app->add_window(commands::kMainWindowLabel);
          if (!closed_while_waiting) static_cast<void>(main->destroy());
          auto channel = scanner::make_channel<Event>(scanner::kEventQueueCapacity);
          static_cast<void>(channel.sender.send(Event{DoneEvent{10, 2, 1, 7, 3, false}}));
          commands::run_event_pump(run.app, channel.receiver, scanner::make_shared_tree("root"), 3);
          static_cast<void>(main->destroy());
          std::this_thread::sleep_for(commands::kSmokePageGrace / 2);
          std::fputs("the run went on", stderr);
          std::exit(1);
        },
        ::testing::ExitedWithCode(0), "")
        << "closed while waiting: " << closed_while_waiting;
  }
}

TEST_F(EventPumpTest, UnregisteredFlagsCountAsOff) {
  auto bare = shell::fake::FakeApp::create();
  // Not cancelled, so nothing but the missing flag holds the exit back.
  commands::maybe_exit_after_scan(bare, false);
  EXPECT_TRUE(bare->exit_requests().empty());
}

}  // namespace
