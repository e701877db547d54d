// Times one scan of a folder, either with the scan engine or with a bare
// eight-thread walker (open, getdents64, fstatat: the practical floor), and
// prints the figures as one JSON line.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include <spdlog/spdlog.h>

#include "platform/listing/posix/listed_entry.h"
#include "scanner/event_channel.h"
#include "scanner/scan.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A /proc/self/status figure in bytes (VmRSS, VmHWM).
std::uint64_t status_bytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // `rfind` with position 0 tests for a prefix. `stoull` skips the blanks after the colon and
    // stops at the unit, so "VmRSS:   1234 kB" gives 1234 * 1024 = 1,263,616 bytes.
    if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1)) * 1024;
  }
  // Reached when no line carries the key.
  return 0;
}

nlohmann::json run_engine(const std::string& root) {
  // The program sets up its log at start: that is part of its base.
  spdlog::get("zov_app::scan");
  auto channel = scanner::make_channel<scanner::Event>(scanner::kEventQueueCapacity);
  // Read after the log lookup and the channel's creation, so that their memory belongs to the base
  // and not to the tree.
  const std::uint64_t base = status_bytes("VmRSS");
  const auto started = Clock::now();
  auto tree = scanner::make_shared_tree(root);
  scanner::start(root, channel.sender, tree, 1);
  scanner::DoneEvent done;
  // Takes events off the channel until the end event arrives and discards the others. If the
  // channel ends first, `done` keeps its initial values.
  while (auto event = channel.receiver.receive()) {
    if (auto* end = std::get_if<scanner::DoneEvent>(&event->kind)) {
      done = *end;
      break;
    }
  }
  const double elapsed = seconds_since(started);
  // VmHWM is the highest resident size the process has reached, so memory already released by now
  // still counts. A peak 100,000,000 bytes above the base with 1,000,000 nodes gives 100 bytes per
  // node.
  const std::uint64_t peak = status_bytes("VmHWM");
  std::uint32_t nodes;
  {
    std::lock_guard lock(tree->mutex);
    nodes = tree->tree.size();
  }
  return {{"seconds", elapsed},
          {"files", done.files},
          {"bytes", done.bytes},
          {"folders", nodes},
          {"rss_base", base},
          {"rss_peak", peak},
          {"bytes_per_node", static_cast<double>(peak - base) / nodes}};
}

using platform::posix::LinuxDirent64;

// Workers share one queue of folders. `pending_` counts the folders that are queued or being
// listed, and the walk is over when it reaches zero. Both are guarded by `mutex_` once the threads
// run.
class FloorWalker {
 public:
  explicit FloorWalker(const std::string& root) {
    queue_.push_back(root);
    pending_ = 1;
  }

  void run(int threads) {
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
    for (auto& worker : workers) worker.join();
  }

  std::uint64_t files() const { return files_.load(); }
  std::uint64_t bytes() const { return bytes_.load(); }

 private:
  void work() {
    std::vector<char> buffer(32 * 1024);
    for (;;) {
      std::string path;
      {
        std::unique_lock lock(mutex_);
        // An empty queue alone does not end the work, since another worker may still be listing a
        // folder and about to add its subfolders.
        ready_.wait(lock, [&] { return !queue_.empty() || pending_ == 0; });
        if (queue_.empty()) return;
        path = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs without the lock, so the other workers can take folders meanwhile.
      list(path, buffer);
      std::lock_guard lock(mutex_);
      // Counted down only after `list` has added the subfolders; the other order could reach zero
      // too early. A root with three subfolders takes the count from 1 to 4, then to 3.
      if (--pending_ == 0) ready_.notify_all();
    }
  }

  void list(const std::string& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened adds nothing, and `work` still counts it as finished.
    if (fd < 0) return;
    struct stat self;
    ::fstat(fd, &self);
    std::vector<std::string> subdirs;
    std::uint64_t files = 0, bytes = 0;
    long count;
    // Zero means the end of the folder and a negative value an error; both end the loop, and what
    // was counted so far is kept.
    while ((count = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size())) > 0) {
      for (long offset = 0; offset < count;) {
        const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer.data() + offset);
        // Records vary in length, so each one says where the next begins.
        offset += entry->d_reclen;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
          // A folder on another file system is neither entered nor counted as a file.
          if (st.st_dev == self.st_dev) subdirs.push_back(path + "/" + entry->d_name);
        } else {
          files += 1;
          bytes += st.st_size;
        }
      }
    }
    ::close(fd);
    // Summed locally first, so each folder costs two atomic additions rather than two per file.
    files_ += files;
    bytes_ += bytes;
    if (subdirs.empty()) return;
    std::lock_guard lock(mutex_);
    // Raised under the same lock that fills the queue, so no worker sees the new folders without
    // their count.
    pending_ += subdirs.size();
    for (auto& subdir : subdirs) queue_.push_back(std::move(subdir));
    ready_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> queue_;
  std::uint64_t pending_ = 0;
  std::atomic<std::uint64_t> files_{0};
  std::atomic<std::uint64_t> bytes_{0};
};

nlohmann::json run_floor(const std::string& root) {
  const auto started = Clock::now();
  FloorWalker walker(root);
  // Uses the engine's own worker count, so both modes run with the same number of threads.
  walker.run(scanner::kWorkerCount);
  return {{"seconds", seconds_since(started)}, {"files", walker.files()}, {"bytes", walker.bytes()}};
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong number of arguments leaves the mode empty, which ends in the usage text as an unknown
  // mode does.
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "engine" && mode != "floor") {
    std::cerr << "usage: scan-bench engine|floor PATH\n";
    return 2;
  }
  std::cout << (mode == "engine" ? run_engine(argv[2]) : run_floor(argv[2])).dump() << '\n';
  return 0;
}
