#include "report/report_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include <fmt/format.h>

namespace report {
namespace {

// The C library's text for the error of the call that just failed.
IoError last_io_error() {
  const int code = errno;
  if (code == 0) return IoError{"unknown I/O error"};
  return IoError{std::generic_category().message(code)};
}

// A hidden name beside `path` that no other writer picks.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::filesystem::path name(".");
  name += path.filename();
  name += fmt::format(".{:016x}.part", random());
  return path.parent_path() / name;
}

}  // namespace

void BufferedWriter::append(std::string_view bytes) {
  while (!bytes.empty() && !error_) {
    const std::size_t count = std::min(bytes.size(), kCapacity - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
    if (used_ == kCapacity) flush();
  }
}

void BufferedWriter::flush() {
  if (error_ || used_ == 0) return;
  error_ = out_.write(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

ReportFile::ReportFile(const std::filesystem::path& path) : path_(path), temporary_(temporary_beside(path)) {
  out_.rdbuf()->pubsetbuf(nullptr, 0);
  errno = 0;
  out_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) open_error_ = last_io_error();
}

ReportFile::~ReportFile() {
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
