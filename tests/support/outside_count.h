#pragma once
// Figures of a tree counted by standard tools, for comparing the scans with,
// and commands run as the unprivileged user "nobody".

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_tree.h"

namespace test_support {

// Standard output of a shell command.
inline std::string command_output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

// Root denies nothing, so checks of refused access run as "nobody".
inline std::string output_as_nobody(const std::string& command) {
  return command_output("setpriv --reuid=nobody --regid=nogroup --clear-groups " + command + " 2>/dev/null");
}

// "open/a" of 10 bytes beside a folder "locked" that nobody may open, which
// holds a file and a folder no walk as nobody reaches.
inline void add_open_and_locked_folders(const TempTree& tree) {
  tree.file("open/a", 10);
  tree.file("locked/hidden", 1000);
  tree.dir("locked/inner");
  std::filesystem::permissions(tree.path("locked"), std::filesystem::perms::none);
}

// Beside `open/a` (10 bytes), a folder `half` that can be listed but not
// entered, holding a 5,000-byte file and two subfolders; `command` runs as
// nobody while it is so, and its output is returned.
inline std::string output_as_nobody_with_half_open_folder(const TempTree& tree, const std::string& command) {
  tree.file("open/a", 10);
  tree.file("half/file", 5000);
  tree.dir("half/sub1");
  tree.dir("half/sub2");
  namespace fs = std::filesystem;
  fs::permissions(tree.path("half"), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  std::string output = output_as_nobody(command);
  fs::permissions(tree.path("half"), fs::perms::owner_all);
  return output;
}

struct FileCount {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
};

// Every entry that is not a folder, a file with several names once, as `find` lists them.
inline FileCount count_files_once(const std::string& root) {
  const std::string listed = command_output("find '" + root + "' ! -type d -printf '%D:%i %s\\n'");
  std::istringstream lines(listed);
  std::set<std::string> met;
  FileCount count;
  std::string identity;
  std::uint64_t size = 0;
  while (lines >> identity >> size) {
    if (!met.insert(identity).second) continue;
    count.bytes += size;
    count.files += 1;
  }
  return count;
}

}  // namespace test_support
