#pragma once
// Running a scan in a test and collecting its events.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "scanner/scan.h"

namespace test_support {

struct ScanRun {
  std::shared_ptr<scanner::SharedTree> tree;
  std::shared_ptr<scanner::ScanHandle> handle;
  scanner::EventReceiver events;

  // Events up to and including the end event (or until `timeout`).
  std::vector<scanner::Event> until_done(std::chrono::milliseconds timeout = std::chrono::seconds(30));
};

ScanRun start_scan(const std::string& root, scanner::ListingSystem system = scanner::system_listing(),
                   std::uint64_t epoch = 1);

bool is_done(const scanner::Event& event);
const scanner::DoneEvent& done_of(const std::vector<scanner::Event>& events);

}  // namespace test_support
