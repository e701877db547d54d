/*
 * Settles whether this process is the first one or hands its message to the one that is.
 * claim_instance repeats a non-blocking try for the lock: with it, start_listener opens the socket
 * and starts a thread running State::serve; without it, send_message goes to the socket named in
 * the lock file and waits for a one-byte receipt. Both sides use one format, a 4-byte length with
 * the highest byte first, then the text. The lock is taken before the socket file is touched and
 * released after it is removed, so one holder does not delete another's socket.
 */
#include "platform/instance/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/home_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kReadTimeout = std::chrono::seconds(2);
constexpr auto kReceiptTimeout = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(50);
// 60 attempts with 50 ms between them give a holder that is starting or ending about 3 s.
constexpr int kClaimAttempts = 60;
constexpr char kReceipt = 1;
constexpr std::size_t kMaxPendingConnections = 64;
constexpr std::size_t kReadChunk = 64 * 1024;

std::string os_error(const std::string& step, int error) {
  return step + ": " + ::strerror(error) + " (os error " + std::to_string(error) + ")";
}

// A file descriptor closed with the object.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  // Leaves -1 behind, so the moved-from object closes nothing and the descriptor keeps a single
  // owner.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Why `folder` is no private folder of this user, or none.
std::optional<std::string> not_private(const fs::path& folder) {
  // lstat does not follow a link, so a link to a folder is refused as well.
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return os_error("cannot inspect " + folder.string(), errno);
  if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
  if (info.st_uid != ::geteuid()) return folder.string() + " belongs to another user";
  // One group or other bit is enough to refuse: 0755 & 077 leaves 055, while 0700 & 077 leaves 0.
  if ((info.st_mode & 077) != 0) return folder.string() + " is open to other users";
  return std::nullopt;
}

std::optional<fs::path> usable_runtime_dir() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value == nullptr || value[0] != '/') return std::nullopt;
  if (not_private(value)) return std::nullopt;
  return fs::path(value);
}

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), created when
// missing; none when no home folder is known.
std::optional<fs::path> cache_dir() {
  const char* value = std::getenv("XDG_CACHE_HOME");
  fs::path folder;
  if (value != nullptr && value[0] == '/') {
    folder = value;
  } else {
    const std::string home = expand_home("~");
    if (home.empty() || home.front() != '/') return std::nullopt;
    folder = fs::path(home) / ".cache";
  }
  // A failure here shows up again in instance_folder, whose mkdir below this folder then fails and
  // reports it.
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  return folder;
}

// The identifier becomes one path component: a slash or ".." would lead out of the base folder,
// and a zero byte would cut the path short at c_str().
bool valid_identifier(const std::string& identifier) {
  return !identifier.empty() && identifier != "." && identifier != ".." && identifier.find('/') == std::string::npos &&
         identifier.find('\0') == std::string::npos;
}

// None when the path does not fit. One byte stays free for the closing zero, which the zeroed
// struct supplies: of Linux's 108 bytes in sun_path, a path may fill 107.
std::optional<sockaddr_un> socket_address(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof address.sun_path) return std::nullopt;
  text.copy(address.sun_path, text.size());
  return address;
}

