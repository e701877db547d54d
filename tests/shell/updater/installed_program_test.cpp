/*
 * Writes the old program afresh before each test; if the feed server is not running, the assertion
 * fails and the test body is skipped.
 */
#include "installed_program_test.h"

#include <fstream>

namespace updater_test {

std::unique_ptr<FeedServer> InstalledProgramTest::server_;

void InstalledProgramTest::SetUp() {
  ASSERT_TRUE(server_->running());
  std::ofstream(installed_, std::ios::binary) << kOldProgram;
}

void InstalledProgramTest::publish(const std::string& version, const std::string& program, const SigningKey& signer) {
  updater_test::publish(*server_, version, program, signer);
}

}  // namespace updater_test
