#pragma once
// The notification-area icon: a GtkStatusIcon that reports the presses and
// releases of its mouse buttons to the program's handler. Loop thread only.
// Also the GDK images of the shell's icons.

#include <memory>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include "shell/image.h"
#include "shell/result.h"
#include "shell/tray_icon.h"

namespace shell::gtk {

// A new pixbuf from an RGBA image (the caller owns one reference), or why the
// image cannot be one.
Result<GdkPixbuf*> pixbuf_of(const Image& image);

class TrayIcon {
 public:
  // `app` is handed to the handler with each event.
  static Result<std::unique_ptr<TrayIcon>> create(TrayIconConfig config, std::weak_ptr<App> app);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Hands `event` to the handler.
  void report(const TrayIconEvent& event) const;

 private:
  TrayIcon(TrayIconConfig config, std::weak_ptr<App> app, GtkStatusIcon* icon);

  const TrayIconConfig config_;
  const std::weak_ptr<App> app_;
  GtkStatusIcon* const icon_;
};

}  // namespace shell::gtk
