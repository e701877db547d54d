/*
 * Counts scripts in flight: run() adds one before handing the script to WebKit, and the completion
 * callback takes it off again, whether the script succeeded or failed.
 */
#include "shell/gtk/running_scripts.h"

namespace shell::gtk {

void RunningScripts::run(const std::shared_ptr<RunningScripts>& scripts, WebKitWebView* view, std::string_view script) {
  scripts->count_ += 1;
  // The heap copy of the shared_ptr keeps the counter alive until finished() takes it back and
  // deletes it. The explicit length is needed because a string_view may lack a terminating null.
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, finished, new std::shared_ptr<RunningScripts>(scripts));
}

void RunningScripts::finished(GObject* view, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::shared_ptr<RunningScripts>> scripts(static_cast<std::shared_ptr<RunningScripts>*>(data));
  // A script that threw has run as well; its error is the page's own.
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  g_clear_error(&error);
  (*scripts)->count_ -= 1;
}

}  // namespace shell::gtk
