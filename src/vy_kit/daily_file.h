#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vy_kit/log_clock.h"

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

}  // namespace vy_kit::logging
