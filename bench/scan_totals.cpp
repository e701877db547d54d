// Scans a folder with the scan engine and prints its totals.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "scanner/event_channel.h"
#include "scanner/scan.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: scan-totals PATH\n";
    return 2;
  }
  const std::string root = argv[1];
  auto channel = scanner::make_channel<scanner::Event>(scanner::kEventQueueCapacity);
  auto tree = scanner::make_shared_tree(root);
  scanner::start(root, channel.sender, tree, 1);
  // Events other than the end event are taken off and skipped. The loop also stops when `receive`
  // yields nothing, and then the message below and exit code 1 follow.
  while (auto event = channel.receiver.receive()) {
    if (!std::holds_alternative<scanner::DoneEvent>(event->kind)) continue;
    std::uint64_t denied = 0, timed_out = 0;
    {
      std::lock_guard lock(tree->mutex);
      // Node ids run from 0 to `size() - 1`, so this visits every folder; the lock is held because
      // the scan was given the same tree.
      for (std::uint32_t id = 0; id < tree->tree.size(); ++id) {
        denied += tree->tree.node(id).denied;
        timed_out += tree->tree.node(id).timed_out;
      }
    }
    // Starts from the end event's own figures and adds those that come from the tree.
    nlohmann::json totals = event->to_json();
    totals["denied_dirs"] = denied;
    totals["timed_out_dirs"] = timed_out;
    {
      std::lock_guard lock(tree->mutex);
      totals["folders"] = tree->tree.size();
    }
    std::cout << totals.dump() << '\n';
    return 0;
  }
  std::cerr << "scan-totals: the scan ended without its end event\n";
  return 1;
}
