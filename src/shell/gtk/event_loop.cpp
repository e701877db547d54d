/*
 * Work from any thread collects in a mutex-guarded queue, and a single GLib idle source on the
 * loop thread takes the whole queue and runs it in order. run() sets the ended flag before it
 * drains the queue one last time, so a later post is refused rather than left behind.
 */
#include "shell/gtk/event_loop.h"

namespace shell::gtk {

EventLoop::EventLoop() : loop_thread_(std::this_thread::get_id()), loop_(g_main_loop_new(nullptr, FALSE)) {}

EventLoop::~EventLoop() {
  {
    std::lock_guard lock(mutex_);
    if (idle_source_ != 0) g_source_remove(idle_source_);
  }
  g_main_loop_unref(loop_);
}

Status EventLoop::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (ended_) return Error{"the event loop has ended"};
  queue_.push_back(std::move(work));
  if (idle_source_ == 0) idle_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &EventLoop::run_queued, this, nullptr);
  return {};
}

bool EventLoop::on_loop_thread() const { return std::this_thread::get_id() == loop_thread_; }

std::deque<std::function<void()>> EventLoop::take_queue() {
  std::lock_guard lock(mutex_);
  idle_source_ = 0;
  return std::exchange(queue_, {});
}

gboolean EventLoop::run_queued(gpointer self) {
  // The queue is taken out first, so the work runs without the mutex and may itself post.
  for (auto& work : static_cast<EventLoop*>(self)->take_queue()) work();
  return G_SOURCE_REMOVE;
}

void EventLoop::run() {
  g_main_loop_run(loop_);
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    if (idle_source_ != 0) g_source_remove(idle_source_);
  }
  for (auto& work : take_queue()) work();
}

void EventLoop::quit() { g_main_loop_quit(loop_); }

}  // namespace shell::gtk
