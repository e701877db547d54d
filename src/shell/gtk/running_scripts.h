#pragma once
// The page scripts that the shell has sent and whose run has not finished
// yet, so that an exit can let events already sent reach their pages.

#include <memory>

#include <webkit2/webkit2.h>

namespace shell::gtk {

class RunningScripts {
 public:
  // Loop thread: runs `script` in `view` and counts it until it has run.
  static void run(const std::shared_ptr<RunningScripts>& scripts, WebKitWebView* view, std::string_view script);

  // Loop thread.
  int count() const { return count_; }

 private:
  static void finished(GObject* view, GAsyncResult* result, gpointer data);

  int count_ = 0;  // loop thread
};

}  // namespace shell::gtk
