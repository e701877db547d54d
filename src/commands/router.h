#pragma once
// The one door from the pages into the native side: matches an IPC call to
// its command, decodes its parameters, runs it and answers the page.

#include "shell/invocation.h"

namespace commands {

// Every handled call is answered exactly once (`list_drives` and
// `export_scan_report` from their async tasks), except `smoke_done`, which
// ends the process. False, without an answer, when no command has the
// invocation's name.
bool route(shell::Invocation& invocation);

}  // namespace commands
