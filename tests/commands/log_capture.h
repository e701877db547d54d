#pragma once
// Records of one log target, captured for a test.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/logger.h>

namespace commands_test {

// Registers a logger for `target` whose records are kept here; removes it again when destroyed.
class LogCapture {
 public:
  explicit LogCapture(std::string target);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // "LEVEL message" per record.
  std::vector<std::string> lines() const;
  // The messages that begin with `prefix`.
  std::vector<std::string> messages_starting(const std::string& prefix) const;

 private:
  class Sink;
  std::string target_;
  std::shared_ptr<Sink> sink_;
  // Kept here so that the logger is freed in this (instrumented) code and not
  // inside the spdlog library, whose reference counting ThreadSanitizer cannot see.
  std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace commands_test
