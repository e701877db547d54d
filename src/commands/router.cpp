/*
 * Maps the command name of an invocation to a handler that decodes the parameters, runs the work
 * and answers through the responder. Handlers with parameters build an Arguments on the stack, ask
 * for every value, check failed() once and only then dereference the results; the first error
 * becomes the rejection. Drive listing and report export move the responder into an async task and
 * answer from there. An unknown name runs nothing and is reported to the caller of route.
 */
#include "commands/router.h"

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "commands/desktop_commands.h"
#include "commands/export_report.h"
#include "commands/scan_commands.h"
#include "commands/session_commands.h"
#include "commands/states.h"
#include "scanner/records.h"
#include "vy_kit/tray_menu/tray_menu.h"

namespace commands {
namespace {

// A non-negative JSON integer no larger than `max`.
std::optional<std::uint64_t> unsigned_within(const shell::Json& value, std::uint64_t max) {
  // A value of 3.0 is stored as floating point and refused, although it is whole.
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number <= max ? std::optional(number) : std::nullopt;
  }
  // Signed storage: the sign is tested before the cast, since -1 cast to unsigned would become the
  // largest 64-bit value and pass as a u64.
  const auto number = value.get<std::int64_t>();
  if (number < 0 || static_cast<std::uint64_t>(number) > max) return std::nullopt;
  return static_cast<std::uint64_t>(number);
}

// The range check comes before the narrowing: for 32 bits 4294967295 passes, while 4294967296
// gives none instead of wrapping to 0.
template <typename T>
std::optional<T> unsigned_of_width(const shell::Json& value) {
  const auto number = unsigned_within(value, std::numeric_limits<T>::max());
  return number ? std::optional<T>(static_cast<T>(*number)) : std::nullopt;
}

// Decodes the parameters of one invocation in order: page arguments by key
// and type, managed states by type. The first parameter that cannot be had
// stops the decoding; later ones are not looked at.
class Arguments {
 public:
  explicit Arguments(const shell::Invocation& invocation) : invocation_(invocation) {}

  std::optional<std::string> string(const char* key);
  std::optional<bool> boolean(const char* key);
  std::optional<std::uint64_t> u64(const char* key);
  std::optional<std::uint32_t> u32(const char* key);
  // Nothing when the key is absent or null; a value must fit 32 bits unsigned.
  std::optional<std::optional<std::uint32_t>> optional_u32(const char* key);
  std::optional<double> number(const char* key);
  std::optional<shell::Json> any(const char* key);

  // The managed state `T`; `name` is the parameter it stands for.
  template <typename T>
  std::shared_ptr<T> state(const char* name) {
    // After an earlier failure the state is not looked up; the null returned must not be used
    // before failed() is checked.
    if (failed()) return nullptr;
    auto value = invocation_.app->state<T>();
    if (!value) fail(fmt::format("state not managed for field `{}` on command `{}`", name, invocation_.command));
    return value;
  }

  // The window the call came from.
  shell::WindowHandle window(const char* name);

  bool failed() const { return error_.has_value(); }
  // Call only when failed() is true; otherwise there is no message to refer to.
  const std::string& error() const { return *error_; }

 private:
  // The value under `key`; none, after noting the error, when it is missing.
  const shell::Json* lookup(const char* key);
  // The value under `key` as `convert` gives it; `convert` answers none for
  // a value of the wrong kind or range, which fails with `expected`.
  template <typename T, typename Convert>
  std::optional<T> decode(const char* key, const char* expected, Convert convert);
  void fail(std::string message);

