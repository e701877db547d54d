/*
 * Turns a log record into text stamped with the injected clock's time, read during the call, not
 * the time stored in the record. The writer is held by reference and must outlive the sink.
 */
#include "vy_kit/queue_sink.h"

#include <iterator>

#include "vy_kit/log_line.h"

namespace vy_kit::logging {

QueueSink::QueueSink(LineQueueWriter& writer, std::function<TimePoint()> now, std::chrono::seconds offset)
    : writer_(writer), now_(std::move(now)), offset_(offset) {}

void QueueSink::log(const spdlog::details::log_msg& record) {
  std::string line;
  format_file_line(std::back_inserter(line), now_(), offset_, record.level,
                   std::string_view(record.logger_name.data(), record.logger_name.size()),
                   std::string_view(record.payload.data(), record.payload.size()));
  writer_.push(std::move(line));
}

}  // namespace vy_kit::logging
