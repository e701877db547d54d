#pragma once
// zov-cli, the console program: analyses one folder with the cleanup rules
// and prints a text or JSON report. This header: one run of it, from its
// arguments to its exit code.

#include <string>
#include <vector>

#include "text_sink.h"

namespace zov_cli {

struct RunResult {
  int exit_code = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
// Standard output could not take the report.
inline constexpr int kExitOutput = 1;

// `arguments` without the program name, as native bytes. The report goes to
// `report_out` as it is written; usage texts and messages come back in the
// result.
RunResult run(const std::vector<std::string>& arguments, const TextSink& report_out);
// The same with the report in the result's `out`.
RunResult run(const std::vector<std::string>& arguments);

}  // namespace zov_cli
