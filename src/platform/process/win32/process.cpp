/*
 * Answers questions about the running process, hooks its fatal ends and runs work on a thread with
 * a chosen stack size. The fatal hooks share the installed handler and the saved predecessors,
 * which install_fatal_handler fills in. The thread part passes a ThreadStart from the caller's
 * stack to thread_main, which names the thread and then calls the work.
 */
#include "platform/process/process.h"

#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/text/text.h"

namespace platform {

std::uint64_t working_set_bytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

std::optional<std::filesystem::path> executable_path() {
  // The buffer starts at 260 characters and doubles to 520, 1040 and so on until the path fits
  // with its terminator.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    // A result that fills the buffer may have been cut short.
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

std::atomic<FatalHandler> installed_handler{nullptr};
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
void (*previous_abort_handler)(int) = SIG_DFL;

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
  if (const FatalHandler handler = installed_handler.load()) {
    // A fixed buffer on the stack avoids a heap allocation at a moment when the heap may be
    // damaged.
    char description[96];
    std::snprintf(description, sizeof description, "unhandled exception 0x%08lX at %p",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
                  exception->ExceptionRecord->ExceptionAddress);
    handler(description);
  }
  return previous_filter != nullptr ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int number) {
  if (const FatalHandler handler = installed_handler.load()) handler("abort (SIGABRT)");
  std::signal(number, previous_abort_handler);
  std::raise(number);
}

}  // namespace

void install_fatal_handler(FatalHandler handler) {
  // Stored before the hooks are registered, so a hook that fires at once already finds the
  // handler.
  installed_handler.store(handler);
  previous_filter = SetUnhandledExceptionFilter(on_unhandled_exception);
  previous_abort_handler = std::signal(SIGABRT, on_abort);
  if (previous_abort_handler == SIG_ERR) previous_abort_handler = SIG_DFL;
}

namespace {

// SetThreadDescription exists from Windows 10 1607 on; looked up at run time.
using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);

void name_current_thread(const std::string& name) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  const auto set_description =
      reinterpret_cast<SetDescription>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  // On a system without this function the thread runs unnamed.
  if (set_description == nullptr) return;
  const std::u16string wide = wtf8_to_utf16(name);
  set_description(GetCurrentThread(), reinterpret_cast<PCWSTR>(wide.c_str()));
}

struct ThreadStart {
  std::string name;
  const std::function<void()>* work;
};

DWORD WINAPI thread_main(LPVOID argument) {
  const auto* start = static_cast<const ThreadStart*>(argument);
  name_current_thread(start->name);
  (*start->work)();
  return 0;
}

}  // namespace

bool run_on_thread_with_stack(const std::string& name, std::size_t stack_bytes, const std::function<void()>& work) {
  // The new thread reads this object and the caller's function through pointers; both stay alive
  // because this call waits for the thread to end.
  ThreadStart start{name, &work};
  // The flag makes stack_bytes the reserved address range; without it the value would be the
  // amount committed at the start.
  const HANDLE thread =
      CreateThread(nullptr, stack_bytes, thread_main, &start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return false;
  WaitForSingleObject(thread, INFINITE);
  // The thread has already ended here; closing only releases the handle.
  CloseHandle(thread);
  return true;
}

}  // namespace platform
