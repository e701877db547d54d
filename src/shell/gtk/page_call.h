#pragma once
// One call of a shell operation by a page, and the table of operations.

#include <map>
#include <string>
#include <string_view>

#include "shell/gtk/gtk_app.h"
#include "shell/gtk/web_window.h"

namespace shell::gtk {

struct PageCall {
  GtkApp& app;
  WebWindow& window;
  ReplyId reply;
  Json args;

  // Loop thread.
  void answer(const Result<Json>& result) const { app.replies().answer(reply, result); }
  // For an answer from another thread; rejects with `unanswered` if none comes.
  Responder responder(std::string unanswered) const { return app.replies().responder(reply, std::move(unanswered)); }
};

// Carries out the call and answers it, now or later. Loop thread.
using Operation = void (*)(const PageCall& call);
using OperationTable = std::map<std::string_view, Operation, std::less<>>;

void add_window_operations(OperationTable& table);
void add_service_operations(OperationTable& table);

}  // namespace shell::gtk
