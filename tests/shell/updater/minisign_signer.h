#pragma once
// Minisign keys and signatures made in the test, in the encodings the updater reads.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace updater_test {

struct SigningKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
  std::array<std::uint8_t, 64> secret_key{};
};

// A fresh key pair with a random key id.
SigningKey make_key();

// The same key id with another key pair.
SigningKey impostor_of(const SigningKey& key);

std::string base64(std::string_view bytes);

// Base64 of the minisign public-key file.
std::string public_key_setting(const SigningKey& key);

struct SignOptions {
  bool prehashed = false;
  std::string trusted_comment = "timestamp:1765950000\tfile:vorntide";
  // Replaces the trusted comment after signing, so the global signature no longer matches.
  std::string forged_comment;
};

// Base64 of the minisign signature file for `data`.
std::string sign(const SigningKey& key, std::string_view data, const SignOptions& options = {});

}  // namespace updater_test
