/*
 * Sets up the process-wide log and routes each message to the in-memory ring and to spdlog. The
 * first `init` stores the settings, creates the ring, then once only removes old files, installs
 * the loggers with their queued file writer, and hooks panics. Shared state sits in atomic
 * pointers that are filled once and never freed, so readers need no lock and may keep references.
 * Before `init`, messages go to standard error and to a logger only if one is already registered
 * for the target.
 */
#include "vy_kit/logging/logging.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/time/local_time.h"
#include "vy_kit/logging/log_files.h"
#include "vy_kit/logging/log_filter.h"
#include "vy_kit/logging/log_format.h"
#include "vy_kit/logging/log_panic.h"
#include "vy_kit/logging/log_writer.h"

namespace vy_kit::logging {
namespace {

constexpr std::string_view kStartLine = "app start version=0.9.11";

// The program's targets; `init` registers a logger for each. Records through
// spdlog's default logger carry the first.
constexpr std::string_view kProgramTargets[] = {
    "zov_app", "zov_app::scan", "zov_app::commands", "zov_app::tray_menu", "zov_app::focus", kTarget, "frontend",
};

// What the first `init` call stored.
struct Settings {
  std::string dir;
  std::string stem;
  LogClock clock;
};

// The facade as `init` installed it.
struct Facade {
  // Decides the level given to each logger when it is registered.
  LogFilter filter;
  // Taken once at installation, so a later change of the local offset does not alter file stamps.
  std::chrono::seconds offset;
  // Never destroyed once installed, so its draining destructor does not run at exit;
  // `wait_until_written` is the way to let queued lines reach the file.
  std::unique_ptr<LineQueueWriter> writer;
  std::shared_ptr<QueueSink> sink;
};

// Set-once cells, never reset: the values live until the process ends.
std::atomic<const Settings*> settings{nullptr};
std::atomic<Ring*> ring{nullptr};
std::atomic<const Facade*> facade{nullptr};
std::once_flag init_once;

// Read during the one-time set-up, so an installer set after that has no effect.
std::atomic<BridgeInstaller> bridge_installer{nullptr};
// Held while loggers are registered, since spdlog throws when a name is registered twice.
std::mutex logger_creation;

// The file-system path named by UTF-8 text.
std::filesystem::path utf8_path(std::string_view text) {
  // The char8_t view makes the path read the bytes as UTF-8; plain char would use the system code
  // page on Windows.
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// Stores `value` unless the cell holds one already; gives the cell's value.
template <typename T>
T* set_once(std::atomic<T*>& cell, std::unique_ptr<T> value) {
  T* expected = nullptr;
  // The strong form is needed: a spurious failure of the weak one would return null. When another
  // thread wins, `expected` receives its pointer and `value` is freed on return.
  if (cell.compare_exchange_strong(expected, value.get())) return value.release();
  return expected;
}

const LogClock& active_clock() {
  static const LogClock system = system_log_clock();
  // Loaded on each call, so the clock given to `init` takes over from the system clock as soon as
  // the settings are stored.
  const Settings* stored = settings.load();
  return stored != nullptr ? stored->clock : system;
}

spdlog::level::level_enum record_level(std::string_view level) {
  if (level == "ERROR") return spdlog::level::err;
  if (level == "WARN") return spdlog::level::warn;
  // Any other text, including lower-case "error", counts as info here; the ring still shows the
  // text as given.
  return spdlog::level::info;
}

std::string day_file(const std::string& dir, const std::string& stem, const LogClock& clock) {
  const TimePoint now = clock.now();
  return platform::join_path(dir, stem + ".log." + date_text(now, clock.offset_at(now)));
}

std::shared_ptr<spdlog::logger> register_target(const Facade& installed, std::string name) {
  auto logger = std::make_shared<spdlog::logger>(name, installed.sink);
  // Set before registration, so no other thread can find the logger while it still has spdlog's
  // default level.
  logger->set_level(installed.filter.level_for(name));
  spdlog::register_logger(logger);
  return logger;
}

std::shared_ptr<spdlog::logger> target_logger(std::string_view target) {
  std::string name(target);
  if (auto existing = spdlog::get(name)) return existing;
  const Facade* installed = facade.load();
  if (installed == nullptr) return nullptr;
  std::lock_guard lock(logger_creation);
  // Looked up again under the lock, because another thread may have registered the name since the
  // first lookup.
  if (auto existing = spdlog::get(name)) return existing;
  return register_target(*installed, std::move(name));
}

// Null when another subscriber owns the facade already.
const Facade* install_facade(const Settings& stored, const std::string& filter) {
  if (spdlog::get(std::string(kTarget))) return nullptr;
  auto created = std::make_unique<Facade>();
  created->filter = LogFilter::parse(filter);
  // Used only by the writer's thread through the output function, so its reused text buffer needs
  // no lock. The shared pointer keeps it alive as long as that function.
  auto file = std::make_shared<DailyFile>(stored.dir, stored.stem + ".log", stored.clock.now);
  created->writer = std::make_unique<LineQueueWriter>(
      LineQueueWriter::kDefaultCapacity, [file](const std::vector<std::string>& lines) { file->write(lines); });
  created->offset = stored.clock.offset_at(stored.clock.now());
  // The sink keeps a reference to the writer, so the writer must be created first and live as long
  // as the sink.
  created->sink = std::make_shared<QueueSink>(*created->writer, stored.clock.now, created->offset);
  const Facade* installed = created.release();
  // The program's loggers exist before a record can find the facade, so a
  // record racing `init` never registers one of their names first.
  {
    std::lock_guard lock(logger_creation);
    for (const std::string_view target : kProgramTargets) register_target(*installed, std::string(target));
  }
  spdlog::set_default_logger(spdlog::get(std::string(kProgramTargets[0])));
  // Published last: until this store, `target_logger` creates no loggers of its own.
  facade.store(installed);
  return installed;
}

std::optional<PanicFile> panic_file_of(const Settings& stored, const Facade* installed) {
  // Levels grow with severity, so a result above err, such as `off`, means the filter rejects
  // panic records; they must then not bypass it by going straight to the file.
  if (installed == nullptr || installed->filter.level_for(kTarget) > spdlog::level::err) return std::nullopt;
  return PanicFile{platform::join_path(stored.dir, stored.stem + ".log"), installed->offset};
}

void set_up_once(const Settings& stored, const std::string& filter) {
  remove_expired_logs(stored.dir, platform::utc_day_number(stored.clock.now()));
  const Facade* installed = install_facade(stored, filter);
  if (installed != nullptr) {
    if (const BridgeInstaller install_bridge = bridge_installer.load()) {
      // Passes the lowest level any target admits, so nothing the filter wants is cut off ahead of
      // it.
      install_bridge(installed->filter.most_verbose_level());
    }
  }
  install_panic_hook(panic_file_of(stored, installed));
  // Emitted last, so that the start line passes through the finished set-up.
  emit("INFO", kStartLine);
}

}  // namespace

void init(const std::string& dir, const std::string& stem, const std::string& filter, LogClock clock) {
  // A later call gets the first call's settings back, and its own `filter` is not used.
  const Settings& stored = *set_once(settings, std::make_unique<const Settings>(Settings{dir, stem, clock}));

  std::error_code ignored;
  std::filesystem::create_directories(utf8_path(dir), ignored);
  // Stored before the one-time set-up, so the start line lands in the ring instead of on standard
  // error.
  set_once(ring, std::make_unique<Ring>());
  platform::append_to_file(day_file(dir, stem, clock).c_str(), {});
  // Concurrent callers wait here until the first has finished the set-up.
  std::call_once(init_once, [&] { set_up_once(stored, filter); });
}

void emit(std::string_view level, std::string_view msg) {
  const LogClock& clock = active_clock();
  if (Ring* lines = ring.load()) {
    // The ring takes every message whatever the filter says; only the forwarded record is subject
    // to levels.
    lines->append(level, msg, clock);
  } else {
    const TimePoint now = clock.now();
    fmt::print(stderr, "{}\n", ring_line(now, clock.offset_at(now), level, msg));
  }
  forward_record(record_level(level), kTarget, msg);
}

void log_info(std::string_view msg) { emit("INFO", msg); }
void log_warn(std::string_view msg) { emit("WARN", msg); }
void log_error(std::string_view msg) { emit("ERROR", msg); }

void wait_until_written(std::chrono::milliseconds timeout) {
  // Returns at once when no facade is installed, and does not report whether the timeout ran out.
  if (const Facade* installed = facade.load()) installed->writer->wait_until_written(timeout);
}

std::vector<std::string> log_recent(std::size_t count) {
  const Ring* lines = ring.load();
  return lines != nullptr ? lines->recent(count) : std::vector<std::string>{};
}

std::optional<std::string> current_log_file() {
  const Settings* stored = settings.load();
  if (stored == nullptr) return std::nullopt;
  // Computed from the clock on each call, so the name changes with the date.
  return day_file(stored->dir, stored->stem, stored->clock);
}

std::optional<std::string> log_dir() {
  const Settings* stored = settings.load();
  if (stored == nullptr) return std::nullopt;
  return stored->dir;
}

void set_bridge_installer(BridgeInstaller installer) { bridge_installer.store(installer); }

void forward_record(spdlog::level::level_enum level, std::string_view target, std::string_view message) {
  // Without an installed facade or a registered logger the record is dropped. The message is
  // passed as a string view, so spdlog does not treat braces in it as placeholders.
  if (const auto logger = target_logger(target))
    logger->log(level, spdlog::string_view_t(message.data(), message.size()));
}

}  // namespace vy_kit::logging
