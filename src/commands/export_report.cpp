#include "commands/export_report.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <shared_mutex>
#include <system_error>

#include <fmt/format.h>

#include "commands/command_support.h"
#include "platform/files/paths.h"
#include "platform/text/text.h"
#include "report/csv.h"
#include "report/html.h"
#include "report/partial_file.h"
#include "report/report_file.h"
#include "report/report_time.h"
#include "report/scan_figures.h"

namespace commands {
namespace {

constexpr std::size_t kLargestCount = 500;
constexpr std::string_view kReportPrefix = "Vorntide-Report-";
constexpr std::string_view kStampless = "export";
constexpr std::string_view kHtml = ".html";
constexpr std::string_view kCsv = ".csv";
// A running export keeps writing its partial file until it renames it; one
// untouched this long was left by an export that never ended (a crash, a
// kill, a power cut). Younger ones may be written by an export of another
// instance of the program into the same folder.
constexpr std::chrono::minutes kPartialStaleAfter{10};

// One export at a time: taken, when free, from the start of an export until
// its answer.
class ExportSlot {
 public:
  explicit ExportSlot(std::atomic<bool>& exporting) : exporting_(exporting), taken_(!exporting.exchange(true)) {}
  ~ExportSlot() {
    if (taken_) exporting_.store(false);
  }
  ExportSlot(const ExportSlot&) = delete;
  ExportSlot& operator=(const ExportSlot&) = delete;

  bool taken() const { return taken_; }

 private:
  std::atomic<bool>& exporting_;
  const bool taken_;
};

struct ReportPaths {
  std::string html;
  std::string csv;
};

ReportPaths report_paths(std::string_view documents) {
  const std::string stamp = report::file_stamp(report::local_now()).value_or(std::string(kStampless));
  const auto path_of = [&](std::string_view extension) {
    return platform::join_path(documents, fmt::format("{}{}{}", kReportPrefix, stamp, extension));
  };
  return {path_of(kHtml), path_of(kCsv)};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "20250301-080509", or the stand-in for a time that could not be formatted.
bool is_file_stamp(std::string_view stamp) {
  if (stamp == kStampless) return true;
  if (stamp.size() != 15 || stamp[8] != '-') return false;
  return std::all_of(stamp.begin(), stamp.begin() + 8, is_digit) &&
         std::all_of(stamp.begin() + 9, stamp.end(), is_digit);
}

// A name that `report_paths` gives.
bool is_report_name(std::string_view name) {
  if (!name.starts_with(kReportPrefix)) return false;
  name.remove_prefix(kReportPrefix.size());
  const auto stamped = [name](std::string_view extension) {
    return name.ends_with(extension) && is_file_stamp(name.substr(0, name.size() - extension.size()));
  };
  return stamped(kHtml) || stamped(kCsv);
}

struct WrittenTable {
  std::string html;
  std::uint64_t dir_count;
  std::uint64_t denied_count;
};

shell::Error csv_write_failure(const report::IoError& error) {
  return shell::Error{fmt::format("写入 CSV 失败: {}", error.text)};
}

// Everything done while the tree is held for reading: the summary, the top
// list, the CSV file (its folder created when missing) and the HTML text.
// Listings for the page share the tree meanwhile; a scan's workers wait.
shell::Result<WrittenTable> write_csv_and_build_html(scanner::SharedTree& shared, std::string_view lang,
                                                     const std::string& csv_path) {
  std::shared_lock tree_lock(shared.mutex);
  const report::RootSummary summary = report::summarize(shared.tree);
  const std::vector<report::DirRow> largest = report::top_dirs(shared.tree, kLargestCount);

  const std::filesystem::path csv_file = path_of_text(csv_path);
  std::error_code folder_error;
  std::filesystem::create_directories(csv_file.parent_path(), folder_error);
  if (folder_error) return shell::Error{fmt::format("创建 CSV 失败: {}", folder_error.message())};
  report::ReportFile csv(csv_file);
  if (csv.open_error()) return shell::Error{fmt::format("创建 CSV 失败: {}", csv.open_error()->text)};
  report::BufferedWriter buffer(csv);
  if (const auto error = report::write_csv(shared.tree, buffer)) return csv_write_failure(*error);
  std::string html = report::build_html(summary, largest, lang);
  if (const auto error = csv.commit()) return csv_write_failure(*error);
  return WrittenTable{std::move(html), summary.dir_count, summary.denied_count};
}

}  // namespace

shell::Result<std::string> export_scan_report(shell::App& app, std::uint64_t epoch, std::string_view lang,
                                              TreeState& tree_state) {
  const ExportSlot slot(tree_state.exporting);
  if (!slot.taken()) return shell::Error{std::string(kExportRunning)};
  const auto documents = app.document_dir();
  if (!documents) return shell::Error{fmt::format("无法定位文档目录: {}", documents.error())};
  report::remove_stale_partials(path_of_text(documents.value()), is_report_name, kPartialStaleAfter);
  const ReportPaths paths = report_paths(documents.value());
  // The tree of the epoch asked for, kept by this export even when a new
  // scan replaces it as the latest meanwhile.
  const auto tree = latest_tree_of_epoch(tree_state, epoch);
  if (!tree) return shell::Error{tree.error()};

  auto table = write_csv_and_build_html(*tree.value(), lang, paths.csv);
  if (!table) return shell::Error{table.error()};
  if (const auto error = report::write_whole_file(path_of_text(paths.html), table.value().html)) {
    return shell::Error{fmt::format("写入 HTML 失败: {}", error->text)};
  }

  const std::string html_path = platform::to_valid_utf8(paths.html);
  log_info("report exported html={} csv={} dirs={} denied={}", html_path, platform::to_valid_utf8(paths.csv),
           table.value().dir_count, table.value().denied_count);
  return html_path;
}

}  // namespace commands
