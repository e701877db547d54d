#pragma once
// Where the log's lines go: the facade's sink formats each record and queues
// its line for the file, one background thread writes the queued lines, and
// a ring keeps the most recent lines in memory.

#include <spdlog/sinks/sink.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vy_kit/logging/log_format.h"

namespace vy_kit::logging {

// Hands lines to one background thread that passes them to its output in
// batches. At most `capacity` lines are held (queued or being written); a
// line that finds no room is dropped, so `push` never waits for the output.
class LineQueueWriter {
 public:
  using Output = std::function<void(const std::vector<std::string>& lines)>;

  // The program's queue size.
  static constexpr std::size_t kDefaultCapacity = 128000;

  LineQueueWriter(std::size_t capacity, Output output);
  // Writes what is still held, then ends the thread.
  ~LineQueueWriter();
  LineQueueWriter(const LineQueueWriter&) = delete;
  LineQueueWriter& operator=(const LineQueueWriter&) = delete;

  // False when the line was dropped because the queue was full.
  bool push(std::string line);

  // Waits until every line pushed so far is written, at most `timeout`;
  // false when some are still held then.
  bool wait_until_written(std::chrono::milliseconds timeout);

 private:
  void run();

  const std::size_t capacity_;
  const Output output_;
  std::mutex lock_;
  std::condition_variable ready_;
  std::condition_variable written_;
  std::vector<std::string> queued_;  // guarded by lock_
  std::size_t held_ = 0;             // queued_ plus the batch being written; guarded by lock_
  bool stopping_ = false;            // guarded by lock_
  std::thread thread_;
};

// The facade's file sink: formats each record into its file line on the
// calling thread and queues the line to the writer (dropped when full).
// The line format is fixed, so pattern and formatter changes do not apply.
class QueueSink final : public spdlog::sinks::sink {
 public:
  // Each line is stamped with `now()` shifted by `offset`.
  QueueSink(LineQueueWriter& writer, std::function<TimePoint()> now, std::chrono::seconds offset);

  void log(const spdlog::details::log_msg& record) override;
  void flush() override {}
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

 private:
  LineQueueWriter& writer_;
  const std::function<TimePoint()> now_;
  const std::chrono::seconds offset_;
};

// The most recent ring lines in memory, oldest first.
class Ring {
 public:
  static constexpr std::size_t kCapacity = 1000;

  // Drops the oldest line when full, then appends the ring line of `level`
  // and `message`, time-stamped under the lock.
  void append(std::string_view level, std::string_view message, const LogClock& clock);

  // Copies of the newest `count` lines, oldest first.
  std::vector<std::string> recent(std::size_t count) const;

 private:
  mutable std::mutex lock_;
  std::deque<std::string> lines_;
};

}  // namespace vy_kit::logging
