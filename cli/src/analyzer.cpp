/*
 * Takes one run from its arguments to a report or a message. `run` parses the arguments, checks
 * that the path is readable and resolves it, and each step that fails returns at once, before the
 * report sink is touched. Only then does `analyse` walk the folder and fill the `Report` that is
 * written as JSON or text.
 */
#include "analyzer.h"

#include <chrono>

#include <fmt/format.h>

#include "cli_report.h"
#include "native_path.h"
#include "options.h"
#include "platform/files/final_path.h"
#include "rules/rule_engine.h"
#include "walk.h"

namespace zov_cli {
namespace {

RunResult usage(int exit_code, std::string err = {}) { return {exit_code, std::string(kUsageText), std::move(err)}; }

RunResult failure(std::string_view message, std::string_view path) {
  return {kExitUsage, {}, fmt::format("{}: {}\n", message, native_text(path))};
}

// The rules are loaded before the clock starts, so `elapsed_ms` leaves that out. `depth` is
// widened to 64 bits before one is added: 4,294,967,295 becomes 4,294,967,296 instead of wrapping
// to 0.
Report analyse(const std::string& resolved, std::uint32_t depth) {
  const auto engine = rules::RuleEngine::from_exe_dir();
  const auto started = std::chrono::steady_clock::now();
  Report report;
  GreenList greens;
  // One more level than asked: the root's own entries always stay.
  report.tree = walk(resolved, std::uint64_t{depth} + 1, engine, report.denied, greens);
  report.greens = greens.take_sorted();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  report.elapsed_ms = static_cast<std::uint64_t>(elapsed.count());
  report.path = display_path(resolved);
  report.total_bytes = report.tree.bytes;
  report.files = report.tree.files;
  report.dirs = report.tree.dirs;
  return report;
}

}  // namespace

RunResult run(const std::vector<std::string>& arguments, const TextSink& report_out) {
  const ParsedArguments parsed = parse_arguments(arguments);
  switch (parsed.outcome) {
    case ParsedArguments::Outcome::help: return usage(kExitOk);
    case ParsedArguments::Outcome::unknown_option:
      return usage(kExitUsage, fmt::format("未知参数: {}\n", native_text(parsed.unknown_option)));
    case ParsedArguments::Outcome::run: break;
  }
  const Options& options = parsed.options;
  if (!options.path) return usage(kExitUsage);
  if (!platform::metadata_readable(*options.path)) return failure("路径不存在", *options.path);
  const auto resolved = platform::final_path(*options.path);
  if (!resolved) return failure("路径无法解析", *options.path);
  const Report report = analyse(*resolved, options.depth);
  if (options.json) {
    write_json_report(report, report_out);
  } else {
    report_out(text_report(report, options.top));
  }
  return {kExitOk, {}, {}};
}

RunResult run(const std::vector<std::string>& arguments) {
  std::string report;
  RunResult result = run(arguments, append_to(report));
  // One of the two texts is empty: a usage text comes back with no report written, and a finished
  // report comes with an empty `out`.
  result.out.append(report);
  return result;
}

}  // namespace zov_cli
