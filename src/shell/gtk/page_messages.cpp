/*
 * Turns one message from a page into a program command or a shell operation. Each call is first
 * registered with the application's replies, and later steps answer it by number, at once or
 * through a responder. Commands are open to the program's own pages, while operations depend on
 * the configured grant, the window's label and the page's origin.
 */
#include "shell/gtk/page_messages.h"

#include <fmt/format.h>

#include "shell/gtk/gtk_app.h"
#include "shell/gtk/page_call.h"
#include "shell/gtk/page_uri.h"
#include "shell/services/page_grant_check.h"

namespace shell::gtk {
namespace {

// {"command": name, "args": {...}} or {"operation": name, "args": {...}}.
struct PageMessage {
  bool is_command = false;
  std::string name;
  Json args;
};

Result<PageMessage> parse(JSCValue* message) {
  gchar* text = jsc_value_to_json(message, 0);
  // With exceptions off, unreadable or empty text becomes a discarded value, which the object test
  // turns into an error for the page.
  Json value = Json::parse(text != nullptr ? text : "", nullptr, false);
  g_free(text);
  if (!value.is_object()) return Error{"malformed page call"};
  const auto command = value.find("command");
  const auto operation = value.find("operation");
  // A command takes precedence over an operation in the same message; end() here means that
  // neither key was found.
  const auto name = command != value.end() ? command : operation;
  if (name == value.end() || !name->is_string()) return Error{"malformed page call"};
  Json args = value.contains("args") ? value["args"] : Json::object();
  if (!args.is_object()) return Error{"the arguments of a page call must be an object"};
  return PageMessage{command != value.end(), name->get<std::string>(), std::move(args)};
}

const OperationTable& operations() {
  // Filled on first use and kept until the program ends. The keys are views, so the names added
  // must live as long as the table.
  static const OperationTable table = [] {
    OperationTable all;
    add_window_operations(all);
    add_service_operations(all);
    return all;
  }();
  return table;
}

bool from_page_files(WebWindow& window) {
  const char* uri = webkit_web_view_get_uri(window.web_view());
  return uri != nullptr && is_page_uri(uri);
}

// Only the program's own pages reach its commands, never a page navigated to elsewhere.
void invoke_command(const PageCall& call, const std::string& command) {
  if (!from_page_files(call.window)) {
    call.answer(Error{fmt::format("command {} is only available to the program's own pages", command)});
    return;
  }
  // The responder rejects the call by itself if the handler accepts the command but drops every
  // copy without answering.
  Invocation invocation{command, call.args, call.window.shared_from_this(), call.app.shared_from_this(),
                        call.responder(fmt::format("command {} gave no answer", command))};
  const InvokeHandler& handler = call.app.builder().invoke();
  if (!handler || !handler(invocation)) invocation.responder.reject(fmt::format("command {} not found", command));
}

void run_operation(const PageCall& call, const std::string& operation) {
  // Comes before the lookup, so the message for a refused operation does not reveal whether it
  // exists.
  if (!services::page_may(call.app.config().grant, call.window.label(), from_page_files(call.window), operation)) {
    call.answer(Error{fmt::format("{} is not allowed for this page in window `{}`", operation, call.window.label())});
    return;
  }
  const auto found = operations().find(operation);
  if (found == operations().end()) {
    call.answer(Error{fmt::format("the shell does not provide {}", operation)});
    return;
  }
  found->second(call);
}

}  // namespace

void handle_page_message(WebWindow& window, JSCValue* message, WebKitScriptMessageReply* reply) {
  // Keeps the window alive to the end of the call, since call holds it by plain reference.
  const std::shared_ptr<WebWindow> keep = window.shared_from_this();
  const std::shared_ptr<GtkApp> app = window.app();
  if (!app) {
    webkit_script_message_reply_return_error_message(reply, "the application has ended");
    return;
  }
  // From here on every failure has a number to be answered under, including a message that does
  // not parse.
  const ReplyId id = app->replies().add(reply, jsc_value_get_context(message));
  Result<PageMessage> parsed = parse(message);
  if (!parsed) {
    app->replies().answer(id, Error{parsed.error()});
    return;
  }
  // Moves out the arguments alone; the name and the command flag are still read from parsed below.
  const PageCall call{*app, window, id, std::move(parsed.value().args)};
  if (parsed->is_command) {
    invoke_command(call, parsed->name);
  } else {
    run_operation(call, parsed->name);
  }
}

}  // namespace shell::gtk
