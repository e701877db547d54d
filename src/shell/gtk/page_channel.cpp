/*
 * Builds a window's web view and connects its page to handle_page_message(). Settings and a
 * content manager are made first, because both are handed over when the view is constructed. With
 * global_api set, the manager carries the page API scripts and the message handler; otherwise it
 * stays empty.
 */
#include "shell/gtk/page_channel.h"

#include "shell/gtk/page_messages.h"
#include "shell/gtk/page_scripts.h"

namespace shell::gtk {
namespace {

// The page posts to the handler of this name, and the signal detail in page_content() has to spell
// it the same way.
constexpr const char* kHandlerName = "vorntide";

void add_script(WebKitUserContentManager* manager, std::string_view source) {
  const std::string text(source);
  // Injected at document start, so the API object exists before the page's own scripts run; frames
  // inside the page do not get it.
  WebKitUserScript* script = webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer window) {
  // The user data is the window given to g_signal_connect, unowned, so it must still exist
  // whenever a message arrives.
  handle_page_message(*static_cast<WebWindow*>(window), message, reply);
  return TRUE;
}

// Without the global page API object the pages run on their own.
WebKitUserContentManager* page_content(const AppConfig& config, WebWindow& window) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  if (!config.global_api) return manager;
  add_script(manager, kPageApiScript);
  add_script(manager, kDragRegionScript);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::vorntide", G_CALLBACK(on_message), &window);
  return manager;
}

WebKitSettings* page_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

}  // namespace

WebKitWebView* create_page_view(GtkApp& app, WebWindow& window, WebKitWebView* related) {
  WebKitUserContentManager* manager = page_content(app.config(), window);
  WebKitSettings* settings = page_settings();
  // Either the related view or the shared context decides where the page runs; passing the context
  // too would be redundant, since a related view already brings one.
  GObject* view = related != nullptr
                      ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                              manager, "settings", settings, nullptr))
                      : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context().get(),
                                              "user-content-manager", manager, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(manager);
  return WEBKIT_WEB_VIEW(view);
}

}  // namespace shell::gtk
