#pragma once
// Listing rows, children pages and drive records as they leave the native
// side, and the present drives read as such records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/drives/drives.h"

namespace scanner {

using OrderedJson = nlohmann::ordered_json;

struct ChildMeta {
  std::string n;
  bool d = false;
  std::uint64_t s = 0;
  std::optional<std::uint32_t> idx = std::nullopt;
  std::optional<std::uint64_t> files = std::nullopt;
  std::optional<std::uint64_t> dirs = std::nullopt;
  std::optional<bool> denied = std::nullopt;
  std::optional<bool> timed_out = std::nullopt;
  std::optional<bool> done = std::nullopt;
};

struct ChildrenPage {
  std::uint64_t epoch = 0;
  std::uint32_t idx = 0;
  std::string path;
  std::uint64_t s = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  bool done = false;
  bool denied = false;
  bool timed_out = false;
  std::vector<ChildMeta> items;
  std::uint64_t files_total = 0;
};

struct DriveInfo {
  std::string letter;
  std::string kind;
  std::string label;
  std::string root;
  std::uint64_t total = 0;
  std::uint64_t free = 0;
  std::uint64_t used = 0;
};

// JSON values with the keys in record order; texts made valid UTF-8.
OrderedJson to_json(const ChildMeta& row);
OrderedJson to_json(const ChildrenPage& page);
OrderedJson to_json(const DriveInfo& drive);
OrderedJson to_json(const std::vector<DriveInfo>& drives);

// Compact JSON text.
std::string to_json_text(const ChildrenPage& page);

// The fixed display text of a drive kind.
std::string kind_text(platform::DriveKind kind);

// The present drives as the records the pages list.
std::vector<DriveInfo> drive_records();

}  // namespace scanner
