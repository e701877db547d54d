/*
 * Builds the JSON payload of a scan event by visiting its variant, which picks the payload
 * overload for the type held. A new alternative needs its own overload to compile.
 */
#include "scanner/event_channel.h"

#include "platform/text/text.h"

namespace scanner {
namespace {

// nlohmann::json keeps object keys sorted by byte value, the payload's order.
nlohmann::json payload(const StartEvent& event) {
  // The path is made valid UTF-8 first, because nlohmann::json by default throws when it
  // serialises invalid bytes.
  return {{"epoch", event.epoch}, {"path", platform::to_valid_utf8(event.path)}, {"t", "start"}};
}

nlohmann::json payload(const ProgressEvent& event) {
  return {{"bytes", event.bytes}, {"cur", platform::to_valid_utf8(event.cur)},
          {"dirs", event.dirs},   {"done_dirs", event.done_dirs},
          {"epoch", event.epoch}, {"files", event.files},
          {"t", "progress"},      {"total_dirs", event.total_dirs}};
}

nlohmann::json payload(const DoneEvent& event) {
  // A cancelled scan keeps its counts and differs only in the tag.
  return {{"bytes", event.bytes}, {"dirs", event.dirs},   {"elapsed_ms", event.elapsed_ms},
          {"epoch", event.epoch}, {"files", event.files}, {"t", event.cancelled ? "cancel" : "done"}};
}

}  // namespace

nlohmann::json Event::to_json() const {
  return std::visit([](const auto& event) { return payload(event); }, kind);
}

}  // namespace scanner
