/*
 * Finds the offset by converting the instant to local time and back to ticks, then subtracting.
 * Two hours ahead of UTC gives 72000000000 ticks, or 7200 seconds; west of UTC the result is
 * negative.
 */
#include "platform/time/local_time.h"

#include <windows.h>

namespace platform {
namespace {

// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
constexpr long long kUnixEpochTicks = 116444736000000000LL;

long long ticks_of(const FILETIME& time) {
  return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

}  // namespace

std::optional<std::chrono::seconds> local_utc_offset(std::chrono::system_clock::time_point at) {
  const long long utc_ticks = std::chrono::system_clock::to_time_t(at) * 10000000LL + kUnixEpochTicks;
  FILETIME utc_file;
  utc_file.dwLowDateTime = static_cast<DWORD>(utc_ticks & 0xFFFFFFFF);
  utc_file.dwHighDateTime = static_cast<DWORD>(utc_ticks >> 32);
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FILETIME local_file;
  // The null zone means the system's current one, with daylight saving time judged by the date in
  // utc.
  if (!FileTimeToSystemTime(&utc_file, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
      !SystemTimeToFileTime(&local, &local_file)) {
    return std::nullopt;
  }
  return std::chrono::seconds((ticks_of(local_file) - utc_ticks) / 10000000LL);
}

}  // namespace platform
