/*
 * Turns a comma-separated directive text into per-target levels and answers which level applies to
 * a target. Parsing stores targeted items in order and keeps one fallback level for bare items;
 * lookups then scan that list. Without a bare level the fallback stays `off`.
 */
#include "vy_kit/logging/log_filter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace vy_kit::logging {
namespace {

using spdlog::level::level_enum;

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool same_letters(std::string_view a, std::string_view b) {
  // Setting bit 0x20 folds ASCII upper case to lower, which is enough because the level names hold
  // letters only.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

std::optional<level_enum> parse_level(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, level_enum>, 6> kLevels{{
      {"trace", level_enum::trace},
      {"debug", level_enum::debug},
      {"info", level_enum::info},
      {"warn", level_enum::warn},
      {"error", level_enum::err},
      {"off", level_enum::off},
  }};
  for (const auto& [text, level] : kLevels) {
    if (same_letters(name, text)) return level;
  }
  return std::nullopt;
}

}  // namespace

LogFilter LogFilter::parse(std::string_view directive) {
  LogFilter filter;
  while (!directive.empty()) {
    const auto comma = directive.find(',');
    // Without a comma `find` gives npos, and substr then takes the whole rest as the last item.
    const std::string_view item = trim(directive.substr(0, comma));
    directive = comma == std::string_view::npos ? std::string_view{} : directive.substr(comma + 1);
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) {
      // The last valid bare level wins: "info,debug" leaves debug as the fallback.
      if (const auto level = parse_level(item)) filter.other_targets_ = *level;
      continue;
    }
    const std::string_view target = trim(item.substr(0, equals));
    const auto level = parse_level(trim(item.substr(equals + 1)));
    // Both halves must be usable; "=info" and "app=loud" are dropped without affecting the other
    // items.
    if (target.empty() || !level) continue;
    filter.directives_.push_back(Directive{std::string(target), *level});
  }
  return filter;
}

level_enum LogFilter::level_for(std::string_view target) const {
  const Directive* best = nullptr;
  for (const Directive& directive : directives_) {
    // Matching is by plain text prefix, so "zov_app" also governs "zov_app::scan". The `>=` lets a
    // later directive replace an earlier one for the same target.
    if (target.starts_with(directive.target) && (best == nullptr || directive.target.size() >= best->target.size())) {
      best = &directive;
    }
  }
  return best != nullptr ? best->level : other_targets_;
}

level_enum LogFilter::most_verbose_level() const {
  level_enum least = other_targets_;
  // spdlog numbers its levels upward from trace to off, so the minimum is the most verbose.
  for (const Directive& directive : directives_) least = std::min(least, directive.level);
  return least;
}

}  // namespace vy_kit::logging
