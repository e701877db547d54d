#pragma once
// Last words before the process dies of an unrecoverable error.

namespace platform {

// Receives a short description of the fatal error ("fatal signal SIGSEGV").
// On POSIX it runs inside a signal handler and must stay async-signal-safe.
using FatalHandler = void (*)(const char* description);

// Calls `handler` when the process receives a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) on POSIX, or an unhandled structured exception or
// an abort on Windows; the handler that was in place before then runs, so the
// process ends as it would have.
void install_fatal_handler(FatalHandler handler);

}  // namespace platform
