/*
 * Carries a page's calls to native code, and answers, events and progress back to the page. A
 * message arrives in on_message, gets a number in PageReplies, is parsed, and goes either to the
 * program's command handler or to the table of operations. From then on the call is known by its
 * number, so a result made on another thread is posted to the loop thread, where the WebKit reply
 * is looked up and used. Scripts for a page are built as text here and counted by RunningScripts
 * while they run. create_page_view ties a view to the message handler when global_api is set.
 */
#include "shell/gtk/page_bridge.h"

#include <atomic>

#include <fmt/format.h>

#include "shell/gtk/gtk_app.h"
#include "shell/gtk/page_scheme.h"
#include "shell/services/page_grant_check.h"

namespace shell::gtk {
namespace {

// JSON text is a valid script literal; bytes that are not UTF-8 become U+FFFD.
std::string literal(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// The name is encoded as JSON too, so a quote in it cannot end the literal early: saved with
// {"n":1} ends in __dispatch("saved", {"n":1}); as the call. The leading test makes the script do
// nothing in a page that has no API object, as when global_api is off.
std::string event_script(std::string_view name, const Json& payload) {
  return "window.__VORNTIDE__ && window.__VORNTIDE__.__dispatch(" + literal(Json(std::string(name))) + ", " +
         literal(payload) + ");";
}

std::string progress_script(std::uint64_t handler, const Json& message) {
  return "window.__VORNTIDE__ && window.__VORNTIDE__.__progress(" + std::to_string(handler) + ", " + literal(message) +
         ");";
}

void RunningScripts::run(const std::shared_ptr<RunningScripts>& scripts, WebKitWebView* view, std::string_view script) {
  // Raised before the evaluation starts and lowered in finished(), which runs for failed scripts
  // as well, so an error does not leave the count stuck above zero.
  scripts->count_ += 1;
  // The length is passed because a string_view need not end in a null byte. The heap copy of the
  // shared pointer is the callback's user data and keeps the counter alive until finished() takes
  // it.
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, finished, new std::shared_ptr<RunningScripts>(scripts));
}

void RunningScripts::finished(GObject* view, GAsyncResult* result, gpointer data) {
  // Takes over the copy made in run() and deletes it on return; if it was the last owner, the
  // counter goes with it, so count_ must be lowered before that.
  const std::unique_ptr<std::shared_ptr<RunningScripts>> scripts(static_cast<std::shared_ptr<RunningScripts>*>(data));
  // A script that threw has run as well; its error is the page's own.
  GError* error = nullptr;
  // Yields null and sets the error when the script failed, hence the null test before the unref;
  // g_clear_error accepts an error that was not set.
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  g_clear_error(&error);
  (*scripts)->count_ -= 1;
}

namespace {

// The answer of one call, shared by the copies of its responder.
class Answer {
 public:
  Answer(std::shared_ptr<PageReplies> replies, ReplyId id, std::string unanswered)
      : replies_(std::move(replies)), id_(id), unanswered_(std::move(unanswered)) {}
  // Runs when the last copy of the responder is gone, on whichever thread dropped it. If give()
  // was never called, the page's promise is rejected here instead of staying open.
  ~Answer() {
    if (!given_.load()) replies_->answer_from_any_thread(id_, Error{unanswered_});
  }
  void give(Result<Json> result) {
    // exchange() returns the old value, so when two threads answer at once just one of them sees
    // false and sends its result; the other result is dropped.
    if (!given_.exchange(true)) replies_->answer_from_any_thread(id_, std::move(result));
  }

