#include "shell/gtk/page_uri.h"

namespace shell::gtk {
namespace {

constexpr std::string_view kOrigin = "vorntide://localhost/";

}  // namespace

std::string page_uri(std::string_view url) {
  while (url.starts_with('/')) url.remove_prefix(1);
  return std::string(kOrigin) + std::string(url);
}

bool is_page_uri(std::string_view uri) { return uri.starts_with(kOrigin); }

}  // namespace shell::gtk
