#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>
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

// Holds the tree on a thread of its own until told to let go: with a
// `std::unique_lock` as a scan worker adding a folder does, with a
// `std::shared_lock` as an export writing its report does. A command that
// waits for the tree on the calling thread could never tell it, so after
// `kGiveUpAfter` the holder lets go by itself.
template <class Lock>
class TreeHolder {
 public:
  static constexpr std::chrono::seconds kGiveUpAfter{20};

  explicit TreeHolder(std::shared_ptr<scanner::SharedTree> shared)
      : shared_(std::move(shared)), thread_([this] { hold(); }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return holding_; });
  }
  ~TreeHolder() {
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

  bool holding() {
    std::lock_guard lock(mutex_);
    return holding_;
  }

 private:
  void hold() {
    Lock tree_lock(shared_->mutex);
    std::unique_lock lock(mutex_);
    holding_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, kGiveUpAfter, [&] { return released_; });
    holding_ = false;
  }

  std::shared_ptr<scanner::SharedTree> shared_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;  // guarded by mutex_, as is the one below
  bool released_ = false;
  std::thread thread_;
};

using ScanWorkerHolding = TreeHolder<std::unique_lock<std::shared_mutex>>;
using ExportHolding = TreeHolder<std::shared_lock<std::shared_mutex>>;

std::shared_ptr<scanner::SharedTree> tree_of(std::uint32_t folders) {
  auto shared = scanner::make_shared_tree("/large");
  for (std::uint32_t i = 0; i < folders; ++i) shared->tree.create(fmt::format("folder-{}", i), i / 8);
  return shared;
}

bool route(shell::Invocation& call) { return commands::route(call); }

TEST(ExportOffTheEventLoop, OtherCommandsAreAnsweredWhileAnExportRunsAndASecondExportIsRefused) {
  commands_test::StatesApp s;
  test_support::TempTree documents;
  test_support::TempTree next_folder;
  s.app->set_document_dir(documents.path());
  const auto shared = tree_of(20000);
  s.epochs->last = 1;
  s.trees->latest = commands::LatestTree{1, shared};
  const shell::Json args = {{"epoch", 1}, {"lang", "en"}};

  std::shared_ptr<shell::fake::FakeCall> exporting;
  {
    ScanWorkerHolding worker(shared);
    const long owners = shared.use_count();
    exporting = s.app->invoke(route, "export_scan_report", args);
    ASSERT_TRUE(exporting->answers().empty()) << "the export ran to its end on the event-loop thread";
    // It has begun: it keeps the tree of its epoch and waits to read it.
    ASSERT_TRUE(commands_test::eventually([&] { return shared.use_count() > owners; }));

    const auto heartbeat = s.app->invoke(route, "scan_heartbeat", shell::Json::object())->wait();
    ASSERT_TRUE(heartbeat && *heartbeat) << (heartbeat ? heartbeat->error() : "no answer");
    EXPECT_GT(s.heartbeat->last_ms->load(), 0u);
    const auto second = s.app->invoke(route, "export_scan_report", args)->wait();
    ASSERT_TRUE(second && !*second) << "a second export ran";
    EXPECT_EQ(second->error(), "已有报告正在导出");
    // A new scan starts and its root is listed while the export waits for the old tree.
    const auto started = s.app->invoke(route, "start_scan", {{"path", next_folder.path()}})->wait();
    ASSERT_TRUE(started && *started) << (started ? started->error() : "no answer");
    const auto listed = s.app->invoke(route, "list_children", {{"epoch", 2}, {"idx", 0}})->wait();
    ASSERT_TRUE(listed && *listed) << (listed ? listed->error() : "no answer");

    // All were answered while the first export was still running.
    EXPECT_TRUE(worker.holding()) << "the tree was let go before the commands were answered";
    EXPECT_TRUE(exporting->answers().empty());
  }

  // The export writes the tree of the epoch it was asked for.
  const auto first = exporting->wait(std::chrono::seconds(60));
  ASSERT_TRUE(first && *first) << (first ? first->error() : "no answer");
  const std::filesystem::path html = first->value().get<std::string>();
  EXPECT_EQ(line_count(std::filesystem::path(html).replace_extension(".csv")), 20000u + 2);
  ASSERT_TRUE(commands_test::wait_for_end_events(*s.app, 1));
  const auto next =
      s.app->invoke(route, "export_scan_report", {{"epoch", 2}, {"lang", "en"}})->wait(std::chrono::seconds(60));
  EXPECT_TRUE(next && *next) << "the export that ended still holds its place";
}

TEST(ExportOffTheEventLoop, AFolderIsListedWhileAReportOfItsTreeIsWritten) {
  commands_test::StatesApp s;
  test_support::TempTree documents;
  s.app->set_document_dir(documents.path());
  const auto shared = tree_of(100);
  s.trees->latest = commands::LatestTree{1, shared};

  ExportHolding export_in_progress(shared);
  const auto listed = s.app->invoke(route, "list_children", {{"epoch", 1}, {"idx", 0}})->wait();
  ASSERT_TRUE(listed && *listed) << (listed ? listed->error() : "no answer");
  EXPECT_EQ(listed->value()["items"].size(), 8u);
  const auto exported =
      s.app->invoke(route, "export_scan_report", {{"epoch", 1}, {"lang", "en"}})->wait(std::chrono::seconds(60));
  ASSERT_TRUE(exported && *exported) << (exported ? exported->error() : "no answer");
  EXPECT_TRUE(export_in_progress.holding()) << "the tree was let go before the listing and the export were answered";
}

}  // namespace
