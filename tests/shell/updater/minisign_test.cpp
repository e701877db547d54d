/*
 * Checks the minisign parser and verifier against keys and signatures made by the test signer. The
 * parsing tests feed in broken text and expect a refusal, while the verify cases use well-formed
 * text whose contents do not fit together. Each verify case makes a new key, signs the program as
 * its flags say, parses both texts and compares the result with the expected error.
 */
#include "shell/updater/minisign.h"

#include <gtest/gtest.h>

#include "minisign_signer.h"

namespace updater {
namespace {

using updater_test::SignOptions;

// Split in two because a hex escape takes in every hex digit that follows, and the E of ELF is
// one.
const std::string kProgram =
    "\x7f"
    "ELF program bytes\n";

TEST(Minisign, ReadsTheConfiguredKeyForm) {
  const auto key = updater_test::make_key();
  const std::string setting = updater_test::public_key_setting(key);
  const auto parsed = parse_public_key(setting);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed.value().key_id, key.key_id);
  EXPECT_EQ(parsed.value().key, key.public_key);
}

TEST(Minisign, RefusesMalformedKeys) {
  // A line of the right shape, 2 + 8 + 32 = 42 bytes, so the case that uses it can fail only
  // because of its first line.
  const std::string line = updater_test::base64("Ed" + std::string(8, 'k') + std::string(32, 'p'));
  // In order: text that is no base64, a file without its key line, a wrong first line, a key one
  // byte short (2 + 39 = 41), and the right length with the wrong algorithm mark.
  const std::pair<std::string, std::string> cases[] = {
      {"not base64 !", "not valid base64"},
      {updater_test::base64("untrusted comment: x\n"), "not a minisign public key"},
      {updater_test::base64("comment: x\n" + line + "\n"), "not a minisign public key"},
      {updater_test::base64("untrusted comment: x\n" + updater_test::base64("Ed" + std::string(39, 'k')) + "\n"),
       "not a minisign Ed25519"},
      {updater_test::base64("untrusted comment: x\n" + updater_test::base64("XX" + std::string(40, 'k')) + "\n"),
       "not a minisign Ed25519"},
  };
  for (const auto& [text, error] : cases) {
    const auto parsed = parse_public_key(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_NE(parsed.error().find(error), std::string::npos) << parsed.error();
  }
}

TEST(Minisign, RefusesMalformedSignatures) {
  const auto key = updater_test::make_key();
  const std::string good = updater_test::sign(key, kProgram);
  // The last text has all four lines, but AAAA decodes to just 3 bytes, far too few for a
  // signature.
  for (const std::string& text : {std::string("@@@"), updater_test::base64("untrusted comment: x\n"),
                                  updater_test::base64("untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n")}) {
    EXPECT_FALSE(parse_signature(text).ok()) << text;
  }
  // Shows that the refusals above do not come from a parser that refuses everything.
  EXPECT_TRUE(parse_signature(good).ok());
}

struct VerifyCase {
  const char* name;
  bool impostor;    // signed by another key pair with the same key id
  bool foreign_id;  // signed by an unrelated key
  bool tamper_data;
  bool prehashed;
  const char* forged_comment;  // empty: the signed one
  const char* error;           // empty: verifies
};

// googletest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }

class MinisignVerify : public testing::TestWithParam<VerifyCase> {};

TEST_P(MinisignVerify, ChecksKeyIdSignatureAndTrustedComment) {
  const VerifyCase& c = GetParam();
  const auto key = updater_test::make_key();
  SignOptions options;
  options.prehashed = c.prehashed;
  options.forged_comment = c.forged_comment;
  // The verifying key is always `key`. An impostor matches its id but not its key pair; a foreign
  // signer matches neither, which is why the two expect different errors.
  const auto signer = c.impostor ? updater_test::impostor_of(key) : c.foreign_id ? updater_test::make_key() : key;
  const auto signature = parse_signature(updater_test::sign(signer, kProgram, options));
  // Even a forged or foreign signature has to parse, so that the refusal comes from verify.
  ASSERT_TRUE(signature.ok()) << signature.error();
  const auto public_key = parse_public_key(updater_test::public_key_setting(key));
  ASSERT_TRUE(public_key.ok());
  // The extra "!" is added after signing, so the signature belongs to the shorter data.
  const Status status = verify(public_key.value(), signature.value(), c.tamper_data ? kProgram + "!" : kProgram);
  if (std::string(c.error).empty()) {
    EXPECT_TRUE(status.ok()) << status.error();
  } else {
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find(c.error), std::string::npos) << status.error();
  }
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores, and no two may be the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinisignVerify,
    testing::Values(VerifyCase{"plain", false, false, false, false, "", ""},
                    VerifyCase{"prehashed", false, false, false, true, "", ""},
                    VerifyCase{"tampered_data", false, false, true, false, "", "does not verify"},
                    VerifyCase{"tampered_prehashed_data", false, false, true, true, "", "does not verify"},
                    VerifyCase{"foreign_key", false, true, false, false, "", "signed with another key"},
                    VerifyCase{"impostor_with_same_key_id", true, false, false, false, "", "does not verify"},
                    VerifyCase{"forged_trusted_comment", false, false, false, false, "file:other",
                               "trusted comment does not verify"}),
    [](const testing::TestParamInfo<VerifyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace updater
