#pragma once
// The CSV table of every directory of a scan.

#include <optional>
#include <string>
#include <string_view>

#include "report/report_file.h"
#include "scanner/scan_tree.h"

namespace report {

inline constexpr std::string_view kCsvHeader = "path,size_bytes,files,dirs,done,denied,timed_out";

// `text` as it is, or, when it holds a comma, a double quote, a carriage
// return or a line feed, enclosed in double quotes with inner quotes doubled.
std::string csv_field(std::string_view text);

// The header, the root's line, then every other node in pre-order; lines end
// in a single line feed, and a path that is not UTF-8 is written with U+FFFD
// (platform::to_valid_utf8). Flushes `out` at the end; the first I/O error
// stops it.
std::optional<IoError> write_csv(const scanner::ScanTree& tree, BufferedWriter& out);

}  // namespace report
