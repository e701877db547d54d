// Records what the main page receives for one scan, for the browser tests'
// stand-in shell: a completed scan's events, the listings of its root and of
// its largest folders, the drive list, and a second scan's events up to its
// cancel. Each folder listing is held back a little so that the scan lasts
// long enough to send progress events.
//
// Regenerate (from the checkout, after `ninja -C <build> record_scan`): rm -rf /tmp/vorntide-recording && python3
// bench/gen_tree.py /tmp/vorntide-recording --size tiny && <build>/tests/e2e/record_scan /tmp/vorntide-recording/tree
// web/e2e/fixtures/mainScan.json

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "command_fixture.h"
#include "commands/router.h"
#include "commands/scan_commands.h"
#include "platform/listing/dir_search.h"
#include "scanner/lister.h"

namespace {

using namespace std::chrono_literals;
using shell::Json;

constexpr auto kListingDelay = 30ms;
constexpr std::size_t kListedFolders = 4;
constexpr std::uint32_t kPageCap = 5000;
// The drives kept: the other mount points of the recording machine are its own.
const std::vector<std::string> kRecordedDrives = {"/", "/dev/shm"};

// The system's directory search, each folder's first entry handed out late.
class SlowDirSearch final : public platform::DirSearchApi {
 public:
  platform::SearchStart first(const std::string& pattern, platform::FoundEntry& entry) override {
    std::this_thread::sleep_for(kListingDelay);
    return platform::system_dir_search().first(pattern, entry);
  }
};

// The command layer's states over the fake shell, and the slowed search that
// every scan of the recording uses.
struct Recorder {
  commands_test::StatesApp s;
  std::shared_ptr<SlowDirSearch> search = std::make_shared<SlowDirSearch>();

  // Once the scan threads and event pumps have ended, they hold neither.
  bool scans_ended() const { return search.use_count() == 1 && s.app.use_count() == 1; }
};

// The answer of one routed command, or an exception with its message.
Json call(commands_test::StatesApp& s, const std::string& command, Json args) {
  const auto answered = s.app->invoke(commands::route, command, std::move(args));
  const auto answer = answered->wait(30s);
  if (!answer) throw std::runtime_error(command + ": no answer");
  if (!*answer) throw std::runtime_error(command + ": " + answer->error());
  return answer->value();
}

void start(Recorder& r, const std::string& path) {
  commands_test::StatesApp& s = r.s;
  const scanner::ListingSystem slow{r.search, scanner::system_listing().now};
  if (auto started = commands::start_scan(s.app, *s.scan, *s.epochs, *s.trees, path, slow); !started) {
    throw std::runtime_error("start_scan: " + started.error());
  }
}

std::vector<Json> events_of_epoch(const commands_test::StatesApp& s, std::uint64_t epoch) {
  std::vector<Json> events;
  for (Json& event : commands_test::scan_events(*s.app)) {
    if (event["epoch"] == epoch) events.push_back(std::move(event));
  }
  return events;
}

Json list(commands_test::StatesApp& s, std::uint64_t epoch, std::uint32_t idx) {
  return call(s, "list_children", {{"epoch", epoch}, {"idx", idx}, {"cap", kPageCap}});
}

// The root's page and those of its largest subfolders, by node id.
Json listings(commands_test::StatesApp& s, std::uint64_t epoch) {
  Json root = list(s, epoch, 0);
  std::vector<Json> folders;
  for (const Json& row : root["items"]) {
    if (row.contains("idx")) folders.push_back(row);
  }
  std::stable_sort(folders.begin(), folders.end(), [](const Json& a, const Json& b) {
    return a["s"].get<std::uint64_t>() > b["s"].get<std::uint64_t>();
  });
  folders.resize(std::min(folders.size(), kListedFolders));
  Json pages = Json::object();
  pages["0"] = std::move(root);
  for (const Json& folder : folders) {
    const auto idx = folder["idx"].get<std::uint32_t>();
    pages[std::to_string(idx)] = list(s, epoch, idx);
  }
  return pages;
}

Json recorded_drives(commands_test::StatesApp& s) {
  Json drives = Json::array();
  for (Json& drive : call(s, "list_drives", Json::object())) {
    const auto root = drive["root"].get<std::string>();
    if (std::find(kRecordedDrives.begin(), kRecordedDrives.end(), root) != kRecordedDrives.end()) {
      drives.push_back(std::move(drive));
    }
  }
  return drives;
}

// A completed scan: its events and listings.
Json record_completed(Recorder& r, const std::string& path) {
  commands_test::StatesApp& s = r.s;
  start(r, path);
  if (!commands_test::wait_for_end_events(*s.app, 1)) throw std::runtime_error("the scan did not end");
  const std::uint64_t epoch = s.epochs->last.load();
  return {{"events", events_of_epoch(s, epoch)}, {"listings", listings(s, epoch)}};
}

// A scan cancelled after its first progress event.
Json record_cancelled(Recorder& r, const std::string& path) {
  commands_test::StatesApp& s = r.s;
  start(r, path);
  const std::uint64_t epoch = s.epochs->last.load();
  const bool progressed = commands_test::eventually([&] {
    const auto events = events_of_epoch(s, epoch);
    return std::any_of(events.begin(), events.end(), [](const Json& event) { return event["t"] == "progress"; });
  });
  if (!progressed) throw std::runtime_error("the second scan sent no progress");
  call(s, "cancel_scan", Json::object());
  if (!commands_test::wait_for_end_events(*s.app, 2)) throw std::runtime_error("the second scan did not end");
  return {{"events", events_of_epoch(s, epoch)}};
}

// Two-space indented JSON with each record (event, page, drive) on one line.
std::string fixture_text(const Json& value, int depth = 0) {
  const bool nested = (value.is_object() || value.is_array()) && depth < 3 &&
                      std::any_of(value.begin(), value.end(), [](const Json& v) { return v.is_structured(); });
  if (!nested) return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  const std::string indent(2 * (depth + 1), ' ');
  std::string text = value.is_object() ? "{\n" : "[\n";
  std::size_t index = 0;
  for (auto item = value.begin(); item != value.end(); ++item, ++index) {
    text += indent;
    if (value.is_object()) text += Json(item.key()).dump() + ": ";
    text += fixture_text(item.value(), depth + 1);
    text += index + 1 < value.size() ? ",\n" : "\n";
  }
  return text + std::string(2 * depth, ' ') + (value.is_object() ? "}" : "]");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: record_scan TREE_PATH OUT_JSON\n";
    return 2;
  }
  const std::string path = argv[1];
  try {
    Recorder r;
    Json fixture = Json::object();
    fixture["root"] = path;
    fixture["drives"] = recorded_drives(r.s);
    fixture["completed"] = record_completed(r, path);
    fixture["cancelled"] = record_cancelled(r, path);
    if (!commands_test::eventually([&] { return r.scans_ended(); }))
      throw std::runtime_error("scan threads still running");
    std::ofstream out(argv[2], std::ios::binary);
    out << fixture_text(fixture) << '\n';
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "record_scan: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
