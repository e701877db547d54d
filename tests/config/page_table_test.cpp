/*
 * Compares the pages embedded in the program with the files they were made from. Each page is
 * decompressed and matched byte for byte with its built file, and the script digests are computed
 * again from the shell's script files. After a page or script changes, the embedded data must be
 * generated anew, or these tests fail.
 */
#include "config/program_config.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "bytes.h"

namespace {

using config_test::Bytes;

// Returns nothing when decoding fails, which includes output beyond the buffer. For an expected
// 100 bytes the buffer holds 101: a page of 101 comes back too long, one of 102 comes back empty,
// and both differ from the built file.
Bytes decompress(std::span<const std::uint8_t> compressed, std::size_t expected_size) {
  Bytes out(expected_size + 1);  // room for one byte more shows a longer page
  std::size_t size = out.size();
  if (BrotliDecoderDecompress(compressed.size(), compressed.data(), &size, out.data()) !=
      BROTLI_DECODER_RESULT_SUCCESS) {
    return {};
  }
  out.resize(size);
  return out;
}

std::string policy_digest(const Bytes& script) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, script.data(), script.size());
  // The length macro counts the terminating zero, so the text can be read as a C string.
  char text[sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(text, sizeof text, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(text) + "'";
}

TEST(ConfigPageTableTest, HoldsTheEightPagesAsBuilt) {
  const shell::PageFiles pages = config::embedded_page_files();
  const std::vector<std::string> paths = {"/index.html", "/main.js",       "/style.css",    "/tokens.css",
                                          "/main.css",   "/tray_menu.css", "/tray_menu.js", "/tray_menu.html"};
  ASSERT_EQ(pages.files.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    EXPECT_EQ(pages.files[i].path, paths[i]);
    const Bytes built = config_test::file_bytes(VT_PAGE_DIST + paths[i]);
    // An empty built file would equal the empty result of a failed decompress, so it is ruled out
    // first.
    EXPECT_FALSE(built.empty());
    EXPECT_LT(pages.files[i].brotli.size(), built.size());
    EXPECT_EQ(decompress(pages.files[i].brotli, built.size()), built);
  }
}

TEST(ConfigPageTableTest, CommonDigestsAreThoseOfTheShellScripts) {
  const shell::PageFiles pages = config::embedded_page_files();
  const std::vector<std::string> scripts = {"page_api.js", "drag_region.js"};
  ASSERT_EQ(pages.common_script_digests.size(), scripts.size());
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    SCOPED_TRACE(scripts[i]);
    // A 32-byte digest is 44 base64 characters; the 8 of "'sha256-" and the closing quote make 53.
    EXPECT_EQ(pages.common_script_digests[i].size(), 53u);
    EXPECT_EQ(pages.common_script_digests[i], policy_digest(config_test::file_bytes(VT_PAGE_SCRIPTS + scripts[i])));
  }
}

TEST(ConfigPageTableTest, HtmlPagesHaveNoDigestsOfTheirOwn) {
  const shell::PageFiles pages = config::embedded_page_files();
  using Digests = std::map<std::string, std::vector<std::string>, std::less<>>;
  // Both pages must have an entry with an empty list; a missing entry fails as well.
  EXPECT_EQ(pages.page_script_digests, (Digests{{"/index.html", {}}, {"/tray_menu.html", {}}}));
}

}  // namespace
