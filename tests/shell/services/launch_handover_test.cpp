// One running instance: the second launch hands its arguments and working
// folder to the first, whatever else reaches the socket.

#include "shell/services/launch_handover.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>

#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using shell::services::claim_launch_handover;
using shell::services::HandoverClaim;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Plays both sides of the single-instance handover inside one process: the first
// claim_launch_handover() for an identifier listens, and a later one with the same identifier
// hands its launch over. The listener lives as long as its HandoverClaim, so the tests keep that
// claim in a local and use scopes to end it. Received launches reach Launches through a callback,
// and wait_for() lets the test catch up with them. Raw socket helpers act as stuck or malformed
// peers. The fixture gives each test its own identifier and points the runtime and home folders at
// temporary trees.
struct Launch {
  std::vector<std::string> args;
  std::string cwd;
};

// The launches that reached the first instance's callback.
class Launches {
 public:
  // The callback keeps a pointer to this object, which must therefore outlive the claim. In the
  // fixture it does: `launches_` is a member, and the claims are locals of the test body.
  shell::services::SecondLaunchCallback callback() {
    return [this](std::vector<std::string> args, std::string cwd) {
      const std::lock_guard lock(mutex_);
      launches_.push_back({std::move(args), std::move(cwd)});
      arrived_.notify_all();
    };
  }

  // The launches once `count` have arrived (or after a generous wait).
  std::vector<Launch> wait_for(std::size_t count) {
    // The result can be shorter than `count` after a timeout, or longer when more launches came,
    // so callers check its size before they index it.
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return launches_.size() >= count; });
    return launches_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Launch> launches_;
};

std::string unique_identifier() {
  std::random_device random;
  return "com.vorntide.test-" + std::to_string(random());
}

// Connects to the instance socket, writes `bytes` as they are (the listener
// may hang up before all of them are taken) and waits until the listener
// hangs up: a whole message is then confirmed and handed on, not dropped
// because its sender had already gone.
void send_raw(const fs::path& socket_path, std::string_view bytes) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts out zeroed and at most all but its last byte are filled, so the path stays
  // terminated; a longer path would be cut.
  socket_path.native().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The listener may have hung up already. MSG_NOSIGNAL turns that into a failed send instead of a
  // SIGPIPE that would end the test program.
  [[maybe_unused]] const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  char answer = 0;
  // The shutdown has told the listener that no more bytes follow. What it answers does not matter
  // here, only the end of the stream or an error, which ends the loop.
  while (::recv(fd, &answer, 1, 0) > 0) {
  }
  ::close(fd);
}

std::string frame(std::string_view payload) {
  // A message starts with its payload's length in four bytes, highest first: 307200 bytes
  // (0x0004B000) give 00 04 B0 00.
  const auto n = static_cast<std::uint32_t>(payload.size());
  std::string bytes{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                    static_cast<char>(n)};
  return bytes + std::string(payload);
}

