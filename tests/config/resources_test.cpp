// The executable's resources, read back from the compiled resource file:
// icon group, manifest and version block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bytes.h"

namespace {

using config_test::Bytes;
using config_test::little_endian;

// Windows' own numbers for these resource types. A group lists the images of one icon and points
// to each by the number that is its name as an icon resource.
constexpr std::uint32_t kIcon = 3, kGroupIcon = 14, kVersion = 16, kManifest = 24;
constexpr std::uint32_t kEnglishUnitedStates = 0x0409;

// Rounds up to a multiple of 4 by adding 3 and clearing the two low bits: 37 becomes 40, and 40
// stays 40. The mask is made from a size_t so that it covers the full width.
std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// A resource-file entry whose type and name are numbers.
struct Resource {
  std::uint32_t type = 0;
  std::uint32_t name = 0;
  std::uint32_t language = 0;
  Bytes data;
};

// A type or name: 0xFFFF and a number; named entries are not expected here.
std::uint32_t ordinal(const Bytes& file, std::size_t at) {
  EXPECT_EQ(little_endian(file, at, 2), 0xFFFFu) << "a named resource at " << at;
  return little_endian(file, at + 2, 2);
}

// Each entry starts with the data size and the header size, followed by type, name and further
// fields, with the language at 22. These fixed positions hold only while type and name are both
// numbers.
std::vector<Resource> read_resources(const Bytes& file) {
  std::vector<Resource> resources;
  for (std::size_t at = 0; at < file.size();) {
    const std::uint32_t data_size = little_endian(file, at, 4);
    const std::uint32_t header_size = little_endian(file, at + 4, 4);
    Resource resource{ordinal(file, at + 8), ordinal(file, at + 12), little_endian(file, at + 22, 2), {}};
    const auto data = file.begin() + at + header_size;
    resource.data.assign(data, data + data_size);
    if (resource.type != 0) resources.push_back(std::move(resource));  // the file starts with an empty entry
    // Entries start on multiples of 4, while the data size leaves the padding out. A 32-byte
    // header with 5 bytes of data at 0 ends at 37, so the next entry is at 40; without rounding,
    // the rest of the file would be misread.
    at = align4(at + header_size + data_size);
  }
  return resources;
}

// Needs the type as well as the name, since the number 1 is used by an icon, the version block and
// the manifest. Throws when nothing matches, which fails the calling test. The result points into
// the list passed in and is valid as long as that list is.
const Resource& find(const std::vector<Resource>& resources, std::uint32_t type, std::uint32_t name) {
  const auto found = std::find_if(resources.begin(), resources.end(),
                                  [&](const Resource& r) { return r.type == type && r.name == name; });
  if (found == resources.end()) throw std::runtime_error("no resource " + std::to_string(name));
  return *found;
}

// The file is read once and the list is kept, so references that find returns from it stay valid
// throughout the tests.
const std::vector<Resource>& resources() {
  static const std::vector<Resource> all = read_resources(config_test::file_bytes(VT_RESOURCE_FILE));
  return all;
}

// One node of a version block: key, value and children.
struct Block {
  // Counts the block from its first byte through its last child, but not the padding that may
  // follow it.
  std::size_t length = 0;
  std::string key;
  bool text = false;
  Bytes value;
  std::vector<Block> children;
};

// Reads 16-bit units up to the terminating zero and leaves `at` just behind it, where the caller
// goes on. Each unit is cut down to one char, so this suits ASCII text only. Text without a
// terminator ends in the exception from little_endian.
std::string ascii_of_utf16(const Bytes& data, std::size_t& at) {
  std::string text;
  for (std::uint32_t unit; (unit = little_endian(data, at, 2)) != 0; at += 2) text += static_cast<char>(unit);
  at += 2;
  return text;
}

// A block is three 16-bit numbers (length, value length, text flag), the key, the value and then
// its children, which have the same form and are read by recursion. Value and children start on
// multiples of 4.
Block read_block(const Bytes& data, std::size_t at) {
  Block block;
  block.length = little_endian(data, at, 2);
  const std::uint32_t value_length = little_endian(data, at + 2, 2);
  block.text = little_endian(data, at + 4, 2) == 1;
  std::size_t position = at + 6;
  block.key = ascii_of_utf16(data, position);
  // Rounded from the start of the data, which works because blocks themselves start on multiples
  // of 4. In the root the key takes 15 characters and a zero, 32 bytes after the first 6, so its
  // value moves from 38 to 40.
  position = align4(position);
  // The length of a text value counts 16-bit units, that of a binary value counts bytes. "0.9.11"
  // with its zero is 7 units and so 14 bytes.
  const std::size_t value_bytes = block.text ? value_length * 2 : value_length;
  block.value.assign(data.begin() + position, data.begin() + position + value_bytes);
  // Children fill the space left up to the block's length. The root's 52-byte value ends at 92,
  // where its first child begins. A child's length leaves out its padding, so the position is
  // rounded again after each.
  for (position = align4(position + value_bytes); position < at + block.length;) {
    block.children.push_back(read_block(data, position));
    position = align4(position + block.children.back().length);
  }
  return block;
}

std::string text_value(const Block& block) {
  std::size_t at = 0;
  return ascii_of_utf16(block.value, at);
}

// Keeps the children's order, so the comparisons below check the order as well as the names.
std::vector<std::string> keys(const Block& block) {
  std::vector<std::string> keys;
  for (const Block& child : block.children) keys.push_back(child.key);
  return keys;
}

TEST(ConfigResourcesTest, IconsGroupManifestAndVersionInEnglish) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
  for (const Resource& resource : resources()) {
    EXPECT_EQ(resource.language, kEnglishUnitedStates) << resource.type << "/" << resource.name;
    found.emplace_back(resource.type, resource.name);
  }
  // The order of entries in the file does not matter to this test, but an extra or repeated
  // resource still fails the comparison.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{kIcon, 1},
                                                                         {kIcon, 2},
                                                                         {kIcon, 3},
                                                                         {kIcon, 4},
                                                                         {kIcon, 5},
                                                                         {kIcon, 6},
                                                                         {kGroupIcon, 32512},
                                                                         {kVersion, 1},
                                                                         {kManifest, 1}}));
}

