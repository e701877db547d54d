#pragma once
// Removal of log files dated 15 or more days back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vy_kit::logging {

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
