// The desktop program `vorntide`.

#include <string>
#include <vector>

#include "config/program_config.h"
#include "desktop/run.h"
#include "shell/gtk/backend.h"
#include "shell/gtk/glib_log.h"
#include "vy_kit/logging/logging.h"

namespace zov_app {

// The start with the GTK shell and the page files built into the program;
// the process ends inside. GLib's records (GTK's and WebKit's among them)
// go to the log from the start, under the filter that the log's set-up
// brings.
[[noreturn]] void main(const std::vector<std::string>& args) {
  shell::gtk::route_glib_log(vy_kit::logging::forward_record);
  vy_kit::logging::set_bridge_installer(shell::gtk::set_glib_log_level);
  run_with(
      shell::gtk::backend(), [] { return config::build_app_config(config::embedded_page_files()); }, args);
}

}  // namespace zov_app

int main(int argc, char** argv) { zov_app::main(std::vector<std::string>(argv, argv + argc)); }
