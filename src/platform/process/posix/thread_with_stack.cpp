#include "platform/process/thread_with_stack.h"

#include <pthread.h>

namespace platform {
namespace {

// Linux keeps 15 bytes of a thread name and refuses a longer one.
constexpr std::size_t kMaxNameBytes = 15;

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
  ThreadStart start{name.substr(0, kMaxNameBytes), &work};
  pthread_t thread;
  const bool created = ::pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                       ::pthread_create(&thread, &attributes, thread_main, &start) == 0;
  ::pthread_attr_destroy(&attributes);
  if (!created) return false;
  ::pthread_join(thread, nullptr);
  return true;
}

}  // namespace platform
