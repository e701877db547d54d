// zov-cli: analyses one folder and prints a text or JSON report.
#include <string>
#include <vector>

#include "analyzer.h"
#include "platform/console_output.h"
#include "platform/text.h"

namespace {

int finish(const zov_cli::RunResult& result) {
  if (!result.err.empty()) platform::write_standard_error(result.err);
  if (!result.out.empty()) platform::write_standard_output(result.out);
  return result.exit_code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(platform::utf16_to_wtf8(reinterpret_cast<const char16_t*>(argv[i])));
  return finish(zov_cli::run(arguments));
}
#else
int main(int argc, char** argv) { return finish(zov_cli::run(std::vector<std::string>(argv + 1, argv + argc))); }
#endif
