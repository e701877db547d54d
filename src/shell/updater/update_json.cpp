/*
 * Turns an update and its download events into JSON objects, writing absent texts as null but
 * leaving out an absent content length.
 */
#include "shell/updater/update_json.h"

namespace updater {
namespace {

nlohmann::json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json update_message(const Update& update) {
  return {{"version", update.version}, {"body", text_or_null(update.notes)}, {"date", text_or_null(update.date)}};
}

nlohmann::json progress_message(const DownloadEvent& event) {
  switch (event.kind) {
    case DownloadEvent::Kind::started: {
      // Starts as an object because a default json value is null; without a length, data is then
      // {} and not null.
      nlohmann::json data = nlohmann::json::object();
      if (event.content_length) data["contentLength"] = *event.content_length;
      return {{"event", "Started"}, {"data", data}};
    }
    case DownloadEvent::Kind::progress: return {{"event", "Progress"}, {"data", {{"chunkLength", event.chunk_length}}}};
    case DownloadEvent::Kind::finished: break;
  }
  return {{"event", "Finished"}};
}

}  // namespace updater
