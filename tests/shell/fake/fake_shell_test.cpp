// The in-memory shell that the native modules' tests run against.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "shell/app.h"
#include "shell/fake/fake_app.h"

namespace {

using shell::fake::FakeApp;
using ::testing::ElementsAre;

struct Counter {
  int value = 0;
};

TEST(ManagedStates, RegisteredOnceAndFetchedByType) {
  auto app = FakeApp::create();
  EXPECT_EQ(app->state<Counter>(), nullptr);
  auto first = std::make_shared<Counter>(Counter{1});
  EXPECT_TRUE(app->manage(first));
  // The type is the key: a second Counter is refused and the first stays in place.
  EXPECT_FALSE(app->manage(std::make_shared<Counter>(Counter{2})));
  EXPECT_EQ(app->state<Counter>(), first);
  EXPECT_EQ(app->state<int>(), nullptr);
}

TEST(FakeWindow, RecordsOperationsAndFailsWhatItIsTold) {
  auto app = FakeApp::create();
  auto window = app->add_window("tray-menu");
  window->fail("set_focus", "no focus");
  window->set_monitor(shell::Monitor{{0, 0}, {1920, 1080}, 1.5});
  EXPECT_TRUE(window->show());
  EXPECT_EQ(window->set_focus().error(), "no focus");
  EXPECT_TRUE(window->set_position({-5, 7}));
  EXPECT_TRUE(window->set_size({210, 108}));
  EXPECT_EQ(window->current_monitor().value()->scale_factor, 1.5);
  // The refused set_focus is in the list too, since a call is recorded whether or not it succeeds,
  // and so is the monitor query. The scripting calls fail and set_monitor leave no entry.
  EXPECT_THAT(window->operations(),
              ElementsAre("show", "set_focus", "set_position -5,7", "set_size 210x108", "current_monitor"));
  EXPECT_TRUE(window->visible());
  EXPECT_EQ(window->position(), (shell::PhysicalPosition{-5, 7}));

  EXPECT_EQ(app->get_window("tray-menu"), window);
  EXPECT_TRUE(window->destroy());
  // Destroying a window takes its label out of the lookup, so it reads the same as one that was
  // never added.
  EXPECT_EQ(app->get_window("tray-menu"), nullptr);
  EXPECT_EQ(app->get_window("main"), nullptr);
}

TEST(FakeApp, BuildsWindowsUnlessToldToFail) {
  auto app = FakeApp::create();
  shell::WindowConfig config;
  config.label = "tray-menu";
  config.visible = false;
  auto built = app->build_window(config);
  ASSERT_TRUE(built);
  EXPECT_FALSE(built.value()->is_visible().value());
  EXPECT_EQ(app->get_window("tray-menu"), built.value());
  app->fail_builds("webview failed");
  EXPECT_EQ(app->build_window(config).error(), "webview failed");
  // The refused build counts as well: one entry per attempt, here one success and one failure.
  EXPECT_EQ(app->built_windows().size(), 2u);
}

TEST(FakeApp, ExitRequestReachesTheRunEventHandlerAsRequestThenExit) {
  auto app = FakeApp::create();
  std::vector<std::string> seen;
  app->set_run_event_handler([&](const shell::RunEvent& event) {
    // A request without a code would show as "requested -1", so it can't pass for exit code 0.
    seen.push_back(event.kind == shell::RunEventKind::ExitRequested
                       ? "requested " + std::to_string(event.exit_code.value_or(-1))
                       : "exit");
  });
  app->request_exit(0);
  // Both events have already arrived when request_exit returns, as nothing waits between the call
  // and these checks.
  EXPECT_THAT(app->exit_requests(), ElementsAre(0));
  EXPECT_THAT(seen, ElementsAre("requested 0", "exit"));
}

TEST(FakeApp, CapturesEmittedEventsAndScriptedFailures) {
  auto app = FakeApp::create();
  EXPECT_TRUE(app->emit("open-settings", nullptr));
  app->fail_emits("gone");
  EXPECT_EQ(app->emit("scan_event", shell::Json{{"t", "start"}}).error(), "gone");
  // Only the emit that succeeded is captured; the failed scan_event leaves no entry.
  ASSERT_EQ(app->events().size(), 1u);
  EXPECT_EQ(app->events()[0].name, "open-settings");
  EXPECT_TRUE(app->cursor_position());
  app->set_cursor(shell::Error{"no pointer"});
  EXPECT_EQ(app->cursor_position().error(), "no pointer");
  EXPECT_FALSE(app->app_log_dir());
  app->set_document_dir(std::string("/home/u/Documents"));
  EXPECT_EQ(app->document_dir().value(), "/home/u/Documents");
}

TEST(FakeApp, UnhandledCommandsAreRejectedByTheShell) {
  auto app = FakeApp::create();
  // Returning false marks the command as not handled; the one failed answer checked below comes
  // from the shell, as the handler gives none.
  auto call = app->invoke([](shell::Invocation&) { return false; }, "nope", shell::Json::object());
  EXPECT_FALSE(call->handled());
  ASSERT_EQ(call->answers().size(), 1u);
  EXPECT_FALSE(call->answers()[0]);
}

TEST(RunOnEventLoop, RunsAtOnceOnTheLoopAndWaitsElsewhere) {
  auto app = FakeApp::create();
  EXPECT_EQ(shell::run_on_event_loop<int>(*app, [] { return shell::Result<int>(1); }).value(), 1);
  // The calling thread counts as the loop here, so the function ran directly and nothing was
  // posted.
  EXPECT_EQ(app->posted_count(), 0u);

  std::optional<shell::Result<int>> answer;
  // This thread sits in join while the worker waits for its answer, so the posted function has to
  // run without this thread's help, or both would wait forever.
  std::thread([&] { answer = shell::run_on_event_loop<int>(*app, [] { return shell::Result<int>(2); }); }).join();
  EXPECT_EQ(answer->value(), 2);
  EXPECT_EQ(app->posted_count(), 1u);

  // A refused post must come back as the error: waiting for an answer from a function that was not
  // queued would hang the worker.
  app->fail_posts("loop gone");
  std::thread([&] { answer = shell::run_on_event_loop<int>(*app, [] { return shell::Result<int>(3); }); }).join();
  EXPECT_EQ(answer->error(), "loop gone");
}

TEST(FakeApp, AsyncTasksRunOffTheCallingThread) {
  auto app = FakeApp::create();
  std::thread::id ran_on;
  app->spawn_async([&] { ran_on = std::this_thread::get_id(); });
  // Joining first makes the write to ran_on finish before it is read here.
  app->join_async_tasks();
  EXPECT_NE(ran_on, std::this_thread::get_id());
}

}  // namespace
