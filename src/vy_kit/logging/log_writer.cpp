/*
 * Moves formatted log lines from the calling threads to one background thread, and keeps recent
 * lines in a separate locked ring. The sink formats a record and pushes its line; the thread swaps
 * out the whole queue and runs the output unlocked, so callers can keep pushing during slow
 * writes.
 */
#include "vy_kit/logging/log_writer.h"

#include <algorithm>
#include <iterator>

namespace vy_kit::logging {

// `thread_` is the last member declared, so the mutex, conditions and counters exist before `run`
// starts using them.
LineQueueWriter::LineQueueWriter(std::size_t capacity, Output output)
    : capacity_(capacity), output_(std::move(output)), thread_([this] { run(); }) {}

LineQueueWriter::~LineQueueWriter() {
  {
    std::lock_guard lock(lock_);
    stopping_ = true;
  }
  ready_.notify_one();
  thread_.join();
}

bool LineQueueWriter::push(std::string line) {
  bool wake;
  {
    std::lock_guard lock(lock_);
    // Counts the batch being written too: with capacity 3, two lines in the output and one queued,
    // the next push fails.
    if (held_ >= capacity_) return false;
    // A non-empty queue already has a wake-up due, so only the first line needs to notify.
    wake = queued_.empty();
    queued_.push_back(std::move(line));
    ++held_;
  }
  if (wake) ready_.notify_one();
  return true;
}

bool LineQueueWriter::wait_until_written(std::chrono::milliseconds timeout) {
  std::unique_lock lock(lock_);
  // Lines pushed during the wait count as well, so steady logging can prolong it up to the
  // timeout.
  return written_.wait_for(lock, timeout, [this] { return held_ == 0; });
}

void LineQueueWriter::run() {
  std::vector<std::string> batch;
  std::unique_lock lock(lock_);
  for (;;) {
    ready_.wait(lock, [this] { return !queued_.empty() || stopping_; });
    // Stopping ends the loop only once the queue is empty, so lines pushed before destruction are
    // still output.
    if (queued_.empty()) return;
    batch.swap(queued_);
    lock.unlock();
    output_(batch);
    lock.lock();
    // Subtracted only after the output returns, so zero means written and not merely taken from
    // the queue.
    held_ -= batch.size();
    batch.clear();
    if (held_ == 0) written_.notify_all();
  }
}

QueueSink::QueueSink(LineQueueWriter& writer, std::function<TimePoint()> now, std::chrono::seconds offset)
    : writer_(writer), now_(std::move(now)), offset_(offset) {}

void QueueSink::log(const spdlog::details::log_msg& record) {
  std::string line;
  format_file_line(std::back_inserter(line), now_(), offset_, record.level,
                   std::string_view(record.logger_name.data(), record.logger_name.size()),
                   std::string_view(record.payload.data(), record.payload.size()));
  writer_.push(std::move(line));
}

void Ring::append(std::string_view level, std::string_view message, const LogClock& clock) {
  std::lock_guard lock(lock_);
  if (lines_.size() >= kCapacity) lines_.pop_front();
  const TimePoint now = clock.now();
  lines_.push_back(ring_line(now, clock.offset_at(now), level, message));
}

std::vector<std::string> Ring::recent(std::size_t count) const {
  std::lock_guard lock(lock_);
  const std::size_t taken = std::min(count, lines_.size());
  return std::vector<std::string>(lines_.end() - static_cast<std::ptrdiff_t>(taken), lines_.end());
}

}  // namespace vy_kit::logging
