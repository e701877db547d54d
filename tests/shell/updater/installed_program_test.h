#pragma once
// A fixture for tests that install an update over a stand-in program file:
// one feed server for the suite, the old program written before each test,
// and a signing key of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "feed_server.h"
#include "minisign_signer.h"
#include "published_feed.h"
#include "support/temp_tree.h"

namespace updater_test {

inline const std::string kOldProgram = "#!/bin/sh\necho old\n";

class InstalledProgramTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<FeedServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override;

  // Offers `program` as version `version`, signed by `signer`.
  static void publish(const std::string& version, const std::string& program, const SigningKey& signer);

  static std::unique_ptr<FeedServer> server_;
  test_support::TempTree install_dir_;
  std::filesystem::path installed_ = install_dir_.root() / "vorntide";
  SigningKey key_ = make_key();
};

}  // namespace updater_test
