#pragma once
// The test pages (tests/shell/gtk/pages) as an embedded page table.

#include <span>
#include <string_view>

#include "shell/app_config.h"

namespace gtk_test {

struct PageSource {
  std::string_view path;  // "/commands.html"
  std::string_view text;
};

// The page files as written (generated at build time).
std::span<const PageSource> page_sources();

// The page files Brotli-compressed, as the program embeds its own; built once.
shell::PageFiles test_page_files();

}  // namespace gtk_test
