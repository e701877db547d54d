// Serving the embedded page files: lookup, decompression, MIME types and the
// content security policy with its digests and style nonces.

#include "shell/services/page_server.h"

#include <brotli/encode.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace {

using shell::services::PageResponse;
using shell::services::PageServer;
using ::testing::HasSubstr;
using ::testing::Not;

// script-src and style-src sit in the middle of the policy, so the tests can see that additions go
// inside the right directive and leave its neighbours as they were.
constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:";
constexpr std::string_view kCommonA = "'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='";
constexpr std::string_view kCommonB = "'sha256-BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB='";
constexpr std::string_view kOwn = "'sha256-CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC='";

// The placeholder stands in two style tags, so replacing only the first one would be noticed. The
// index page has none, which makes it the case without a nonce.
const std::string kTrayPage =
    "<!doctype html><style nonce=\"__VORNTIDE_STYLE_NONCE__\">body{}</style>"
    "<style nonce=\"__VORNTIDE_STYLE_NONCE__\">p{}</style><script src=\"tray_menu.js\"></script>";
const std::string kIndexPage = "<!doctype html><script src=\"main.js\"></script>";

// Compresses text the way the page files are stored. `size` goes in as the capacity of the buffer,
// which is the worst case for this length, and comes back as the number of bytes written, so the
// buffer is cut to it at the end.
std::vector<std::uint8_t> brotli(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = out.size();
  const bool done = BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  EXPECT_TRUE(done);
  out.resize(size);
  return out;
}

// Builds an AppConfig with a small set of compressed files. Tests construct the PageServer
// themselves, so a test can still change `config_` before the server sees it.
class PageServerTest : public testing::Test {
 protected:
  PageServerTest() {
    add("/tray_menu.html", brotli(kTrayPage));
    add("/index.html", brotli(kIndexPage));
    add("/main.js", brotli("console.log('main');"));
    add("/tokens.css", brotli(":root{}"));
    // The length is given because the data ends in two zero bytes; without it the string would
    // stop after the first 8 of its 10 bytes.
    add("/icon.png", brotli(std::string("\x89PNG\r\n\x1a\n\0\0", 10)));
    add("/logo.svg", brotli("<svg/>"));
    add("/data.json", brotli("{}"));
    add("/favicon.ico", brotli("ico"));
    add("/notes.txt", brotli("text"));
    // Half of a valid stream starts well but ends too early, while the bytes of garbage.js are no
    // page at all. Both have to end in the same 404.
    std::vector<std::uint8_t> corrupt = brotli(kIndexPage);
    corrupt.resize(corrupt.size() / 2);
    add("/corrupt.html", std::move(corrupt));
    add("/garbage.js", {0xff, 0xff, 0xff, 0xff, 0x00, 0x12});
    config_.content_security_policy = std::string(kPolicy);
    config_.pages.common_script_digests = {std::string(kCommonA), std::string(kCommonB)};
    config_.pages.page_script_digests["/tray_menu.html"] = {std::string(kOwn)};
    // An entry with an empty list: the index page gets the common digests and nothing more.
    config_.pages.page_script_digests["/index.html"] = {};
  }

  // Each path and each byte vector has its own heap allocation, so its address stays the same when
  // `paths_` and `data_` grow. Storing the objects directly in the vectors would move them on
  // growth and break anything in `config_` that refers to them.
  void add(std::string path, std::vector<std::uint8_t> bytes) {
    paths_.push_back(std::make_unique<std::string>(std::move(path)));
    data_.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(bytes)));
    config_.pages.files.push_back({*paths_.back(), *data_.back()});
  }

  // Gives the first header whose name matches exactly. "(none)" stands for a missing header, so it
  // cannot be confused with one that is present but empty.
  static std::string header(const PageResponse& response, std::string_view name) {
    for (const auto& [key, value] : response.headers) {
      if (key == name) return value;
    }
    return "(none)";
  }

  // Takes the text between 'nonce- and the closing quote, or "" if the policy has no nonce. The
  // policy is copied into a local because the match holds iterators into that string.
  static std::string nonce_in_policy(const PageResponse& response) {
    std::smatch match;
    const std::string policy = header(response, "Content-Security-Policy");
    return std::regex_search(policy, match, std::regex("'nonce-([A-Za-z0-9+/=]+)'")) ? match[1].str() : "";
  }

  // Declared before `config_`, so they are destroyed after it and the file entries never outlast
  // the data they were made from.
  std::vector<std::unique_ptr<std::string>> paths_;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> data_;
  shell::AppConfig config_;
};

// The leading slash is optional, and everything from ? or # on is dropped before the lookup.
TEST_F(PageServerTest, ServesTheDecompressedFileByExactPathIgnoringQueryAndFragment) {
  const PageServer server(config_);
  for (const std::string_view request :
       {"/index.html", "index.html", "/index.html?v=2", "/index.html#top", "index.html?v=2#top"}) {
    const PageResponse response = server.serve(request);
    EXPECT_EQ(response.status, 200) << request;
    EXPECT_EQ(response.body, kIndexPage) << request;
  }
  EXPECT_EQ(server.serve("tray_menu.html?v=2").status, 200);
}

