// The desktop program `vorntide`.

#include <string>
#include <vector>

#include "config/program_config.h"
#include "desktop/run.h"
#include "shell/gtk/backend.h"

namespace zov_app {

// The process entry: the start with the GTK shell and the page files built
// into the program; the process ends inside.
[[noreturn]] void main(const std::vector<std::string>& args) {
  run_with(
      shell::gtk::backend(), [] { return config::build_app_config(config::embedded_page_files()); }, args);
}

}  // namespace zov_app

int main(int argc, char** argv) { zov_app::main(std::vector<std::string>(argv, argv + argc)); }
