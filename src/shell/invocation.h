#pragma once
// One IPC call of a page: the command, its arguments, where it came from, and
// the responder through which it is answered.

#include <functional>
#include <string>

#include "shell/app.h"
#include "shell/window.h"

namespace shell {

// Answers one call with a JSON value or a rejection message. Moved into
// whoever answers; an answer is given exactly once.
class Responder {
 public:
  using Reply = std::function<void(Result<Json>)>;

  explicit Responder(Reply reply) : reply_(std::move(reply)) {}

  void resolve(Json value) { reply_(std::move(value)); }
  void reject(std::string message) { reply_(Error{std::move(message)}); }

 private:
  Reply reply_;
};

struct Invocation {
  std::string command;
  Json args;  // a JSON object of named arguments
  WindowHandle window;
  AppHandle app;
  Responder responder;
};

// Handles an invocation; false when the command is unknown, and the shell
// then rejects the call itself.
using InvokeHandler = std::function<bool(Invocation&)>;

}  // namespace shell
