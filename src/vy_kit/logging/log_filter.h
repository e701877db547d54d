#pragma once

#include <spdlog/common.h>

#include <string>
#include <string_view>
#include <vector>

namespace vy_kit::logging {

// Which records of which target reach the log, built from a directive such
// as "zov_app=info,frontend=info". A target is governed by the directive with
// the longest target that begins it; a bare level governs every other
// target; a target that nothing governs is dropped.
class LogFilter {
 public:
  // Items are separated by ","; an item is "target=level" or "level", with
  // the levels trace, debug, info, warn, error, off (any case). Items that
  // do not parse are skipped.
  static LogFilter parse(std::string_view directive);

  // The least severe level admitted for `target` (`off` when none is).
  spdlog::level::level_enum level_for(std::string_view target) const;

  // The least severe level admitted for any target.
  spdlog::level::level_enum most_verbose_level() const;

 private:
  struct Directive {
    std::string target;
    spdlog::level::level_enum level;
  };
  std::vector<Directive> directives_;
  spdlog::level::level_enum other_targets_ = spdlog::level::off;
};

}  // namespace vy_kit::logging
