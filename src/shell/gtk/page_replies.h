#pragma once
// The pages' calls that wait for an answer. Loop thread only: each call's
// reply is kept under a number until it is answered, so answers from other
// threads travel as (number, result) and never touch a WebKit object there.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "shell/app.h"
#include "shell/gtk/event_loop.h"
#include "shell/invocation.h"

namespace shell::gtk {

using ReplyId = std::uint64_t;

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

}  // namespace shell::gtk
