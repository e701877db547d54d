#pragma once
// The Linux backend of the shell: GTK 3 windows holding WebKitGTK web views.

#include "shell/builder.h"
#include "shell/gtk/backend_options.h"

namespace shell::gtk {

// Builds the application on the calling thread, which becomes the event-loop
// thread; run() must be called there too.
Backend backend(BackendOptions options = {});

}  // namespace shell::gtk
