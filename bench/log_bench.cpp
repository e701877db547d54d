// A burst of 1,000,000 records from 8 threads into the log facade while its
// file writer is stalled: no caller may wait (lines beyond the queue are
// dropped). Prints the records per second the facade accepts and the time of
// a single call (median, 99.9th percentile, slowest), beside a reference run through a sink that formats the same
// line and discards it.
#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/sink.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "vy_kit/logging/log_format.h"
#include "vy_kit/logging/log_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
using vy_kit::logging::LineQueueWriter;
using vy_kit::logging::TimePoint;

constexpr int kThreads = 8;
constexpr int kRecordsPerThread = 125000;

TimePoint system_now() { return std::chrono::system_clock::now(); }

// Both bursts go through the same kind of logger, so what differs between them is the sink. This
// one derives straight from the sink base and takes no lock: eight threads run `log` at once, each
// with its own `line`, and share just the atomic sum.
class FormatOnlySink final : public spdlog::sinks::sink {
 public:
  void log(const spdlog::details::log_msg& record) override {
    std::string line;
    vy_kit::logging::format_file_line(std::back_inserter(line), system_now(), std::chrono::seconds(0), record.level,
                                      std::string_view(record.logger_name.data(), record.logger_name.size()),
                                      std::string_view(record.payload.data(), record.payload.size()));
    // Relaxed order is enough, because the sum publishes no other data to another thread.
    sink_.fetch_add(line.size(), std::memory_order_relaxed);
  }
  void flush() override {}
  // The line layout comes from `format_file_line`, so a pattern or formatter would have nothing to
  // act on.
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

 private:
  std::atomic<std::size_t> sink_{0};
};

struct Burst {
  double seconds;
  std::vector<Clock::duration> calls;  // sorted

  // Picks by rank, so `calls` must be sorted and not empty (`size() - 1` would wrap). With
  // 1,000,000 calls, 0.5 gives index 499,999, 0.999 gives 998,999 and 1.0 gives 999,999, the
  // slowest.
  double micros_at(double fraction) const {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(calls.size() - 1));
    return std::chrono::duration<double, std::micro>(calls[index]).count();
  }
};

Burst run_burst(const std::shared_ptr<spdlog::sinks::sink>& sink) {
  spdlog::logger logger("zov_app::scan", sink);
  logger.set_level(spdlog::level::info);
  // Every slot exists before the clock starts. Each thread then writes its own row, with no lock
  // and no allocation between two timed calls.
  std::vector<std::vector<Clock::duration>> calls(kThreads, std::vector<Clock::duration>(kRecordsPerThread));
  std::vector<std::thread> threads;
  const auto started = Clock::now();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRecordsPerThread; ++i) {
        const auto before = Clock::now();
        logger.info("progress bytes={} files={} dirs={} cur={}", i * 4096ULL, i, t, "/data/folder/sub");
        calls[t][i] = Clock::now() - before;
      }
    });
  }
  // The joins come before any row is read. The burst time therefore includes starting and ending
  // the threads, but not the merge and sort below.
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  Burst burst{seconds, {}};
  for (const auto& thread_calls : calls)
    burst.calls.insert(burst.calls.end(), thread_calls.begin(), thread_calls.end());
  std::sort(burst.calls.begin(), burst.calls.end());
  return burst;
}

void print_run(const char* name, const Burst& burst, double records) {
  fmt::print("  {:<24} {:>10.0f} records/s; call median {:.2f} us, 99.9% {:.1f} us, slowest {:.0f} us\n", name,
             records / burst.seconds, burst.micros_at(0.5), burst.micros_at(0.999), burst.micros_at(1.0));
}

}  // namespace

int main() {
  constexpr double kRecords = double(kThreads) * kRecordsPerThread;

  const Burst reference = run_burst(std::make_shared<FormatOnlySink>());

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The callback captures this counter and `released` by reference, so both are declared outside
  // the block and outlive the writer.
  std::atomic<std::size_t> written{0};
  Burst facade;
  {
    LineQueueWriter writer(LineQueueWriter::kDefaultCapacity, [&](const std::vector<std::string>& lines) {
      // Holds the writer's first batch until the promise is fulfilled, which happens after the
      // whole burst has been timed.
      released.wait();
      written += lines.size();
    });
    facade = run_burst(std::make_shared<vy_kit::logging::QueueSink>(writer, system_now, std::chrono::seconds(0)));
    // Must come before the block ends: the callback cannot return until the promise is set.
    release.set_value();
  }

  fmt::print("log burst: {} records from {} threads, file writer stalled\n", kRecords, kThreads);
  print_run("reference (format only)", reference, kRecords);
  print_run("facade (format + queue)", facade, kRecords);
  // Both bursts have the same number of records, so the rates divide as the inverse of the times:
  // 2 s for the reference and 4 s for the facade print 0.50.
  fmt::print("  facade / reference rate: {:.2f}\n", reference.seconds / facade.seconds);
  fmt::print("  lines written after the stall: {} (queue {}), dropped: {}\n", written.load(),
             LineQueueWriter::kDefaultCapacity, static_cast<std::size_t>(kRecords) - written.load());
}
