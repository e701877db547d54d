// Which explorer.exe the file manager functions start, with another
// explorer.exe put in the current folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/file_manager.h"
#include "platform/process/process.h"

namespace {

namespace fs = std::filesystem;

// Windows file names ignore case, so both sides of the path comparison are lowered first.
std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}

// Puts this process into a job whose completion port reports every process
// it starts from then on.
class StartedProcesses {
 public:
  // INVALID_HANDLE_VALUE with no existing port creates a new port that belongs to no file.
  StartedProcesses()
      : job_(CreateJobObjectW(nullptr, nullptr)), port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job_, port_};
    EXPECT_TRUE(
        SetInformationJobObject(job_, JobObjectAssociateCompletionPortInformation, &association, sizeof association));
    // The port is attached first, so that no start is missed once this process is in the job.
    // Processes it starts join the job by default. The join of this process can itself be
    // reported, which is why next_started_file skips its own id.
    EXPECT_TRUE(AssignProcessToJobObject(job_, GetCurrentProcess()));
  }
  // A process cannot leave a job, so this one stays in it after the handles close. The job has no
  // kill-on-close limit, so closing its handle ends nothing.
  ~StartedProcesses() {
    CloseHandle(port_);
    CloseHandle(job_);
  }

  // The file of the next process started, read as the job reports it, and
  // that process ended; empty when none starts within a minute.
  std::wstring next_started_file() {
    // One deadline covers the whole loop, so skipped messages do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      DWORD message = 0;
      ULONG_PTR key = 0;
      LPOVERLAPPED data = nullptr;
      // The sign is tested before the cast: -1 ms would turn into 4294967295, which means wait
      // without end.
      if (left.count() <= 0 ||
          !GetQueuedCompletionStatus(port_, &message, &key, &data, static_cast<DWORD>(left.count()))) {
        return {};
      }
      // For job messages the overlapped pointer carries a process id, so it must never be
      // dereferenced.
      const auto id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(data));
      // The port also delivers other job messages, such as the end of a process.
      if (message != JOB_OBJECT_MSG_NEW_PROCESS || id == GetCurrentProcessId()) continue;
      const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id);
      // Not empty, so that a failed check prints this reason and can be told from a timeout.
      if (process == nullptr) return L"(ended before it could be seen)";
      wchar_t file[MAX_PATH * 4];
      // In: the room in characters. Out: the length of the name without its terminator, which is
      // used to build the string below.
      DWORD size = MAX_PATH * 4;
      const bool named = QueryFullProcessImageNameW(process, 0, file, &size);
      // Ended only after its name was read, as the query needs the process handle.
      TerminateProcess(process, 0);
      CloseHandle(process);
      return named ? std::wstring(file, size) : L"(no file name)";
    }
  }

 private:
  HANDLE job_;
  HANDLE port_;
};

TEST(FileManagerOnWindows, StartsTheWindowsFoldersExplorerEvenWithOneInTheCurrentFolder) {
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  ASSERT_GT(length, 0u);
  // Wine runs its explorer.exe from the system folder within it.
  const std::wstring windows_folder = lower((fs::path(std::wstring(windows, length)) / L"").wstring());

  const auto program = platform::executable_path();
  ASSERT_TRUE(program);
  // The process id keeps runs at the same time apart.
  const fs::path folder = fs::temp_directory_path() / ("vt-planted-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  // The build must put stand_in_program.exe beside the test program.
  fs::copy_file(program->parent_path() / "stand_in_program.exe", folder / "explorer.exe",
                fs::copy_options::overwrite_existing);
  const fs::path shown = folder / "shown.txt";
  std::FILE* file = _wfopen(shown.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  {
    // Created after the folder is set up, so the reports cover what the cases below start.
    StartedProcesses started;
    const struct {
      const char* name;
      std::function<platform::Launch()> start;
    } cases[] = {
        {"reveal", [&] { return platform::reveal_in_file_manager(shown.string()); }},
        {"open", [&] { return platform::open_in_file_manager(folder.string()); }},
    };
    for (const auto& c : cases) {
      const platform::Launch launch = c.start();
      EXPECT_EQ(launch.program, "explorer.exe") << c.name;
      EXPECT_FALSE(launch.error) << c.name << ": " << launch.error.value_or("");
      // Each case waits for its own process before the next one starts, so a report cannot be
      // credited to the wrong case.
      const std::wstring started_file = lower(started.next_started_file());
      // windows_folder ends in a separator, so a folder whose name merely begins the same does not
      // match. The empty string of a timeout fails here too.
      EXPECT_TRUE(started_file.starts_with(windows_folder) && started_file.ends_with(L"\\explorer.exe"))
          << c.name << ": " << fs::path(started_file).string();
    }
  }
  // Windows does not delete a folder that is a process's current one, so the test steps out of it
  // before the removal.
  fs::current_path(before);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
