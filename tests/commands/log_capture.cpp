/*
 * Keeps the records of one spdlog target in memory. The constructor puts a logger with a
 * collecting sink into spdlog's registry under the target's name, code that looks the name up then
 * writes into that sink, and the readers copy its lines out under the sink's lock.
 */
#include "log_capture.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace commands_test {

class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 protected:
  // base_sink calls this with mutex_ held; locking it here would deadlock.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const auto level = spdlog::level::to_string_view(msg.level);
    lines_.push_back(std::string(level.data(), level.size()) + " " +
                     std::string(msg.payload.data(), msg.payload.size()));
  }
  void flush_() override {}

 private:
  std::vector<std::string> lines_;  // guarded by the base class's mutex_
};

LogCapture::LogCapture(std::string target) : target_(std::move(target)), sink_(std::make_shared<Sink>()) {
  // register_logger throws when the name is taken, so an earlier logger has to go first.
  spdlog::drop(target_);
  logger_ = std::make_shared<spdlog::logger>(target_, sink_);
  logger_->set_level(spdlog::level::info);
  spdlog::register_logger(logger_);
}

LogCapture::~LogCapture() { spdlog::drop(target_); }

std::vector<std::string> LogCapture::lines() const { return sink_->lines(); }

std::vector<std::string> LogCapture::messages_starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines()) {
    // Level names hold no space, so the first one ends the level: "info scan summary" gives "scan
    // summary".
    const std::size_t space = line.find(' ');
    const std::string message = line.substr(space + 1);
    if (message.rfind(prefix, 0) == 0) found.push_back(message);
  }
  return found;
}

}  // namespace commands_test
