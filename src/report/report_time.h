#pragma once
// Local time for report names and headers.

#include <chrono>
#include <optional>
#include <string>

namespace report {

// `at` shifted by `offset` from UTC; UTC itself when there is no offset or it
// lies beyond 25:59:59 either way.
std::chrono::local_seconds local_time_of(std::chrono::system_clock::time_point at,
                                         std::optional<std::chrono::seconds> offset);

// Now, by the offset the system reports for this moment.
std::chrono::local_seconds local_now();

// "20250301-080509"; none when the year does not fit four digits.
std::optional<std::string> file_stamp(std::chrono::local_seconds at);

// "2025-03-01 08:05:09"; none when the year does not fit four digits.
std::optional<std::string> clock_text(std::chrono::local_seconds at);

}  // namespace report
