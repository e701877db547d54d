/*
 * Hooks the two ways a process can end fatally here, unhandled structured exceptions and SIGABRT,
 * and reports either to one shared handler. Each hook calls that handler first and then passes
 * control to whatever was registered before it, so the earlier behaviour still follows.
 */
#include "platform/process/fatal_handler.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace platform {
namespace {

std::atomic<FatalHandler> installed_handler{nullptr};
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
void (*previous_abort_handler)(int) = SIG_DFL;

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
  if (const FatalHandler handler = installed_handler.load()) {
    char description[96];
    // An access violation, for example, reads "unhandled exception 0xC0000005 at" followed by the
    // address of the faulting instruction.
    std::snprintf(description, sizeof description, "unhandled exception 0x%08lX at %p",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
                  exception->ExceptionRecord->ExceptionAddress);
    handler(description);
  }
  return previous_filter != nullptr ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int number) {
  if (const FatalHandler handler = installed_handler.load()) handler("abort (SIGABRT)");
  // The earlier handler must be back in place before the raise, so that the signal reaches it.
  std::signal(number, previous_abort_handler);
  std::raise(number);
}

}  // namespace

void install_fatal_handler(FatalHandler handler) {
  installed_handler.store(handler);
  previous_filter = SetUnhandledExceptionFilter(on_unhandled_exception);
  previous_abort_handler = std::signal(SIGABRT, on_abort);
  if (previous_abort_handler == SIG_ERR) previous_abort_handler = SIG_DFL;
}

}  // namespace platform