// The text types carry a charset and the image types png and ico do not. An extension outside the
// known ones, such as .txt, is served as plain bytes.
TEST_F(PageServerTest, MimeTypeByExtension) {
  const PageServer server(config_);
  const struct {
    std::string_view path;
    std::string_view content_type;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/main.js", "text/javascript; charset=utf-8"},
      {"/tokens.css", "text/css; charset=utf-8"},
      {"/logo.svg", "image/svg+xml; charset=utf-8"},
      {"/data.json", "application/json; charset=utf-8"},
      {"/icon.png", "image/png"},
      {"/favicon.ico", "image/x-icon"},
      {"/notes.txt", "application/octet-stream"},
  };
  for (const auto& page : cases) EXPECT_EQ(server.serve(page.path).content_type(), page.content_type) << page.path;
  EXPECT_EQ(server.serve("/icon.png").body, std::string("\x89PNG\r\n\x1a\n\0\0", 10));
}

// Paths are compared as written: no index page for "/", no case folding, no merging of slashes or
// dots, no percent decoding. Data that cannot be decompressed gives the same answer as a missing
// file, so a page never receives half a body.
TEST_F(PageServerTest, UnknownPathsAndUndecodableDataAreNotFound) {
  const PageServer server(config_);
  for (const std::string_view request : {"/missing.html", "/", "", "/INDEX.HTML", "/index.html/", "//index.html",
                                         "/./index.html", "/%69ndex.html", "/corrupt.html", "/garbage.js"}) {
    const PageResponse response = server.serve(request);
    EXPECT_EQ(response.status, 404) << request;
    EXPECT_EQ(response.content_type(), "text/plain; charset=utf-8") << request;
    EXPECT_EQ(response.body, "not found") << request;
    EXPECT_TRUE(response.headers.empty()) << request;
  }
}

// Digests are appended to script-src with the common ones first and the page's own after them. The
// nonce goes to the end of style-src, and only for the page that has the placeholder.
TEST_F(PageServerTest, HtmlPolicyCarriesTheDigestsInScriptSrc) {
  const PageServer server(config_);
  EXPECT_EQ(header(server.serve("/index.html"), "Content-Security-Policy"),
            "default-src 'self'; script-src 'self' " + std::string(kCommonA) + " " + std::string(kCommonB) +
                "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:");
  const PageResponse tray = server.serve("/tray_menu.html?v=2");
  const std::string nonce = nonce_in_policy(tray);
  // 24 base64 characters hold 16 to 18 bytes. The assertion also stops the test if no nonce was
  // found.
  ASSERT_EQ(nonce.size(), 24u);
  EXPECT_EQ(header(tray, "Content-Security-Policy"), "default-src 'self'; script-src 'self' " + std::string(kCommonA) +
                                                         " " + std::string(kCommonB) + " " + std::string(kOwn) +
                                                         "; style-src 'self' 'unsafe-inline' 'nonce-" + nonce +
                                                         "'; img-src 'self' data: blob:");
}

TEST_F(PageServerTest, NonHtmlFilesCarryNoPolicy) {
  const PageServer server(config_);
  EXPECT_TRUE(server.serve("/main.js").headers.empty());
  EXPECT_TRUE(server.serve("/tokens.css").headers.empty());
}

// A nonce is of use only if it differs from one response to the next, so the same server is asked
// twice for the same page.
TEST_F(PageServerTest, EveryResponseGetsItsOwnNonceInPlaceOfThePlaceholder) {
  const PageServer server(config_);
  const PageResponse first = server.serve("/tray_menu.html");
  const PageResponse second = server.serve("/tray_menu.html");
  const std::string nonce = nonce_in_policy(first);
  EXPECT_NE(nonce, nonce_in_policy(second));
  EXPECT_THAT(first.body, Not(HasSubstr("__VORNTIDE_STYLE_NONCE__")));
  std::string expected = kTrayPage;
  // The placeholder is 24 characters long, which is the count replaced on each pass. The loop ends
  // when none is left, so the expected page has the one nonce in both style tags.
  for (std::size_t at; (at = expected.find("__VORNTIDE_STYLE_NONCE__")) != std::string::npos;) {
    expected.replace(at, 24, nonce);
  }
  EXPECT_EQ(first.body, expected);
}

TEST_F(PageServerTest, PageWithoutPlaceholderGetsNoNonce) {
  const PageServer server(config_);
  EXPECT_EQ(nonce_in_policy(server.serve("/index.html")), "");
}

// With neither script-src nor style-src present, digests and nonce have nowhere to go. Adding a
// new directive would override default-src for that kind of content, so the policy has to come out
// unchanged.
TEST_F(PageServerTest, PolicyWithoutTheDirectivesIsLeftToDefaultSrc) {
  config_.content_security_policy = "default-src 'self'";
  const PageServer server(config_);
  EXPECT_EQ(header(server.serve("/tray_menu.html"), "Content-Security-Policy"), "default-src 'self'");
}

}  // namespace
