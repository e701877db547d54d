#pragma once
// The figures of one run and the two ways of printing them.

#include <cstdint>
#include <string>
#include <vector>

#include "node.h"
#include "text_sink.h"

namespace zov_cli {

struct Report {
  std::string path;  // display path of the root
  std::uint64_t total_bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  std::uint64_t denied = 0;
  std::uint64_t elapsed_ms = 0;
  Node tree;
  std::vector<Node> greens;  // largest first, at most 1000
};

// The short report in Chinese, with at most `top` rows per list.
std::string text_report(const Report& report, std::uint64_t top);

// The whole report as pretty-printed JSON and a line feed, handed to `sink`
// in pieces of about 64 KiB that each end with a whole value.
void write_json_report(const Report& report, const TextSink& sink);
// The same as one text.
std::string json_report(const Report& report);

}  // namespace zov_cli
