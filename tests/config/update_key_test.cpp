#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/program_config.h"
#include "shell/updater/minisign.h"

namespace {

// Empty when `text` is not base64 throughout.
std::string base64_decode(std::string_view text) {
  std::vector<unsigned char> bytes(text.size());
  std::size_t length = 0;
  const bool decoded = sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                                         nullptr, sodium_base64_VARIANT_ORIGINAL) == 0;
  return decoded ? std::string(bytes.begin(), bytes.begin() + length) : std::string();
}

// The key id as minisign prints it: the eight bytes read as a little-endian number, in upper-case hex.
std::string printed_key_id(std::string_view key_id) {
  std::string hex;
  for (auto byte = key_id.rbegin(); byte != key_id.rend(); ++byte) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(*byte));
    hex += digits;
  }
  return hex;
}

// The key as the updater service reads it from the configuration.
std::string configured_key() { return config::build_app_config({}).updater.pubkey; }

TEST(ConfigUpdateKeyTest, EncodesAMinisignPublicKeyFileOfTwoLines) {
  const std::string key = configured_key();
  ASSERT_EQ(key.size(), 152u);
  const std::string file = base64_decode(key);
  ASSERT_EQ(file.size(), 114u);
  ASSERT_EQ(file[56], '\n');
  ASSERT_EQ(file.back(), '\n');
  const std::string comment = file.substr(0, 56);
  const std::string key_line = file.substr(57, 56);

  EXPECT_TRUE(comment.starts_with("untrusted comment: ")) << comment;
  const std::string blob = base64_decode(key_line);
  ASSERT_EQ(blob.size(), 42u);
  EXPECT_EQ(blob.substr(0, 2), "Ed");
  EXPECT_EQ(comment.substr(40), printed_key_id(blob.substr(2, 8)));
}

TEST(ConfigUpdateKeyTest, TheUpdaterReadsIt) {
  const auto key = updater::parse_public_key(configured_key());
  EXPECT_TRUE(key.ok()) << key.error();
}

}  // namespace
