// GLib's records routed into the program's log. Each case runs in a child
// process (a gtest death test), as GLib takes one writer per process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>

#include "shell/gtk/glib_log.h"

namespace gtk_test {
namespace {

std::vector<std::string> records;

void record(spdlog::level::level_enum level, std::string_view target, std::string_view message) {
  std::ostringstream line;
  line << spdlog::level::to_string_view(level).data() << ' ' << target << ": " << message;
  records.push_back(line.str());
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void finish(bool ok, const std::string& why) {
  if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(ok ? 0 : 1);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

const std::vector<std::string> kExpected{"info Gtk: an info record", "warning WebKit: warning 7",
                                         "error GLib: without a domain", "info GLib-GIO: structured message"};

// With every debug record asked for, none reaches standard output or standard
// error: each goes to the sink from the level set on, with its domain as target.
TEST(GlibLogDeathTest, RecordsReachTheSinkFromTheLevelSetOnAndNothingElse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path out = std::filesystem::path(std::getenv("HOME")) / "glib-log-stdout";
  EXPECT_EXIT(
      {
        setenv("G_MESSAGES_DEBUG", "all", 1);
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) finish(false, "no standard output file");
        shell::gtk::route_glib_log(record);
        g_log("Early", G_LOG_LEVEL_WARNING, "before a level is set");
        shell::gtk::set_glib_log_level(spdlog::level::info);
        g_log("Gtk", G_LOG_LEVEL_DEBUG, "a debug record");
        g_log("Gtk", G_LOG_LEVEL_INFO, "an info record");
        g_log("WebKit", G_LOG_LEVEL_WARNING, "warning %d", 7);
        g_log(nullptr, G_LOG_LEVEL_CRITICAL, "without a domain");
        g_log_structured("GLib-GIO", G_LOG_LEVEL_MESSAGE, "MESSAGE", "structured %s", "message");
        shell::gtk::set_glib_log_level(spdlog::level::err);
        g_log("Gtk", G_LOG_LEVEL_WARNING, "below the new level");
        std::fflush(stdout);
        finish(records == kExpected, "records:\n" + joined(records));
      },
      testing::ExitedWithCode(0), testing::IsEmpty());
  EXPECT_EQ(file_text(out), "");
}

}  // namespace
}  // namespace gtk_test
