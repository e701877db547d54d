#pragma once
// Deep tree shapes that made walks slow down with depth: the comb (a chain
// whose every level holds an empty folder listed after the deep one) and
// many chains side by side.

#include <dirent.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace test_support {

// The chain folder of every level.
inline constexpr const char* kChainFolder = "d";

// True when the listing of `dir` gives `first` before `second`.
inline bool listed_before(const std::filesystem::path& dir, const std::string& first, const std::string& second) {
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return false;
  bool seen_first = false;
  bool before = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name == first) seen_first = true;
    if (entry->d_name == second) {
      before = seen_first;
      break;
    }
  }
  ::closedir(listing);
  return before;
}

inline void one_byte_file(const std::filesystem::path& path) { std::ofstream(path, std::ios::binary).put('x'); }

// `levels` nested folders "d" below `root`, each holding a one-byte file "f".
inline void make_chain(std::filesystem::path root, std::size_t levels) {
  for (std::size_t level = 0; level < levels; ++level) {
    root /= kChainFolder;
    std::filesystem::create_directory(root);
    one_byte_file(root / "f");
  }
}

// The chain, each level also holding an empty folder that the file system
// lists after "d", whatever order it keeps: made first, for file systems
// that list the newest first, and named by the first of "e0", "e1", ...
// that lists after "d" (the same name serves every level). Returns that name.
inline std::string make_comb(std::filesystem::path root, std::size_t levels) {
  std::size_t serving = 0;
  for (std::size_t level = 0; level < levels; ++level) {
    const std::filesystem::path parent = root;
    root /= kChainFolder;
    for (;; ++serving) {
      if (serving == 1000) throw std::runtime_error("no name lists after the deep folder");
      const std::string empty = "e" + std::to_string(serving);
      std::filesystem::create_directory(parent / empty);
      std::filesystem::create_directory(root);
      if (listed_before(parent, kChainFolder, empty)) break;
      std::filesystem::remove(parent / empty);
    }
    one_byte_file(root / "f");
  }
  return "e" + std::to_string(serving);
}

// `count` chains "c0", "c1", ... of `levels` folders each, side by side below `root`.
inline void make_chains(const std::filesystem::path& root, std::size_t count, std::size_t levels) {
  for (std::size_t index = 0; index < count; ++index) {
    const std::filesystem::path top = root / ("c" + std::to_string(index));
    std::filesystem::create_directory(top);
    make_chain(top, levels);
  }
}

}  // namespace test_support
