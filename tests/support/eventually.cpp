/*
 * Asks the condition first and looks at the clock afterwards, so even a zero timeout tests it
 * once; the steady clock keeps system time changes out.
 */
#include "support/eventually.h"

#include <thread>

namespace test_support {

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace test_support
