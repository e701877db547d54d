#pragma once
// The web context all windows share: web data kept in a per-user folder (so
// local storage survives restarts) and the scheme that serves the page files.

#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "shell/app_config.h"
#include "shell/result.h"

namespace shell::gtk {

class WebContext {
 public:
  // Loop thread. Web data goes to `data_folder`; empty: kept in memory only.
  static WebContext create(const AppConfig& config, const std::string& data_folder);
  WebContext(WebContext&& other) noexcept;
  WebContext& operator=(WebContext&&) = delete;
  ~WebContext();

  // Null once released.
  WebKitWebContext* get() const { return context_; }
  // Loop thread, when the loop has ended: the context is not freed on whichever
  // thread lets go of the application last.
  void release();

 private:
  explicit WebContext(WebKitWebContext* context) : context_(context) {}
  WebKitWebContext* context_;
};

// The per-user folder of the web data of application `identifier`
// (beside its log folder), or none when there is no per-user data folder.
Result<std::string> web_data_folder(const std::string& identifier);

}  // namespace shell::gtk
