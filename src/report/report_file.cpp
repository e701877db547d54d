/*
 * Takes report bytes from small appends through a fixed buffer into a file that is opened under a
 * temporary name and renamed on commit. The buffer keeps the first error and drops all later
 * input, while the file returns each error to its caller. Neither the buffer's end of life nor the
 * commit flushes the buffer, so its owner has to flush and check the error before committing.
 */
#include "report/report_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "report/partial_file.h"

namespace report {
namespace {

// The C library's text for the error of the call that just failed.
IoError last_io_error() {
  // The callers clear errno before the stream call, so zero here means that the failing call set
  // no code.
  const int code = errno;
  if (code == 0) return IoError{"unknown I/O error"};
  return IoError{std::generic_category().message(code)};
}

}  // namespace

void BufferedWriter::append(std::string_view bytes) {
  while (!bytes.empty() && !error_) {
    const std::size_t count = std::min(bytes.size(), kCapacity - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
    // Flushing at once leaves room for the next round: with 8190 bytes held, 5 new ones go in as
    // 2, a flush, then 3.
    if (used_ == kCapacity) flush();
  }
}

void BufferedWriter::flush() {
  if (error_ || used_ == 0) return;
  error_ = out_.write(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

ReportFile::ReportFile(const std::filesystem::path& path) : path_(path), temporary_(partial_path_for(path)) {
  // This has to come before the open, as a buffer set later may be ignored.
  out_.rdbuf()->pubsetbuf(nullptr, 0);
  errno = 0;
  out_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) open_error_ = last_io_error();
}

ReportFile::~ReportFile() {
  // After a commit the temporary name is gone, and after a failed open there is nothing to remove.
  if (committed_ || open_error_) return;
  out_.close();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

std::optional<IoError> ReportFile::write(std::string_view bytes) {
  errno = 0;
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) return last_io_error();
  return std::nullopt;
}

std::optional<IoError> ReportFile::commit() {
  errno = 0;
  out_.close();
  if (!out_) return last_io_error();
  std::error_code error;
  std::filesystem::rename(temporary_, path_, error);
  if (error) return IoError{error.message()};
  committed_ = true;
  return std::nullopt;
}

std::optional<IoError> write_whole_file(const std::filesystem::path& path, std::string_view text) {
  ReportFile file(path);
  if (file.open_error()) return file.open_error();
  if (auto error = file.write(text)) return error;
  return file.commit();
}

}  // namespace report
