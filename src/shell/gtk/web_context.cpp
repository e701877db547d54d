/*
 * Builds the WebKit context in which the page scheme is registered, with web data on disk or in
 * memory, and works out where that data belongs. An ephemeral data manager is used for an empty
 * folder name. The resulting WebContext owns one reference, which passes on when it is moved and
 * is dropped by release or the destructor, whichever comes first.
 */
#include "shell/gtk/web_context.h"

#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/files/log_paths.h"
#include "shell/gtk/page_scheme.h"
#include "shell/gtk/page_uri.h"

namespace shell::gtk {
namespace {

WebKitWebsiteDataManager* data_manager(const std::string& folder) {
  if (folder.empty()) return webkit_website_data_manager_new_ephemeral();
  const std::string cache = (std::filesystem::path(folder) / "cache").string();
  return webkit_website_data_manager_new("base-data-directory", folder.c_str(), "base-cache-directory", cache.c_str(),
                                         nullptr);
}

}  // namespace

WebContext WebContext::create(const AppConfig& config, const std::string& data_folder) {
  WebKitWebsiteDataManager* manager = data_manager(data_folder);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  // The context holds its own reference to the manager from here on.
  g_object_unref(manager);
  const std::string scheme(kPageScheme);
  register_page_scheme(context, scheme, config);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return WebContext(context);
}

// Leaves null in `other`, so that its destructor does not drop the reference a second time.
WebContext::WebContext(WebContext&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

WebContext::~WebContext() { release(); }

void WebContext::release() {
  // The pointer is cleared as the reference is dropped, so the destructor does nothing after an
  // explicit release.
  if (context_ != nullptr) g_object_unref(std::exchange(context_, nullptr));
}

Result<std::string> web_data_folder(const std::string& identifier) {
  const std::optional<std::string> logs = platform::user_log_dir(identifier);
  if (!logs) return Error{"no per-user data folder (neither XDG_DATA_HOME nor HOME is usable)"};
  // Replaces the last component of the log path: a log folder /a/b/logs gives /a/b/webdata.
  return (std::filesystem::path(*logs).parent_path() / "webdata").string();
}

}  // namespace shell::gtk
