#pragma once
// Report files on disk, with the system's text for what went wrong.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "report/byte_writer.h"

namespace report {

// A file opened for writing, replacing one of the same name. Unbuffered: the
// report's own buffer decides the writes.
class ReportFile final : public ByteWriter {
 public:
  explicit ReportFile(const std::filesystem::path& path);

  // Why the file could not be opened; none when it is open.
  const std::optional<IoError>& open_error() const { return open_error_; }

  std::optional<IoError> write(std::string_view bytes) override;
  // Closing can be the first to report that written bytes were lost.
  std::optional<IoError> close();

 private:
  std::ofstream out_;
  std::optional<IoError> open_error_;
};

// Writes `text` to `path` in one piece, replacing a file of that name.
std::optional<IoError> write_whole_file(const std::filesystem::path& path, std::string_view text);

}  // namespace report
