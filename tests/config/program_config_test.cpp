/*
 * Checks the program's configuration and then how the shell applies its page grant. Most tests
 * read the one configuration that app_config() builds on first use, without page files; the last
 * builds its own from made-up page files. The granted operations are compared with a list kept
 * here, that list is looked up in the shell's catalogue, and the grant is finally run through
 * page_may and link_in_scope. Granting or withdrawing an operation for both windows therefore
 * means editing kGrantedOperations too.
 */
#include "config/program_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/services/page_grant_check.h"

namespace {

using shell::AppConfig;

// Built once and kept to the end of the program, so references such as the policy or the grant
// taken from it stay valid in each test.
const AppConfig& app_config() {
  static const AppConfig config = config::build_app_config({});
  return config;
}

// Cuts the text at each separator and keeps empty pieces, so the number of pieces is the number of
// separators plus one. For "x//y" and "/" the pieces are "x", "" and "y". An empty separator would
// match at the same place forever, so callers must pass a real one.
std::vector<std::string> split(const std::string& text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t at; (at = text.find(separator, begin)) != std::string::npos; begin = at + separator.size()) {
    parts.push_back(text.substr(begin, at - begin));
  }
  parts.push_back(text.substr(begin));
  return parts;
}

TEST(AppConfigTest, NamesVersionAndIdentifier) {
  const AppConfig& config = app_config();
  EXPECT_EQ(config.product_name, "Vorntide");
  EXPECT_EQ(config.main_binary_name, "vorntide");
  EXPECT_EQ(config.identifier, "com.vorntide.app");
  EXPECT_TRUE(config.global_api);
  EXPECT_EQ(config.build.frontend_dist, "../dist");
  EXPECT_EQ(config.build.installer_icons, std::vector<std::string>{"icons/icon.ico"});
}

TEST(AppConfigTest, EveryVersionReads0911) {
  const AppConfig& config = app_config();
  EXPECT_EQ(config.version, "0.9.11");
  EXPECT_EQ(config.package.name, "Vorntide");
  // Numbers here and text above: a new release changes both, and the version resource checked in
  // resources_test.cpp as well.
  EXPECT_EQ(config.package.version, (shell::SemanticVersion{0, 9, 11}));
  EXPECT_EQ(config.package.package_name, "zov-app");
}

TEST(AppConfigTest, PackageVersionThatIsNoReleaseVersionThrows) {
  // One text for each way to miss the form: empty, two parts, four parts, a lone letter, a letter
  // as the last part, a suffix, and a leading zero. The text is printed on failure to tell which
  // one was accepted.
  for (const char* text : {"", "0.9", "0.9.11.0", "v", "0.9.x", "0.9.11-rc.1", "00.9.11"}) {
    EXPECT_THROW(config::read_package_version(text), std::invalid_argument) << text;
  }
  // Parts of one, two and three digits show that a part runs to the next dot and is not limited to
  // one digit.
  EXPECT_EQ(config::read_package_version("1.20.300"), (shell::SemanticVersion{1, 20, 300}));
}

TEST(AppConfigTest, OneFramelessCentredMainWindow) {
  const AppConfig& config = app_config();
  // Must stop the test if it fails, since the reference taken next needs a first window.
  ASSERT_EQ(config.windows.size(), 1u);
  const shell::WindowConfig& window = config.windows.front();
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(window.title, "Vorntide");
  EXPECT_EQ(window.inner_size, (shell::LogicalSize{1100, 750}));
  EXPECT_EQ(window.min_inner_size, (shell::LogicalSize{720, 500}));
  EXPECT_TRUE(window.center);
  EXPECT_FALSE(window.decorations);
  EXPECT_TRUE(window.visible);
  EXPECT_TRUE(window.focused);
  EXPECT_TRUE(window.resizable);
  EXPECT_TRUE(window.maximizable);
  EXPECT_TRUE(window.minimizable);
  EXPECT_TRUE(window.closable);
  EXPECT_FALSE(window.transparent);
  // The page's --bg in its light and dark theme.
  EXPECT_EQ(window.background, (shell::PageBackground{.light = {0xf6, 0xf6, 0xf8}, .dark = {0x19, 0x1b, 0x21}}));
  EXPECT_TRUE(window.shadow);
  EXPECT_FALSE(window.always_on_top);
  EXPECT_FALSE(window.skip_taskbar);
}

