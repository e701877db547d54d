#pragma once
// The shell's services: what a backend serves its pages, apart from GTK and
// WebKit. The page files (here), the grant checks of page calls
// (page_grant_check.h), the launch handover behind the single instance
// (launch_handover.h) and the page side of the updater (updater_service.h).
//
// Serves the embedded page files: exact path lookup, Brotli decompression on
// every request, the MIME type by extension, and for HTML pages the content
// security policy extended with the script digests and a fresh style nonce.
// Linux builds only (Brotli and libsodium).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app_config.h"

namespace shell::services {

// What the page scheme answers for one request.
struct PageResponse {
  int status = 200;       // 200; 404 for a path that cannot be served; 500 without a random source
  std::string mime_type;  // "text/html", "image/png", ...
  std::string charset;    // "utf-8" for text types, empty for binary ones
  std::string body;       // the response bytes
  std::vector<std::pair<std::string, std::string>> headers;  // e.g. "Content-Security-Policy"

  // mime_type, plus "; charset=..." when there is a charset.
  std::string content_type() const;
};

// The placeholder a page writes where the style nonce goes (nonce="__VORNTIDE_STYLE_NONCE__").
inline constexpr std::string_view kStyleNoncePlaceholder = "__VORNTIDE_STYLE_NONCE__";

class PageServer {
 public:
  // Takes the configured policy and the page table. The table's compressed
  // bytes are not copied: they must outlive the server (the embedded table
  // is static data).
  explicit PageServer(const AppConfig& config);

  // `path_and_query` is the request path, with or without a leading "/",
  // possibly followed by "?query" and/or "#fragment", which are ignored
  // ("/tray_menu.html?v=2" serves "/tray_menu.html"). A path not in the table
  // or an entry that does not decompress gives 404 with a short text body.
  // For HTML the "Content-Security-Policy" header carries the configured
  // policy with the common and the page's own script digests appended to
  // script-src; when the page holds kStyleNoncePlaceholder, every occurrence
  // is replaced by one fresh random nonce (base64) that is also appended to
  // style-src as 'nonce-...'. Safe to call from any thread.
  PageResponse serve(std::string_view path_and_query) const;

 private:
  std::string policy_;
  PageFiles pages_;
};

}  // namespace shell::services