class SingleInstanceTest : public testing::Test {
 protected:
  SingleInstanceTest() {
    // The claim takes the runtime folder only when it is private to its owner; with wider
    // permissions the tests would end up in the fallback folder.
    fs::permissions(runtime_.root(), fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    // HOME is kept before it is replaced and put back by the destructor, which leaves it alone if
    // it was unset. XDG_CACHE_HOME is cleared so that the fallback folder falls under the
    // temporary home.
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    ::setenv("HOME", home_.path().c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
  }
  ~SingleInstanceTest() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    if (saved_home_) ::setenv("HOME", saved_home_->c_str(), 1);
  }

  HandoverClaim claim(const std::vector<std::string>& args, const std::string& cwd,
                      shell::services::SecondLaunchCallback callback = nullptr) const {
    auto result = claim_launch_handover(identifier_, args, cwd, std::move(callback));
    // A failed claim marks the test as failed but does not stop it; the caller goes on with an
    // empty claim.
    if (!result.ok()) ADD_FAILURE() << result.error();
    return result.ok() ? std::move(result).value() : HandoverClaim{};
  }

  fs::path folder() const { return runtime_.root() / identifier_; }

  test_support::TempTree runtime_;
  test_support::TempTree home_;
  std::optional<std::string> saved_home_;
  std::string identifier_ = unique_identifier();
  Launches launches_;
};

// A connection that sends nothing, as a stuck or hostile peer of the same user holds it.
int idle_connection(const fs::path& socket_path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socket_path.native().copy(address.sun_path, sizeof address.sun_path - 1);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

TEST_F(SingleInstanceTest, IdlePeersHoldUpNoLaunch) {
  const HandoverClaim first = claim({}, "/", launches_.callback());
  ASSERT_FALSE(first.handed_over());
  std::vector<int> idle;
  for (int i = 0; i < 18; ++i) idle.push_back(idle_connection(folder() / "instance.sock"));
  // All 18 idle connections are still open at this point and are closed only at the end, so the
  // listener has to serve this launch beside them.
  EXPECT_TRUE(claim({"--while-idle"}, "/").handed_over());
  const std::vector<Launch> got = launches_.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_THAT(got[0].args, ElementsAre("--while-idle"));
  for (const int fd : idle) ::close(fd);
}

TEST_F(SingleInstanceTest, ARuntimeFolderTooLongForASocketStillServes) {
  // A socket address on Linux holds a path of 108 bytes, so this one folder name of 120 characters
  // already exceeds it.
  const fs::path deep = runtime_.root() / std::string(120, 'r');
  fs::create_directory(deep);
  fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
  ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  {
    // The inner scope ends the listener before /tmp is searched for leftovers.
    const HandoverClaim first = claim({}, "/", launches_.callback());
    ASSERT_FALSE(first.handed_over());
    // The lock stays in the runtime folder; only the socket has to move to a shorter path.
    EXPECT_TRUE(fs::exists(deep / identifier_ / "instance.lock"));
    EXPECT_TRUE(claim({"--deep"}, "/").handed_over());
    EXPECT_THAT(launches_.wait_for(1), testing::SizeIs(1));
  }
  for (const auto& entry : fs::directory_iterator("/tmp")) {
    EXPECT_THAT(entry.path().filename().string(), ::testing::Not(::testing::StartsWith(identifier_)))
        << "the socket's folder stays after the listener ended";
  }
}

TEST_F(SingleInstanceTest, SecondLaunchHandsItsArgumentsAndFolderToTheFirst) {
  const HandoverClaim first = claim({"--first"}, "/", launches_.callback());
  ASSERT_FALSE(first.handed_over());
  EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);

  // An empty argument, bytes that are not UTF-8, spaces and quotes must all arrive unchanged, byte
  // for byte.
  const std::vector<std::string> args = {"--scan", "/home/u/a folder", "", "\xc3\xbc\xff-not-utf8", "--x=\"q\""};
  EXPECT_TRUE(claim(args, "/work/dir with space").handed_over());
  EXPECT_TRUE(claim({}, "/second").handed_over());

  // The second handover began after the first had returned, so the launches are expected in that
  // order.
  const std::vector<Launch> got = launches_.wait_for(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].args, args);
  EXPECT_EQ(got[0].cwd, "/work/dir with space");
  EXPECT_TRUE(got[1].args.empty());
  EXPECT_EQ(got[1].cwd, "/second");
}

TEST_F(SingleInstanceTest, SocketFileOfACrashedRunDoesNotBlockTheNextStart) {
  fs::create_directory(folder());
  fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::replace);
  {  // a socket file nobody listens on, as a killed process leaves it
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    (folder() / "instance.sock").native().copy(address.sun_path, sizeof address.sun_path - 1);
    // bind() creates the socket file, and closing the descriptor does not remove it. A later
    // bind() to the same path fails while the file is there, so the next claim has to deal with
    // it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  const HandoverClaim first = claim({}, "/", launches_.callback());
  ASSERT_FALSE(first.handed_over());
  EXPECT_TRUE(claim({"again"}, "/").handed_over());
  EXPECT_THAT(launches_.wait_for(1), testing::SizeIs(1));
}

TEST_F(SingleInstanceTest, AfterTheListenerEndsTheNextLaunchRunsOnItsOwn) {
  {
    const HandoverClaim first = claim({}, "/", launches_.callback());
    ASSERT_FALSE(first.handed_over());
  }
  EXPECT_FALSE(fs::exists(folder() / "instance.sock"));
  const HandoverClaim next = claim({}, "/", launches_.callback());
  EXPECT_FALSE(next.handed_over());
}

TEST_F(SingleInstanceTest, GarbageOversizeAndTruncatedMessagesAreIgnored) {
  const HandoverClaim first = claim({}, "/", launches_.callback());
  ASSERT_FALSE(first.handed_over());
  const fs::path socket_path = folder() / "instance.sock";

  send_raw(socket_path, frame("not a launch message"));
  // The explicit length keeps the NUL bytes inside the literal: 17 for the tag, 1 NUL and 16 for
  // the folder make 34, which leaves out the NUL that should end the folder.
  send_raw(socket_path, frame(std::string("vorntide-launch-1\0/cwd-without-end", 34)));
  send_raw(socket_path, frame(std::string("other-tag\0/\0a\0", 15)));
  // The length field announces 4294967295 bytes, and four follow.
  send_raw(socket_path, std::string("\xff\xff\xff\xff", 4) + "huge");
  // Here the announced length of 307200 is true and the payload itself is too large.
  send_raw(socket_path, frame(std::string(300 * 1024, 'x')));
  // Nine bytes are the four of the length and five of the 17 it announces.
  send_raw(socket_path, frame("truncated message").substr(0, 9));
  send_raw(socket_path, "");
  EXPECT_TRUE(claim({"--real"}, "/real").handed_over());

  // send_raw() returned after each hang-up, so a bad message that was taken would stand before the
  // real launch or add to the count.
  const std::vector<Launch> got = launches_.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_THAT(got[0].args, ElementsAre("--real"));
  EXPECT_EQ(got[0].cwd, "/real");
}

