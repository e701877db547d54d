#pragma once
// Where report bytes go: the 8192-byte buffer in front of a writer, and
// report files on disk, with the system's text for what went wrong. A report
// is written under a temporary name in its folder and takes its own name only
// once complete, so a file under a report's name is always whole.

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace report {

struct IoError {
  std::string text;
};

class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  // Writes all of `bytes`; the error when it cannot.
  virtual std::optional<IoError> write(std::string_view bytes) = 0;
};

// Collects small pieces and hands them on in blocks of `kCapacity` bytes.
// The first failure sticks: nothing is written after it.
class BufferedWriter {
 public:
  static constexpr std::size_t kCapacity = 8192;

  explicit BufferedWriter(ByteWriter& out) : out_(out) {}

  void append(std::string_view bytes);
  void append(char byte) { append(std::string_view(&byte, 1)); }
  // Hands on what the buffer holds.
  void flush();

  const std::optional<IoError>& error() const { return error_; }

 private:
  ByteWriter& out_;
  std::array<char, kCapacity> buffer_;
  std::size_t used_ = 0;
  std::optional<IoError> error_;
};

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
