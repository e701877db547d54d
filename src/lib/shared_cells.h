#pragma once
// The four process-wide cells that the program's handlers and states share.

#include <atomic>
#include <cstdint>
#include <memory>

namespace zov_app {

struct SharedCells {
  // Members are created in this order.
  std::shared_ptr<std::atomic<bool>> smoke;               // set once, in a smoke run
  std::shared_ptr<std::atomic<bool>> bridge_fired;        // the scan bridge has started its scan
  std::shared_ptr<std::atomic<std::uint64_t>> heartbeat;  // ms since 1970 of the last heartbeat, 0 before
  std::shared_ptr<std::atomic<bool>> stall;               // the watchdog has reported a stall
};

SharedCells create_shared_cells(bool smoke_run);

}  // namespace zov_app
