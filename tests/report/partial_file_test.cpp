/*
 * Checks how the hidden name of an unfinished report maps back to the report's own name, and which
 * leftover files a cleanup pass deletes. The name tests take a real partial name from an open
 * ReportFile by listing its folder, then give completed_name_of hand-built near misses. The
 * StalePartials tests fill a temporary folder with entries of chosen age and run the cleanup on
 * it. They compare the returned paths, and mostly also the names left in the folder, so both a
 * wrong removal and a missed one show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "report/partial_file.h"
#include "report/report_file.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::Optional;

constexpr char kToken[] = "0123456789abcdef";

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The name of the hidden file a report being written to `path` lives in.
std::string partial_name_while_writing(const fs::path& path) {
  // The object has to stay alive while the folder is listed, because the partial name is wanted as
  // it stands during writing. No commit is made.
  report::ReportFile file(path);
  std::string found;
  for (const auto& name : names_in(path.parent_path())) {
    // Nothing hidden leaves `found` empty. The callers' names share one folder, so a hidden file
    // remaining from an earlier name could be picked up here instead.
    if (name.starts_with(".")) found = name;
  }
  return found;
}

TEST(PartialName, TheNameAReportIsWrittenUnderLeadsBackToTheReport) {
  test_support::TempTree folder;
  // "a.b.c" has dots of its own, so the token and ending must be split off from the end of the
  // partial name, not at the first dot.
  for (const std::string name : {"Vorntide-Report-20250301-080509.csv", "a.b.c", "x"}) {
    const std::string partial = partial_name_while_writing(folder.root() / name);
    EXPECT_THAT(report::completed_name_of(partial), Optional(name)) << partial;
  }
}

TEST(PartialName, OtherNamesAreNotPartials) {
  // The first seven names each break one part of the accepted form: a dot, the report name, a dot,
  // sixteen lowercase hexadecimal digits, ".part".
  const std::string cases[] = {
      std::string("Vorntide-Report-x.csv.") + kToken + ".part",   // not hidden
      std::string(".Vorntide-Report-x.csv.") + kToken + ".tmp",   // another ending
      std::string(".Vorntide-Report-x.csv-") + kToken + ".part",  // no dot before the token
      ".Vorntide-Report-x.csv.0123456789ABCDEF.part",             // capitals
      ".Vorntide-Report-x.csv.0123456789abcdeg.part",             // not hexadecimal
      ".Vorntide-Report-x.csv.0123456789abcde.part",              // 15 digits
      std::string("..") + kToken + ".part",                       // no completed name
      ".part",
      "",
  };
  for (const std::string& name : cases) EXPECT_EQ(report::completed_name_of(name), std::nullopt) << name;
}

class StalePartials : public ::testing::Test {
 protected:
  // A file under `name` last written `age` ago.
  fs::path file_aged(const std::string& name, std::chrono::minutes age) {
    folder.file(name, 3);
    const fs::path path = folder.root() / name;
    // The time is set after the file is written, since a later write would make it fresh again.
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    return path;
  }

  std::vector<fs::path> remove_stale() {
    // The filter sees the completed name: ".wanted.csv.<token>.part" is tested as "wanted.csv",
    // without its leading dot.
    return report::remove_stale_partials(
        folder.root(), [](std::string_view name) { return name.starts_with("wanted"); }, std::chrono::minutes(10));
  }

  test_support::TempTree folder;
  // 60 and 0 minutes lie far to either side of the ten-minute limit, so a slow run does not change
  // the outcome.
  const std::chrono::minutes kHourAgo{60};
  const std::chrono::minutes kJustNow{0};
};

TEST_F(StalePartials, OnlyLongUntouchedPartialsOfWantedNamesAreRemoved) {
  const fs::path stale = file_aged(std::string(".wanted.csv.") + kToken + ".part", kHourAgo);
  const std::string still_written = std::string(".wanted.html.") + kToken + ".part";
  file_aged(still_written, kJustNow);
  const std::string other_names[] = {
      std::string(".other.csv.") + kToken + ".part",  // not a wanted name
      "wanted.csv",                                   // a finished file
      std::string("wanted.csv.") + kToken + ".part",  // not hidden
      ".wanted.csv.part",                             // no token
  };
  // An hour of age rules out freshness as the reason these stay; only their names can save them.
  for (const std::string& name : other_names) file_aged(name, kHourAgo);
  const std::string folder_name = std::string(".wanted.dir.") + kToken + ".part";
  folder.dir(folder_name);
#ifndef _WIN32  // the standard library cannot set a folder's time there
  // The folder is backdated too, so that its being a folder, not its age, is what keeps it.
  fs::last_write_time(folder.root() / folder_name, fs::file_time_type::clock::now() - kHourAgo);
#endif

  EXPECT_THAT(remove_stale(), ElementsAre(stale));
  std::set<std::string> left(std::begin(other_names), std::end(other_names));
  left.insert({still_written, folder_name});
  EXPECT_EQ(names_in(folder.root()), left);
}

#ifndef _WIN32
TEST_F(StalePartials, ALinkNamedLikeAPartialIsLeftAndSoIsWhatItPointsTo) {
  // The target is an hour old, so a check that followed the link would find an old regular file
  // under a wanted partial name and remove it.
  const fs::path target = file_aged("target", kHourAgo);
  const std::string link = std::string(".wanted.csv.") + kToken + ".part";
  fs::create_symlink(target, folder.root() / link);
  EXPECT_THAT(remove_stale(), ::testing::IsEmpty());
  EXPECT_EQ(names_in(folder.root()), (std::set<std::string>{link, "target"}));
}
#endif

TEST_F(StalePartials, AFolderThatCannotBeListedRemovesNothing) {
  // The filter accepts any name and the age limit is zero, so the empty result comes from the
  // failed listing alone.
  EXPECT_THAT(report::remove_stale_partials(
                  folder.root() / "missing", [](std::string_view) { return true; }, std::chrono::minutes(0)),
              ::testing::IsEmpty());
}

}  // namespace
