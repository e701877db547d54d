/*
 * Checks the settings that build_app_config assembles, from names and version to window, content
 * policy, updater, page grant and icon, against values written out here. The tests share one
 * configuration, built on first use by app_config() without page files, so they can run in any
 * order; the last test builds its own to see page files passed through. The grant tests compare
 * with the shell's catalogue instead of a fixed list, so an operation added to the catalogue has
 * to be granted too or they fail.
 */
#include "config/app_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/package_info.h"
#include "shell/permissions.h"

namespace {

using shell::AppConfig;

// The static is built on the first call and lives until the program ends, so tests may keep
// references into it. It is const because one test's change would reach the others.
const AppConfig& app_config() {
  static const AppConfig config = config::build_app_config({});
  return config;
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Gives one piece more than there are separators, so empty text yields one empty piece and a
// trailing separator adds an empty one. With "a; b" and "; " the match is at 1, "a" is stored, the
// search goes on at 3 and "b" is the rest. The separator must not be empty, since the search would
// then never advance.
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
  // The version is held here as three numbers, apart from the string above, and both must agree.
  // The outer parentheses keep the macro from taking the commas in the braces as argument
  // separators.
  EXPECT_EQ(config.package.version, (shell::SemanticVersion{0, 9, 11}));
  EXPECT_EQ(config.package.package_name, "zov-app");
}

TEST(AppConfigTest, PackageVersionThatIsNoReleaseVersionThrows) {
  // Each text breaks the three-number form in its own way: nothing at all, too few or too many
  // parts, no digits, a letter for a number, a pre-release suffix, a leading zero.
  for (const char* text : {"", "0.9", "0.9.11.0", "v", "0.9.x", "0.9.11-rc.1", "00.9.11"}) {
    EXPECT_THROW(config::read_package_version(text), std::invalid_argument) << text;
  }
  EXPECT_EQ(config::read_package_version("1.20.300"), (shell::SemanticVersion{1, 20, 300}));
}

TEST(AppConfigTest, OneFramelessCentredMainWindow) {
  const AppConfig& config = app_config();
  // Stops the test on a wrong count, because front() on an empty list is undefined.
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
  EXPECT_TRUE(window.shadow);
  EXPECT_FALSE(window.always_on_top);
  EXPECT_FALSE(window.skip_taskbar);
}

TEST(AppConfigTest, ContentSecurityPolicyHasEightDirectives) {
  const std::string& policy = app_config().content_security_policy;
  EXPECT_EQ(policy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
            "connect-src 'self' ipc: http://ipc.localhost; font-src 'self' data:; object-src 'none'; "
            "base-uri 'self'");
  // Seven separators give eight pieces. A "; " at the end of the policy would count as a ninth,
  // empty one.
  EXPECT_EQ(split(policy, "; ").size(), 8u);
}

TEST(AppConfigTest, UpdaterHasOneHttpsFeedAndAKeyOfTheMinisignForm) {
  const shell::UpdaterSettings& updater = app_config().updater;
  ASSERT_EQ(updater.endpoints.size(), 1u);
  EXPECT_TRUE(updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(updater.endpoints[0].ends_with("/updates/vorntide/latest.json"));
  EXPECT_EQ(split(updater.endpoints[0], "/").size(), 6u) << "scheme, host and the feed path only";
  EXPECT_EQ(updater.pubkey.size(), 152u);
}

TEST(AppConfigTest, CarriesTheShellCatalogue) {
  const auto& catalogue = shell::permissions::kCatalogue;
  // With both end iterators given, std::equal also compares the lengths, so a missing, extra or
  // moved entry fails.
  EXPECT_TRUE(std::equal(catalogue.begin(), catalogue.end(), app_config().permission_catalogue.begin(),
                         app_config().permission_catalogue.end()));
}

TEST(AppConfigTest, GrantCoversMainAndTrayMenuWithHideForTrayMenuOnly) {
  const shell::PageGrant& grant = app_config().grant;
  EXPECT_EQ(grant.windows, (std::vector<std::string>{"main", "tray-menu"}));
  // The common list applies to both windows, so hiding must stay out of it and come from the tray
  // menu's own entry below.
  EXPECT_FALSE(contains(grant.operations, shell::permissions::kWindowHide));
  ASSERT_EQ(grant.window_operations.size(), 1u);
  EXPECT_EQ(grant.window_operations.at("tray-menu"), std::vector<std::string>{"window:hide"});
  EXPECT_EQ(grant.link_scope, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

TEST(AppConfigTest, GrantAllowsEveryOtherCatalogueOperation) {
  const shell::PageGrant& grant = app_config().grant;
  for (const std::string_view operation : shell::permissions::kCatalogue) {
    EXPECT_EQ(contains(grant.operations, operation), operation != shell::permissions::kWindowHide) << operation;
  }
  // The loop cannot see an operation from outside the catalogue or one listed twice; either would
  // make this count too large.
  EXPECT_EQ(grant.operations.size(), shell::permissions::kCatalogue.size() - 1);
}

TEST(AppConfigTest, DefaultWindowIconIs16By16Rgba) {
  const auto& icon = app_config().default_window_icon;
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 16u);
  EXPECT_EQ(icon->height, 16u);
  // 16 by 16 pixels of 4 bytes each are 1024 bytes.
  EXPECT_EQ(icon->rgba.size(), 1024u);
}

TEST(AppConfigTest, TakesOverTheCallersPageFiles) {
  static constexpr std::uint8_t kBytes[] = {1, 2, 3};
  shell::PageFiles pages;
  pages.files = {{"/index.html", kBytes}};
  pages.common_script_digests = {"'sha256-a'"};
  pages.page_script_digests["/index.html"] = {};
  const AppConfig config = config::build_app_config(pages);
  ASSERT_EQ(config.pages.files.size(), 1u);
  EXPECT_EQ(config.pages.files[0].path, "/index.html");
  // Compares addresses, not contents: the configuration refers to the caller's bytes, which must
  // therefore outlive it. That is why kBytes is static.
  EXPECT_EQ(config.pages.files[0].brotli.data(), kBytes);
  EXPECT_EQ(config.pages.common_script_digests, pages.common_script_digests);
  EXPECT_EQ(config.pages.page_script_digests, pages.page_script_digests);
}

}  // namespace
