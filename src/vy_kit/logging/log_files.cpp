/*
 * Appends batches of log lines to a file named for the current UTC date and deletes dated files
 * once they are old enough. Writing derives the file name afresh on each call, so no handle or
 * date is kept between calls. Removal works from names alone: each listed entry name is parsed
 * into a date, and its distance from today decides, so a file's own timestamps play no part.
 */
#include "vy_kit/logging/log_files.h"

#include <charconv>
#include <memory>

#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/listing/dir_search.h"
#include "platform/text/text.h"
#include "platform/time/local_time.h"

namespace vy_kit::logging {
namespace {

// One or more digits, optionally after a "+".
std::optional<int> parse_part(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // Checked by hand because from_chars would accept a minus sign; this also rejects a second "+"
  // and an empty part.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters such as the "x" in "01x", or a number too large for int, make the whole
  // part invalid.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

DailyFile::DailyFile(std::string dir, std::string prefix, std::function<TimePoint()> now)
    : dir_(std::move(dir)), prefix_(std::move(prefix)), now_(std::move(now)) {}

void DailyFile::write(const std::vector<std::string>& lines) {
  // Read once per call, so a batch goes whole into one file even if some of its lines were stamped
  // before midnight.
  const std::string date = date_text(now_(), std::chrono::seconds(0));
  text_.clear();
  for (const std::string& line : lines) text_ += line;
  static_cast<void>(platform::append_to_file(platform::join_path(dir_, prefix_ + "." + date).c_str(), text_));
}

std::optional<NameDate> date_in_name(std::string_view name) {
  const auto dot = name.rfind('.');
  const std::string_view text = dot == std::string_view::npos ? name : name.substr(dot + 1);
  const auto first_dash = text.find('-');
  if (first_dash == std::string_view::npos) return std::nullopt;
  const auto second_dash = text.find('-', first_dash + 1);
  // Exactly two dashes are required: "app.log.2025-03-01" leaves "2025-03-01", while "2025-03" and
  // "2025-03-01-2" give no date.
  if (second_dash == std::string_view::npos || text.find('-', second_dash + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const auto year = parse_part(text.substr(0, first_dash));
  const auto month = parse_part(text.substr(first_dash + 1, second_dash - first_dash - 1));
  const auto day = parse_part(text.substr(second_dash + 1));
  if (!year || !month || !day) return std::nullopt;
  if (*year < 1 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  return NameDate{*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)};
}

bool expired(std::string_view name, std::int64_t today) {
  const auto date = date_in_name(name);
  // With today at 2025-03-16, a file dated 2025-03-01 is 15 days back and expires, while one dated
  // 2025-03-02 is 14 back and stays. A future date gives a negative difference and stays too.
  return date && today - platform::days_from_civil(date->year, date->month, date->day) >= kRetentionDays;
}

void remove_expired_logs(const std::string& dir, std::int64_t today) {
  platform::FoundEntry entry;
  platform::SearchStart start = platform::system_dir_search().first(platform::search_pattern(dir), entry);
  if (!start.search) return;
  std::uint32_t error = 0;
  // The first search call has already filled `entry`, so it is examined before `next` overwrites
  // it.
  do {
    if (platform::is_valid_utf8(entry.name) && expired(entry.name, today)) {
      platform::remove_file(platform::join_path(dir, entry.name).c_str());
    }
  } while (start.search->next(entry, error));
}

}  // namespace vy_kit::logging
