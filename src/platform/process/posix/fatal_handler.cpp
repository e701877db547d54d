/*
 * Reports fatal signals to a registered callback, then lets the action that was in place before
 * take over. install_fatal_handler stores the callback before it registers on_fatal_signal, so a
 * signal that arrives in between already finds it.
 */
#include "platform/process/fatal_handler.h"

#include <signal.h>

#include <atomic>
#include <iterator>

namespace platform {
namespace {

struct FatalSignal {
  int number;
  const char* description;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "fatal signal SIGSEGV"}, {SIGBUS, "fatal signal SIGBUS"},   {SIGFPE, "fatal signal SIGFPE"},
    {SIGILL, "fatal signal SIGILL"},   {SIGABRT, "fatal signal SIGABRT"},
};

std::atomic<FatalHandler> installed_handler{nullptr};
// Entry i belongs to kFatalSignals[i]; both functions rely on this shared index.
struct sigaction previous_actions[std::size(kFatalSignals)];

void on_fatal_signal(int number) {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i].number != number) continue;
    if (const FatalHandler handler = installed_handler.load()) handler(kFatalSignals[i].description);
    // Hand the signal to the previous handler: it is delivered again once
    // this handler returns.
    ::sigaction(number, &previous_actions[i], nullptr);
    ::raise(number);
    return;
  }
}

}  // namespace

void install_fatal_handler(FatalHandler handler) {
  installed_handler.store(handler);
  struct sigaction action = {};
  action.sa_handler = on_fatal_signal;
  // No further signals are masked, but without SA_NODEFER the signal being handled stays blocked,
  // which holds back the raised one until the handler returns.
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    ::sigaction(kFatalSignals[i].number, &action, &previous_actions[i]);
  }
}

}  // namespace platform
