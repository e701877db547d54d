/*
 * Parses directive strings into a filter and compares the level it gives each target with a table
 * of expected levels. Each test builds its filter from one string, then asks for single targets
 * and for the most verbose level of the whole filter; `off` stands for a dropped target.
 */
#include <gtest/gtest.h>

#include "vy_kit/logging/log_filter.h"

namespace {

using spdlog::level::level_enum;
using vy_kit::logging::LogFilter;

struct TargetCase {
  const char* target;
  level_enum level;
};

TEST(LogFilter, ProgramDirectiveAdmitsInfoForItsTargetsByPrefixAndDropsTheRest) {
  // Matching is by plain character prefix, not by `::` segment: `zov_appendix` starts with
  // `zov_app` and is admitted, while `zov` is shorter and is not.
  const LogFilter filter = LogFilter::parse("zov_app=info,frontend=info,zov_app::scan=info");
  const TargetCase cases[] = {
      {"zov_app", level_enum::info},
      {"zov_app::scan", level_enum::info},
      {"zov_app::commands", level_enum::info},
      {"zov_app::logging", level_enum::info},
      {"zov_appendix", level_enum::info},
      {"frontend", level_enum::info},
      {"GLib-GIO", level_enum::off},
      {"Gtk", level_enum::off},
      {"", level_enum::off},
      {"zov", level_enum::off},
      {"app::zov_app", level_enum::off},
  };
  for (const TargetCase& c : cases) EXPECT_EQ(filter.level_for(c.target), c.level) << c.target;
  EXPECT_EQ(filter.most_verbose_level(), level_enum::info);
}

TEST(LogFilter, LongestMatchingTargetDecidesAndABareLevelCoversTheRest) {
  // Spaces around an entry and an upper-case level are accepted. `bogus=loud` has no known level
  // and sets nothing, so `bogus` falls back to the bare `warn`.
  const LogFilter filter = LogFilter::parse("warn, zov_app=ERROR ,zov_app::scan=debug,bogus=loud,=info,,x=");
  const TargetCase cases[] = {
      {"zov_app", level_enum::err},
      {"zov_app::scan", level_enum::debug},
      {"zov_app::scanner", level_enum::debug},
      {"zov_app::focus", level_enum::err},
      {"bogus", level_enum::warn},
      {"GLib", level_enum::warn},
  };
  for (const TargetCase& c : cases) EXPECT_EQ(filter.level_for(c.target), c.level) << c.target;
  EXPECT_EQ(filter.most_verbose_level(), level_enum::debug);
}

TEST(LogFilter, EmptyDirectiveDropsEverything) {
  const LogFilter filter = LogFilter::parse("");
  EXPECT_EQ(filter.level_for("zov_app"), level_enum::off);
  EXPECT_EQ(filter.most_verbose_level(), level_enum::off);
}

}  // namespace
