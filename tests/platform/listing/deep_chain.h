/*
 * The constructor makes each new folder the current one before creating the next, so no system
 * call gets the long path. The destructor walks down again by the recorded depth and removes from
 * the bottom up. Both change the current folder of the whole process and put it back at the end,
 * so other threads must not use relative paths meanwhile.
 */
#pragma once
// A chain of folders whose full path exceeds the system's path limit, built
// and removed through relative steps.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

class DeepChain {
 public:
  DeepChain(const std::filesystem::path& base, std::size_t min_length) : base_(base) {
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(base_);
    // Each turn adds 201 characters. A base of 20 and a minimum of 4596 give 23 levels and a path
    // of 4643.
    while (base_.string().size() + relative_.size() < min_length) {
      std::filesystem::create_directory(kComponent);
      std::filesystem::current_path(kComponent);
      relative_ += "/" + kComponent;
      ++depth_;
    }
    std::ofstream("leaf-file").put('x');
    std::filesystem::current_path(saved);
  }
  ~DeepChain() {
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(base_);
    for (std::size_t level = 0; level < depth_; ++level) std::filesystem::current_path(kComponent);
    for (std::size_t level = 0; level < depth_; ++level) {
      std::filesystem::current_path("..");
      std::filesystem::remove_all(kComponent);
    }
    std::filesystem::current_path(saved);
  }
  std::string path() const { return base_.string() + relative_; }

 private:
  inline static const std::string kComponent = std::string(200, 'd');
  std::filesystem::path base_;
  std::string relative_;
  std::size_t depth_ = 0;
};

}  // namespace test_support
