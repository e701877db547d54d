#include "shell/gtk/window_background.h"

#include <charconv>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "shell/gtk/web_window.h"

namespace shell::gtk {
namespace {

bool names_dark(std::string_view name, bool with_variant) {
  return name.ends_with("-dark") || name.ends_with("-Dark") || (with_variant && name.ends_with(":dark"));
}

// Reads "<0-255><separator>" from the front of `text`.
std::optional<std::uint8_t> channel(std::string_view& text, std::string_view separator) {
  unsigned value = 256;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || value > 255) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (!text.starts_with(separator)) return std::nullopt;
  text.remove_prefix(separator.size());
  return static_cast<std::uint8_t>(value);
}

constexpr const char* kCssKey = "vorntide-background-css";
// A page that never ends its load or never answers still gets its window:
// while the window waits, its page is asked for a sign of life this often,
// and a page that has not answered by the next question has stopped
// answering. A slow page on a busy machine answers, and keeps its window
// hidden until it has loaded.
constexpr guint kSignOfLifeSeconds = 10;
constexpr std::string_view kSignOfLifeScript = "0";

// The first opaque background of the root element and the body, "" for none.
constexpr std::string_view kPageBackgroundScript =
    "(() => { for (const element of [document.documentElement, document.body]) {"
    " const colour = element ? getComputedStyle(element).backgroundColor : '';"
    " if (colour.startsWith('rgb(')) return colour; } return ''; })()";

bool desktop_is_dark(GtkWidget* widget) {
  gboolean prefer_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(gtk_widget_get_settings(widget), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme_name, nullptr);
  const bool dark =
      is_dark(ThemeSettings{prefer_dark != FALSE, g_getenv("GTK_THEME"), theme_name != nullptr ? theme_name : ""});
  g_free(theme_name);
  return dark;
}

// The window's style, its X window's own background (shown from the map on)
// and the view's background (shown until the page's first frame).
void paint(WebWindow& window, Rgb colour) {
  GtkWidget* widget = GTK_WIDGET(window.gtk_window());
  auto* css = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(widget), kCssKey));
  if (css == nullptr) {
    css = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_set_data_full(G_OBJECT(widget), kCssKey, css, g_object_unref);
  }
  const std::string rule =
      fmt::format("window {{ background-color: #{:02x}{:02x}{:02x}; }}", colour.red, colour.green, colour.blue);
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  const GdkRGBA rgba{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1.0};
  gtk_widget_realize(widget);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(gtk_widget_get_window(widget), &rgba);
  G_GNUC_END_IGNORE_DEPRECATIONS
  webkit_web_view_set_background_color(window.web_view(), &rgba);
}

// The window while it still has its widgets, else null.
std::shared_ptr<WebWindow> live_window(const std::weak_ptr<WebWindow>& weak) {
  std::shared_ptr<WebWindow> window = weak.lock();
  return window && window->gtk_window() != nullptr ? window : nullptr;
}

void show_first(WebWindow& window) {
  if (!window.first_show_pending()) return;
  window.set_visible(true);
  if (gtk_window_get_focus_on_map(window.gtk_window())) gtk_window_present(window.gtk_window());
}

// Takes the page's background, when it has an opaque one (a transparent page
// has none), and shows the window.
void on_page_background(GObject* view, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::weak_ptr<WebWindow>> weak(static_cast<std::weak_ptr<WebWindow>*>(data));
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (const std::shared_ptr<WebWindow> window = live_window(*weak); window) {
    if (value != nullptr && jsc_value_is_string(value)) {
      gchar* text = jsc_value_to_string(value);
      if (const std::optional<Rgb> colour = opaque_css_colour(text); colour) paint(*window, *colour);
      g_free(text);
    }
    show_first(*window);
  }
  if (value != nullptr) g_object_unref(value);
}

void show_loaded(WebKitWebView* view, gpointer data);

// The questions to a page whose window waits for its first show.
struct SignsOfLife {
  std::weak_ptr<WebWindow> window;
  bool question_open = false;
};

using SharedSignsOfLife = std::shared_ptr<SignsOfLife>;

// Any answer, an error too, is a sign of life.
void on_sign_of_life(GObject* view, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<SharedSignsOfLife> signs(static_cast<SharedSignsOfLife*>(data));
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr) g_object_unref(value);
  (*signs)->question_open = false;
}

gboolean ask_for_sign_of_life(gpointer data) {
  const SharedSignsOfLife& signs = *static_cast<SharedSignsOfLife*>(data);
  const std::shared_ptr<WebWindow> window = live_window(signs->window);
  if (!window || !window->first_show_pending()) return G_SOURCE_REMOVE;
  if (signs->question_open) {
    show_first(*window);
    return G_SOURCE_REMOVE;
  }
  signs->question_open = true;
  webkit_web_view_evaluate_javascript(window->web_view(), kSignOfLifeScript.data(),
                                      static_cast<gssize>(kSignOfLifeScript.size()), nullptr, nullptr, nullptr,
                                      on_sign_of_life, new SharedSignsOfLife(signs));
  return G_SOURCE_CONTINUE;
}

void forget_signs_of_life(gpointer data) { delete static_cast<SharedSignsOfLife*>(data); }

void on_first_load_changed(WebKitWebView* view, WebKitLoadEvent stage, gpointer data) {
  if (stage == WEBKIT_LOAD_FINISHED) show_loaded(view, data);
}

gboolean on_first_load_failed(WebKitWebView* view, WebKitLoadEvent, gchar*, GError*, gpointer data) {
  show_loaded(view, data);
  return FALSE;
}

void show_loaded(WebKitWebView* view, gpointer data) {
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_first_load_changed), data);
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_first_load_failed), data);
  auto* window = static_cast<WebWindow*>(data);
  if (!window->first_show_pending()) return;
  webkit_web_view_evaluate_javascript(view, kPageBackgroundScript.data(),
                                      static_cast<gssize>(kPageBackgroundScript.size()), nullptr, nullptr, nullptr,
                                      on_page_background, new std::weak_ptr<WebWindow>(window->shared_from_this()));
}

}  // namespace

// GTK_THEME, when set, names the theme in place of gtk-theme-name and may
// name a variant ("Adwaita:dark").
bool is_dark(const ThemeSettings& settings) {
  if (settings.prefer_dark) return true;
  if (settings.theme_env != nullptr) return names_dark(settings.theme_env, true);
  return names_dark(settings.theme_name, false);
}

std::optional<Rgb> opaque_css_colour(std::string_view text) {
  constexpr std::string_view kPrefix = "rgb(";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  const auto red = channel(text, ", ");
  const auto green = red ? channel(text, ", ") : std::nullopt;
  const auto blue = green ? channel(text, ")") : std::nullopt;
  if (!blue || !text.empty()) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

void paint_theme_background(WebWindow& window, const PageBackground& background) {
  paint(window, background_in_theme(background, desktop_is_dark(GTK_WIDGET(window.gtk_window()))));
}

void show_once_loaded(WebWindow& window) {
  window.await_first_show();
  gpointer data = &window;
  g_signal_connect(window.web_view(), "load-changed", G_CALLBACK(on_first_load_changed), data);
  g_signal_connect(window.web_view(), "load-failed", G_CALLBACK(on_first_load_failed), data);
  g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kSignOfLifeSeconds, ask_for_sign_of_life,
      new SharedSignsOfLife(std::make_shared<SignsOfLife>(SignsOfLife{window.shared_from_this(), false})),
      forget_signs_of_life);
}

}  // namespace shell::gtk
