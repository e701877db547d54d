/*
 * Reads minisign public keys and signatures and verifies data with libsodium. Each input is the
 * base64 of a whole minisign file whose key and signature lines are base64 again, so parsing
 * decodes twice. Parsing checks the form only; verify() then takes both parsed values, compares
 * their key ids and checks two Ed25519 signatures, one over the data or its digest and one that
 * binds the trusted comment to the first.
 */
#include "shell/updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace updater {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::optional<std::string> base64_decode(std::string_view text) {
  // Four characters give three bytes, and the 3 extra cover an incomplete last group. The 56
  // characters of a public key line get 45 bytes, of which 42 are used.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given `end`, libsodium also reports success when it stops at a character outside the alphabet,
  // so the comparison of `end` is what refuses trailing spaces, line feeds or other text.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// Lines of a decoded file; a final line feed ends the last line, "\r\n" counts as one break.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, so the decoded file has to outlive them. "a\r\nb\n" gives "a" and
  // "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// One base64 line holding the two-byte algorithm tag, the key id and `Size` more bytes.
template <std::size_t Size>
struct TaggedBlob {
  std::string tag;
  KeyId key_id{};
  std::array<std::uint8_t, Size> payload{};
};

template <std::size_t Size>
std::optional<TaggedBlob<Size>> decode_tagged(std::string_view line) {
  const auto bytes = base64_decode(line);
  // The exact length, 42 bytes for a key and 74 for a signature, keeps the fixed copies below in
  // range.
  if (!bytes || bytes->size() != 2 + 8 + Size) return std::nullopt;
  TaggedBlob<Size> blob;
  blob.tag = bytes->substr(0, 2);
  std::copy_n(bytes->begin() + 2, 8, blob.key_id.begin());
  std::copy_n(bytes->begin() + 10, Size, blob.payload.begin());
  return blob;
}

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool ed25519_verify(const std::array<std::uint8_t, 64>& signature, std::string_view message,
                    const std::array<std::uint8_t, 32>& key) {
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.data()) == 0;
}

std::string blake2b_512(std::string_view data) {
  // The maximum is 64 bytes, the 512 bits of the digest; it is computed without a key.
  std::string digest(crypto_generichash_BYTES_MAX, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                     reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
  return digest;
}

}  // namespace

Outcome<PublicKey> parse_public_key(std::string_view encoded) {
  const auto file = base64_decode(encoded);
  if (!file) return Failure{"verification key is not valid base64"};
  const auto lines = lines_of(*file);
  // Exactly a comment line and the key line; a further line, even an empty one, is refused.
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
    return Failure{"verification key is not a minisign public key"};
  }
  const auto blob = decode_tagged<32>(lines[1]);
  if (!blob || blob->tag != "Ed") return Failure{"verification key is not a minisign Ed25519 public key"};
  return PublicKey{blob->key_id, blob->payload};
}

Outcome<Signature> parse_signature(std::string_view encoded) {
  const auto file = base64_decode(encoded);
  if (!file) return Failure{"update signature is not valid base64"};
  const auto lines = lines_of(*file);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return Failure{"update signature is not a minisign signature"};
  }
  const auto blob = decode_tagged<64>(lines[1]);
  const auto global = base64_decode(lines[3]);
  // "Ed" marks a signature over the data itself, "ED" one over its BLAKE2b digest. The size test
  // on the last line ensures that the copy below fills global_signature exactly.
  if (!blob || (blob->tag != "Ed" && blob->tag != "ED") || !global || global->size() != 64) {
    return Failure{"update signature is not a minisign Ed25519 signature"};
  }
  Signature signature;
  signature.prehashed = blob->tag == "ED";
  signature.key_id = blob->key_id;
  signature.signature = blob->payload;
  signature.trusted_comment = lines[2].substr(kTrustedPrefix.size());
  std::copy(global->begin(), global->end(), signature.global_signature.begin());
  return signature;
}

Status verify(const PublicKey& key, const Signature& signature, std::string_view data) {
  if (!sodium_ready()) return Failure{"signature check unavailable: libsodium failed to start"};
  // Gives a clear message when the keys differ; the proof lies in the two signature checks that
  // follow.
  if (signature.key_id != key.key_id) return Failure{"update is signed with another key than the verification key"};
  // Kept in a named string because the check below receives only a view of it. It stays empty when
  // the data itself was signed.
  const std::string digest = signature.prehashed ? blake2b_512(data) : std::string();
  if (!ed25519_verify(signature.signature, signature.prehashed ? std::string_view(digest) : data, key.key)) {
    return Failure{"update signature does not verify"};
  }
  // The second signature covers the 64 raw bytes of the first followed by the comment without its
  // prefix, so a comment of 20 characters makes a message of 84 bytes. A comment changed or taken
  // from another signature fails here.
  std::string signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment += signature.trusted_comment;
  if (!ed25519_verify(signature.global_signature, signed_comment, key.key)) {
    return Failure{"update signature's trusted comment does not verify"};
  }
  return Done{};
}

}  // namespace updater
