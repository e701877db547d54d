/*
 * Answers two yes-or-no questions against a PageGrant: whether a window's page may call an
 * operation, and whether a URL may be opened. Both look for an entry that permits the request, so
 * an empty grant permits nothing. No state is kept between calls.
 */
#include "shell/services/page_grant_check.h"

#include <algorithm>

namespace shell::services {
namespace {

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Whitespace, control characters and DEL.
bool has_unsafe_character(std::string_view text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
  // at most 0x20, so non-ASCII text would be refused.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
}

// "*" matches any run of characters, every other character itself.
bool glob_match(std::string_view pattern, std::string_view text) {
  // On a mismatch the last star takes one more character and matching restarts behind it. For
  // "a*c" and "abcc" the first "c" uses up the pattern with text left, so `resume` moves from 2 to
  // 3 and the second "c" matches.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;  // position of the last "*" seen
  std::size_t resume = 0;                     // where the text resumes after it
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool page_may(const PageGrant& grant, std::string_view window_label, bool from_page_files, std::string_view operation) {
  if (!from_page_files || !contains(grant.windows, window_label)) return false;
  if (contains(grant.operations, operation)) return true;
  const auto own = grant.window_operations.find(window_label);
  return own != grant.window_operations.end() && contains(own->second, operation);
}

bool link_in_scope(const PageGrant& grant, std::string_view url) {
  if (url.empty() || has_unsafe_character(url)) return false;
  return std::any_of(grant.link_scope.begin(), grant.link_scope.end(),
                     [url](const std::string& pattern) { return glob_match(pattern, url); });
}

}  // namespace shell::services
