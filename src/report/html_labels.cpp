/*
 * Holds the fixed English and Chinese texts of the report and chooses between them. labels_for
 * picks the set, and status_text then takes a folder's state text from the set it is given.
 */
#include "report/html_labels.h"

namespace report {
namespace {

// The fields are views of string literals, so a reference from labels_for stays valid for the
// whole program.
constexpr HtmlLabels kEnglish{
    .title = "Vorntide Scan Report",
    .generated = "Generated",
    .summary = "Summary",
    .top_level = "Top-level usage",
    .largest_template = "Top {} directories",
    .path = "Path",
    .size = "Size",
    .files = "Files",
    .dirs = "Dirs",
    .status = "Status",
    .scanned_root = "Scanned root",
    .total_size = "Total size",
    .directories = "Directories visited",
    .denied_directories = "Denied directories",
    .timed_out_directories = "Timed-out directories",
    .status_denied = "\u26a0 denied",
    .status_timed_out = "\u26a0 timed out",
    .status_in_progress = "\u2026 in progress",
};

constexpr HtmlLabels kChinese{
    .title = "Vorntide 扫描报告",
    .generated = "生成时间",
    .summary = "概要",
    .top_level = "顶层占用",
    .largest_template = "Top {} 目录",
    .path = "路径",
    .size = "大小",
    .files = "文件数",
    .dirs = "目录数",
    .status = "状态",
    .scanned_root = "扫描根",
    .total_size = "总占用",
    .directories = "遍历目录",
    .denied_directories = "无权限目录",
    .timed_out_directories = "超时目录",
    .status_denied = "\u26a0 无权限",
    .status_timed_out = "\u26a0 超时",
    .status_in_progress = "\u2026 进行中",
};

}  // namespace

// The match is exact: "EN" and "en-US" both get Chinese.
const HtmlLabels& labels_for(std::string_view lang) { return lang == "en" ? kEnglish : kChinese; }

std::string_view status_text(const DirRow& row, const HtmlLabels& labels) {
  // Tested before done, so a folder that is denied and also done still shows the warning.
  if (row.denied) return labels.status_denied;
  if (row.timed_out) return labels.status_timed_out;
  if (row.done) return {};
  return labels.status_in_progress;
}

}  // namespace report
