// Showing entries in the file manager never holds up the commands: a private
// session bus with a file manager service that never answers, or none at all,
// and a stand-in xdg-open that records what it was asked to open.

#include <fcntl.h>
#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/router.h"
#include "platform/files/file_manager.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using commands_test::eventually;
using Json = shell::Json;

constexpr const char* kService = "org.freedesktop.FileManager1";

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An environment variable set for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// A session bus of its own, reached through DBUS_SESSION_BUS_ADDRESS, and an
// xdg-open on PATH that appends its argument to `opened`.
class PrivateDesktop {
 public:
  PrivateDesktop() {
    fs::create_directory(temp_.root() / "bin");
    const fs::path opener = temp_.root() / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_path().string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::vector<std::string> arguments = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          "--address=" + address_};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    if (::posix_spawnp(&daemon_, "dbus-daemon", &quiet, nullptr, argv.data(), environ) != 0) daemon_ = -1;
    posix_spawn_file_actions_destroy(&quiet);
  }
  ~PrivateDesktop() {
    if (daemon_ > 0) {
      ::kill(daemon_, SIGTERM);
      ::waitpid(daemon_, nullptr, 0);
    }
  }

  // A connection to the bus once it accepts one.
  GDBusConnection* connect() const {
    GDBusConnection* connection = nullptr;
    eventually([&] {
      connection = g_dbus_connection_new_for_address_sync(
          address_.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      return connection != nullptr;
    });
    return connection;
  }

  fs::path opened_path() const { return temp_.root() / "opened"; }
  std::string opened() const { return read_file(opened_path()); }
  bool started() const { return daemon_ > 0; }
  const test_support::TempTree& temp() const { return temp_; }

 private:
  test_support::TempTree temp_;
  std::string address_ = "unix:path=" + (temp_.root() / "bus").string();
  pid_t daemon_ = -1;
  ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", address_};
  ScopedEnv path_{"PATH", (temp_.root() / "bin").string() + ":" + std::getenv("PATH")};
};

// Owns the file manager's name on the bus, takes every call made to it and
// never answers one.
class SilentFileManager {
 public:
  explicit SilentFileManager(const PrivateDesktop& desktop) : connection_(desktop.connect()) {
    if (connection_ == nullptr) return;
    g_dbus_connection_add_filter(connection_, &SilentFileManager::hold, this, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kService, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owns_name_ = result == 1;
      g_variant_unref(reply);
    }
  }
  ~SilentFileManager() {
    if (connection_ != nullptr) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
  }

  bool owns_name() const { return owns_name_; }

  // The sender of the first call held, once there is one.
  std::optional<std::string> first_caller() const {
    std::lock_guard lock(mutex_);
    return callers_.empty() ? std::nullopt : std::optional<std::string>(callers_.front());
  }

  // Every call held, as "Method (arguments)".
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  // Whether `name` is still connected to the bus.
  bool connected(const std::string& name) const {
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean has_owner = FALSE;
    if (reply != nullptr) {
      g_variant_get(reply, "(b)", &has_owner);
      g_variant_unref(reply);
    }
    return has_owner;
  }

 private:
  static GDBusMessage* hold(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer self) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
    auto* manager = static_cast<SilentFileManager*>(self);
    {
      std::lock_guard lock(manager->mutex_);
      manager->callers_.emplace_back(g_dbus_message_get_sender(message));
      GVariant* body = g_dbus_message_get_body(message);
      gchar* arguments = body != nullptr ? g_variant_print(body, FALSE) : g_strdup("()");
      manager->calls_.push_back(std::string(g_dbus_message_get_member(message)) + " " + arguments);
      g_free(arguments);
    }
    g_object_unref(message);
    return nullptr;
  }

  GDBusConnection* connection_;
  bool owns_name_ = false;
  mutable std::mutex mutex_;
  std::vector<std::string> callers_;
  std::vector<std::string> calls_;
};

TEST(FileManager, AServiceThatNeverAnswersHoldsUpNoCommand) {
  PrivateDesktop desktop;
  ASSERT_TRUE(desktop.started());
  SilentFileManager service(desktop);
  ASSERT_TRUE(service.owns_name());
  desktop.temp().file("shown/a file.txt", 1);
  const std::string shown = desktop.temp().path("shown/a file.txt");

  commands_test::StatesApp s;
  const shell::InvokeHandler route = commands::route;
  const auto reveal = s.app->invoke(route, "open_explorer", {{"path", shown}});
  const auto smoke = s.app->invoke(route, "is_smoke_mode", Json::object());
  ASSERT_EQ(reveal->answers().size(), 1u);
  ASSERT_EQ(smoke->answers().size(), 1u);
  EXPECT_EQ(smoke->answers().front().value(), false);

  // The file manager was asked and has not answered, yet both commands were.
  ASSERT_TRUE(eventually([&] { return service.first_caller().has_value(); }));
  EXPECT_TRUE(service.connected(*service.first_caller())) << "the command waited until the caller gave up";

  // Once the call times out, the containing folder opens instead.
  EXPECT_TRUE(eventually([&] { return !desktop.opened().empty(); }, std::chrono::seconds(60)));
  EXPECT_EQ(desktop.opened(), desktop.temp().path("shown") + "\n");
  // The file manager was asked to show the file itself, its blank encoded.
  EXPECT_THAT(service.calls(),
              testing::Contains("ShowItems (['file://" + desktop.temp().path("shown") + "/a%20file.txt'], '')"));
}

TEST(FileManager, WithoutAServiceTheFolderOpensWithXdgOpen) {
  PrivateDesktop desktop;
  ASSERT_TRUE(desktop.started());
  ASSERT_NE(desktop.connect(), nullptr);
  desktop.temp().file("logs/today.log", 1);
  const std::string logs = desktop.temp().path("logs");

  const platform::Launch opened = platform::open_in_file_manager(logs);
  EXPECT_EQ(opened.error, std::nullopt);
  ASSERT_TRUE(eventually([&] { return !desktop.opened().empty(); }));
  const platform::Launch revealed = platform::reveal_in_file_manager(logs + "/today.log");
  EXPECT_EQ(revealed.error, std::nullopt);
  ASSERT_TRUE(eventually([&] { return desktop.opened() == logs + "\n" + logs + "\n"; })) << desktop.opened();
}

TEST(FileManager, NeitherProgramFoundIsAnError) {
  const ScopedEnv empty_path("PATH", "/nonexistent-for-vorntide-tests");
  const platform::Launch launch = platform::open_in_file_manager("/");
  EXPECT_TRUE(launch.error.has_value());
}

}  // namespace
