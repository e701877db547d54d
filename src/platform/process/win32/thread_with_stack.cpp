/*
 * Runs a function on a new thread with a reserved stack of the given size and blocks until it
 * returns. The caller's stack holds the ThreadStart that thread_main reads, which is valid only
 * because of that wait. The thread names itself before it calls the work, and failing to set the
 * name does not stop it.
 */
#include "platform/process/thread_with_stack.h"

#include <windows.h>

#include "platform/text/text.h"

namespace platform {
namespace {

// SetThreadDescription exists from Windows 10 1607 on; looked up at run time.
using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);

void name_current_thread(const std::string& name) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  const auto set_description =
      reinterpret_cast<SetDescription>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  if (set_description == nullptr) return;
  const std::u16string wide = wtf8_to_utf16(name);
  // The cast fits because wchar_t is a 16-bit UTF-16 unit on Windows.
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
  ThreadStart start{name, &work};
  const HANDLE thread =
      CreateThread(nullptr, stack_bytes, thread_main, &start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  // No thread exists at this point, so the work has not run.
  if (thread == nullptr) return false;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return true;
}

}  // namespace platform
