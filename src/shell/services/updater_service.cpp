/*
 * Connects page calls to the updater. check() asks the feed and remembers the result under a new
 * number; download_and_install() accepts only the number of the latest successful check, so a
 * check has to come first. The mutex guards the remembered update and its number and is not held
 * during the feed request or the download.
 */
#include "shell/services/updater_service.h"

namespace shell::services {
namespace {

updater::Settings settings_of(const UpdaterSettings& settings, std::string current_version, std::string ca_file) {
  updater::Settings result;
  if (!settings.endpoints.empty()) result.endpoint = settings.endpoints.front();
  result.pubkey = settings.pubkey;
  result.current_version = std::move(current_version);
  result.ca_file = std::move(ca_file);
  return result;
}

}  // namespace

UpdaterService::UpdaterService(const UpdaterSettings& settings, std::string current_version,
                               UpdaterServiceOptions options)
    : settings_(settings_of(settings, std::move(current_version), std::move(options.ca_file))),
      installed_(std::move(options.installed)) {}

Result<UpdateCheck> UpdaterService::check() {
  if (settings_.endpoint.empty()) return Error{"updater: no update endpoint configured"};
  auto found = updater::check(settings_);
  // A failed request returns before anything is stored, so an update found earlier stays
  // installable under its id.
  if (!found.ok()) return Error{found.error()};
  std::optional<updater::Update> update = std::move(found).value();
  const std::lock_guard lock(mutex_);
  pending_ = update;
  // Counts up even when no update was found, so an id from an earlier check no longer matches. The
  // first successful check gets id 1.
  ++pending_id_;
  if (!update) return UpdateCheck{Json(nullptr), std::nullopt};
  return UpdateCheck{Json(updater::update_message(*update)), pending_id_};
}

Status UpdaterService::download_and_install(std::uint64_t update_id, const UpdateProgress& progress,
                                            const AfterInstall& after_install) {
  std::optional<updater::Update> update;
  {
    const std::lock_guard lock(mutex_);
    // Works on a copy, so the lock is free during the long download and a check that finishes
    // meanwhile cannot change what is being installed.
    if (pending_ && pending_id_ == update_id) update = pending_;
  }
  if (!update) return Error{"updater: no update found by the latest check under this id (check first)"};

  Result<std::filesystem::path> installed = program_file();
  if (!installed) return Error{installed.error()};
  const updater::ProgressCallback on_event = [&progress](const updater::DownloadEvent& event) {
    // An empty `progress` is allowed; the events are then dropped.
    if (progress) progress(Json(updater::progress_message(event)));
  };
  const updater::Status done = updater::download_and_install(settings_, *update, *installed, on_event, after_install);
  if (!done.ok()) return Error{done.error()};
  return {};
}

Result<std::filesystem::path> UpdaterService::program_file() const {
  if (!installed_.empty()) return installed_;
  auto running = updater::running_program();
  if (!running.ok()) return Error{running.error()};
  return std::move(running).value();
}

}  // namespace shell::services
