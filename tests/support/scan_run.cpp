/*
 * Starts a scan over a fresh channel and tree and hands a test the ends it needs: the tree, the
 * handle and the event receiver. until_done() then drains the receiver, and done_of() picks the
 * end event from what it gathered.
 */
#include "support/scan_run.h"

#include <gtest/gtest.h>

namespace test_support {

ScanRun start_scan(const std::string& root, scanner::ListingSystem system, std::uint64_t epoch) {
  auto channel = scanner::make_channel<scanner::Event>(scanner::kEventQueueCapacity);
  auto tree = scanner::make_shared_tree(root);
  auto handle = scanner::start(root, channel.sender, tree, epoch, std::move(system));
  return ScanRun{std::move(tree), std::move(handle), std::move(channel.receiver)};
}

bool is_done(const scanner::Event& event) { return std::holds_alternative<scanner::DoneEvent>(event.kind); }

std::vector<scanner::Event> ScanRun::until_done(std::chrono::milliseconds timeout) {
  std::vector<scanner::Event> received;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Waits in slices of 100 ms, so a silent scan can overrun `timeout` by about one slice.
  while (std::chrono::steady_clock::now() < deadline) {
    auto event = events.receive_for(std::chrono::milliseconds(100));
    if (!event) continue;
    received.push_back(std::move(*event));
    if (is_done(received.back())) break;
  }
  return received;
}

const scanner::DoneEvent& done_of(const std::vector<scanner::Event>& events) {
  // Static, so the reference stays valid after a failure; otherwise it points into `events`.
  static const scanner::DoneEvent kMissing{};
  if (events.empty() || !is_done(events.back())) {
    ADD_FAILURE() << "the scan sent no end event";
    return kMissing;
  }
  return std::get<scanner::DoneEvent>(events.back().kind);
}

}  // namespace test_support
