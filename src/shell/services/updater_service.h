#pragma once
// The page-facing side of the updater: a check that remembers the update it
// found, and its download and install with the page's progress messages.
// Linux builds only, like the updater.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "shell/app.h"
#include "shell/app_config.h"
#include "shell/result.h"
#include "shell/updater/updater.h"

namespace shell::services {

struct UpdaterServiceOptions {
  std::string ca_file;              // the only trusted certificates (PEM); empty: the system's
  std::filesystem::path installed;  // the program file to replace; empty: the running program
};

// What a check found.
struct UpdateCheck {
  // null, or the page's update object {"version", "body", "date"} (body and
  // date null when the feed has none).
  Json update;
  // Names the found update for download_and_install; none when update is null.
  std::optional<std::uint64_t> update_id;
};

// Receives each progress message, in order: {"event":"Started","data":{"contentLength"?}}
// (contentLength absent when the server did not announce it), then
// {"event":"Progress","data":{"chunkLength"}} per chunk, then {"event":"Finished"}.
using UpdateProgress = std::function<void(const Json& message)>;

// Runs after a successful install only (the shell ends the process with exit code 0 there).
using AfterInstall = std::function<void()>;

// Blocking calls (network): run them off the event-loop thread. Safe to use
// from several threads.
class UpdaterService {
 public:
  // Uses the first endpoint and the verification key of `settings`;
  // `current_version` is the running program's version ("0.9.11").
  UpdaterService(const UpdaterSettings& settings, std::string current_version, UpdaterServiceOptions options = {});

  // Asks the feed for a newer version. Each successful check replaces the
  // remembered update (also by none).
  Result<UpdateCheck> check();

  // Downloads the update that the latest check found under `update_id`,
  // verifies its signature with the key, installs it over the program file
  // and then calls `after_install`. An error without a prior check that found
  // this update, or when download, verification or install fail; the program
  // file is then unchanged.
  Status download_and_install(std::uint64_t update_id, const UpdateProgress& progress,
                              const AfterInstall& after_install);

  // The program file an install replaces: the one the options chose, else the running program's.
  Result<std::filesystem::path> program_file() const;

 private:
  updater::Settings settings_;
  std::filesystem::path installed_;
  std::mutex mutex_;  // guards the fields below
  std::optional<updater::Update> pending_;
  std::uint64_t pending_id_ = 0;
};

}  // namespace shell::services
