#include "rules/rules_file.h"

#include "platform/files/files.h"
#include "platform/process/executable_path.h"
#include "platform/text/text.h"

namespace rules {

std::optional<std::filesystem::path> rules_file_beside_program() {
  const auto program = platform::executable_path();
  if (!program || !program->has_parent_path()) return std::nullopt;
  return program->parent_path() / "rules.json";
}

bool is_rules_text(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  return !text.starts_with(kByteOrderMark) && text.find('\0') == std::string_view::npos &&
         platform::to_valid_utf8(text) == text;
}

std::optional<std::string> read_rules_text(const std::filesystem::path& file) {
  std::optional<std::string> text = platform::read_regular_file(file, kRulesFileMaxBytes);
  if (!text || !is_rules_text(*text)) return std::nullopt;
  return text;
}

std::optional<nlohmann::ordered_json> read_rules_array(const std::filesystem::path& file) {
  const std::optional<std::string> text = read_rules_text(file);
  if (!text) return std::nullopt;
  // Strict: only white space may follow the value.
  nlohmann::ordered_json array = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (!array.is_array()) return std::nullopt;
  return array;
}

}  // namespace rules
