/*
 * Builds minisign keys and signatures with libsodium. make_key has to come first because it also
 * initialises the library; the other functions work on the key it returns. A signature file has
 * two signatures: one over the data, and a global one over the first signature plus the trusted
 * comment. The finished text is encoded in base64 once more as a whole.
 */
#include "minisign_signer.h"

#include <sodium.h>

#include <stdexcept>

namespace updater_test {
namespace {

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

template <std::size_t N>
std::string text_of(const std::array<std::uint8_t, N>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// 2 + 8 + 32 = 42 bytes before encoding.
std::string key_pair_line(const SigningKey& key) { return "Ed" + text_of(key.key_id) + text_of(key.public_key); }

std::array<std::uint8_t, 64> ed25519(const SigningKey& key, std::string_view message) {
  std::array<std::uint8_t, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr, bytes_of(message), message.size(), key.secret_key.data());
  return signature;
}

}  // namespace

SigningKey make_key() {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
  SigningKey key;
  randombytes_buf(key.key_id.data(), key.key_id.size());
  crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
  return key;
}

SigningKey impostor_of(const SigningKey& key) {
  SigningKey impostor = make_key();
  impostor.key_id = key.key_id;
  return impostor;
}

std::string base64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes_of(bytes), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

std::string public_key_setting(const SigningKey& key) {
  return base64("untrusted comment: minisign public key test\n" + base64(key_pair_line(key)) + "\n");
}

std::string sign(const SigningKey& key, std::string_view data, const SignOptions& options) {
  std::string signed_data(data);
  // Prehashed mode signs the 64-byte BLAKE2b digest instead of the data, and is marked by "ED" in
  // place of "Ed".
  if (options.prehashed) {
    std::array<std::uint8_t, 64> digest{};
    crypto_generichash(digest.data(), digest.size(), bytes_of(data), data.size(), nullptr, 0);
    signed_data = text_of(digest);
  }
  const std::string signature = text_of(ed25519(key, signed_data));
  // Made from the original comment, even when a forged one is written below.
  const std::string global = text_of(ed25519(key, signature + options.trusted_comment));
  const std::string comment = options.forged_comment.empty() ? options.trusted_comment : options.forged_comment;
  return base64("untrusted comment: signature from test key\n" +
                base64((options.prehashed ? "ED" : "Ed") + text_of(key.key_id) + signature) +
                "\ntrusted comment: " + comment + "\n" + base64(global) + "\n");
}

}  // namespace updater_test
