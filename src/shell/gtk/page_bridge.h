#pragma once
// The bridge between a window's page and the native side: the page API
// scripts injected at document start into the top frame, the message handler
// through which the page's calls arrive, the replies that answer them, and the
// scripts that carry native events into the page.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "shell/app.h"
#include "shell/invocation.h"

namespace shell::gtk {

class EventLoop;
class GtkApp;
class WebWindow;

// The page API scripts (scripts/*.js), embedded at build time: the page API
// object window.__VORNTIDE__, and the drag regions of the page's own title bar.
extern const std::string_view kPageApiScript;
extern const std::string_view kDragRegionScript;

// Loop thread. A window's web view with the page API; it shares the web
// process of `related` when given.
WebKitWebView* create_page_view(GtkApp& app, WebWindow& window, WebKitWebView* related);

// Calls the page's listeners of `name` with `payload`.
std::string event_script(std::string_view name, const Json& payload);

// Hands `message` to the progress handler `handler` of a download.
std::string progress_script(std::uint64_t handler, const Json& message);

// The page scripts that the shell has sent and whose run has not finished
// yet, so that an exit can let events already sent reach their pages.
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

using ReplyId = std::uint64_t;

// The pages' calls that wait for an answer. Loop thread only: each call's
// reply is kept under a number until it is answered, so answers from other
// threads travel as (number, result) and never touch a WebKit object there.
class PageReplies : public std::enable_shared_from_this<PageReplies> {
 public:
  explicit PageReplies(std::shared_ptr<EventLoop> loop) : loop_(std::move(loop)) {}
  ~PageReplies();
  PageReplies(const PageReplies&) = delete;
  PageReplies& operator=(const PageReplies&) = delete;

  // Keeps `reply`; `context` is the one the call's message lives in.
  ReplyId add(WebKitScriptMessageReply* reply, JSCContext* context);
  // Answers the call and forgets it; nothing when it was answered already.
  void answer(ReplyId id, const Result<Json>& result);
  // At once on the loop thread, else through the loop (nothing once the loop has ended).
  void answer_from_any_thread(ReplyId id, Result<Json> result);
  // A responder that answers `id` exactly once from any thread; when every
  // copy is gone unanswered, the call is rejected with `unanswered`.
  Responder responder(ReplyId id, std::string unanswered);
  // Drops every call still waiting, at the end of the loop.
  void clear();

 private:
  struct Pending {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
  };
  static void release(const Pending& pending);

  const std::shared_ptr<EventLoop> loop_;
  ReplyId next_id_ = 1;
  std::map<ReplyId, Pending> pending_;
};

// One call of a shell operation by a page.
struct PageCall {
  GtkApp& app;
  WebWindow& window;
  ReplyId reply;
  Json args;

  // Loop thread.
  void answer(const Result<Json>& result) const;
  // For an answer from another thread; rejects with `unanswered` if none comes.
  Responder responder(std::string unanswered) const;
};

// Carries out the call and answers it, now or later. Loop thread.
using Operation = void (*)(const PageCall& call);
using OperationTable = std::map<std::string_view, Operation, std::less<>>;

// The shell operations a page may call through its page API, by name (page_operations.cpp).
const OperationTable& page_operations();

}  // namespace shell::gtk
