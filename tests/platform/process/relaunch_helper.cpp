// Run by the relaunch test: the first run starts itself again through
// relaunch_self; the started run writes its arguments, one a line, to the
// file named by VT_RELAUNCH_RECORD.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/process/relaunch.h"

int main(int argc, char** argv) {
  const char* record = std::getenv("VT_RELAUNCH_RECORD");
  if (record == nullptr) return 2;
  if (std::getenv("VT_RELAUNCHED") == nullptr) {
    ::setenv("VT_RELAUNCHED", "1", 1);
    const auto error = platform::relaunch_self();
    if (error) std::fprintf(stderr, "%s\n", error->c_str());
    return error ? 1 : 0;
  }
  const std::string partial = std::string(record) + ".partial";
  {
    std::ofstream out(partial);
    for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  }
  std::filesystem::rename(partial, record);
  return 0;
}
