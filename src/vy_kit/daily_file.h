#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "vy_kit/log_clock.h"

namespace vy_kit::logging {

// Appends lines to the file "<prefix>.<UTC date>" in `dir`, creating it when
// missing, and moves to the next day's file on the first write after UTC
// midnight. It never deletes files. Lines for a file that cannot be opened
// are lost; the next write tries again.
class DailyFile {
 public:
  DailyFile(std::string dir, std::string prefix, std::function<TimePoint()> now);

  void write(const std::vector<std::string>& lines);

 private:
  std::string dir_;
  std::string prefix_;
  std::function<TimePoint()> now_;
  std::string open_date_;
  std::ofstream file_;
};

}  // namespace vy_kit::logging
