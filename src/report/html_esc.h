#pragma once
// Text made safe to stand in HTML markup.

#include <string>
#include <string_view>

namespace report {

// "&" to "&amp;", "<" to "&lt;", ">" to "&gt;", the double quote to "&quot;";
// every other character, the apostrophe included, unchanged.
std::string html_esc(std::string_view text);
void append_html_esc(std::string& out, std::string_view text);

}  // namespace report
