#pragma once
// The calls a page sends through its page API: IPC commands for the program's
// invoke handler, and shell operations checked against the page grant.

#include <webkit2/webkit2.h>

#include "shell/gtk/web_window.h"

namespace shell::gtk {

// Loop thread. Takes the call over; it is answered through `reply`, now or later.
void handle_page_message(WebWindow& window, JSCValue* message, WebKitScriptMessageReply* reply);

}  // namespace shell::gtk
