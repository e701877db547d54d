#pragma once
// One running instance per user and identifier: an exclusive lock on a lock
// file decides which process is the first; that process listens on a Unix
// socket beside it, and later processes hand it one message and end.
//
// The lock lives in $XDG_RUNTIME_DIR/<identifier>, or, when that variable is
// unset or names no private folder of the user, in the user's cache folder
// ($XDG_CACHE_HOME or ~/.cache)/<identifier>. That folder is created with
// mode 0700 and refused when it is not the user's own or is open to others.
// The socket sits beside the lock, or, when that path is too long for a
// socket, in a new private folder in /tmp with an unforeseeable name; the
// lock file records where. POSIX builds only.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Messages above this size are dropped unread.
inline constexpr std::size_t kMaxInstanceMessageBytes = 256 * 1024;

// Receives each complete message from a process of the same user, on the
// listener's own thread.
using InstanceMessageHandler = std::function<void(std::string message)>;

// Held by the first process. Serves connections on a thread of its own, all
// at once, each for up to 2 s; peers of another user, oversize and
// incomplete messages are ignored.
// Destroying it stops the thread, removes the socket file and releases the
// lock (do that before starting the program again, so the new process
// becomes the first one instead of handing over to this one).
class InstanceListener {
 public:
  struct State;
  explicit InstanceListener(std::unique_ptr<State> state);
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

 private:
  std::unique_ptr<State> state_;
};

struct InstanceClaim {
  std::unique_ptr<InstanceListener> listener;  // set when this process is the first
  bool handed_over = false;                    // a running instance took `message`
  std::optional<std::string> error;            // neither: why
};

// Takes the lock and listens (first process), or sends `message` to the
// process that holds the lock and waits for its receipt (later process). A
// socket file left by a crashed run does not matter: only the lock decides.
InstanceClaim claim_instance(const std::string& identifier, const std::string& message,
                             InstanceMessageHandler on_message);

// The private folder of `identifier` (created when missing), or the reason
// it cannot be used.
struct InstanceFolder {
  std::filesystem::path path;
  std::optional<std::string> error;
};
InstanceFolder instance_folder(const std::string& identifier);

// The socket's path inside the instance folder.
std::filesystem::path instance_socket_path(const std::filesystem::path& folder);

}  // namespace platform
