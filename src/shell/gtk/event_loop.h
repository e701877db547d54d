#pragma once
// The GLib main loop of the default context and the queue of work handed to
// it from any thread. Every piece of posted work either runs on the loop
// thread, in order, or is refused at post time.

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <glib.h>

#include "shell/result.h"

namespace shell::gtk {

class EventLoop {
 public:
  // The calling thread becomes the loop thread.
  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Queues `work` for the loop thread; refused once the loop has ended.
  Status post(std::function<void()> work);
  bool on_loop_thread() const;

  // Dispatches events until quit(); then runs the work still queued and
  // refuses any further post. Loop thread only, once.
  void run();
  // Loop thread only.
  void quit();

 private:
  static gboolean run_queued(gpointer self);
  std::deque<std::function<void()>> take_queue();

  const std::thread::id loop_thread_;
  GMainLoop* const loop_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  guint idle_source_ = 0;                    // guarded by mutex_; 0 when none is pending
  bool ended_ = false;                       // guarded by mutex_
};

}  // namespace shell::gtk