TEST_F(SingleInstanceTest, ArgumentWithANulByteIsRefused) {
  // NUL ends each field of a message, so an argument that contains one could not be told from two
  // arguments.
  const auto result = claim_launch_handover(identifier_, {std::string("a\0b", 3)}, "/", nullptr);
  ASSERT_FALSE(result.ok());
  EXPECT_THAT(result.error(), HasSubstr("NUL"));
}

TEST_F(SingleInstanceTest, IdentifierNamingAnotherFolderIsRefused) {
  // Joined to the runtime folder, "" and "." name that folder itself, ".." and "../escape" leave
  // it, and "a/b" lies a level deeper.
  for (const std::string identifier : {"", ".", "..", "../escape", "a/b"}) {
    const auto result = claim_launch_handover(identifier, {}, "/", nullptr);
    EXPECT_FALSE(result.ok()) << identifier;
  }
}

// Without a private runtime folder the claim uses the user's cache folder.
class FallbackFolderTest : public SingleInstanceTest {
 protected:
  ~FallbackFolderTest() override {
    // With an error code remove_all() does not throw for a failed removal, which a destructor must
    // not let out.
    std::error_code ignored;
    fs::remove_all(in_tmp_, ignored);
  }

  fs::path fallback_ = home_.root() / ".cache" / identifier_;
  // Where the folder used to be, open to anyone to take first.
  fs::path in_tmp_ = fs::path("/tmp") / (identifier_ + "-" + std::to_string(::geteuid()));
};

TEST_F(FallbackFolderTest, UsedWhenTheRuntimeFolderIsUnsetOrNotPrivate) {
  const struct {
    const char* name;
    std::optional<fs::perms> permissions;  // none: unset
  } runtime_folders[] = {
      {"unset", std::nullopt},
      {"readable by all", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read},
      {"open to its group", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec},
  };
  for (const auto& runtime_folder : runtime_folders) {
    if (!runtime_folder.permissions) {
      ::unsetenv("XDG_RUNTIME_DIR");
    } else {
      // Neither set of permissions lets anyone else write; read access for others is already
      // enough to rule the folder out.
      fs::permissions(runtime_.root(), *runtime_folder.permissions, fs::perm_options::replace);
      ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    }
    // The claim is local to the loop body, so its listener ends before the next case; otherwise
    // that case's first claim would be handed over.
    const HandoverClaim first = claim({}, "/", launches_.callback());
    ASSERT_FALSE(first.handed_over()) << runtime_folder.name;
    EXPECT_TRUE(fs::exists(fallback_ / "instance.sock")) << runtime_folder.name;
    EXPECT_EQ(fs::status(fallback_).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(folder())) << runtime_folder.name;
    EXPECT_TRUE(claim({}, "/").handed_over()) << runtime_folder.name;
  }
}

TEST_F(FallbackFolderTest, FolderOpenToOthersIsRefused) {
  ::unsetenv("XDG_RUNTIME_DIR");
  fs::create_directories(fallback_);
  // A folder that already exists with open permissions has to be refused, not tightened and used.
  fs::permissions(fallback_, fs::perms::owner_all | fs::perms::others_all, fs::perm_options::replace);
  const auto result = claim_launch_handover(identifier_, {}, "/", nullptr);
  ASSERT_FALSE(result.ok());
  EXPECT_THAT(result.error(), HasSubstr("open to other users"));
}

TEST_F(FallbackFolderTest, SymbolicLinkInPlaceOfTheFolderIsRefused) {
  ::unsetenv("XDG_RUNTIME_DIR");
  fs::create_directories(fallback_.parent_path());
  // The link leads to an existing folder with private permissions, so the refusal has to come from
  // the link itself.
  fs::create_directory_symlink(runtime_.root(), fallback_);
  const auto result = claim_launch_handover(identifier_, {}, "/", nullptr);
  ASSERT_FALSE(result.ok());
  EXPECT_THAT(result.error(), HasSubstr("is not a folder"));
}

// Another user who makes the old fixed place in /tmp first, as a folder or
// as a link, changes nothing.
TEST_F(FallbackFolderTest, AnotherUsersEntryInTmpDoesNotStopTheProgram) {
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::vector<std::vector<std::string>> takes = {{"mkdir", "-m", "0777", in_tmp_.string()},
                                                       {"ln", "-s", "/", in_tmp_.string()}};
  for (const auto& take : takes) {
    // Switching to another user needs privileges, so this test has to run as root.
    std::string command = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
    for (const std::string& word : take) command += " '" + word + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // symlink_status() looks at the entry itself and does not follow the link.
    ASSERT_TRUE(fs::exists(fs::symlink_status(in_tmp_))) << command;
    {
      const HandoverClaim first = claim({}, "/", launches_.callback());
      ASSERT_FALSE(first.handed_over()) << command;
      EXPECT_TRUE(claim({}, "/").handed_over()) << command;
    }
    std::error_code ignored;
    // For the second case this removes the link and not its target, the root folder.
    fs::remove_all(in_tmp_, ignored);
  }
}

}  // namespace
