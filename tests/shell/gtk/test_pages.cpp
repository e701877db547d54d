/*
 * Compresses each test page with Brotli once per process and hands out page tables whose entries
 * point at those shared bytes.
 */
#include "test_pages.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <brotli/encode.h>

namespace gtk_test {
namespace {

std::vector<std::uint8_t> compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                             reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  // The encoder replaced the capacity in `size` with the number of bytes written.
  out.resize(size);
  return out;
}

}  // namespace

shell::PageFiles test_page_files() {
  static const std::vector<std::vector<std::uint8_t>> compressed = [] {
    std::vector<std::vector<std::uint8_t>> all;
    for (const PageSource& source : page_sources()) all.push_back(compress(source.text));
    return all;
  }();
  shell::PageFiles files;
  for (std::size_t i = 0; i < compressed.size(); ++i) {
    // The span owns nothing; it stays valid because the static vector is not changed after it is
    // built.
    files.files.push_back({page_sources()[i].path, std::span<const std::uint8_t>(compressed[i])});
  }
  return files;
}

}  // namespace gtk_test