// Clamped at 0 because poll takes a negative timeout as waiting forever. The deadlines used here
// lie at most 5 s ahead, so the cast to int fits.
int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads exactly `size` bytes before `deadline`; false on end of stream,
// error, timeout or a signal on `stop_fd`.
bool read_exact(int fd, char* out, std::size_t size, Clock::time_point deadline, int stop_fd) {
  while (size > 0) {
    std::array<pollfd, 2> waits{pollfd{fd, POLLIN, 0}, pollfd{stop_fd, POLLIN, 0}};
    // With a negative `stop_fd` only the first entry is polled and the second keeps its zero
    // revents. The timeout is computed anew each round, so the deadline covers the whole read.
    const int ready = ::poll(waits.data(), stop_fd >= 0 ? 2 : 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || waits[1].revents != 0) return false;
    const ssize_t got = ::recv(fd, out, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// A short send goes on with the rest. MSG_NOSIGNAL turns a vanished peer into an error return,
// where SIGPIPE could otherwise end the process.
bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Highest byte first, whatever the machine's own order: 262144 (0x40000) becomes 00 04 00 00.
std::array<char, 4> length_prefix(std::uint32_t length) {
  return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
          static_cast<char>(length)};
}

std::uint32_t length_of(const std::array<char, 4>& prefix) {
  std::uint32_t length = 0;
  for (const char byte : prefix) length = (length << 8) | static_cast<unsigned char>(byte);
  return length;
}

bool same_user(int connection) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// A connection of this user whose message is still arriving.
struct Pending {
  Fd fd;
  std::string bytes;
  Clock::time_point deadline;
};

enum class Progress { waiting, done };

// Reads what has arrived on `pending`; done once its message was handed to
// `on_message` or the connection is of no further use.
Progress read_pending(Pending& pending, const InstanceMessageHandler& on_message) {
  std::array<char, kReadChunk> buffer;
  const ssize_t got = ::recv(pending.fd.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return Progress::waiting;
  if (got <= 0) return Progress::done;
  pending.bytes.append(buffer.data(), static_cast<std::size_t>(got));
  if (pending.bytes.size() < 4) return Progress::waiting;
  std::array<char, 4> prefix{};
  std::copy_n(pending.bytes.begin(), 4, prefix.begin());
  const std::uint32_t length = length_of(prefix);
  // Checked before the text is awaited, which bounds what one peer can make this process store.
  if (length > kMaxInstanceMessageBytes) return Progress::done;
  // The stream may split anywhere, so bytes gather over several calls until prefix and text are
  // complete: a 5-byte message needs 9. Bytes beyond that are dropped.
  if (pending.bytes.size() < 4 + std::size_t{length}) return Progress::waiting;
  // The receipt goes out before the handler runs, so a slow handler does not use up the sender's
  // wait. If it cannot be sent, the message is not handled.
  if (send_all(pending.fd.get(), &kReceipt, 1) && on_message) on_message(pending.bytes.substr(4, length));
  return Progress::done;
}

enum class Delivery { delivered, nobody_listening, failed };

struct SendResult {
  Delivery delivery;
  std::string error;
};

// The socket that the lock holder recorded in the lock file of `folder`,
// else the usual one in that folder.
fs::path recorded_socket(const fs::path& folder) {
  const Fd fd(::open((folder / "instance.lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  std::array<char, 4096> text{};
  const ssize_t got = fd.valid() ? ::pread(fd.get(), text.data(), text.size(), 0) : -1;
  // The closing newline marks a record written to its end; an empty or cut text is passed over for
  // the usual path.
  if (got > 1 && text[static_cast<std::size_t>(got) - 1] == '\n') {
    return fs::path(std::string(text.data(), static_cast<std::size_t>(got) - 1));
  }
  return instance_socket_path(folder);
}

// Sends `message` to the listener at `socket_path` and waits for its receipt.
SendResult send_message(const fs::path& socket_path, const std::string& message) {
  const auto address = socket_address(socket_path);
  if (!address) return {Delivery::failed, "socket path too long: " + socket_path.string()};
  const Fd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!connection.valid()) return {Delivery::failed, os_error("cannot create a socket", errno)};
  if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    const int error = errno;
    // No file, or a file nobody listens on: the lock holder has not reached listen yet or has
    // already stopped, so a later attempt may succeed.
    if (error == ENOENT || error == ECONNREFUSED)
      return {Delivery::nobody_listening, os_error("cannot connect", error)};
    return {Delivery::failed, os_error("cannot connect to " + socket_path.string(), error)};
  }
  // The cast loses nothing, as claim_instance has already refused messages above 256 KiB.
  const auto prefix = length_prefix(static_cast<std::uint32_t>(message.size()));
  if (!send_all(connection.get(), prefix.data(), prefix.size()) ||
      !send_all(connection.get(), message.data(), message.size())) {
    return {Delivery::failed, os_error("cannot send to the running instance", errno)};
  }
  char receipt = 0;
  if (!read_exact(connection.get(), &receipt, 1, Clock::now() + kReceiptTimeout, -1) || receipt != kReceipt) {
    return {Delivery::failed, "the running instance did not confirm the message"};
  }
  return {Delivery::delivered, {}};
}

// The lock file's descriptor holding the lock, an invalid one when another
// process holds it, or the error.
struct Lock {
  Fd fd;
  std::optional<std::string> error;
};

// The lock belongs to the open file, so the kernel drops it once the descriptor is closed, also
// after a crash. Nothing here deletes the lock file: a new file of that name would be a second
// lock, and two processes could each hold one.
Lock take_lock(const fs::path& folder) {
  const fs::path path = folder / "instance.lock";
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return {Fd(), os_error("cannot open " + path.string(), errno)};
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return {std::move(fd), std::nullopt};
  if (errno == EWOULDBLOCK) return {Fd(), std::nullopt};
  return {Fd(), os_error("cannot lock " + path.string(), errno)};
}

struct Listening {
  Fd fd;
  std::optional<std::string> error;
};

// Listens at `socket_path`; a file left there by a crashed run is replaced.
Listening listen_at(const fs::path& socket_path) {
  const auto address = socket_address(socket_path);
  if (!address) return {Fd(), "socket path too long: " + socket_path.string()};
  // Needs the lock held, or this would take away a running instance's socket. Without the removal,
  // bind fails on a leftover file.
  if (::unlink(socket_path.c_str()) != 0 && errno != ENOENT) {
    return {Fd(), os_error("cannot remove " + socket_path.string(), errno)};
  }
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return {Fd(), os_error("cannot create a socket", errno)};
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return {Fd(), os_error("cannot bind " + socket_path.string(), errno)};
  }
  if (::listen(fd.get(), SOMAXCONN) != 0) return {Fd(), os_error("cannot listen on " + socket_path.string(), errno)};
  return {std::move(fd), std::nullopt};
}

}  // namespace

// Owned by InstanceListener while the thread works on it through a raw pointer; `pending` is used
// by that thread alone. Members are destroyed last to first, so `lock` is released after the rest.
struct InstanceListener::State {
  Fd lock;
  Fd listening;
  Fd stop_read;
  Fd stop_write;
  fs::path socket_path;
  InstanceMessageHandler on_message;
  std::thread thread;

  fs::path own_folder;  // a folder made for the socket alone, removed at the end
  std::vector<Pending> pending;

  // Serves every connection at once, so that idle peers hold up no one:
  // each has kReadTimeout to deliver its message.
  void serve() {
    for (;;) {
      // Rebuilt each round: index 0 is the listening socket, 1 the stop pipe, and pending[i] sits
      // at i + 2.
      std::vector<pollfd> waits{pollfd{listening.get(), POLLIN, 0}, pollfd{stop_read.get(), POLLIN, 0}};
      for (const Pending& connection : pending) waits.push_back(pollfd{connection.fd.get(), POLLIN, 0});
      const int ready = ::poll(waits.data(), waits.size(), next_timeout_ms());
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || waits[1].revents != 0) return;
      // Runs from back to front, since erasing an entry shifts only those already handled and the
      // lower ones still match `waits`.
      for (std::size_t i = pending.size(); i-- > 0;) {
        const bool readable = waits[i + 2].revents != 0;
        if ((readable && read_pending(pending[i], on_message) == Progress::done) ||
            Clock::now() >= pending[i].deadline) {
          pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
      // Accepting comes last, because a connection added before the loop would have no entry in
      // `waits`.
      if (waits[0].revents != 0) accept_one();
    }
  }

  // remaining_ms rounds down, so with 0.4 ms left poll would get 0 and spin until the deadline;
  // the added 1 ms wakes it just after. Without connections the wait has no limit.
  int next_timeout_ms() const {
    if (pending.empty()) return -1;
    const auto nearest = std::min_element(pending.begin(), pending.end(),
                                          [](const Pending& a, const Pending& b) { return a.deadline < b.deadline; });
    return remaining_ms(nearest->deadline) + 1;
  }

  void accept_one() {
    Fd connection(::accept4(listening.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.valid()) {
      std::this_thread::sleep_for(kRetryPause);  // e.g. out of descriptors: do not spin
      return;
    }
    if (!same_user(connection.get())) return;
    // Connections are appended as they arrive, all with the same timeout, so the first is the
    // oldest and nearest to its deadline. At 64 it gives way to the new one.
    if (pending.size() >= kMaxPendingConnections) pending.erase(pending.begin());
    pending.push_back(Pending{std::move(connection), {}, Clock::now() + kReadTimeout});
  }
};

InstanceListener::InstanceListener(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The order matters: the thread ends before its state goes, the socket is unlinked before rmdir,
// which needs an empty folder, and the lock is released last, with state_. This must not run on
// the listener's own thread, for example from the message handler, as a thread cannot join itself.
InstanceListener::~InstanceListener() {
  const char stop = 1;
  [[maybe_unused]] const ssize_t written = ::write(state_->stop_write.get(), &stop, 1);
  if (state_->thread.joinable()) state_->thread.join();
  ::unlink(state_->socket_path.c_str());
  if (!state_->own_folder.empty()) ::rmdir(state_->own_folder.c_str());
}

InstanceFolder instance_folder(const std::string& identifier) {
  if (!valid_identifier(identifier)) return {{}, "invalid instance identifier: " + identifier};
  std::optional<fs::path> base = usable_runtime_dir();
  if (!base) base = cache_dir();
  if (!base) return {{}, "no runtime folder and no home folder for " + identifier};
  const fs::path folder = *base / identifier;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return {{}, os_error("cannot create " + folder.string(), errno)};
  }
  if (auto reason = not_private(folder)) return {{}, std::move(*reason)};
  return {folder, std::nullopt};
}

fs::path instance_socket_path(const fs::path& folder) { return folder / "instance.sock"; }

namespace {

// Where the listener's socket goes: beside the lock when that path fits a
// socket address, else in a new private folder in /tmp whose name nobody
// can foresee (recorded in the lock file for later launches).
struct SocketPlace {
  fs::path path;
  fs::path own_folder;
  std::optional<std::string> error;
};

SocketPlace socket_place(const fs::path& folder, const std::string& identifier) {
  const fs::path beside = instance_socket_path(folder);
  if (socket_address(beside)) return {beside, {}, std::nullopt};
  std::string pattern = "/tmp/" + identifier + "-XXXXXX";
  // mkdtemp creates the folder with mode 0700 and writes its final name over the X's in `pattern`,
  // which the return below uses.
  if (::mkdtemp(pattern.data()) == nullptr) return {{}, {}, os_error("cannot create a folder in /tmp", errno)};
  return {instance_socket_path(pattern), pattern, std::nullopt};
}

// Records the socket's path in the lock file for later launches.
std::optional<std::string> record_socket(int lock_fd, const fs::path& socket_path) {
  // recorded_socket accepts only text that ends in this newline. Truncating first leaves no tail
  // of a longer, earlier path.
  const std::string text = socket_path.string() + "\n";
  if (::ftruncate(lock_fd, 0) != 0 ||
      ::pwrite(lock_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    return os_error("cannot record the instance socket", errno);
  }
  return std::nullopt;
}

// Takes over the held lock. On an error return it is released only after `fail` has removed the
// socket.
InstanceClaim start_listener(Fd lock, const fs::path& folder, const std::string& identifier,
                             InstanceMessageHandler on_message) {
  const SocketPlace place = socket_place(folder, identifier);
  if (place.error) return {nullptr, false, place.error};
  const fs::path& socket_path = place.path;
  const auto fail = [&](std::string error) {
    ::unlink(socket_path.c_str());
    if (!place.own_folder.empty()) ::rmdir(place.own_folder.c_str());
    return InstanceClaim{nullptr, false, std::move(error)};
  };
  Listening listening = listen_at(socket_path);
  if (listening.error) return fail(std::move(*listening.error));
  // Recorded only once the socket listens, so a launch that reads this path can connect.
  if (auto error = record_socket(lock.get(), socket_path)) return fail(std::move(*error));
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return fail(os_error("cannot create a pipe", errno));
  auto state = std::make_unique<InstanceListener::State>();
  state->lock = std::move(lock);
  state->listening = std::move(listening.fd);
  state->stop_read = Fd(pipe_fds[0]);
  state->stop_write = Fd(pipe_fds[1]);
  state->socket_path = socket_path;
  state->own_folder = place.own_folder;
  state->on_message = std::move(on_message);
  try {
    // The pointer stays valid when `state` moves into the InstanceListener, since only the owner
    // changes; the destructor joins the thread before the object is freed.
    state->thread = std::thread([raw = state.get()] { raw->serve(); });
  } catch (const std::system_error& error) {
    return fail(std::string("cannot start the instance listener: ") + error.what());
  }
  return {std::make_unique<InstanceListener>(std::move(state)), false, std::nullopt};
}

}  // namespace

InstanceClaim claim_instance(const std::string& identifier, const std::string& message,
                             InstanceMessageHandler on_message) {
  if (message.size() > kMaxInstanceMessageBytes) return {nullptr, false, "instance message too large"};
  const InstanceFolder folder = instance_folder(identifier);
  if (folder.error) return {nullptr, false, folder.error};
  std::string last_error;
  // The lock is tried anew each round, so a process whose holder ended in the meantime becomes the
  // first itself.
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    Lock lock = take_lock(folder.path);
    if (lock.error) return {nullptr, false, std::move(lock.error)};
    if (lock.fd.valid()) return start_listener(std::move(lock.fd), folder.path, identifier, std::move(on_message));
    const SendResult sent = send_message(recorded_socket(folder.path), message);
    if (sent.delivery == Delivery::delivered) return {nullptr, true, std::nullopt};
    if (sent.delivery == Delivery::failed) return {nullptr, false, sent.error};
    last_error = sent.error;  // the holder is starting or ending: try again
    std::this_thread::sleep_for(kRetryPause);
  }
  return {nullptr, false, "the running instance does not listen: " + last_error};
}

}  // namespace platform
