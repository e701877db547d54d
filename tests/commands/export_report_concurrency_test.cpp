#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "command_fixture.h"
#include "commands/export_report.h"
#include "commands/router.h"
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

// Holds the tree's lock on a thread of its own, as a scan worker adding a
// folder does, until told to let go. An export that waits for the lock on
// the calling thread could never be told, so after `kGiveUpAfter` the
// holder lets go by itself.
class TreeLockHolder {
 public:
  static constexpr std::chrono::seconds kGiveUpAfter{20};

  explicit TreeLockHolder(std::shared_ptr<scanner::SharedTree> shared)
      : shared_(std::move(shared)), thread_([this] { hold(); }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return holding_; });
  }
  ~TreeLockHolder() {
    release();
    thread_.join();
  }

  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  void hold() {
    std::lock_guard tree_lock(shared_->mutex);
    std::unique_lock lock(mutex_);
    holding_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, kGiveUpAfter, [&] { return released_; });
  }

  std::shared_ptr<scanner::SharedTree> shared_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;  // guarded by mutex_, as is the one below
  bool released_ = false;
  std::thread thread_;
};

bool is_locked(std::mutex& mutex) {
  std::unique_lock lock(mutex, std::try_to_lock);
  return !lock.owns_lock();
}

std::shared_ptr<scanner::SharedTree> tree_of(std::uint32_t folders) {
  auto shared = scanner::make_shared_tree("/large");
  for (std::uint32_t i = 0; i < folders; ++i) shared->tree.create(fmt::format("folder-{}", i), i / 8);
  return shared;
}

bool route(shell::Invocation& call) { return commands::route(call); }

TEST(ExportOffTheEventLoop, OtherCommandsAreAnsweredWhileAnExportRunsAndASecondExportIsRefused) {
  commands_test::StatesApp s;
  test_support::TempTree documents;
  s.app->set_document_dir(documents.path());
  const auto shared = tree_of(20000);
  s.trees->latest = commands::LatestTree{1, shared};
  const shell::Json args = {{"epoch", 1}, {"lang", "en"}};

  std::shared_ptr<shell::fake::FakeCall> exporting;
  {
    TreeLockHolder worker(shared);
    exporting = s.app->invoke(route, "export_scan_report", args);
    ASSERT_TRUE(exporting->answers().empty()) << "the export ran to its end on the event-loop thread";
    // It has begun: it holds the latest-tree lock while it waits for the tree's.
    ASSERT_TRUE(commands_test::eventually([&] { return is_locked(s.trees->mutex); }));

    const auto heartbeat = s.app->invoke(route, "scan_heartbeat", shell::Json::object())->wait();
    ASSERT_TRUE(heartbeat && *heartbeat) << (heartbeat ? heartbeat->error() : "no answer");
    EXPECT_GT(s.heartbeat->last_ms->load(), 0u);
    const auto second = s.app->invoke(route, "export_scan_report", args)->wait();
    ASSERT_TRUE(second && !*second) << "a second export ran";
    EXPECT_EQ(second->error(), "已有报告正在导出");

    // Both were answered while the first export was still running.
    EXPECT_TRUE(exporting->answers().empty());
    EXPECT_TRUE(is_locked(s.trees->mutex));
  }

  const auto first = exporting->wait(std::chrono::seconds(60));
  ASSERT_TRUE(first && *first) << (first ? first->error() : "no answer");
  const std::filesystem::path html = first->value().get<std::string>();
  EXPECT_EQ(line_count(std::filesystem::path(html).replace_extension(".csv")), 20000u + 2);
  const auto next = s.app->invoke(route, "export_scan_report", args)->wait(std::chrono::seconds(60));
  EXPECT_TRUE(next && *next) << "the export that ended still holds its place";
}

}  // namespace
