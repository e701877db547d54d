#pragma once
// What the page's updater API receives: the update object's fields and the
// download progress messages.

#include <nlohmann/json.hpp>

#include "shell/updater/updater.h"

namespace updater {

// {"version", "body", "date"}; body and date are null when the feed had none.
nlohmann::json update_message(const Update& update);

// {"event": "Started", "data": {"contentLength"?}}, {"event": "Progress",
// "data": {"chunkLength"}} or {"event": "Finished"}.
nlohmann::json progress_message(const DownloadEvent& event);

}  // namespace updater
