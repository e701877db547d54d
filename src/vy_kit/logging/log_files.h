#pragma once
// The log's files: the day's file the writer appends to, and the removal of
// files dated 15 or more days back.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vy_kit/logging/log_format.h"

namespace vy_kit::logging {

// Appends lines to the file "<prefix>.<UTC date>" in `dir`, creating it when
// missing, and moves to the next day's file on the first write after UTC
// midnight. It never deletes files. Each write is one append at the file's
// end, so lines that others append meanwhile (the panic hook) are kept.
// Lines for a file that cannot be written are lost; the next write tries again.
class DailyFile {
 public:
  DailyFile(std::string dir, std::string prefix, std::function<TimePoint()> now);

  void write(const std::vector<std::string>& lines);

 private:
  std::string dir_;
  std::string prefix_;
  std::function<TimePoint()> now_;
  std::string text_;  // the lines of the current write, joined
};

inline constexpr std::int64_t kRetentionDays = 15;

struct NameDate {
  int year;
  unsigned month;
  unsigned day;
};

// The date that ends an entry name: the text after its last "." (the whole
// name without one) as year-month-day, each a decimal number with an
// optional "+", within 1..9999, 1..12 and 1..31.
std::optional<NameDate> date_in_name(std::string_view name);

// True when `name` ends in a date `kRetentionDays` or more days before the
// day numbered `today` (days since 1970-01-01).
bool expired(std::string_view name, std::int64_t today);

// Removes every file in `dir` whose valid UTF-8 name has expired, whatever
// comes before its date. Folders and entries that cannot be listed, read or
// removed are left alone.
void remove_expired_logs(const std::string& dir, std::int64_t today);

}  // namespace vy_kit::logging
