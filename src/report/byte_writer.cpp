/*
 * Gathers bytes into blocks and passes each block on when full; the caller flushes the last,
 * partial one.
 */
#include "report/byte_writer.h"

#include <algorithm>
#include <cstring>

namespace report {

void BufferedWriter::append(std::string_view bytes) {
  while (!bytes.empty() && !error_) {
    // At least 1, because a full buffer is emptied at once: 10000 bytes into an empty buffer write
    // 8192 and leave 1808.
    const std::size_t count = std::min(bytes.size(), kCapacity - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
    if (used_ == kCapacity) flush();
  }
}

void BufferedWriter::flush() {
  if (error_ || used_ == 0) return;
  error_ = out_.write(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

}  // namespace report
