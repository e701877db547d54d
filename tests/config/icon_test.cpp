// The icon files against each other: icon.ico holds the six PNGs in order, and
// the default window icon is its first image, decoded.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bytes.h"
#include "config/program_config.h"

namespace {

using config_test::Bytes;
using config_test::little_endian;

const std::string kIconFolder = VT_CONFIG_DATA "/icons/";

// PNG stores numbers with the high byte first, unlike the icon directory. Each byte is widened
// before its shift, since 0x80 << 24 would not fit a signed int. The bytes 00 00 00 10 give 16.
std::uint32_t big_endian(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

struct IconImage {
  std::uint32_t side;  // 0 in the directory stands for 256
  std::uint32_t bit_count;
  Bytes data;
};

// Reads the 6-byte header, whose last two bytes are the image count, and then one 16-byte
// directory entry per image. Images come back in directory order, which the tests rely on.
std::vector<IconImage> icon_images(const Bytes& ico) {
  EXPECT_EQ(little_endian(ico, 0, 2), 0u);
  EXPECT_EQ(little_endian(ico, 2, 2), 1u) << "an icon, not a cursor";
  std::vector<IconImage> images;
  for (std::uint32_t index = 0; index < little_endian(ico, 4, 2); ++index) {
    // The entry with index 2 starts at 6 + 32 = 38. Within an entry the bit count is at 6, the
    // data size at 8 and the data's offset from the start of the file at 12.
    const std::size_t entry = 6 + 16 * index;
    const std::uint32_t side = ico.at(entry) == 0 ? 256 : ico.at(entry);
    const std::uint32_t size = little_endian(ico, entry + 8, 4);
    const std::uint32_t offset = little_endian(ico, entry + 12, 4);
    images.push_back(
        {side, little_endian(ico, entry + 6, 2), Bytes(ico.begin() + offset, ico.begin() + offset + size)});
  }
  return images;
}

struct Png {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;
  Bytes compressed;  // the IDAT chunks joined
};

// Walks the chunks after the 8-byte signature. A chunk is a 4-byte length, a 4-byte kind, the data
// and a 4-byte checksum, which is skipped here. Without an IHDR chunk the fields stay 0 and the
// callers' comparisons fail.
Png read_png(const Bytes& file) {
  static const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(kSignature.begin(), kSignature.end(), file.begin()));
  Png png;
  for (std::size_t at = kSignature.size(); at + 8 <= file.size();) {
    const std::uint32_t length = big_endian(file, at);
    const std::string kind(file.begin() + at + 4, file.begin() + at + 8);
    const auto data = file.begin() + at + 8;
    if (kind == "IHDR") {
      png.width = big_endian(file, at + 8);
      png.height = big_endian(file, at + 12);
      png.bit_depth = data[8];
      png.colour_type = data[9];
    } else if (kind == "IDAT") {
      // The IDAT chunks are pieces of a single zlib stream and can be inflated only once joined in
      // file order.
      png.compressed.insert(png.compressed.end(), data, data + length);
    }
    // The length counts the data alone; the other 12 bytes are length, kind and checksum. An IHDR
    // of 13 bytes at 8 puts the next chunk at 33.
    at += 12 + length;
  }
  return png;
}

// PNG's fourth filter: picks the neighbour closest to left + up - up_left. For 10, 20 and 12 the
// estimate is 18, the distances are 8, 2 and 6, and up wins. Ties must go to left, then up, as the
// encoder did, or the pixels come out wrong.
std::uint8_t paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left), to_up = std::abs(estimate - up),
            to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// The RGBA pixels of an 8-bit RGBA PNG without interlacing.
Bytes decode_rgba(const Png& png) {
  const std::size_t stride = png.width * 4;
  // Each row has one filter byte before its pixels, so a 16 by 16 image inflates to 65 * 16 = 1040
  // bytes.
  Bytes filtered((stride + 1) * png.height);
  // Goes in as the room in the buffer and comes back as the bytes written, hence the second check
  // below.
  uLongf size = filtered.size();
  EXPECT_EQ(uncompress(filtered.data(), &size, png.compressed.data(), png.compressed.size()), Z_OK);
  EXPECT_EQ(size, filtered.size());
  Bytes rgba(stride * png.height);
  for (std::size_t row = 0; row < png.height; ++row) {
    const std::uint8_t filter = filtered[row * (stride + 1)];
    for (std::size_t i = 0; i < stride; ++i) {
      const int raw = filtered[row * (stride + 1) + 1 + i];
      // The neighbours are the same channel one pixel back and one row up, with 0 outside the
      // image. They are read from pixels already restored, so rows and bytes must be handled in
      // ascending order.
      const int left = i >= 4 ? rgba[row * stride + i - 4] : 0;
      const int up = row > 0 ? rgba[(row - 1) * stride + i] : 0;
      const int up_left = row > 0 && i >= 4 ? rgba[(row - 1) * stride + i - 4] : 0;
      const int predicted = filter == 1   ? left
                            : filter == 2 ? up
                            : filter == 3 ? (left + up) / 2
                            : filter == 4 ? paeth(left, up, up_left)
                                          : 0;
      EXPECT_LE(filter, 4) << "row " << row;
      // The sum wraps at 256, as the filters require: 250 + 10 gives 4.
      rgba[row * stride + i] = static_cast<std::uint8_t>(raw + predicted);
    }
  }
  return rgba;
}

TEST(ConfigIconTest, IcoHoldsTheSixPngsInOrder) {
  const auto images = icon_images(config_test::file_bytes(kIconFolder + "icon.ico"));
  const std::vector<std::uint32_t> sides = {16, 32, 48, 64, 128, 256};
  ASSERT_EQ(images.size(), sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const std::string name = std::to_string(sides[i]) + "x" + std::to_string(sides[i]) + ".png";
    SCOPED_TRACE(name);
    EXPECT_EQ(images[i].side, sides[i]);
    EXPECT_EQ(images[i].bit_count, 32u);
    EXPECT_EQ(images[i].data, config_test::file_bytes(kIconFolder + name));
    // The directory's side was checked above; this checks that the PNG's own header says the same.
    const Png png = read_png(images[i].data);
    EXPECT_EQ(png.width, sides[i]);
    EXPECT_EQ(png.height, sides[i]);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, 6) << "RGBA";
  }
}

TEST(ConfigIconTest, DefaultWindowIconIsTheFirstImageDecoded) {
  const auto images = icon_images(config_test::file_bytes(kIconFolder + "icon.ico"));
  ASSERT_FALSE(images.empty());
  const Png png = read_png(images.front().data);
  const shell::Image icon = config::default_window_icon();
  EXPECT_EQ(icon.width, png.width);
  EXPECT_EQ(icon.height, png.height);
  ASSERT_EQ(icon.rgba.size(), 1024u);
  EXPECT_EQ(icon.rgba, decode_rgba(png));
}

}  // namespace
