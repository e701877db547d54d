#pragma once
// Showing files and folders in the desktop's file manager.

#include <optional>
#include <string>

namespace platform {

struct Launch {
  std::string program;               // the program that was (or was to be) started
  std::optional<std::string> error;  // the system's error text when it could not be
};

// Opens the folder that holds `path` with the entry selected: Windows starts
// explorer.exe with "/select," and the path; POSIX asks the desktop's file
// manager service (org.freedesktop.FileManager1) and falls back to opening
// the containing folder with xdg-open. Nothing waits for the service here.
Launch reveal_in_file_manager(const std::string& path);

// Opens `folder`: explorer.exe with the folder on Windows; the file manager
// service, else xdg-open, on POSIX.
Launch open_in_file_manager(const std::string& folder);

}  // namespace platform