TEST(ConfigResourcesTest, IconGroupHoldsTheSixPngsInOrder) {
  const Bytes& group = find(resources(), kGroupIcon, 32512).data;
  const std::vector<std::uint32_t> sides = {16, 32, 48, 64, 128, 256};
  ASSERT_EQ(little_endian(group, 4, 2), sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) {
    SCOPED_TRACE(sides[i]);
    // Entries here are 14 bytes, not the 16 of an .ico file: they end in a 2-byte icon number at
    // 12 instead of a 4-byte file offset. The third entry starts at 6 + 28 = 34.
    const std::size_t entry = 6 + 14 * i;
    EXPECT_EQ(group.at(entry), sides[i] % 256) << "256 is written as 0";
    EXPECT_EQ(little_endian(group, entry + 6, 2), 32u);
    const std::uint32_t id = little_endian(group, entry + 12, 2);
    EXPECT_EQ(id, i + 1);
    const std::string png =
        VT_CONFIG_DATA "/icons/" + std::to_string(sides[i]) + "x" + std::to_string(sides[i]) + ".png";
    // Follows the number from the group to the image itself, so swapped images fail even when the
    // group's entries look right.
    EXPECT_EQ(find(resources(), kIcon, id).data, config_test::file_bytes(png));
  }
}

TEST(ConfigResourcesTest, ManifestIsTheProgramsManifest) {
  EXPECT_EQ(find(resources(), kManifest, 1).data, config_test::file_bytes(VT_CONFIG_DATA "/windows/vorntide.manifest"));
}

TEST(ConfigResourcesTest, VersionBlockFixedPart) {
  const Block root = read_block(find(resources(), kVersion, 1).data, 0);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  ASSERT_EQ(root.value.size(), 52u);
  const std::vector<std::pair<const char*, std::uint32_t>> fields = {{"signature", 0xFEEF04BD},
                                                                     {"structure version", 0x00010000},
                                                                     {"file version high", 0x00000009},
                                                                     {"file version low", 0x000B0000},
                                                                     {"product version high", 0x00000009},
                                                                     {"product version low", 0x000B0000},
                                                                     {"flags mask", 0x3F},
                                                                     {"flags", 0},
                                                                     {"operating system", 0x40004},
                                                                     {"file type (application)", 1},
                                                                     {"subtype", 0},
                                                                     {"date high", 0},
                                                                     {"date low", 0}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(little_endian(root.value, 4 * i, 4), fields[i].second) << fields[i].first;
  }
}

TEST(ConfigResourcesTest, VersionBlockStringsAndTranslation) {
  const Block root = read_block(find(resources(), kVersion, 1).data, 0);
  ASSERT_EQ(keys(root), (std::vector<std::string>{"StringFileInfo", "VarFileInfo"}));
  // The key is a language and a code page in hexadecimal: 0000 and 04b0, which is 1200. It must
  // name the same pair as the translation checked at the end. Stopping on a mismatch also protects
  // the access to the first child below.
  ASSERT_EQ(keys(root.children[0]), std::vector<std::string>{"000004b0"});
  std::vector<std::pair<std::string, std::string>> strings;
  // Goes from the root to the string block, then to its one table, whose children are the name and
  // text pairs.
  for (const Block& entry : root.children[0].children[0].children) strings.emplace_back(entry.key, text_value(entry));
  EXPECT_EQ(strings, (std::vector<std::pair<std::string, std::string>>{{"CompanyName", "Halvren"},
                                                                       {"FileDescription", "Vorntide"},
                                                                       {"FileVersion", "0.9.11"},
                                                                       {"ProductName", "Vorntide"},
                                                                       {"ProductVersion", "0.9.11"}}));
  const Block& translations = root.children[1];
  ASSERT_EQ(keys(translations), std::vector<std::string>{"Translation"});
  // Two little-endian 16-bit numbers, 0x0000 and 0x04B0, held as a binary value and therefore
  // compared as bytes.
  EXPECT_EQ(translations.children[0].value, (Bytes{0x00, 0x00, 0xB0, 0x04})) << "language 0, code page 1200";
}

}  // namespace
