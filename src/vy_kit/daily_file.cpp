#include "vy_kit/daily_file.h"

#include "platform/paths.h"
#include "vy_kit/log_time.h"
#include "vy_kit/utf8_path.h"

namespace vy_kit::logging {

DailyFile::DailyFile(std::string dir, std::string prefix, std::function<TimePoint()> now)
    : dir_(std::move(dir)), prefix_(std::move(prefix)), now_(std::move(now)) {}

void DailyFile::write(const std::vector<std::string>& lines) {
  const std::string date = date_text(now_(), std::chrono::seconds(0));
  if (date != open_date_ || !file_.is_open()) {
    file_.close();
    file_.clear();
    file_.open(utf8_path(platform::join_path(dir_, prefix_ + "." + date)), std::ios::app | std::ios::binary);
    open_date_ = date;
  }
  if (!file_.is_open()) return;
  for (const std::string& line : lines) file_ << line;
  file_.flush();
  if (!file_) file_.close();  // reopened by the next write
}

}  // namespace vy_kit::logging