  // Held by reference, so the invocation must outlive this object.
  const shell::Invocation& invocation_;
  // Holds the first failure. Each getter tests it before doing anything else, so a later parameter
  // cannot overwrite the message.
  std::optional<std::string> error_;
};

// The pointer leads into the invocation's own arguments and is good only while they stay
// unchanged. Arguments that are not an object are reported as a missing key. A key holding null is
// found and left to the converter.
const shell::Json* Arguments::lookup(const char* key) {
  if (failed()) return nullptr;
  if (invocation_.args.is_object()) {
    const auto found = invocation_.args.find(key);
    if (found != invocation_.args.end()) return &*found;
  }
  fail(fmt::format("command {} missing required key {}", invocation_.command, key));
  return nullptr;
}

// None reaches the caller in two ways: lookup has already noted an error, or convert refused the
// value and the message is noted here. An idx given as the text "7" takes the second way, because
// strings are not parsed as numbers.
template <typename T, typename Convert>
std::optional<T> Arguments::decode(const char* key, const char* expected, Convert convert) {
  const shell::Json* value = lookup(key);
  if (value == nullptr) return std::nullopt;
  std::optional<T> decoded = convert(*value);
  if (!decoded)
    fail(fmt::format("invalid args `{}` for command `{}`: expected {}", key, invocation_.command, expected));
  return decoded;
}

void Arguments::fail(std::string message) { error_ = std::move(message); }

std::optional<std::string> Arguments::string(const char* key) {
  return decode<std::string>(key, "a string", [](const shell::Json& value) {
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
  });
}

std::optional<bool> Arguments::boolean(const char* key) {
  return decode<bool>(key, "a boolean", [](const shell::Json& value) {
    return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
  });
}

std::optional<std::uint64_t> Arguments::u64(const char* key) {
  return decode<std::uint64_t>(key, "an unsigned 64-bit integer", unsigned_of_width<std::uint64_t>);
}

std::optional<std::uint32_t> Arguments::u32(const char* key) {
  return decode<std::uint32_t>(key, "an unsigned 32-bit integer", unsigned_of_width<std::uint32_t>);
}

// The outer optional tells success from failure, the inner one whether a value was given. A
// missing cap gives a filled outer and an empty inner, 50 fills both, and -1 leaves the outer
// empty with the error noted by u32.
std::optional<std::optional<std::uint32_t>> Arguments::optional_u32(const char* key) {
  if (failed()) return std::nullopt;
  const auto& args = invocation_.args;
  const bool absent = !args.is_object() || !args.contains(key) || args.at(key).is_null();
  if (absent) return std::optional<std::uint32_t>();
  const auto number = u32(key);
  if (!number) return std::nullopt;
  return std::optional<std::uint32_t>(*number);
}

// Integers are accepted too, so 300 arrives as 300.0.
std::optional<double> Arguments::number(const char* key) {
  return decode<double>(key, "a number", [](const shell::Json& value) {
    return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
  });
}

// Null passes as a value here; only a missing key or an earlier failure gives none.
std::optional<shell::Json> Arguments::any(const char* key) {
  return decode<shell::Json>(key, "any JSON value", [](const shell::Json& value) { return std::optional(value); });
}

shell::WindowHandle Arguments::window(const char* name) {
  if (failed()) return nullptr;
  if (!invocation_.window) {
    fail(fmt::format("no calling window for field `{}` on command `{}`", name, invocation_.command));
  }
  return invocation_.window;
}

using Call = shell::Invocation;

void resolve(Call& call, shell::Json value = nullptr) { call.responder.resolve(std::move(value)); }

void reject(Call& call, std::string message) { call.responder.reject(std::move(message)); }

// Success resolves with null, failure rejects with the status text.
void answer(Call& call, const shell::Status& status) {
  if (status) {
    resolve(call);
  } else {
    reject(call, status.error());
  }
}

// The states are asked for before the path, so when both are missing the rejection names the
// state.
void start_scan_command(Call& call) {
  Arguments args(call);
  const auto state = args.state<ScanState>("state");
  const auto epoch_state = args.state<EpochState>("epochState");
  const auto tree_state = args.state<TreeState>("treeState");
  const auto path = args.string("path");
  if (args.failed()) return reject(call, args.error());
  answer(call, start_scan(call.app, *state, *epoch_state, *tree_state, *path));
}

void cancel_scan_command(Call& call) {
  Arguments args(call);
  const auto state = args.state<ScanState>("state");
  if (args.failed()) return reject(call, args.error());
  cancel_scan(*state);
  resolve(call);
}

void set_paused_command(Call& call) {
  Arguments args(call);
  const auto state = args.state<ScanState>("state");
  const auto paused = args.boolean("paused");
  if (args.failed()) return reject(call, args.error());
  set_paused(*state, *paused);
  resolve(call);
}

void is_scanning_command(Call& call) {
  Arguments args(call);
  const auto state = args.state<ScanState>("state");
  if (args.failed()) return reject(call, args.error());
  resolve(call, is_scanning(*state));
}

void list_children_command(Call& call) {
  Arguments args(call);
  const auto epoch = args.u64("epoch");
  const auto idx = args.u32("idx");
  const auto cap = args.optional_u32("cap");
  const auto tree_state = args.state<TreeState>("treeState");
  if (args.failed()) return reject(call, args.error());
  // The dereference strips only the outer optional, so list_children still learns whether a cap
  // was given. A failed listing is rejected with its own text, apart from the parameter errors
  // above.
  const auto page = list_children(*epoch, *idx, *cap, *tree_state);
  if (!page) return reject(call, page.error());
  resolve(call, scanner::to_json(page.value()));
}

void list_drives_command(Call& call) {
  // The responder moves into the task, so call.responder must not be used after this line.
  call.app->spawn_async([responder = std::move(call.responder)]() mutable {
    responder.resolve(scanner::to_json(scanner::drive_records()));
  });
}

void open_explorer_command(Call& call) {
  Arguments args(call);
  const auto path = args.string("path");
  if (args.failed()) return reject(call, args.error());
  open_explorer(*path);
  resolve(call);
}

// A folder that could not be opened resolves with false instead of rejecting, so the page has to
// look at the value.
void open_log_dir_command(Call& call) { resolve(call, open_log_dir()); }

void debug_log_command(Call& call) {
  Arguments args(call);
  const auto msg = args.string("msg");
  if (args.failed()) return reject(call, args.error());
  debug_log(*msg);
  resolve(call);
}

void load_user_rules_command(Call& call) { resolve(call, load_user_rules()); }

void scan_heartbeat_command(Call& call) {
  Arguments args(call);
  const auto heartbeat = args.state<HeartbeatState>("hb");
  if (args.failed()) return reject(call, args.error());
  scan_heartbeat(*heartbeat);
  resolve(call);
}

void is_smoke_mode_command(Call& call) {
  Arguments args(call);
  const auto smoke = args.state<SmokeMode>("smoke");
  if (args.failed()) return reject(call, args.error());
  resolve(call, is_smoke_mode(*smoke));
}

void smoke_done_command(Call& call) {
  Arguments args(call);
  // Null counts as stats; leaving the key out is rejected.
  const auto stats = args.any("stats");
  if (args.failed()) return reject(call, args.error());
  smoke_done(*stats);
}

// Written on an async task: a large tree takes seconds to minutes, during
// which the event loop goes on answering.
void export_scan_report_command(Call& call) {
  Arguments args(call);
  const auto epoch = args.u64("epoch");
  const auto lang = args.string("lang");
  const auto tree_state = args.state<TreeState>("treeState");
  if (args.failed()) return reject(call, args.error());
  // The task can run after this handler has returned and args is gone, so it owns copies of the
  // epoch and language, the application handle, a share of the tree state and the responder.
  call.app->spawn_async(
      [app = call.app, epoch = *epoch, lang = *lang, tree_state, responder = std::move(call.responder)]() mutable {
        const auto html_path = export_scan_report(*app, epoch, lang, *tree_state);
        if (!html_path) return responder.reject(html_path.error());
        responder.resolve(html_path.value());
      });
}

void resize_tray_menu_command(Call& call) {
  Arguments args(call);
  const auto window = args.window("window");
  const auto width = args.number("width");
  const auto height = args.number("height");
  if (args.failed()) return reject(call, args.error());
  // A filled result is the failure text, so it means rejection.
  if (auto failure = vy_kit::tray_menu::resize_tray_menu(*window, *width, *height))
    return reject(call, std::move(*failure));
  resolve(call);
}

void tray_menu_action_command(Call& call) {
  Arguments args(call);
  const auto window = args.window("window");
  const auto action = args.string("action");
  if (args.failed()) return reject(call, args.error());
  vy_kit::tray_menu::tray_menu_action(call.app, *window, *action);
  resolve(call);
}

using Command = void (*)(Call&);

// Built on first use and shared by later calls. The keys are views of string literals, which last
// as long as the program. Names must match exactly, and a new command cannot be reached until it
// has an entry here.
const std::map<std::string_view, Command>& command_table() {
  static const std::map<std::string_view, Command> table = {
      {"start_scan", start_scan_command},
      {"cancel_scan", cancel_scan_command},
      {"set_paused", set_paused_command},
      {"is_scanning", is_scanning_command},
      {"list_children", list_children_command},
      {"list_drives", list_drives_command},
      {"open_explorer", open_explorer_command},
      {"open_log_dir", open_log_dir_command},
      {"debug_log", debug_log_command},
      {"load_user_rules", load_user_rules_command},
      {"scan_heartbeat", scan_heartbeat_command},
      {"is_smoke_mode", is_smoke_mode_command},
      {"smoke_done", smoke_done_command},
      {"export_scan_report", export_scan_report_command},
      {"resize_tray_menu", resize_tray_menu_command},
      {"tray_menu_action", tray_menu_action_command},
  };
  return table;
}

}  // namespace

// False means that no handler ran and the responder is untouched, so answering is left to the
// caller. True says only that a handler was called: it may have rejected, or may answer later from
// its task. The responder may have been moved out by then, so the caller should not answer through
// it.
bool route(shell::Invocation& invocation) {
  const auto& table = command_table();
  const auto found = table.find(invocation.command);
  if (found == table.end()) return false;
  found->second(invocation);
  return true;
}

}  // namespace commands
