#pragma once
// Minisign public keys and signatures (Ed25519), checked with libsodium.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/updater/updater.h"

namespace updater {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // "ED": the signature covers the BLAKE2b-512 digest of the file
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // over `signature` followed by `trusted_comment`
};

// `encoded`: the standard base64 encoding of a minisign public-key file.
Outcome<PublicKey> parse_public_key(std::string_view encoded);

// `encoded`: the standard base64 encoding of a minisign signature file.
Outcome<Signature> parse_signature(std::string_view encoded);

// Checks the key id, the signature of `data` and the global signature.
Status verify(const PublicKey& key, const Signature& signature, std::string_view data);

}  // namespace updater
