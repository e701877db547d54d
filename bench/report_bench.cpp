// Times the report export of synthetic trees of 100,000 and 1,000,000 folders:
// the part done under the tree's lock (summary, top list, CSV file, HTML text),
// then the HTML file. A plain write of the same number of bytes into the same
// folder is the reference each figure is set against.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "report/csv.h"
#include "report/html.h"
#include "report/report_file.h"
#include "report/scan_figures.h"
#include "scanner/scan_tree.h"
#include "synthetic_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Writes in blocks of 1 MiB with a shorter last one: 2,500,000 bytes go out as 1,048,576,
// 1,048,576 and 402,848. Zero bytes leave an empty file.
double write_plain(const std::filesystem::path& path, std::uintmax_t bytes) {
  const std::string block(1 << 20, 'x');
  const auto started = Clock::now();
  std::ofstream out(path, std::ios::binary);
  for (std::uintmax_t left = bytes; left > 0;) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uintmax_t>(left, block.size()));
    out.write(block.data(), static_cast<std::streamsize>(piece));
    left -= piece;
  }
  // Closing flushes the stream's buffer, so this has to happen before the clock is read.
  out.close();
  return seconds_since(started);
}

// Megabytes are 1,000,000 bytes here. For example, 50 MB in 0.5 s against a reference of 0.25 s
// prints 100.0 MB/s and 2.00 x.
void print_figure(const char* what, double seconds, std::uintmax_t bytes, double reference_seconds) {
  const double megabytes = static_cast<double>(bytes) / 1e6;
  fmt::print("  {:<22} {:8.3f} s {:9.1f} MB {:8.1f} MB/s   {:5.2f} x plain write\n", what, seconds, megabytes,
             megabytes / seconds, seconds / reference_seconds);
}

// Seconds counted from the same start, so `total` contains `locked` and adds the writing of the
// HTML file.
struct Run {
  double locked;
  double total;
};

Run run(std::uint32_t count, const std::filesystem::path& folder) {
  scanner::ScanTree tree("/bench/root");
  bench::grow_tree(tree, count);
  const auto csv_path = folder / "report.csv";
  const auto html_path = folder / "report.html";

  // The clock starts after the tree has been grown, which keeps the cost of building it out of the
  // figures.
  const auto started = Clock::now();
  const report::RootSummary summary = report::summarize(tree);
  const std::vector<report::DirRow> largest = report::top_dirs(tree, 500);
  const double summary_seconds = seconds_since(started);
  const auto csv_started = Clock::now();
  {
    // The inner block ends the lives of the buffer and the file, in that order, before the CSV
    // time is taken, so their cleanup is counted too.
    report::ReportFile file(csv_path);
    report::BufferedWriter buffer(file);
    if (const auto error = report::write_csv(tree, buffer)) fmt::print("CSV failed: {}\n", error->text);
    if (const auto error = file.commit()) fmt::print("CSV failed: {}\n", error->text);
  }
  const double csv_seconds = seconds_since(csv_started);
  const auto html_started = Clock::now();
  const std::string html = report::build_html(summary, largest, "en");
  const double html_build_seconds = seconds_since(html_started);
  // Measured from `started`, not from `html_started`: it spans the summary, the CSV file and the
  // HTML text together.
  const double locked = seconds_since(started);
  const auto write_started = Clock::now();
  if (const auto error = report::write_whole_file(html_path, html)) fmt::print("HTML failed: {}\n", error->text);
  const double html_write_seconds = seconds_since(write_started);
  const double total = seconds_since(started);

  const std::uintmax_t csv_bytes = std::filesystem::file_size(csv_path);
  // The references run after the export has been timed and so add nothing to `total`. The second
  // call truncates and reuses the same file.
  const double csv_reference = write_plain(folder / "plain.bin", csv_bytes);
  const double html_reference = write_plain(folder / "plain.bin", html.size());
  fmt::print("{} folders\n", count);
  fmt::print("  {:<22} {:8.3f} s\n", "summary + top 500", summary_seconds);
  print_figure("CSV (write_csv)", csv_seconds, csv_bytes, csv_reference);
  // Building the text writes no file. It is set against the plain write of the same length to show
  // which of the two costs more.
  print_figure("HTML (build_html)", html_build_seconds, html.size(), html_reference);
  print_figure("HTML file write", html_write_seconds, html.size(), html_reference);
  fmt::print("  {:<22} {:8.3f} s\n  {:<22} {:8.3f} s\n", "under the tree lock", locked, "whole export", total);
  std::filesystem::remove(folder / "plain.bin");
  return {locked, total};
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "report-bench";
  std::filesystem::create_directories(folder);
  const Run small = run(100000, folder);
  const Run large = run(1000000, folder);
  // Ten times the folders should take about ten times as long: 0.5 s and 6 s print 12.00 x, growth
  // faster than linear.
  fmt::print("1,000,000 / 100,000 folders: {:.2f} x the time (10 x is linear)\n", large.total / small.total);
  std::filesystem::remove_all(folder);
  return 0;
}
