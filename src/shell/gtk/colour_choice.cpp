/*
 * Decides from GTK's settings whether the theme is dark, and parses a computed "rgb(...)" colour
 * strictly, giving none at the first mismatch.
 */
#include "shell/gtk/colour_choice.h"

#include <charconv>

namespace shell::gtk {
namespace {

bool names_dark(std::string_view name, bool with_variant) {
  return name.ends_with("-dark") || name.ends_with("-Dark") || (with_variant && name.ends_with(":dark"));
}

// Reads "<0-255><separator>" from the front of `text`.
std::optional<std::uint8_t> channel(std::string_view& text, std::string_view separator) {
  unsigned value = 256;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A sign, a missing number or a value of 256 and above ends the parse.
  if (error != std::errc() || value > 255) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (!text.starts_with(separator)) return std::nullopt;
  text.remove_prefix(separator.size());
  return static_cast<std::uint8_t>(value);
}

}  // namespace

// GTK_THEME, when set, names the theme in place of gtk-theme-name and may
// name a variant ("Adwaita:dark").
bool is_dark(const ThemeSettings& settings) {
  if (settings.prefer_dark) return true;
  // A set GTK_THEME decides alone: "Adwaita" there gives light even when gtk-theme-name is
  // "Adwaita-dark".
  if (settings.theme_env != nullptr) return names_dark(settings.theme_env, true);
  return names_dark(settings.theme_name, false);
}

std::optional<Rgb> opaque_css_colour(std::string_view text) {
  constexpr std::string_view kPrefix = "rgb(";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  // Each call cuts its part off the front: "25, 27, 33)" becomes "27, 33)", then "33)", then
  // nothing, so trailing text is refused below.
  const auto red = channel(text, ", ");
  const auto green = red ? channel(text, ", ") : std::nullopt;
  const auto blue = green ? channel(text, ")") : std::nullopt;
  if (!blue || !text.empty()) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

}  // namespace shell::gtk
