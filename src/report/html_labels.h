#pragma once
// The two label sets of the HTML report.

#include <string_view>

#include "report/dir_row.h"

namespace report {

struct HtmlLabels {
  std::string_view title;
  std::string_view generated;
  std::string_view summary;
  std::string_view top_level;
  std::string_view largest_template;  // "{}" takes the number of rows
  std::string_view path;
  std::string_view size;
  std::string_view files;
  std::string_view dirs;
  std::string_view status;
  std::string_view scanned_root;
  std::string_view total_size;
  std::string_view directories;
  std::string_view denied_directories;
  std::string_view timed_out_directories;
  std::string_view status_denied;
  std::string_view status_timed_out;
  std::string_view status_in_progress;
};

// English for exactly "en", Chinese for any other text.
const HtmlLabels& labels_for(std::string_view lang);

// Denied, else timed out, else empty when listed, else in progress.
std::string_view status_text(const DirRow& row, const HtmlLabels& labels);

}  // namespace report