 private:
  // Owning the replies creates no cycle, because a pending entry refers to WebKit objects and not
  // to its responder.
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
  const std::string text = result.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  // The value has to be created in the context the call came from, which is why that context is
  // kept beside the reply.
  JSCValue* value = jsc_value_new_from_json(context, text.c_str());
  if (value == nullptr) {
    // Rejecting here keeps the promise from waiting forever when the text could not be turned into
    // a page value.
    webkit_script_message_reply_return_error_message(reply, "the answer is not valid JSON for the page");
    return;
  }
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

}  // namespace

PageReplies::~PageReplies() { clear(); }

// Gives back the two references taken in add(), so it must run exactly once for each entry.
void PageReplies::release(const Pending& pending) {
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

// Takes its own references, since the call may be answered long after the message callback has
// returned. Numbers count up from 1 and are not handed out again, so a late answer cannot hit a
// newer call.
ReplyId PageReplies::add(WebKitScriptMessageReply* reply, JSCContext* context) {
  const ReplyId id = next_id_++;
  pending_.emplace(id, Pending{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context))});
  return id;
}

void PageReplies::answer(ReplyId id, const Result<Json>& result) {
  const auto found = pending_.find(id);
  // The number is unknown when the call was already answered or was dropped by clear(); both are
  // normal and need no report.
  if (found == pending_.end()) return;
  // Copied out because erase() destroys the entry. The number is spent before WebKit is called,
  // and the references are released last because reply() still uses both objects.
  const Pending pending = found->second;
  pending_.erase(found);
  reply(pending.reply, pending.context, result);
  release(pending);
}

void PageReplies::answer_from_any_thread(ReplyId id, Result<Json> result) {
  // On the loop thread the answer is given before this returns. Elsewhere the posted work owns
  // this object through shared_from_this(), so it must be held by a shared_ptr.
  if (loop_->on_loop_thread()) {
    answer(id, result);
    return;
  }
  // Refused only once the loop has ended, when no page waits any more.
  static_cast<void>(
      loop_->post([self = shared_from_this(), id, result = std::move(result)] { self->answer(id, result); }));
}

Responder PageReplies::responder(ReplyId id, std::string unanswered) {
  // One Answer is shared by all copies of the responder, so the first result given through any
  // copy settles the call for all of them.
  auto answer = std::make_shared<Answer>(shared_from_this(), id, std::move(unanswered));
  return Responder([answer](Result<Json> result) { answer->give(std::move(result)); });
}

// Sends no answer itself. Responders that outlive this still work, but their numbers are no longer
// found and their results are dropped.
void PageReplies::clear() {
  for (const auto& [id, pending] : pending_) release(pending);
  pending_.clear();
}

void PageCall::answer(const Result<Json>& result) const { app.replies().answer(reply, result); }

Responder PageCall::responder(std::string unanswered) const {
  return app.replies().responder(reply, std::move(unanswered));
}

namespace {

// {"command": name, "args": {...}} or {"operation": name, "args": {...}}.
struct PageMessage {
  bool is_command = false;
  std::string name;
  Json args;
};

Result<PageMessage> parse(JSCValue* message) {
  // The text may be null when the message has no JSON form; it is then read as empty. Parsing is
  // told not to throw, so bad text gives a discarded value that fails the object test below.
  gchar* text = jsc_value_to_json(message, 0);
  Json value = Json::parse(text != nullptr ? text : "", nullptr, false);
  g_free(text);
  if (!value.is_object()) return Error{"malformed page call"};
  const auto command = value.find("command");
  const auto operation = value.find("operation");
  // If both keys are present the command wins: {"command":"a","operation":"b"} is command a. If
  // neither is, name equals end() and the call is malformed.
  const auto name = command != value.end() ? command : operation;
  if (name == value.end() || !name->is_string()) return Error{"malformed page call"};
  // Missing args become an empty object, while an explicit null or array is refused on the next
  // line, so handlers can rely on an object.
  Json args = value.contains("args") ? value["args"] : Json::object();
  if (!args.is_object()) return Error{"the arguments of a page call must be an object"};
  return PageMessage{command != value.end(), name->get<std::string>(), std::move(args)};
}

bool from_page_files(WebWindow& window) {
  const char* uri = webkit_web_view_get_uri(window.web_view());
  // The address is null while the view has loaded nothing; that counts as not being one of the
  // program's pages.
  return uri != nullptr && is_page_uri(uri);
}

// Only the program's own pages reach its commands, never a page navigated to elsewhere.
void invoke_command(const PageCall& call, const std::string& command) {
  if (!from_page_files(call.window)) {
    call.answer(Error{fmt::format("command {} is only available to the program's own pages", command)});
    return;
  }
  Invocation invocation{command, call.args, call.window.shared_from_this(), call.app.shared_from_this(),
                        call.responder(fmt::format("command {} gave no answer", command))};
  const InvokeHandler& handler = call.app.builder().invoke();
  // A handler returns false for a command it does not know. Should it have answered already, this
  // rejection has no effect, because Answer keeps the first result.
  if (!handler || !handler(invocation)) invocation.responder.reject(fmt::format("command {} not found", command));
}

void run_operation(const PageCall& call, const std::string& operation) {
  // Permission is checked before the lookup, so a refused page gets the same message whether or
  // not the operation exists.
  if (!services::page_may(call.app.config().grant, call.window.label(), from_page_files(call.window), operation)) {
    call.answer(Error{fmt::format("{} is not allowed for this page in window `{}`", operation, call.window.label())});
    return;
  }
  const auto found = page_operations().find(operation);
  if (found == page_operations().end()) {
    call.answer(Error{fmt::format("the shell does not provide {}", operation)});
    return;
  }
  // The call lives on the stack of handle_page_message(), so an operation that answers later must
  // take a responder or copy what it needs, not keep a reference to the call.
  found->second(call);
}

// Loop thread. Takes the call over; it is answered through `reply`, now or later.
void handle_page_message(WebWindow& window, JSCValue* message, WebKitScriptMessageReply* reply) {
  // Holds the window until this returns, even if the command or operation lets go of its other
  // owners.
  const std::shared_ptr<WebWindow> keep = window.shared_from_this();
  const std::shared_ptr<GtkApp> app = window.app();
  if (!app) {
    // Answered directly, as there is no PageReplies to register the call with.
    webkit_script_message_reply_return_error_message(reply, "the application has ended");
    return;
  }
  // Registered before parsing so that a malformed message is answered by number like any other
  // call.
  const ReplyId id = app->replies().add(reply, jsc_value_get_context(message));
  Result<PageMessage> parsed = parse(message);
  if (!parsed) {
    app->replies().answer(id, Error{parsed.error()});
    return;
  }
  const PageCall call{*app, window, id, std::move(parsed.value().args)};
  if (parsed->is_command) {
    invoke_command(call, parsed->name);
  } else {
    run_operation(call, parsed->name);
  }
}

// Must match the detail after the double colon in the signal name below, or messages would not
// reach on_message.
constexpr const char* kHandlerName = "vorntide";

void add_script(WebKitUserContentManager* manager, std::string_view source) {
  // WebKit expects null-terminated text, which a string_view does not promise.
  const std::string text(source);
  WebKitUserScript* script = webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer window) {
  // The signal carries a bare pointer, so the window has to outlive the connection. Returning TRUE
  // tells WebKit the reply is taken care of, even if it is given later.
  handle_page_message(*static_cast<WebWindow*>(window), message, reply);
  return TRUE;
}

// Without the global page API object the pages run on their own.
WebKitUserContentManager* page_content(const AppConfig& config, WebWindow& window) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // Leaving here means no scripts and no message handler, so such a page has no way to call native
  // code through this bridge.
  if (!config.global_api) return manager;
  add_script(manager, kPageApiScript);
  add_script(manager, kDragRegionScript);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::vorntide", G_CALLBACK(on_message), &window);
  return manager;
}

WebKitSettings* page_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

}  // namespace

WebKitWebView* create_page_view(GtkApp& app, WebWindow& window, WebKitWebView* related) {
  WebKitUserContentManager* manager = page_content(app.config(), window);
  WebKitSettings* settings = page_settings();
  // A related view takes its web context from the other view, so the shared context is passed just
  // when there is none.
  GObject* view = related != nullptr
                      ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                              manager, "settings", settings, nullptr))
                      : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context().get(),
                                              "user-content-manager", manager, "settings", settings, nullptr));
  // The view holds its own references to both objects by now; these drop the ones from their
  // creation. The view itself is returned with a floating reference, which the container it is
  // added to takes over.
  g_object_unref(settings);
  g_object_unref(manager);
  return WEBKIT_WEB_VIEW(view);
}

}  // namespace shell::gtk
