/*
 * Creates the shared flags and the heartbeat counter in their starting state, with only the smoke
 * flag depending on the caller.
 */
#include "lib/shared_cells.h"

namespace zov_app {

SharedCells create_shared_cells(bool smoke_run) {
  // The values are matched to the members by position, and three of the four have the same type,
  // so a swapped pair would still compile.
  return SharedCells{
      std::make_shared<std::atomic<bool>>(smoke_run),
      std::make_shared<std::atomic<bool>>(false),
      std::make_shared<std::atomic<std::uint64_t>>(0),
      std::make_shared<std::atomic<bool>>(false),
  };
}

}  // namespace zov_app
