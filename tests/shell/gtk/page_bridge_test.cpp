// Pages calling the real backend through the page API: commands, events,
// the page grant, the content security policy, and the services.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "shell/permissions.h"
#include "test_shell.h"

namespace gtk_test {
namespace {

using Json = nlohmann::json;
using ::testing::HasSubstr;

// A page reports each settled call as one object. Comparing whole objects also fails on a missing
// or extra field.
Json resolved(const Json& value) { return Json{{"ok", true}, {"value", value}}; }
Json rejected(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

TEST(GtkPageApi, CommandsAnswerRejectAndReportUnknownOrDroppedCalls) {
  TestShell shell({page_window("main", "commands.html")});
  shell.commands["echo"] = [](shell::Invocation& call) { call.responder.resolve(call.args); };
  shell.commands["fail"] = [](shell::Invocation& call) { call.responder.reject("it failed"); };
  // The responder is moved into a thread, so the answer comes after the handler has returned. The
  // thread check sits in the capture list and is therefore evaluated while the handler still runs:
  // true tells where the handler ran, not where the answer was given.
  shell.commands["late"] = [](shell::Invocation& call) {
    std::thread([responder = std::move(call.responder), on_loop = call.app->on_event_loop_thread()]() mutable {
      responder.resolve(shell::Json{{"from_loop_thread", on_loop}});
    }).detach();
  };
  // TestShell::handle finds this entry and returns true, so the page's rejection comes from the
  // unanswered responder and not from an unknown command.
  shell.commands["dropped"] = [](shell::Invocation&) {};

  // The report that completes the expected count ends the run with 0, while a run cut off by the
  // time limit exits with kTimedOut. This check therefore stops the test before it reads an absent
  // report.
  ASSERT_EQ(shell.run().value(), 0);

  const Json report = shell.report_of("main");
  EXPECT_EQ(report["echo"], resolved(Json{{"value", 42}, {"text", "ü"}}));
  EXPECT_EQ(report["fail"], rejected("it failed"));
  EXPECT_EQ(report["missing"], rejected("command missing not found"));
  EXPECT_EQ(report["late"], resolved(Json{{"from_loop_thread", true}}));
  EXPECT_EQ(report["dropped"], rejected("command dropped gave no answer"));
  EXPECT_EQ(report["noArgs"], resolved(Json::object()));
}

TEST(GtkPageApi, TellsThePagesFirstScriptItsPlatform) {
  TestShell shell({page_window("main", "platform.html")});

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_EQ(shell.report_of("main")["platform"], "linux");
}

TEST(GtkPageApi, PageLoadsAreReportedWithStartAndFinish) {
  TestShell shell({page_window("main", "commands.html")});
  shell.commands["echo"] = [](shell::Invocation& call) { call.responder.resolve(nullptr); };

  ASSERT_EQ(shell.run().value(), 0);

  std::vector<std::pair<shell::PageLoadStage, std::string>> loads;
  for (const PageLoad& load : shell.page_loads()) {
    EXPECT_EQ(load.label, "main");
    loads.emplace_back(load.stage, load.url);
  }
  // Guards the two index reads below; further loads are tolerated.
  ASSERT_GE(loads.size(), 2u);
  EXPECT_EQ(loads[0], std::make_pair(shell::PageLoadStage::Started, std::string("vorntide://localhost/commands.html")));
  EXPECT_EQ(loads[1],
            std::make_pair(shell::PageLoadStage::Finished, std::string("vorntide://localhost/commands.html")));
}

TEST(GtkPageApi, EventsArriveInEmitOrderUntilUnlistened) {
  TestShell shell({page_window("main", "events.html")});
  shell.commands["start_ticks"] = [](shell::Invocation& call) {
    call.responder.resolve(nullptr);
    // The thread takes its own copy of the handle, because the invocation is only a reference that
    // may be gone when the thread runs. Emitting here also tests the order of events sent from
    // outside the handler's thread.
    std::thread([app = call.app] {
      for (int tick = 0; tick < 20; ++tick) EXPECT_TRUE(app->emit("tick", tick).ok());
      EXPECT_TRUE(app->emit("done", nullptr).ok());
    }).detach();
  };
  // The 99 must not reach the page's list, which is compared with exactly 0 to 19. The "final"
  // event follows it, so a tick still being delivered would come first.
  shell.commands["after_unlisten"] = [](shell::Invocation& call) {
    EXPECT_TRUE(call.app->emit("tick", 99).ok());
    EXPECT_TRUE(call.app->emit("final", nullptr).ok());
    call.responder.resolve(nullptr);
  };

  ASSERT_EQ(shell.run().value(), 0);

  Json expected = Json::array();
  for (int tick = 0; tick < 20; ++tick) expected.push_back(tick);
  EXPECT_EQ(shell.report_of("main")["ticks"], expected);
}

TEST(GtkPageApi, APageThatSubscribesLateGetsTheLatestRetainedPayloadOnce) {
  TestShell shell({page_window("main", "retained.html")});
  // Sent before the page has loaded: no listener hears them live.
  shell.builder.setup([](const shell::AppHandle& app) -> shell::Status {
    // The last argument ranks the payloads. At the equal rank 7, n 2 replaces n 1, and n 0 at rank
    // 6 is ignored, so a late subscriber gets n 2 alone.
    EXPECT_TRUE(app->emit_retained("state", Json{{"n", 1}}, 7).ok());
    EXPECT_TRUE(app->emit_retained("state", Json{{"n", 2}}, 7).ok());
    EXPECT_TRUE(app->emit_retained("state", Json{{"n", 0}}, 6).ok());  // older: not kept
    EXPECT_TRUE(app->emit("plain", 1).ok());
    return {};
  });
  // Both events now arrive live. The state list must be n 2 then n 3, without a second n 2, and
  // the plain list holds only 2 because the earlier 1 was not retained.
  shell.commands["emit_after"] = [](shell::Invocation& call) {
    EXPECT_TRUE(call.app->emit("plain", 2).ok());
    EXPECT_TRUE(call.app->emit_retained("state", Json{{"n", 3}}, 7).ok());
    call.responder.resolve(nullptr);
  };

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_EQ(shell.report_of("main")["state"], Json::parse(R"([{"n":2},{"n":3}])"));
  EXPECT_EQ(shell.report_of("main")["plain"], Json::parse("[2]"));
}

TEST(GtkPageApi, GrantAllowsHideToTheTrayMenuOnlyAndRefusesUngrantedOperations) {
  // The query must not keep the page file from being found or its grant from applying.
  shell::WindowConfig tray = page_window("tray-menu", "grant.html?v=2");
  tray.visible = false;
  TestShell shell({page_window("main", "grant.html"), tray, page_window("other", "grant.html")});
  // With the opener registered, the refusal of openUrl can only come from the grant, not from an
  // absent service.
  shell.builder.link_opener();
  // One report from each window, the hidden one included.
  shell.end_after_reports(3);

  ASSERT_EQ(shell.run().value(), 0);

  const Json main = shell.report_of("main");
  EXPECT_EQ(main["version"], resolved("1.2.3"));
  EXPECT_EQ(main["name"], resolved("VorntideTest"));
  EXPECT_EQ(main["isMaximized"], resolved(false));
  EXPECT_EQ(main["hide"], rejected("window:hide is not allowed for this page in window `main`"));
  EXPECT_EQ(main["openUrl"], rejected("opener:open-url is not allowed for this page in window `main`"));

  const Json tray_menu = shell.report_of("tray-menu");
  EXPECT_EQ(tray_menu["version"], resolved("1.2.3"));
  EXPECT_EQ(tray_menu["hide"], resolved(nullptr));

  // This label is not among the windows of test_grant, so even an operation granted to the others
  // is refused.
  const Json other = shell.report_of("other");
  EXPECT_EQ(other["version"], rejected("app:version is not allowed for this page in window `other`"));
}

// A page that is not one of the page files (here about:blank) reaches neither
// the program's commands nor the shell's operations.
TEST(GtkPageApi, PagesOutsideThePageFilesAreRefused) {
  TestShell shell({page_window("main", "blank.html")});
  // Separates the two steps: the first finished load navigates away, and the finished load of
  // about:blank runs the calls. The later load of outside.html matches neither branch.
  bool left = false;
  shell.builder.on_page_load([&left](const shell::WindowHandle& window, const shell::PageLoadEvent& event) {
    if (event.stage != shell::PageLoadStage::Finished) return;
    if (!left) {
      left = true;
      EXPECT_TRUE(window->eval("location.href = 'about:blank';").ok());
    } else if (event.url == "about:blank") {
      // The blank page cannot use the report command, as commands are refused there. It carries
      // both error texts in the URL fragment to outside.html, which reports them. If either call
      // succeeds, the text names that call and the comparison fails.
      EXPECT_TRUE(window
                      ->eval(R"(
        const back = (text) => { location.href = 'vorntide://localhost/outside.html#' + encodeURIComponent(text); };
        window.__VORNTIDE__.invoke('echo', {}).then(() => back('command answered'), (command) =>
          window.__VORNTIDE__.app.getVersion().then(() => back('operation answered'), (operation) =>
            back(command + ' | ' + operation)));
      )")
                      .ok());
    }
  });
  // Registered so that the refusal cannot be mistaken for an unknown command.
  shell.commands["echo"] = [](shell::Invocation& call) { call.responder.resolve(nullptr); };

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_EQ(shell.report_of("main")["outside"],
            "command echo is only available to the program's own pages | "
            "app:version is not allowed for this page in window `main`");
}

TEST(GtkPageApi, PolicyBlocksInlineScriptAndEval) {
  TestShell shell({page_window("main", "csp.html")});

  ASSERT_EQ(shell.run().value(), 0);

  // The policy in test_config limits scripts to 'self', without 'unsafe-inline' or 'unsafe-eval'.
  // That a report arrives at all shows that the page's own script file still runs.
  EXPECT_EQ(shell.report_of("main"), (Json{{"inlineRan", false}, {"evalRan", false}}));
}

TEST(GtkPageApi, ServicesAreServedOnlyWhenRegisteredAndWithinScope) {
  TestShell shell({page_window("main", "services.html")});
  shell.builder.link_opener().updater();
  // Restart is granted although the process service is not registered, so the call passes the
  // grant and fails on the missing service.
  for (std::string_view operation :
       {shell::permissions::kOpenerOpenUrl, shell::permissions::kUpdaterCheck, shell::permissions::kProcessRestart}) {
    shell.config.grant.operations.emplace_back(operation);
  }
  // A loopback address keeps the failing check on this machine; its error text is left open below.
  shell.config.updater.endpoints = {"https://127.0.0.1:9/latest.json"};

  ASSERT_EQ(shell.run().value(), 0);

  const Json report = shell.report_of("main");
  EXPECT_FALSE(report["check"]["ok"]);
  EXPECT_FALSE(report["check"]["error"].get<std::string>().empty());
  // The operation is granted, but link_scope in test_grant lists only mailto, tel, http and https.
  EXPECT_EQ(report["openFile"], rejected("the link opener may not open file:///etc/passwd"));
  EXPECT_EQ(report["restart"], rejected("the process service is not available"));
}

TEST(GtkPageApi, AnExitRequestedRightAfterAnEventLetsThePageAnswerIt) {
  TestShell shell({page_window("main", "late_event.html")});
  std::atomic<bool> answered = false;
  shell.commands["emit_then_exit"] = [](shell::Invocation& call) {
    call.responder.resolve(nullptr);
    // The event and the exit request follow each other directly, so the page's answer has to be
    // handled while the exit is already pending. Code 3 tells this exit from the 0 that reports
    // give.
    std::thread([app = call.app] {
      EXPECT_TRUE(app->emit("last", 42).ok());
      app->request_exit(3);
    }).detach();
  };
  shell.commands["answer"] = [&answered](shell::Invocation& call) {
    // A missing payload reads as 0 and leaves the flag false.
    answered = call.args.value("payload", 0) == 42;
    call.responder.resolve(nullptr);
  };

  EXPECT_EQ(shell.run().value(), 3);
  EXPECT_TRUE(answered);
}

TEST(GtkPageApi, ProcessExitEndsTheRunWithThePagesCode) {
  TestShell shell({page_window("main", "exit.html")});
  // The call needs both the registered service and the granted operation.
  shell.builder.process();
  shell.config.grant.operations.emplace_back(shell::permissions::kProcessExit);

  EXPECT_EQ(shell.run().value(), 7);
}

}  // namespace
}  // namespace gtk_test
