#include "commands/router.h"

#include <map>
#include <string_view>

#include "commands/arguments.h"
#include "commands/desktop_commands.h"
#include "commands/export_report.h"
#include "commands/scan_commands.h"
#include "commands/session_commands.h"
#include "commands/states.h"
#include "commands/user_rules.h"
#include "scanner/drive_records.h"
#include "scanner/records.h"
#include "vy_kit/tray_menu/tray_menu.h"

namespace commands {
namespace {

using Call = shell::Invocation;

void resolve(Call& call, shell::Json value = nullptr) { call.responder.resolve(std::move(value)); }

void reject(Call& call, std::string message) { call.responder.reject(std::move(message)); }

void answer(Call& call, const shell::Status& status) {
  if (status) {
    resolve(call);
  } else {
    reject(call, status.error());
  }
}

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
  const auto page = list_children(*epoch, *idx, *cap, *tree_state);
  if (!page) return reject(call, page.error());
  resolve(call, scanner::to_json(page.value()));
}

void list_drives_command(Call& call) {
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
  const auto stats = args.any("stats");
  if (args.failed()) return reject(call, args.error());
  smoke_done(*stats);
}

void export_scan_report_command(Call& call) {
  Arguments args(call);
  const auto epoch = args.u64("epoch");
  const auto lang = args.string("lang");
  const auto tree_state = args.state<TreeState>("treeState");
  if (args.failed()) return reject(call, args.error());
  const auto html_path = export_scan_report(*call.app, *epoch, *lang, *tree_state);
  if (!html_path) return reject(call, html_path.error());
  resolve(call, html_path.value());
}

void resize_tray_menu_command(Call& call) {
  Arguments args(call);
  const auto window = args.window("window");
  const auto width = args.number("width");
  const auto height = args.number("height");
  if (args.failed()) return reject(call, args.error());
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

bool route(shell::Invocation& invocation) {
  const auto& table = command_table();
  const auto found = table.find(invocation.command);
  if (found == table.end()) return false;
  found->second(invocation);
  return true;
}

}  // namespace commands
