#pragma once
// Where report bytes go, and the 8192-byte buffer in front of it.

#include <array>
#include <cstddef>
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

}  // namespace report
