// zov-cli: analyses one folder and prints a text or JSON report.
#include <string>
#include <vector>

#include "analyzer.h"
#include "platform/process/console_output.h"
#include "platform/text/text.h"

namespace {

// A report that cannot be written ends with a message and kExitOutput; one
// whose reader has gone (a closed pipe) ends quietly, as standard tools do.
int finish(const zov_cli::RunResult& result) {
  if (!result.err.empty()) platform::write_standard_error(result.err);
  if (result.out.empty()) return result.exit_code;
  const platform::OutputStatus written = platform::write_standard_output(result.out);
  switch (written.kind) {
    case platform::OutputStatus::Kind::written: return result.exit_code;
    case platform::OutputStatus::Kind::reader_gone: return zov_cli::kExitOutput;
    case platform::OutputStatus::Kind::failed:
      platform::write_standard_error("写入标准输出失败: " + written.error + "\n");
      return zov_cli::kExitOutput;
  }
  return zov_cli::kExitOutput;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(platform::utf16_to_wtf8(reinterpret_cast<const char16_t*>(argv[i])));
  return finish(zov_cli::run(arguments));
}
#else
int main(int argc, char** argv) { return finish(zov_cli::run(std::vector<std::string>(argv + 1, argv + argc))); }
#endif
