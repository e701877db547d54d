/*
 * Carries the result of a page call back to the promise that waits for it. add() files the WebKit
 * reply under a number, responder() wraps that number in an Answer, and give() leads through
 * answer_from_any_thread() to answer(), which settles the promise. The map of waiting calls has no
 * lock, so it relies on that hop to the loop thread.
 */
#include "shell/gtk/page_replies.h"

#include <atomic>

namespace shell::gtk {
namespace {

// The answer of one call, shared by the copies of its responder.
class Answer {
 public:
  Answer(std::shared_ptr<PageReplies> replies, ReplyId id, std::string unanswered)
      : replies_(std::move(replies)), id_(id), unanswered_(std::move(unanswered)) {}
  ~Answer() {
    if (!given_.load()) replies_->answer_from_any_thread(id_, Error{unanswered_});
  }
  void give(Result<Json> result) {
    // The exchange lets one caller through even when two threads answer together; later results
    // are dropped.
    if (!given_.exchange(true)) replies_->answer_from_any_thread(id_, std::move(result));
  }

 private:
  const std::shared_ptr<PageReplies> replies_;
  const ReplyId id_;
  const std::string unanswered_;
  std::atomic<bool> given_{false};
};

// Resolves the page's promise with the value, or rejects it with the message.
void reply(WebKitScriptMessageReply* reply, JSCContext* context, const Result<Json>& result) {
  if (!result.ok()) {
    webkit_script_message_reply_return_error_message(reply, result.error().c_str());
    return;
  }
  // The replace handler turns invalid UTF-8 into replacement characters, where the default handler
  // would throw.
  const std::string text = result.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  JSCValue* value = jsc_value_new_from_json(context, text.c_str());
  if (value == nullptr) {
    webkit_script_message_reply_return_error_message(reply, "the answer is not valid JSON for the page");
    return;
  }
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

}  // namespace

PageReplies::~PageReplies() { clear(); }

void PageReplies::release(const Pending& pending) {
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

ReplyId PageReplies::add(WebKitScriptMessageReply* reply, JSCContext* context) {
  const ReplyId id = next_id_++;
  pending_.emplace(id, Pending{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context))});
  return id;
}

void PageReplies::answer(ReplyId id, const Result<Json>& result) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return;
  const Pending pending = found->second;
  // The entry leaves the map before the reply goes out, so the id is already spent; the copy still
  // holds the references that release() gives back.
  pending_.erase(found);
  reply(pending.reply, pending.context, result);
  release(pending);
}

void PageReplies::answer_from_any_thread(ReplyId id, Result<Json> result) {
  if (loop_->on_loop_thread()) {
    answer(id, result);
    return;
  }
  // Refused only once the loop has ended, when no page waits any more.
  static_cast<void>(
      loop_->post([self = shared_from_this(), id, result = std::move(result)] { self->answer(id, result); }));
}

Responder PageReplies::responder(ReplyId id, std::string unanswered) {
  // The Answer's strong reference keeps this object alive as long as a responder exists;
  // shared_from_this() needs a shared_ptr to own it already.
  auto answer = std::make_shared<Answer>(shared_from_this(), id, std::move(unanswered));
  return Responder([answer](Result<Json> result) { answer->give(std::move(result)); });
}

void PageReplies::clear() {
  for (const auto& [id, pending] : pending_) release(pending);
  pending_.clear();
}

}  // namespace shell::gtk
