#pragma once
// Report files on disk, with the system's text for what went wrong. A report
// is written under a temporary name in its folder and takes its own name only
// once complete, so a file under a report's name is always whole.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "report/byte_writer.h"

namespace report {

// A report being written to `path`, replacing a file of that name once
// committed. Unbuffered: the report's own buffer decides the writes. The
// temporary file is removed when the report is dropped without a commit.
class ReportFile final : public ByteWriter {
 public:
  explicit ReportFile(const std::filesystem::path& path);
  ~ReportFile() override;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Why the file could not be opened; none when it is open.
  const std::optional<IoError>& open_error() const { return open_error_; }

  std::optional<IoError> write(std::string_view bytes) override;
  // Closes the file (which can be the first to report that written bytes
  // were lost) and gives it the report's name.
  std::optional<IoError> commit();

 private:
  std::filesystem::path path_;
  std::filesystem::path temporary_;
  std::ofstream out_;
  std::optional<IoError> open_error_;
  bool committed_ = false;
};

// Writes `text` as the report `path` in one piece, replacing a file of that name.
std::optional<IoError> write_whole_file(const std::filesystem::path& path, std::string_view text);

}  // namespace report
