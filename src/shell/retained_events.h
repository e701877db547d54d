#pragma once
// The latest payload of each retained event, for pages that subscribe late.
// Not synchronised: each backend keeps it where its events are dispatched.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "shell/app.h"

namespace shell {

class RetainedEvents {
 public:
  // Keeps `payload` as the latest of `name` unless one of a higher generation is kept.
  void keep(std::string_view name, const Json& payload, std::uint64_t generation) {
    const auto kept = latest_.find(name);
    if (kept == latest_.end()) {
      latest_.emplace(std::string(name), Retained{generation, payload});
    } else if (generation >= kept->second.generation) {
      kept->second = Retained{generation, payload};
    }
  }

  // The kept payload of `name`, or null when none was kept.
  const Json* latest(std::string_view name) const {
    const auto kept = latest_.find(name);
    return kept == latest_.end() ? nullptr : &kept->second.payload;
  }

 private:
  struct Retained {
    std::uint64_t generation;
    Json payload;
  };
  std::map<std::string, Retained, std::less<>> latest_;
};

}  // namespace shell
