#pragma once
// The self-contained HTML report: summary, top-level folders, largest folders.

#include <string>
#include <string_view>
#include <vector>

#include "report/dir_row.h"
#include "report/summary.h"

namespace report {

inline constexpr std::string_view kReportStylesheet =
    "body{font-family:'Segoe UI',system-ui,sans-serif;margin:32px;color:#1a1a1a;background:#fff}h1{font-size:20px}"
    "h2{font-size:15px;margin:24px 0 8px;border-bottom:1px solid #ddd;padding-bottom:4px}"
    "table{border-collapse:collapse;width:100%;font-size:13px}td,th{border:1px solid #ddd;padding:4px 8px;"
    "text-align:left}th{background:#f5f5f5}.num{text-align:right;white-space:nowrap}.warn{color:#b45309}";

// The whole document, labelled in English for `lang` "en" and in Chinese
// otherwise, stamped with the current local time.
std::string build_html(const RootSummary& summary, const std::vector<DirRow>& largest, std::string_view lang);

}  // namespace report
