// zov-cli: analyses one folder and prints a text or JSON report.
#include <string>
#include <string_view>
#include <vector>

#include "analyzer.h"
#include "platform/process/console_output.h"
#include "platform/text/text.h"

namespace {

// The exit code of a run once standard output took `written`: a report that
// cannot be written ends with a message and kExitOutput; one whose reader
// has gone (a closed pipe) ends quietly, as standard tools do.
int after_output(int exit_code, const platform::OutputStatus& written) {
  switch (written.kind) {
    case platform::OutputStatus::Kind::written: return exit_code;
    case platform::OutputStatus::Kind::reader_gone: return zov_cli::kExitOutput;
    case platform::OutputStatus::Kind::failed:
      platform::write_standard_error("写入标准输出失败: " + written.error + "\n");
      return zov_cli::kExitOutput;
  }
  return zov_cli::kExitOutput;
}

// The report is printed while it is written, so that its whole text is never
// held.
int run_and_print(const std::vector<std::string>& arguments) {
  platform::OutputStatus written;
  const auto print = [&written](std::string_view text) {
    written = platform::write_standard_output(text);
    return written.kind == platform::OutputStatus::Kind::written;
  };
  const zov_cli::RunResult result = zov_cli::run(arguments, print);
  if (!result.err.empty()) platform::write_standard_error(result.err);
  if (!result.out.empty()) print(result.out);
  return after_output(result.exit_code, written);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(platform::utf16_to_wtf8(reinterpret_cast<const char16_t*>(argv[i])));
  return run_and_print(arguments);
}
#else
int main(int argc, char** argv) { return run_and_print(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
