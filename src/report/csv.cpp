/*
 * Writes a scan tree as CSV, one line for each node of the pre-order walk, through the buffered
 * writer. Fields go straight into the writer; csv_field runs the same template on a string.
 */
#include "report/csv.h"

#include <fmt/format.h>

#include "platform/text/text.h"
#include "report/scan_figures.h"

namespace report {
namespace {

template <typename Out>
void append_csv_field(Out& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.append(std::string_view("\""));
  // Each round copies up to and including a quote, then adds the second one: a"b,c becomes
  // "a""b,c".
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    out.append(text.substr(0, quote + 1));
    out.append(std::string_view("\""));
    text.remove_prefix(quote + 1);
  }
  out.append(text);
  out.append(std::string_view("\""));
}

void append_number(BufferedWriter& out, std::uint64_t value) {
  const fmt::format_int digits(value);
  out.append(std::string_view(digits.data(), digits.size()));
}

void append_flag(BufferedWriter& out, bool value) { out.append(value ? std::string_view("true") : "false"); }

void append_line(BufferedWriter& out, std::string_view path, const scanner::TreeNode& node) {
  // The order of the values here must match the columns of kCsvHeader.
  append_csv_field(out, path);
  for (const std::uint64_t count : {node.sum_bytes, node.sum_files, node.sum_dirs}) {
    out.append(',');
    append_number(out, count);
  }
  for (const bool flag : {node.done, node.denied, node.timed_out}) {
    out.append(',');
    append_flag(out, flag);
  }
  out.append('\n');
}

}  // namespace

std::string csv_field(std::string_view text) {
  std::string field;
  append_csv_field(field, text);
  return field;
}

std::optional<IoError> write_csv(const scanner::ScanTree& tree, BufferedWriter& out) {
  out.append(kCsvHeader);
  out.append('\n');
  std::string repaired;  // a path that is not UTF-8, made valid
  for (PreorderWalk walk(tree); walk.next() && !out.error();) {
    append_line(out, platform::as_valid_utf8(walk.path(), repaired), tree.node(walk.id()));
  }
  // The last block is written here, so error() is read only afterwards; after an earlier failure
  // flush does nothing.
  out.flush();
  return out.error();
}

}  // namespace report
