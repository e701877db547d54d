/*
 * Joins a batch of log lines into one text and appends it to the file for the batch's UTC date.
 */
#include "vy_kit/daily_file.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "vy_kit/log_time.h"

namespace vy_kit::logging {

DailyFile::DailyFile(std::string dir, std::string prefix, std::function<TimePoint()> now)
    : dir_(std::move(dir)), prefix_(std::move(prefix)), now_(std::move(now)) {}

void DailyFile::write(const std::vector<std::string>& lines) {
  const std::string date = date_text(now_(), std::chrono::seconds(0));
  text_.clear();
  // No separator is added, so each line has to bring its own line break.
  for (const std::string& line : lines) text_ += line;
  static_cast<void>(platform::append_to_file(platform::join_path(dir_, prefix_ + "." + date).c_str(), text_));
}

}  // namespace vy_kit::logging
