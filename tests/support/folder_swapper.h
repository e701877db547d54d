#pragma once
// A writer of a scanned tree that keeps replacing its folders by links to
// /usr and putting them back, until it is stopped.

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_tree.h"

namespace test_support {

class FolderSwapper {
 public:
  // Swaps the folders "d0" ... of `root`, moving each aside into `aside`
  // (outside the scanned tree) while a link stands in its place.
  FolderSwapper(std::filesystem::path root, std::filesystem::path aside, std::size_t folders)
      : root_(std::move(root)), aside_(std::move(aside)), folders_(folders), writer_([this] { run(); }) {}
  // Fills `tree` with the folders "tree/d0" ... each holding a 1-byte file "f",
  // and swaps them through the folder "aside".
  FolderSwapper(const TempTree& tree, std::size_t folders)
      : FolderSwapper(filled(tree, folders), tree.root() / "aside", folders) {}
  ~FolderSwapper() {
    stop_ = true;
    writer_.join();
  }
  FolderSwapper(const FolderSwapper&) = delete;
  FolderSwapper& operator=(const FolderSwapper&) = delete;

  std::size_t swaps() const { return swaps_.load(); }

 private:
  static std::filesystem::path filled(const TempTree& tree, std::size_t folders) {
    tree.dir("aside");
    for (std::size_t index = 0; index < folders; ++index) tree.file("tree/d" + std::to_string(index) + "/f", 1);
    return tree.root() / "tree";
  }

  std::string in_tree(std::size_t index) const { return (root_ / ("d" + std::to_string(index))).string(); }
  std::string set_aside(std::size_t index) const { return (aside_ / ("d" + std::to_string(index))).string(); }

  void run() {
    while (!stop_) {
      for (std::size_t index = 0; index < folders_; ++index) {
        if (std::rename(in_tree(index).c_str(), set_aside(index).c_str()) == 0 &&
            ::symlink("/usr", in_tree(index).c_str()) == 0) {
          ++swaps_;
        }
      }
      for (std::size_t index = 0; index < folders_; ++index) {
        ::unlink(in_tree(index).c_str());
        std::rename(set_aside(index).c_str(), in_tree(index).c_str());
      }
    }
  }

  std::filesystem::path root_;
  std::filesystem::path aside_;
  std::size_t folders_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> swaps_{0};
  std::thread writer_;
};

}  // namespace test_support
