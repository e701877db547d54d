/*
 * Gives the names under which page calls are granted and dispatched. add_window_operations binds
 * the app, event and window constants to their handlers, and the catalogue reuses the same
 * constants, so one spelling serves both. The views point at string literals and so stay valid for
 * the whole program. The catalogue's element type and length are deduced from its entries, which
 * must all have one type; that is why its plain literals are wrapped in string_view.
 */
#pragma once
// Every shell operation a page may be granted, named "service:operation".
// The page API checks each call against the grant under these names.

#include <array>
#include <string_view>

namespace shell::permissions {

// Operations that the page API carries out.
inline constexpr std::string_view kAppVersion = "app:version";
// Answered with product_name from the application's configuration.
inline constexpr std::string_view kAppName = "app:name";
// The grant covers every event name: the handler checks only that the "event" argument is a
// string. A retained event's latest payload comes back in the answer, so a page that subscribes
// late still gets the current value.
inline constexpr std::string_view kEventListen = "event:listen";
// Changes nothing in the shell, which sends events to pages whether they listen or not. The call
// must still name an event, or it is answered with an error.
inline constexpr std::string_view kEventUnlisten = "event:unlisten";
// Answered with a boolean, where the other window operations bound to handlers answer null.
inline constexpr std::string_view kWindowIsMaximized = "window:is-maximized";
// Like its neighbours, it acts on the window the call came from; the handler reads no label from
// the arguments.
inline constexpr std::string_view kWindowMinimize = "window:minimize";
inline constexpr std::string_view kWindowToggleMaximize = "window:toggle-maximize";
// Bound to the same handler as kWindowToggleMaximize but under a name of its own, so a page needs
// the grant for whichever of the two it calls.
inline constexpr std::string_view kWindowInternalToggleMaximize = "window:internal-toggle-maximize";
// The call is answered before the close is requested, since afterwards the page may no longer be
// there to receive the answer. It takes the same request_close path as the window's close button.
inline constexpr std::string_view kWindowClose = "window:close";
// A move drag starts from a mouse press that the window noted earlier, so this is meant to be
// called while a press is going on.
inline constexpr std::string_view kWindowStartDragging = "window:start-dragging";
// The catalogue has no operation that shows a window again, so a page cannot undo this under these
// names.
inline constexpr std::string_view kWindowHide = "window:hide";
inline constexpr std::string_view kOpenerOpenUrl = "opener:open-url";
// The operation's text is longer than the constant's name suggests; grants must use the text.
inline constexpr std::string_view kOpenerRevealItem = "opener:reveal-item-in-dir";
// Exit and restart are separate names, so one can be granted without the other.
inline constexpr std::string_view kProcessExit = "process:exit";
inline constexpr std::string_view kProcessRestart = "process:restart";
inline constexpr std::string_view kUpdaterCheck = "updater:check";
inline constexpr std::string_view kUpdaterDownload = "updater:download";
inline constexpr std::string_view kUpdaterInstall = "updater:install";
// A name of its own beside the separate download and install steps, so a grant has to list it for
// the combined call.
inline constexpr std::string_view kUpdaterDownloadAndInstall = "updater:download-and-install";

// The catalogue of every operation the shell defines for its services.
inline constexpr std::array kCatalogue = {
    kAppVersion,
    kAppName,
    std::string_view("app:shell-version"),
    std::string_view("app:identifier"),
    std::string_view("app:bundle-type"),
    std::string_view("app:register-listener"),
    std::string_view("app:remove-listener"),
    std::string_view("app:supports-multiple-windows"),
    std::string_view("event:emit"),
    std::string_view("event:emit-to"),
    kEventListen,
    kEventUnlisten,
    std::string_view("image:new"),
    std::string_view("image:from-bytes"),
    std::string_view("image:from-path"),
    std::string_view("image:rgba"),
    std::string_view("image:size"),
    std::string_view("menu:new"),
    std::string_view("menu:create-default"),
    std::string_view("menu:append"),
    std::string_view("menu:prepend"),
    std::string_view("menu:insert"),
    std::string_view("menu:remove"),
    std::string_view("menu:remove-at"),
    std::string_view("menu:get"),
    std::string_view("menu:items"),
    std::string_view("menu:text"),
    std::string_view("menu:set-text"),
    std::string_view("menu:is-enabled"),
    std::string_view("menu:set-enabled"),
    std::string_view("menu:is-checked"),
    std::string_view("menu:set-checked"),
    std::string_view("menu:set-icon"),
    std::string_view("menu:set-accelerator"),
    std::string_view("menu:popup"),
    std::string_view("menu:set-as-app-menu"),
    std::string_view("menu:set-as-window-menu"),
    std::string_view("menu:set-as-help-menu-for-nsapp"),
    std::string_view("menu:set-as-windows-menu-for-nsapp"),
    std::string_view("path:resolve-directory"),
    std::string_view("path:resolve"),
    std::string_view("path:normalize"),
    std::string_view("path:join"),
    std::string_view("path:dirname"),
    std::string_view("path:extname"),
    std::string_view("path:basename"),
    std::string_view("path:is-absolute"),
    std::string_view("resources:close"),
    std::string_view("tray:new"),
    std::string_view("tray:get-by-id"),
    std::string_view("tray:remove-by-id"),
    std::string_view("tray:set-icon"),
    std::string_view("tray:set-menu"),
    std::string_view("tray:set-tooltip"),
    std::string_view("tray:set-title"),
    std::string_view("tray:set-visible"),
    std::string_view("tray:set-temp-dir-path"),
    std::string_view("tray:set-icon-as-template"),
    std::string_view("tray:set-show-menu-on-left-click"),
    std::string_view("webview:get-all-webviews"),
    std::string_view("webview:webview-position"),
    std::string_view("webview:webview-size"),
    std::string_view("webview:internal-toggle-devtools"),
    std::string_view("window:title"),
    std::string_view("window:theme"),
    std::string_view("window:scale-factor"),
    std::string_view("window:inner-position"),
    std::string_view("window:outer-position"),
    std::string_view("window:inner-size"),
    std::string_view("window:outer-size"),
    std::string_view("window:current-monitor"),
    std::string_view("window:primary-monitor"),
    std::string_view("window:available-monitors"),
    std::string_view("window:monitor-from-point"),
    std::string_view("window:cursor-position"),
    std::string_view("window:get-all-windows"),
    std::string_view("window:activity-name"),
    std::string_view("window:scene-identifier"),
    std::string_view("window:is-always-on-top"),
    std::string_view("window:is-closable"),
    std::string_view("window:is-decorated"),
    std::string_view("window:is-enabled"),
    std::string_view("window:is-focused"),
    std::string_view("window:is-fullscreen"),
    std::string_view("window:is-maximizable"),
    kWindowIsMaximized,
    std::string_view("window:is-minimizable"),
    std::string_view("window:is-minimized"),
    std::string_view("window:is-resizable"),
    std::string_view("window:is-visible"),
    kWindowInternalToggleMaximize,
    kWindowClose,
    kWindowMinimize,
    kWindowToggleMaximize,
    kWindowStartDragging,
    kWindowHide,
    kOpenerOpenUrl,
    kOpenerRevealItem,
    kProcessExit,
    kProcessRestart,
    kUpdaterCheck,
    kUpdaterDownload,
    kUpdaterInstall,
    kUpdaterDownloadAndInstall,
};

}  // namespace shell::permissions
