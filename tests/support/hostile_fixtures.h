#pragma once
// Trees that the scan engine and zov-cli are both held to, and the checks
// that both programs pass on them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "support/folder_chain.h"
#include "support/folder_shapes.h"
#include "support/outside_count.h"
#include "support/shimmed_runs.h"
#include "support/temp_tree.h"

namespace test_support {

// The comb of 300 levels and 200 chains of 30 levels, each in a tree of its own.
class DeepShapes {
 public:
  struct Shape {
    std::string root;
    std::uint64_t files;
    std::uint64_t folders;  // the root included
  };

  DeepShapes() : comb_(fast_temp_base()), chains_(fast_temp_base()) {
    empty_name_ = make_comb(comb_.root(), 300);
    make_chains(chains_.root(), 200, 30);
  }

  std::vector<Shape> shapes() const { return {{comb_.path(), 300, 601}, {chains_.path(), 6000, 6201}}; }
  // Where every folder opens below its parent or by ".." from a child, no
  // path opened below an open folder is longer than this.
  long longest_name() const { return static_cast<long>(std::max(empty_name_.size(), std::string("c199").size())); }

 private:
  TempTree comb_;
  TempTree chains_;
  std::string empty_name_;
};

// Sparse files of the largest size a file can have, three of which add up
// past 2^64: in "together" two of them and a file of 2 bytes; in "apart" the
// same, each in a folder of its own.
inline void add_files_past_the_largest_total(const TempTree& tree) {
  constexpr std::uint64_t kLargestFile = std::numeric_limits<std::int64_t>::max();
  for (const char* name : {"together/big1", "together/big2", "apart/a/big", "apart/b/big"}) {
    tree.file(name, kLargestFile);
    ASSERT_EQ(std::filesystem::file_size(tree.path(name)), kLargestFile) << "the file system holds no file that large";
  }
  tree.file("together/two", 2);
  tree.file("apart/c/two", 2);
}

// The figures of one run as either program reports them.
struct Figures {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  std::uint64_t folders = 0;  // the root included
  std::uint64_t denied = 0;
};
// Reads them from a program's JSON output.
using FigureReader = Figures (*)(const nlohmann::json& output);

inline Figures figures_of(const std::string& output, FigureReader read) {
  EXPECT_TRUE(nlohmann::json::accept(output)) << output.substr(0, 500);
  return nlohmann::json::accept(output) ? read(nlohmann::json::parse(output)) : Figures{};
}

// `program` (a command line that takes the folder last) on the deep shapes:
// exact figures, and every folder opened below its parent or climbed back
// to from a child, one name at a time.
inline void expect_deep_shapes_open_below_parents(const std::string& program, FigureReader read) {
  const DeepShapes deep;
  for (const auto& shape : deep.shapes()) {
    const auto run = run_with_listing_shim("", program + " '" + shape.root + "'");
    ASSERT_TRUE(run.seen) << "the shim was not preloaded";
    const Figures figures = figures_of(run.output, read);
    EXPECT_EQ(figures.files, shape.files) << shape.root;
    EXPECT_EQ(figures.bytes, shape.files) << shape.root;
    EXPECT_EQ(figures.folders, shape.folders) << shape.root;
    EXPECT_EQ(figures.denied, 0u) << shape.root;
    EXPECT_LE(run.seen->longest_relative_open, deep.longest_name()) << shape.root;
  }
}

// `program` under a limit of 64 descriptors on 200 chains of 100 levels.
inline void expect_every_folder_counted_with_few_descriptors(const std::string& program, FigureReader read) {
  TempTree tree(fast_temp_base());
  make_chains(tree.root(), 200, 100);
  const Figures figures = figures_of(command_output("prlimit --nofile=64 " + program + " '" + tree.path() + "'"), read);
  EXPECT_EQ(figures.files, 20'000u);
  EXPECT_EQ(figures.folders, 20'201u);
  EXPECT_EQ(figures.denied, 0u);
}

// `program` where opening one folder fails with an error other than a
// refused access: that folder is denied, with nothing below it counted.
inline void expect_folders_that_cannot_be_opened_denied(const std::string& program, FigureReader read) {
  TempTree tree;
  tree.file("open/a", 10);
  tree.file("broken/hidden", 1000);
  tree.dir("broken/inner");
  for (const int error : {EIO, ENOMEM, EMFILE, ENAMETOOLONG, ENOTDIR}) {
    const auto run = run_with_listing_shim("VT_FAIL_OPEN_NAME=broken VT_FAIL_OPEN_ERRNO=" + std::to_string(error),
                                           program + " '" + tree.path() + "'");
    const Figures figures = figures_of(run.output, read);
    EXPECT_EQ(figures.bytes, 10u) << error;
    EXPECT_EQ(figures.files, 1u) << error;
    EXPECT_EQ(figures.folders, 3u) << error;  // root, open, broken
    EXPECT_EQ(figures.denied, 1u) << error;
  }
}

}  // namespace test_support
