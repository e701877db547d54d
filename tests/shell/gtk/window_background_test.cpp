// The colours a window shows before its page paints.
#include <gtest/gtest.h>

#include "shell/gtk/window_background.h"

namespace gtk_test {
namespace {

using shell::Rgb;
using shell::gtk::ThemeSettings;

// Checks the choices behind a window's first colour: whether the desktop theme counts as dark,
// which of a page's two colours follows from that, and which CSS colour texts are accepted. The
// inputs are plain values and no window is opened.
TEST(ColourChoice, DarkDesktopThemeAsWebKitSeesIt) {
  const struct {
    ThemeSettings settings;
    bool dark;
  } cases[] = {
      {{false, nullptr, "Adwaita"}, false},
      {{true, nullptr, "Adwaita"}, true},
      {{false, nullptr, "Adwaita-dark"}, true},
      {{false, nullptr, "Arc-Dark"}, true},
      {{false, nullptr, "Adwaita:dark"}, false},  // a variant only in GTK_THEME
      {{false, "Adwaita:dark", "Adwaita"}, true},
      {{false, "Adwaita", "Adwaita-dark"}, false},  // GTK_THEME names the theme
      {{true, "Adwaita", "Adwaita"}, true},
      {{false, nullptr, "darkness"}, false},
  };
  for (const auto& c : cases) {
    // `theme_env` is null when GTK_THEME is unset, and a null text must not be streamed, so the
    // message prints "-" for it.
    EXPECT_EQ(shell::gtk::is_dark(c.settings), c.dark)
        << c.settings.prefer_dark << " " << (c.settings.theme_env ? c.settings.theme_env : "-") << " "
        << c.settings.theme_name;
  }
  const shell::PageBackground background{.light = {1, 2, 3}, .dark = {4, 5, 6}};
  EXPECT_EQ(shell::gtk::background_in_theme(background, false), (Rgb{1, 2, 3}));
  EXPECT_EQ(shell::gtk::background_in_theme(background, true), (Rgb{4, 5, 6}));
}

TEST(ColourChoice, OnlyOpaqueComputedColours) {
  EXPECT_EQ(shell::gtk::opaque_css_colour("rgb(25, 27, 33)"), (Rgb{25, 27, 33}));
  EXPECT_EQ(shell::gtk::opaque_css_colour("rgb(0, 255, 9)"), (Rgb{0, 255, 9}));
  // The accepted form is exact: "rgb(1,2,3)" lacks the spaces, "rgb(1, 2, 3) " has one too many,
  // and 256 exceeds a channel's range.
  for (const char* text : {"", "rgba(0, 0, 0, 0)", "rgb(256, 0, 0)", "rgb(1, 2)", "rgb(1, 2, 3) ", "rgb(1,2,3)",
                           "transparent", "#191b21", "rgb(-1, 2, 3)", "rgb(1, 2, 3, 4)"}) {
    EXPECT_EQ(shell::gtk::opaque_css_colour(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace gtk_test
