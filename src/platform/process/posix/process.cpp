/*
 * Provides process-level services on Linux: resident memory and program path read from /proc, a
 * callback for fatal signals, and work run on a thread with a chosen stack size. These services do
 * not depend on one another. The fatal signal part keeps static state that install_fatal_handler
 * fills and the signal handler reads.
 */
#include "platform/process/process.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {

std::uint64_t working_set_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t total_pages = 0, resident_pages = 0;
  if (!(statm >> total_pages >> resident_pages)) return 0;
  const long page_size = ::sysconf(_SC_PAGESIZE);
  // The second field of statm counts resident pages: 2500 pages of 4096 bytes give 10240000. A
  // result of 0 means that the size could not be found.
  return page_size > 0 ? resident_pages * static_cast<std::uint64_t>(page_size) : 0;
}

std::optional<std::filesystem::path> executable_path() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    // A length equal to the buffer size may be a cut-off path, so only a shorter one is accepted;
    // otherwise the buffer doubles.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

struct FatalSignal {
  int number;
  const char* description;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "fatal signal SIGSEGV"}, {SIGBUS, "fatal signal SIGBUS"},   {SIGFPE, "fatal signal SIGFPE"},
    {SIGILL, "fatal signal SIGILL"},   {SIGABRT, "fatal signal SIGABRT"},
};

// Atomic because a signal can interrupt any thread, even while a new handler is being stored.
std::atomic<FatalHandler> installed_handler{nullptr};
struct sigaction previous_actions[std::size(kFatalSignals)];

void on_fatal_signal(int number) {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i].number != number) continue;
    if (const FatalHandler handler = installed_handler.load()) handler(kFatalSignals[i].description);
    // Hand the signal to the previous handler: it is delivered again once
    // this handler returns.
    ::sigaction(number, &previous_actions[i], nullptr);
    ::raise(number);
    return;
  }
}

}  // namespace

// Call this once: a second call would save on_fatal_signal itself as the previous action.
void install_fatal_handler(FatalHandler handler) {
  installed_handler.store(handler);
  struct sigaction action = {};
  action.sa_handler = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    ::sigaction(kFatalSignals[i].number, &action, &previous_actions[i]);
  }
}

namespace {

// Linux keeps 15 bytes of a thread name and refuses a longer one.
constexpr std::size_t kMaxNameBytes = 15;

// Lives on the stack of the starting function and only borrows `work`; both stay valid because
// that function joins the thread before it returns.
struct ThreadStart {
  std::string name;
  const std::function<void()>* work;
};

void* thread_main(void* argument) {
  const auto* start = static_cast<const ThreadStart*>(argument);
  // A name that cannot be set leaves the thread unnamed.
  ::pthread_setname_np(::pthread_self(), start->name.c_str());
  (*start->work)();
  return nullptr;
}

}  // namespace

bool run_on_thread_with_stack(const std::string& name, std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return false;
  // Cutting the name keeps the system from refusing it: "background-indexer" becomes
  // "background-inde".
  ThreadStart start{name.substr(0, kMaxNameBytes), &work};
  pthread_t thread;
  // A stack size that the system refuses, such as one below its minimum, skips the thread
  // creation; the result is then false and `work` has not run.
  const bool created = ::pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                       ::pthread_create(&thread, &attributes, thread_main, &start) == 0;
  ::pthread_attr_destroy(&attributes);
  if (!created) return false;
  ::pthread_join(thread, nullptr);
  return true;
}

}  // namespace platform
