/*
 * Turns an RGBA image into a pixbuf, shows it in a status icon, and passes mouse button events on
 * the icon to the program. GTK calls on_button with a raw pointer to the TrayIcon; button_of and
 * event_of translate the event, and report hands it to the configured handler while the
 * application still exists. The handlers are connected after the TrayIcon exists and disconnected
 * before it goes.
 */
#include "shell/gtk/tray_icon.h"

#include <fmt/format.h>

#include "shell/app.h"

// GtkStatusIcon is deprecated in GTK 3 but is its only XEmbed tray icon.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace shell::gtk {
namespace {

std::optional<MouseButton> button_of(guint button) {
  switch (button) {
    case GDK_BUTTON_PRIMARY: return MouseButton::Left;
    case GDK_BUTTON_MIDDLE: return MouseButton::Middle;
    case GDK_BUTTON_SECONDARY: return MouseButton::Right;
    default: return std::nullopt;
  }
}

TrayIconEvent event_of(const GdkEventButton& event, MouseButton button) {
  // GDK sends the plain second press before this event, so a double click arrives as Click Down,
  // Click Up, Click Down, DoubleClick, Click Up.
  if (event.type == GDK_2BUTTON_PRESS)
    return TrayIconEvent{TrayIconEventKind::DoubleClick, button, MouseButtonState::Down};
  const MouseButtonState state = event.type == GDK_BUTTON_RELEASE ? MouseButtonState::Up : MouseButtonState::Down;
  return TrayIconEvent{TrayIconEventKind::Click, button, state};
}

gboolean on_button(GtkStatusIcon*, GdkEventButton* event, gpointer icon) {
  // GDK has already delivered the third press as an ordinary GDK_BUTTON_PRESS, so dropping this
  // extra event loses no click.
  if (event->type == GDK_3BUTTON_PRESS) return TRUE;
  if (const std::optional<MouseButton> button = button_of(event->button); button) {
    static_cast<const TrayIcon*>(icon)->report(event_of(*event, *button));
  }
  return TRUE;
}

}  // namespace

Result<GdkPixbuf*> pixbuf_of(const Image& image) {
  // Widened to 64 bits before multiplying. A 2x2 image must have exactly 16 bytes, and a 4096x4096
  // one 67108864.
  const std::uint64_t expected = std::uint64_t{image.width} * image.height * 4;
  if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096 ||
      image.rgba.size() != expected) {
    return Error{fmt::format("not a {}x{} RGBA image ({} bytes)", image.width, image.height, image.rgba.size())};
  }
  // g_bytes_new copies the pixels and the pixbuf takes its own reference to the copy, so neither
  // `image` nor `bytes` has to outlive this function.
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(TrayIconConfig config, std::weak_ptr<App> app) {
  Result<GdkPixbuf*> pixbuf = pixbuf_of(config.icon);
  if (!pixbuf) return Error{"tray icon `" + config.id + "`: " + pixbuf.error()};
  GtkStatusIcon* icon = gtk_status_icon_new_from_pixbuf(pixbuf.value());
  g_object_unref(pixbuf.value());
  // No gtk_status_icon_set_name: it unrealizes and shows again an icon that a
  // tray has docked already, which GDK reports as a critical error.
  gtk_status_icon_set_title(icon, config.tooltip.c_str());
  gtk_status_icon_set_tooltip_text(icon, config.tooltip.c_str());
  // `config` is moved from here, so its tooltip has to be read above. The handlers keep the
  // object's address, which stays the same when the unique_ptr is moved.
  auto tray_icon = std::unique_ptr<TrayIcon>(new TrayIcon(std::move(config), std::move(app), icon));
  g_signal_connect(icon, "button-press-event", G_CALLBACK(on_button), tray_icon.get());
  g_signal_connect(icon, "button-release-event", G_CALLBACK(on_button), tray_icon.get());
  gtk_status_icon_set_visible(icon, TRUE);
  return tray_icon;
}

TrayIcon::TrayIcon(TrayIconConfig config, std::weak_ptr<App> app, GtkStatusIcon* icon)
    : config_(std::move(config)), app_(std::move(app)), icon_(icon) {}

TrayIcon::~TrayIcon() {
  // Matches both button handlers by their data pointer. If something else still holds a reference
  // to the icon, a handler left connected would be called with a destroyed TrayIcon.
  g_signal_handlers_disconnect_by_data(icon_, this);
  gtk_status_icon_set_visible(icon_, FALSE);
  g_object_unref(icon_);
}

void TrayIcon::report(const TrayIconEvent& event) const {
  const std::shared_ptr<App> app = app_.lock();
  if (app && config_.on_event) config_.on_event(app, event);
}

}  // namespace shell::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
