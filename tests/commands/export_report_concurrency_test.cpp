#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "commands/export_report.h"
#include "commands/states.h"
#include "log_capture.h"
#include "shell/fake/fake_app.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

std::size_t line_count(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<std::size_t>(
      std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// Grows the tree under its lock, as the workers of a running scan do, by as
// many folders as it is allowed, so that the tree grows while an export runs
// but stays small.
class FakeScanWorker {
 public:
  explicit FakeScanWorker(std::shared_ptr<scanner::SharedTree> shared)
      : shared_(std::move(shared)), thread_([this] { run(); }) {}
  ~FakeScanWorker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Allows `count` more folders and returns once the worker is adding them.
  void grow_by(std::uint32_t count) {
    std::unique_lock lock(mutex_);
    const std::uint32_t started = added_;
    allowed_ += count;
    changed_.notify_all();
    changed_.wait(lock, [&] { return added_ > started; });
  }

 private:
  void run() {
    for (std::uint32_t round = 0;; ++round) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || added_ < allowed_; });
        if (stop_) return;
      }
      add_folder(round);
      {
        std::lock_guard lock(mutex_);
        ++added_;
      }
      changed_.notify_all();
      // A worker lists a folder between two visits to the tree.
      std::this_thread::yield();
    }
  }

  void add_folder(std::uint32_t round) {
    std::lock_guard lock(shared_->mutex);
    scanner::ScanTree& tree = shared_->tree;
    const std::uint32_t id = tree.create("folder-" + std::to_string(round), round / 4);
    tree.node(id).sum_bytes = round;
    for (std::uint32_t up = id; up != scanner::kNoNode; up = tree.node(up).parent) ++tree.node(up).sum_dirs;
    if (round % 3 == 0) tree.node(id / 2).done = true;
  }

  std::shared_ptr<scanner::SharedTree> shared_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint32_t allowed_ = 0;  // guarded by mutex_, as are the two below
  std::uint32_t added_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

constexpr std::uint32_t kFoldersPerExport = 1000;

TEST(ExportDuringScan, EachExportIsOneConsistentPictureOfTheGrowingTree) {
  test_support::TempTree documents;
  auto app = shell::fake::FakeApp::create();
  app->set_document_dir(documents.path());
  commands_test::LogCapture log("zov_app::commands");
  commands::TreeState tree_state;
  auto shared = scanner::make_shared_tree("/scan");
  tree_state.latest = commands::LatestTree{1, shared};
  FakeScanWorker worker(shared);

  for (int round = 0; round < 20; ++round) {
    worker.grow_by(kFoldersPerExport);
    const auto answer = commands::export_scan_report(*app, 1, round % 2 ? "en" : "zh", tree_state);
    ASSERT_TRUE(answer) << answer.error();
    const std::string record = log.messages_starting("report exported").back();
    const std::size_t dirs = std::stoul(record.substr(record.find(" dirs=") + 6));
    // Header, root line and one line per folder counted by the same export.
    EXPECT_EQ(line_count(fs::path(answer.value()).replace_extension(".csv")), dirs + 2);
  }
}

}  // namespace