TEST(AppConfigTest, ContentSecurityPolicyHasEightDirectives) {
  const std::string& policy = app_config().content_security_policy;
  // The neighbouring literals form one string, so the order of the directives and the single space
  // after each semicolon matter.
  EXPECT_EQ(policy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
            "connect-src 'self' ipc: http://ipc.localhost; font-src 'self' data:; object-src 'none'; "
            "base-uri 'self'");
  EXPECT_EQ(split(policy, "; ").size(), 8u);
}

TEST(AppConfigTest, UpdaterHasOneHttpsFeedAndAKeyOfTheMinisignForm) {
  const shell::UpdaterSettings& updater = app_config().updater;
  ASSERT_EQ(updater.endpoints.size(), 1u);
  EXPECT_TRUE(updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(updater.endpoints[0].ends_with("/updates/vorntide/latest.json"));
  // The two slashes after the scheme leave an empty piece between them: scheme, empty, host, and
  // three parts of the path. A further folder or a trailing slash would give seven.
  EXPECT_EQ(split(updater.endpoints[0], "/").size(), 6u) << "scheme, host and the feed path only";
  EXPECT_EQ(updater.pubkey.size(), 152u);
}

// Every operation the pages may call from both windows, by service, written
// out here so that a grant that widens with the shell's catalogue fails.
const std::vector<std::string> kGrantedOperations = {
    "app:version",
    "app:name",
    "app:shell-version",
    "app:identifier",
    "app:bundle-type",
    "app:register-listener",
    "app:remove-listener",
    "app:supports-multiple-windows",
    "event:emit",
    "event:emit-to",
    "event:listen",
    "event:unlisten",
    "image:new",
    "image:from-bytes",
    "image:from-path",
    "image:rgba",
    "image:size",
    "menu:new",
    "menu:create-default",
    "menu:append",
    "menu:prepend",
    "menu:insert",
    "menu:remove",
    "menu:remove-at",
    "menu:get",
    "menu:items",
    "menu:text",
    "menu:set-text",
    "menu:is-enabled",
    "menu:set-enabled",
    "menu:is-checked",
    "menu:set-checked",
    "menu:set-icon",
    "menu:set-accelerator",
    "menu:popup",
    "menu:set-as-app-menu",
    "menu:set-as-window-menu",
    "menu:set-as-help-menu-for-nsapp",
    "menu:set-as-windows-menu-for-nsapp",
    "path:resolve-directory",
    "path:resolve",
    "path:normalize",
    "path:join",
    "path:dirname",
    "path:extname",
    "path:basename",
    "path:is-absolute",
    "resources:close",
    "tray:new",
    "tray:get-by-id",
    "tray:remove-by-id",
    "tray:set-icon",
    "tray:set-menu",
    "tray:set-tooltip",
    "tray:set-title",
    "tray:set-visible",
    "tray:set-temp-dir-path",
    "tray:set-icon-as-template",
    "tray:set-show-menu-on-left-click",
    "webview:get-all-webviews",
    "webview:webview-position",
    "webview:webview-size",
    "webview:internal-toggle-devtools",
    "window:title",
    "window:theme",
    "window:scale-factor",
    "window:inner-position",
    "window:outer-position",
    "window:inner-size",
    "window:outer-size",
    "window:current-monitor",
    "window:primary-monitor",
    "window:available-monitors",
    "window:monitor-from-point",
    "window:cursor-position",
    "window:get-all-windows",
    "window:activity-name",
    "window:scene-identifier",
    "window:is-always-on-top",
    "window:is-closable",
    "window:is-decorated",
    "window:is-enabled",
    "window:is-focused",
    "window:is-fullscreen",
    "window:is-maximizable",
    "window:is-maximized",
    "window:is-minimizable",
    "window:is-minimized",
    "window:is-resizable",
    "window:is-visible",
    "window:internal-toggle-maximize",
    "window:close",
    "window:minimize",
    "window:toggle-maximize",
    "window:start-dragging",
    "opener:open-url",
    "opener:reveal-item-in-dir",
    "process:exit",
    "process:restart",
    "updater:check",
    "updater:download",
    "updater:install",
    "updater:download-and-install",
};

// Takes its list by value and sorts that copy, so the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

TEST(AppConfigTest, GrantAllowsExactlyTheListedOperations) {
  const shell::PageGrant& grant = app_config().grant;
  // Sorting both sides makes the order irrelevant but keeps duplicates, so an operation that is
  // missing, added or granted twice fails.
  EXPECT_EQ(sorted(grant.operations), sorted(kGrantedOperations));
  EXPECT_EQ(grant.windows, (std::vector<std::string>{"main", "tray-menu"}));
  // The whole map is compared, so an extra operation for the tray menu or an entry for another
  // window fails too. decltype names the map's type without repeating it here.
  EXPECT_EQ(grant.window_operations, (decltype(grant.window_operations){{"tray-menu", {"window:hide"}}}));
  EXPECT_EQ(grant.link_scope, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

TEST(AppConfigTest, CatalogueDefinesEveryGrantedOperationOnce) {
  const std::vector<std::string>& catalogue = app_config().permission_catalogue;
  std::vector<std::string> defined = kGrantedOperations;
  // Hiding is granted to the tray menu alone and so is absent from the common list, but the
  // catalogue must define it as well.
  defined.emplace_back("window:hide");
  for (const std::string& operation : defined) {
    // A count of 0 means the grant names an operation the catalogue lacks, and 2 means the
    // catalogue repeats it.
    EXPECT_EQ(std::count(catalogue.begin(), catalogue.end(), operation), 1) << operation;
  }
}

// The configured grant as the shell's checker applies it to page calls.
TEST(AppConfigTest, CheckerRefusesWhatTheGrantDoesNotList) {
  const shell::PageGrant& grant = app_config().grant;
  // The rows pair a label with an operation. Hiding is allowed for one window and refused for the
  // other, operations from the common list work in both, and those in neither list are refused.
  // The last row asks for a granted operation from a window the grant does not name, so the label
  // alone must be enough to refuse it.
  const struct {
    std::string_view label;
    std::string_view operation;
    bool allowed;
  } calls[] = {
      {"tray-menu", "window:hide", true},
      {"main", "window:hide", false},
      {"main", "window:minimize", true},
      {"tray-menu", "window:minimize", true},
      {"tray-menu", "updater:download-and-install", true},
      {"main", "window:set-size", false},
      {"main", "window:show", false},
      {"main", "window:set-always-on-top", false},
      {"main", "webview:create-webview", false},
      {"tray-menu", "fs:read-file", false},
      {"main", "shell:execute", false},
      {"settings", "window:minimize", false},
  };
  for (const auto& call : calls) {
    // The third argument is true in each call of this test, so the outcome depends on the label
    // and the operation.
    EXPECT_EQ(shell::services::page_may(grant, call.label, true, call.operation), call.allowed)
        << call.label << " " << call.operation;
  }
  // Comparing lists does not show that the checker honours them, so each listed operation is also
  // asked for from both windows.
  for (const std::string& operation : kGrantedOperations) {
    EXPECT_TRUE(shell::services::page_may(grant, "main", true, operation)) << operation;
    EXPECT_TRUE(shell::services::page_may(grant, "tray-menu", true, operation)) << operation;
  }
  EXPECT_TRUE(shell::services::link_in_scope(grant, "https://vorntide.example/terms"));
  EXPECT_FALSE(shell::services::link_in_scope(grant, "file:///etc/passwd"));
}

TEST(AppConfigTest, DefaultWindowIconIs16By16Rgba) {
  const auto& icon = app_config().default_window_icon;
  // Reading through an empty optional is undefined, so the test ends here if there is no icon.
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 16u);
  EXPECT_EQ(icon->height, 16u);
  EXPECT_EQ(icon->rgba.size(), 1024u);
}

TEST(AppConfigTest, TakesOverTheCallersPageFiles) {
  // Static because the page entry keeps a view of these bytes and the address is compared below.
  static constexpr std::uint8_t kBytes[] = {1, 2, 3};
  shell::PageFiles pages;
  pages.files = {{"/index.html", kBytes}};
  pages.common_script_digests = {"'sha256-a'"};
  // Adds a page with an empty digest list. The map comparison at the end would notice if such an
  // entry were dropped.
  pages.page_script_digests["/index.html"] = {};
  const AppConfig config = config::build_app_config(pages);
  ASSERT_EQ(config.pages.files.size(), 1u);
  EXPECT_EQ(config.pages.files[0].path, "/index.html");
  // The same address shows that the bytes were not copied, so whoever passes page files must keep
  // their data alive as long as the configuration.
  EXPECT_EQ(config.pages.files[0].brotli.data(), kBytes);
  EXPECT_EQ(config.pages.common_script_digests, pages.common_script_digests);
  EXPECT_EQ(config.pages.page_script_digests, pages.page_script_digests);
}

}  // namespace
