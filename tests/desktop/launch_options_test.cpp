/*
 * Checks how a command line becomes `LaunchOptions` by running a table of argument lists through
 * the parser and comparing whole results. Together the cases fix a reading from left to right:
 * `--smoke` takes the next argument as its value, a later path replaces an earlier one, and an
 * unknown argument that begins with two hyphens is dropped.
 */
#include "desktop/launch_options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zov_app {

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// `LaunchOptions` and outside the unnamed one; otherwise a failed comparison would not print the
// fields.
void PrintTo(const LaunchOptions& options, std::ostream* out) {
  *out << "{smoke=" << options.smoke_path.value_or("<none>") << " autoscan=" << options.autoscan_path.value_or("<none>")
       << " exit_after_scan=" << options.exit_after_scan << "}";
}

namespace {

struct Case {
  const char* name;
  std::vector<std::string> args;  // after the program path
  LaunchOptions expected;
};

const std::optional<std::string> none;

const Case kCases[] = {
    {"no_arguments", {}, {}},
    {"smoke_without_value_is_ignored", {"--smoke"}, {}},
    {"autoscan_without_value_is_ignored", {"a", "--autoscan"}, {none, "a", false}},
    {"bare_argument_after_autoscan_wins", {"--autoscan", "C:\\a", "D:\\b"}, {none, "D:\\b", false}},
    {"autoscan_after_bare_argument_wins", {"D:\\b", "--autoscan", "C:\\a"}, {none, "C:\\a", false}},
    {"smoke_takes_the_next_argument_whatever_it_is", {"--smoke", "--autoscan"}, {"--autoscan", none, false}},
    {"hyphen_and_letter_is_a_path", {"-x"}, {none, "-x", false}},
    {"single_character_is_a_path", {"x"}, {none, "x", false}},
    {"single_hyphen_is_a_path", {"-"}, {none, "-", false}},
    {"capitalised_exit_after_scan_is_ignored", {"--Exit-After-Scan"}, {}},
    {"unknown_long_option_is_ignored", {"--verbose"}, {}},
    {"bare_double_hyphen_is_ignored", {"--"}, {}},
    {"capitalised_smoke_is_ignored_and_its_value_is_a_path", {"--Smoke", "p"}, {none, "p", false}},
    {"exit_after_scan_twice", {"--exit-after-scan", "--exit-after-scan"}, {none, none, true}},
    {"smoke_and_autoscan_both_kept", {"--autoscan", "A", "--smoke", "S", "--exit-after-scan"}, {"S", "A", true}},
    {"last_smoke_wins", {"--smoke", "A", "--smoke", "B"}, {"B", none, false}},
};

class LaunchOptionsTest : public testing::TestWithParam<Case> {};

TEST_P(LaunchOptionsTest, Parses) {
  // The parser skips the first element. Without a program path in front, the case `{"x"}` would
  // lose its only argument and give no path.
  std::vector<std::string> args{"vorntide"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  EXPECT_EQ(parse_launch_options(args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, LaunchOptionsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Here even the program path is absent, so skipping the first element has to cope with an empty
// list.
TEST(LaunchOptions, EmptyArgumentListReadsAsNoOptions) { EXPECT_EQ(parse_launch_options({}), LaunchOptions{}); }

TEST(LaunchOptions, ProgramPathIsNotAnArgument) {
  EXPECT_EQ(parse_launch_options({"/opt/vorntide/vorntide"}), LaunchOptions{});
}

}  // namespace
}  // namespace zov_app
