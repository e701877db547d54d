#include "report/report_file.h"

#include <cerrno>
#include <system_error>

namespace report {
namespace {

// The C library's text for the error of the call that just failed.
IoError last_io_error() {
  const int code = errno;
  if (code == 0) return IoError{"unknown I/O error"};
  return IoError{std::generic_category().message(code)};
}

}  // namespace

ReportFile::ReportFile(const std::filesystem::path& path) {
  out_.rdbuf()->pubsetbuf(nullptr, 0);
  errno = 0;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) open_error_ = last_io_error();
}

std::optional<IoError> ReportFile::write(std::string_view bytes) {
  errno = 0;
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) return last_io_error();
  return std::nullopt;
}

std::optional<IoError> ReportFile::close() {
  errno = 0;
  out_.close();
  if (!out_) return last_io_error();
  return std::nullopt;
}

std::optional<IoError> write_whole_file(const std::filesystem::path& path, std::string_view text) {
  ReportFile file(path);
  if (file.open_error()) return file.open_error();
  if (auto error = file.write(text)) return error;
  return file.close();
}

}  // namespace report
