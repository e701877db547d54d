#pragma once
// The application configuration: everything the program hands to the shell
// when it starts. Built once, then only read.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/image.h"
#include "shell/window.h"

namespace shell {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // update feed URLs
  std::string pubkey;                  // base64 of a minisign public-key file
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  bool operator==(const SemanticVersion&) const = default;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string package_name;
};

// One embedded page file: its path with a leading "/" and its Brotli-compressed bytes.
struct PageFile {
  std::string_view path;
  std::span<const std::uint8_t> brotli;
};

struct PageFiles {
  std::vector<PageFile> files;
  // Script digests ("'sha256-...'") added to script-src of every HTML page.
  std::vector<std::string> common_script_digests;
  // Digests of one HTML page, by path.
  std::map<std::string, std::vector<std::string>, std::less<>> page_script_digests;
};

// Which shell operations ("service:operation", see permissions.h) pages loaded
// from the page files may call, and from which windows.
struct PageGrant {
  std::vector<std::string> windows;     // exact window labels
  std::vector<std::string> operations;  // allowed to every granted window
  // Operations allowed to one window only, by label.
  std::map<std::string, std::vector<std::string>, std::less<>> window_operations;
  std::vector<std::string> link_scope;  // URL patterns the link opener opens ("https://*")
};

struct BuildSettings {
  std::string frontend_dist;
  std::vector<std::string> installer_icons;
};

struct AppConfig {
  std::string product_name;
  std::string main_binary_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::string content_security_policy;
  bool global_api = true;
  UpdaterSettings updater;
  BuildSettings build;
  PackageInfo package;
  std::vector<std::string> permission_catalogue;
  PageGrant grant;
  std::optional<Image> default_window_icon;
  PageFiles pages;
};

}  // namespace shell
