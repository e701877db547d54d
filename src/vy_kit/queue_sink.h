#pragma once

#include <spdlog/sinks/sink.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "vy_kit/line_queue_writer.h"
#include "vy_kit/log_clock.h"

namespace vy_kit::logging {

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

}  // namespace vy_kit::logging
