#pragma once
// Scan events and their JSON payload.

#include <cstdint>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace scanner {

struct StartEvent {
  std::string path;
  std::uint64_t epoch = 0;
};

struct ProgressEvent {
  std::string cur;
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  std::uint64_t epoch = 0;
  std::uint64_t done_dirs = 0;
  std::uint64_t total_dirs = 0;
};

struct DoneEvent {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  std::uint64_t elapsed_ms = 0;
  std::uint64_t epoch = 0;
  bool cancelled = false;
};

struct Event {
  std::variant<StartEvent, ProgressEvent, DoneEvent> kind;

  // The payload: keys in byte order, tag under "t".
  nlohmann::json to_json() const;
};

}  // namespace scanner
