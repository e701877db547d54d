#pragma once
// A temporary folder tree for tests, removed when the object goes.

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

class TempTree {
 public:
  TempTree();
  // A tree below `base` instead of the temporary folder.
  explicit TempTree(const std::filesystem::path& base);
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::string path(const std::string& relative = "") const;
  void dir(const std::string& relative) const;
  // A file of `size` bytes (sparse), its folders created as needed.
  void file(const std::string& relative, std::uint64_t size) const;

 private:
  std::filesystem::path root_;
};

}  // namespace test_support
