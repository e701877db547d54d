// Each scenario runs in a child process (a gtest death test), since the log
// is set up once per process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "file_text.h"
#include "platform/files/paths.h"
#include "platform/text/text.h"
#include "vy_kit/logging/logging.h"

namespace {

namespace fs = std::filesystem;
namespace logging = vy_kit::logging;
using namespace std::chrono;
using testing::ExitedWithCode;
using testing::HasSubstr;
using testing::Not;

// A target that none of these prefixes fits is dropped; `zov_app::logging`, used by the start
// line, passes through `zov_app`.
constexpr const char* kDirective = "zov_app=info,frontend=info,zov_app::scan=info";
constexpr const char* kStem = "vorntide";

// Every file of `folder`, concatenated in name order.
std::string all_files_text(const fs::path& folder) {
  std::vector<fs::path> files;
  // Throws when the folder does not exist, so it has to be created before, by the test or by
  // `init`.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory iteration has no defined order. Names that differ only in their date come out in
  // date order after sorting.
  std::sort(files.begin(), files.end());
  std::string text;
  for (const fs::path& file : files) text += vy_kit_test::file_text(file);
  return text;
}

// Waits until the files of `folder` hold `needle` (the writer is asynchronous).
bool wait_for_text(const fs::path& folder, const std::string& needle) {
  // The steady clock keeps the deadline right even if the system time is changed. The 20 seconds
  // are only an upper bound, as the loop returns once the text is found.
  const auto deadline = steady_clock::now() + 20s;
  while (steady_clock::now() < deadline) {
    // The files are listed and read anew on each pass, because the writer may create or extend
    // them in between.
    if (all_files_text(folder).find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Ends a child: exit code 0 when `ok`, otherwise 1 after `why` on standard error.
[[noreturn]] void finish(bool ok, const std::string& why) {
  if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
  // `_Exit` runs no destructors or exit handlers and need not flush streams, so standard error is
  // flushed by hand. Log lines still on their way to the file are lost too, which is why children
  // that log through the normal path first wait for their text.
  std::fflush(stderr);
  std::_Exit(ok ? 0 : 1);
}

bool ends_with(const std::string& text, const std::string& tail) { return text.ends_with(tail); }

// The first function returns the same instant at each call, the second the same offset for every
// instant. A test can so put the local and the UTC date on different days.
logging::LogClock fixed_clock(logging::TimePoint now, seconds offset) {
  return logging::LogClock{[now] { return now; }, [offset](logging::TimePoint) { return std::optional(offset); }};
}

// The stamp takes 24 characters: 10 for the date, a space, 12 for the time and another space.
// `rest` must equal the whole remainder, including a line end if the line still has one, and
// cannot be empty.
bool is_stamped_line(const std::string& line, const std::string& rest) {
  static const std::regex kStamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
  return line.size() > 24 && std::regex_match(line.substr(0, 24), kStamp) && line.substr(24) == rest;
}

// Parent and child (which may run the test from its start again) find the
// same folder: below the working folder, named after the test.
class LoggingProcess : public testing::Test {
 protected:
  LoggingProcess() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::current_path() / "logging_test_folders" / (std::string(info->test_suite_name()) + "." + info->name());
    // Lines left by an earlier run would mix with the new ones. A child that runs the test from
    // its start clears the folder here as well, so files laid out before a death test are made
    // again in the child, and the results of one child must be checked before the next one starts.
    fs::remove_all(folder_);
    // Tests running side by side may create the shared parent at the same
    // moment; a second attempt finds it there.
    std::error_code first_attempt;
    fs::create_directories(folder_, first_attempt);
    if (!fs::is_directory(folder_)) fs::create_directories(folder_);
  }
  // The children end without unwinding, so this runs in the parent, after it has read the files.
  ~LoggingProcess() override { fs::remove_all(folder_); }

  // Only names the folder; a test that puts files there before `init` creates it first.
  std::string dir(const std::string& sub = "logs") const { return (folder_ / sub).string(); }

  fs::path folder_;
};

// Before set-up the line has the form of a ring line, with the level in brackets, yet the ring
// stays empty and neither a folder nor a file is reported.
TEST_F(LoggingProcess, BeforeInitEmitWritesItsLineToStandardErrorOnly) {
  EXPECT_EXIT(
      {
        logging::emit("warn", "x");
        finish(logging::log_recent(10).empty() && !logging::log_dir() && !logging::current_log_file(),
               "state before init");
      },
      ExitedWithCode(0), testing::Truly([](const std::string& err) {
        // A standard error stream in text mode on Windows turns the line feed into CR LF, so both
        // endings are accepted.
        return is_stamped_line(err, "[warn] x\n") || is_stamped_line(err, "[warn] x\r\n");
      }));
}

// The start line and the three calls are the whole history, so asking for 100 lines gives 4 as
// well. The level text `warn` passed to `emit` stays as it is in the ring but becomes INFO in the
// file, whereas `log_warn` gives WARN in both.
TEST_F(LoggingProcess, AfterInitTheRingKeepsTheLevelTextAndTheFileTheMappedLevel) {
  EXPECT_EXIT(
      {
        logging::init(dir(), kStem, kDirective);
        logging::emit("warn", "x");
        logging::log_warn("w");
        logging::log_error("e");
        const std::vector<std::string> recent = logging::log_recent(4);
        const bool ring_ok = recent.size() == 4 && ends_with(recent[0], " [INFO] app start version=0.9.11") &&
                             ends_with(recent[1], " [warn] x") && ends_with(recent[2], " [WARN] w") &&
                             ends_with(recent[3], " [ERROR] e") && logging::log_recent(100).size() == 4;
        finish(ring_ok && wait_for_text(dir(), "zov_app::logging: e\n"), "ring or file");
      },
      ExitedWithCode(0), testing::IsEmpty());
  // The child waited only for its last record. The exact comparison below counts on the writer
  // keeping the order of the calls.
  const std::string text = all_files_text(dir());
  std::istringstream lines(text);
  std::vector<std::string> rests;
  for (std::string line; std::getline(lines, line);) {
    // A short line ends the test here, since `substr` throws when its start lies past the end.
    ASSERT_GT(line.size(), 24u) << line;
    // What is left begins with the level padded to five characters, so ` INFO` keeps a leading
    // space and `ERROR` has none.
    rests.push_back(line.substr(24));
    EXPECT_TRUE(is_stamped_line(line, rests.back())) << line;
  }
  EXPECT_EQ(rests,
            (std::vector<std::string>{" INFO zov_app::logging: app start version=0.9.11", " INFO zov_app::logging: x",
                                      " WARN zov_app::logging: w", "ERROR zov_app::logging: e"}));
}

TEST_F(LoggingProcess, AroundMidnightInitTouchesTheLocalDateWhileTheWriterUsesTheUtcDate) {
  struct Case {
    const char* sub;
    logging::TimePoint now;
    seconds offset;
    const char* local_file;
    const char* utc_file;
    const char* start_line;
  };
  // East: 23:30 UTC on 1 March plus two hours is 01:30 on 2 March, so the file of 1 March holds a
  // line stamped 2 March. West: 02:15 UTC on 2 March minus five hours is 21:15 on 1 March, and the
  // file of 2 March holds a line stamped 1 March.
  const Case cases[] = {
      {"east", sys_days(2025y / 3 / 1) + 23h + 30min, 2h, "vorntide.log.2025-03-02", "vorntide.log.2025-03-01",
       "2025-03-02 01:30:00.000  INFO zov_app::logging: app start version=0.9.11\n"},
      {"west", sys_days(2025y / 3 / 2) + 2h + 15min + 7ms, -5h, "vorntide.log.2025-03-01", "vorntide.log.2025-03-02",
       "2025-03-01 21:15:00.007  INFO zov_app::logging: app start version=0.9.11\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          logging::init(dir(c.sub), kStem, kDirective, fixed_clock(c.now, c.offset));
          const bool named = logging::current_log_file() == platform::join_path(dir(c.sub), c.local_file);
          finish(named && wait_for_text(dir(c.sub), "app start"), "current_log_file or start line");
        },
        ExitedWithCode(0), testing::IsEmpty())
        << c.sub;
    // `init` reports this file as the current one, but no record goes into it.
    EXPECT_EQ(vy_kit_test::file_text(fs::path(dir(c.sub)) / c.local_file), "") << c.sub;
    EXPECT_EQ(vy_kit_test::file_text(fs::path(dir(c.sub)) / c.utc_file), c.start_line) << c.sub;
  }
}

TEST_F(LoggingProcess, InitRemovesExpiredFilesCountedFromTheUtcDate) {
  fs::create_directories(dir());
  for (const char* name : {"vorntide.log.2025-03-01", "vorntide.log.2025-03-02", "other.2024-12-31"}) {
    std::ofstream(fs::path(dir()) / name) << "old\n";
  }
  // 2025-03-16 01:00 local is still 2025-03-15 in UTC, so 2025-03-01 is 14 days back.
  EXPECT_EXIT(
      {
        logging::init(dir(), kStem, kDirective, fixed_clock(sys_days(2025y / 3 / 15) + 23h, 2h));
        finish(wait_for_text(dir(), "app start"), "start line");
      },
      ExitedWithCode(0), testing::IsEmpty());
  // Counted from the local date, 16 March, this file would be 15 days back and removed; that it
  // stays shows which date is used.
  EXPECT_TRUE(fs::exists(fs::path(dir()) / "vorntide.log.2025-03-01"));
  EXPECT_TRUE(fs::exists(fs::path(dir()) / "vorntide.log.2025-03-02"));
  // Expired by either date, and removed although its stem is not the one given to `init`.
  EXPECT_FALSE(fs::exists(fs::path(dir()) / "other.2024-12-31"));
  EXPECT_TRUE(fs::exists(fs::path(dir()) / "vorntide.log.2025-03-16"));  // touched, local date
}

TEST_F(LoggingProcess, SecondInitKeepsTheFirstFolderAndSetsNothingUpAgain) {
  fs::create_directories(dir("second"));
  // An expired file as bait: a second full set-up would remove it.
  std::ofstream(fs::path(dir("second")) / "vorntide.log.2000-01-01") << "old\n";
  EXPECT_EXIT(
      {
        logging::init(dir("first"), kStem, kDirective);
        logging::init(dir("second"), "other", "off");
        logging::log_info("after second");
        const bool kept = logging::log_dir() == dir("first") && logging::current_log_file().value_or("").starts_with(
                                                                    platform::join_path(dir("first"), "vorntide.log."));
        finish(kept && wait_for_text(dir("first"), "after second"), "first folder not kept");
      },
      ExitedWithCode(0), testing::IsEmpty());
  const std::string first = all_files_text(dir("first"));
  // Equal first and last positions mean that the text does not occur twice.
  EXPECT_EQ(first.find("app start"), first.rfind("app start")) << "one start line";
  // The `off` directive of the second call has no effect, since an info record still gets through.
  EXPECT_THAT(first, HasSubstr(" INFO zov_app::logging: after second\n"));
  EXPECT_TRUE(fs::exists(fs::path(dir("second")) / "vorntide.log.2000-01-01")) << "no retention again";
  // The second call still touches a file with its own stem in its own folder. The date in the name
  // depends on the day of the run, so files are counted by prefix, and each must be empty.
  int touched = 0;
  for (const auto& entry : fs::directory_iterator(dir("second"))) {
    if (entry.path().filename().string().starts_with("other.log.")) {
      ++touched;
      EXPECT_EQ(fs::file_size(entry.path()), 0u);
    }
  }
  EXPECT_EQ(touched, 1);
}

// At namespace scope, so the installer lambda can set it without a capture. -1 is no spdlog level,
// so a bridge that is never installed fails the check.
std::atomic<int> bridged_level{-1};

// Records come in by three ways: `forward_record`, a named logger from spdlog's registry, and
// spdlog's default logger, whose lines appear under `zov_app`. The installer is set before `init`,
// which hands it the most verbose level of the directive, here info.
TEST_F(LoggingProcess, FilterDecidesForEveryTargetAndTheBridgeGetsItsMostVerboseLevel) {
  EXPECT_EXIT(
      {
        logging::set_bridge_installer([](spdlog::level::level_enum level) { bridged_level = level; });
        logging::init(dir(), kStem, kDirective);
        logging::forward_record(spdlog::level::warn, "GLib-GIO", "dropped glib");
        logging::forward_record(spdlog::level::info, "zov_app::commands", "kept commands");
        logging::forward_record(spdlog::level::debug, "zov_app", "dropped debug");
        logging::forward_record(spdlog::level::info, "frontend", "kept frontend");
        spdlog::get("zov_app::scan")->info("progress bytes={}", 42);
        spdlog::warn("through the default logger");
        logging::log_info("end marker");
        finish(bridged_level == spdlog::level::info && wait_for_text(dir(), "end marker"), "bridge or file");
      },
      ExitedWithCode(0), testing::IsEmpty());
  const std::string text = all_files_text(dir());
  EXPECT_THAT(text, HasSubstr(" INFO zov_app::commands: kept commands\n"));
  EXPECT_THAT(text, HasSubstr(" INFO frontend: kept frontend\n"));
  EXPECT_THAT(text, HasSubstr(" INFO zov_app::scan: progress bytes=42\n"));
  EXPECT_THAT(text, HasSubstr(" WARN zov_app: through the default logger\n"));
  // Both refused records begin with this word: one has a target outside the directive, the other
  // is debug where info is the limit. The end marker was logged after them, so they would have
  // come before it in the file.
  EXPECT_THAT(text, Not(HasSubstr("dropped")));
}

// The test's handler is set before `init`, which makes it the previous one, and exit code 7 shows
// that control reaches it. An exception that leaves a thread's function calls `std::terminate`, so
// the `join` does not return.
TEST_F(LoggingProcess, UncaughtExceptionIsLoggedThenThePreviousHandlerRuns) {
  EXPECT_EXIT(
      {
        std::set_terminate([] {
          std::fputs("previous handler ran\n", stderr);
          std::_Exit(7);
        });
        logging::init(dir(), kStem, kDirective);
        // Under wine, appends through two handles at once may overwrite each other.
        wait_for_text(dir(), "app start");
        std::thread([] { throw std::runtime_error("boom"); }).join();
      },
      ExitedWithCode(7), HasSubstr("previous handler ran"));
  // The child does not wait for the panic line and ends in `_Exit`, so the record has to be
  // written before the previous handler is called.
  const std::string text = all_files_text(dir());
  EXPECT_THAT(text, HasSubstr("ERROR zov_app::logging: panic: uncaught exception: boom\n"));
  EXPECT_EQ(text.find("panic"), text.rfind("panic")) << "one panic record";
}

// Invalid bytes come in through a format argument, a message, a target and an exception text, so
// each of these ways into the file is covered.
TEST_F(LoggingProcess, EveryFileLineIsUtf8WhateverBytesTheRecordsHold) {
  EXPECT_EXIT(
      {
        std::set_terminate([] { std::_Exit(7); });
        logging::init(dir(), kStem, kDirective);
        spdlog::get("zov_app::scan")->info("progress cur={}", "/t/\xFF\xFEname");
        logging::log_warn("cut \xE4\xB8");
        logging::forward_record(spdlog::level::info, "zov_app::\xC0", "surrogate \xED\xA0\x80.");
        wait_for_text(dir(), "surrogate");
        std::thread([] { throw std::runtime_error("boom \xFF"); }).join();
      },
      ExitedWithCode(7), testing::_);
  const std::string text = all_files_text(dir());
  // The conversion leaves valid text unchanged, so equality means that the whole file is valid.
  EXPECT_EQ(platform::to_valid_utf8(text), text);
  const std::string fffd = "\uFFFD";
  // FF and FE are replaced one by one, while the cut-off sequence E4 B8 gives a single replacement
  // for both bytes.
  EXPECT_THAT(text, HasSubstr(" INFO zov_app::scan: progress cur=/t/" + fffd + fffd + "name\n"));
  EXPECT_THAT(text, HasSubstr(" WARN zov_app::logging: cut " + fffd + "\n"));
  // An unpaired surrogate of a Windows name is one UTF-16 unit.
  const std::string surrogate = platform::kNamesAreWtf8 ? fffd : fffd + fffd + fffd;
  // In strict UTF-8, ED cannot be followed by A0, so the three bytes ED A0 80 are replaced
  // separately unless names are WTF-8.
  EXPECT_THAT(text, HasSubstr(" INFO zov_app::" + fffd + ": surrogate " + surrogate + ".\n"));
  EXPECT_THAT(text, HasSubstr("ERROR zov_app::logging: panic: uncaught exception: boom " + fffd + "\n"));
}

// EXPECT_DEATH takes a signal as well as a non-zero exit code, since an abort ends the process
// differently from platform to platform. The child has no chance to wait after `abort`, so the
// record must be written while the abort is being handled.
TEST_F(LoggingProcess, AbortIsLoggedAndStillEndsTheProcess) {
  EXPECT_DEATH(
      {
        logging::init(dir(), kStem, kDirective);
        std::abort();
      },
      "");
  const std::string text = all_files_text(dir());
  // Two separate searches leave the wording between the prefix and the signal name open.
  EXPECT_THAT(text, HasSubstr("ERROR zov_app::logging: panic: "));
  EXPECT_THAT(text, HasSubstr("SIGABRT"));
}

#ifndef _WIN32
// As with the uncaught exception, the test's handler comes first and `init` has to remember it.
// Exit code 9 can only come from that handler, and the line must be in the file by then.
TEST_F(LoggingProcess, FatalSignalIsLoggedThenThePreviousHandlerRuns) {
  EXPECT_EXIT(
      {
        std::signal(SIGSEGV, [](int) {
          std::fputs("previous handler ran\n", stderr);
          std::_Exit(9);
        });
        logging::init(dir(), kStem, kDirective);
        std::raise(SIGSEGV);
      },
      ExitedWithCode(9), HasSubstr("previous handler ran"));
  EXPECT_THAT(all_files_text(dir()), HasSubstr("ERROR zov_app::logging: panic: fatal signal SIGSEGV\n"));
}
#endif

}  // namespace
