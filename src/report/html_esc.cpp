/*
 * Replaces four characters by entities in one pass over the text. Other bytes are copied as they
 * are, whatever their encoding.
 */
#include "report/html_esc.h"

namespace report {
namespace {

std::string_view entity_of(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return {};
  }
}

}  // namespace

void append_html_esc(std::string& out, std::string_view text) {
  for (std::size_t special = text.find_first_of("&<>\""); special != std::string_view::npos;
       special = text.find_first_of("&<>\"")) {
    out.append(text.substr(0, special));
    out.append(entity_of(text[special]));
    // Dropping the handled character makes the next search start behind it; text without any
    // special character skips the loop and is copied whole.
    text.remove_prefix(special + 1);
  }
  out.append(text);
}

std::string html_esc(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  append_html_esc(escaped, text);
  return escaped;
}

}  // namespace report
