/*
 * Creates a uniquely named folder, fills it on request through paths relative to it, and deletes
 * it in the destructor.
 */
#include "support/temp_tree.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>

namespace test_support {
namespace fs = std::filesystem;

TempTree::TempTree() : TempTree(fs::temp_directory_path()) {}

TempTree::TempTree(const fs::path& base) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  // The counter separates trees within one process, the random number those of different
  // processes.
  const auto unique = std::to_string(random()) + "-" + std::to_string(counter++);
  root_ = base / ("vt-test-" + unique);
  fs::create_directories(root_);
}

TempTree::~TempTree() {
  std::error_code ec;
  // A test may have taken the owner's rights to the root away, which would block removal. The
  // error code keeps the destructor from throwing.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

std::string TempTree::path(const std::string& relative) const {
  return relative.empty() ? root_.string() : (root_ / relative).string();
}

void TempTree::dir(const std::string& relative) const { fs::create_directories(root_ / relative); }

void TempTree::file(const std::string& relative, std::uint64_t size) const {
  const fs::path target = root_ / relative;
  fs::create_directories(target.parent_path());
  { std::ofstream create(target, std::ios::binary); }
  // Sets the length without writing any data.
  fs::resize_file(target, size);
}

}  // namespace test_support
