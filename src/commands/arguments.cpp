/*
 * Reads a command's arguments by key and converts each to a C++ type. The typed readers go through
 * decode, which finds the value with lookup, runs a converter and records a message when it yields
 * nothing. Readers give nothing once failed() is true, so a caller can read several arguments in a
 * row and check for failure afterwards.
 */
#include "commands/arguments.h"

#include <limits>

namespace commands {
namespace {

// A non-negative JSON integer no larger than `max`.
std::optional<std::uint64_t> unsigned_within(const shell::Json& value, std::uint64_t max) {
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number <= max ? std::optional(number) : std::nullopt;
  }
  const auto number = value.get<std::int64_t>();
  // The sign is tested before the cast: -1 would turn into the largest 64-bit value and pass when
  // `max` is that value.
  if (number < 0 || static_cast<std::uint64_t>(number) > max) return std::nullopt;
  return static_cast<std::uint64_t>(number);
}

template <typename T>
std::optional<T> unsigned_of_width(const shell::Json& value) {
  // Limiting to the maximum of T first keeps the cast below lossless: for 32 bits, 4294967295
  // passes and 4294967296 gives nullopt.
  const auto number = unsigned_within(value, std::numeric_limits<T>::max());
  return number ? std::optional<T>(static_cast<T>(*number)) : std::nullopt;
}

}  // namespace

const shell::Json* Arguments::lookup(const char* key) {
  if (failed()) return nullptr;
  // Arguments that are not an object count as lacking the key. The pointer returned leads into
  // `invocation_.args`, so it holds only while those stay unchanged.
  if (invocation_.args.is_object()) {
    const auto found = invocation_.args.find(key);
    if (found != invocation_.args.end()) return &*found;
  }
  fail(fmt::format("command {} missing required key {}", invocation_.command, key));
  return nullptr;
}

template <typename T, typename Convert>
std::optional<T> Arguments::decode(const char* key, const char* expected, Convert convert) {
  const shell::Json* value = lookup(key);
  if (value == nullptr) return std::nullopt;
  std::optional<T> decoded = convert(*value);
  if (!decoded)
    fail(fmt::format("invalid args `{}` for command `{}`: expected {}", key, invocation_.command, expected));
  return decoded;
}

void Arguments::fail(std::string message) { error_ = std::move(message); }

std::optional<std::string> Arguments::string(const char* key) {
  return decode<std::string>(key, "a string", [](const shell::Json& value) {
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
  });
}

std::optional<bool> Arguments::boolean(const char* key) {
  return decode<bool>(key, "a boolean", [](const shell::Json& value) {
    return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
  });
}

std::optional<std::uint64_t> Arguments::u64(const char* key) {
  return decode<std::uint64_t>(key, "an unsigned 64-bit integer", unsigned_of_width<std::uint64_t>);
}

std::optional<std::uint32_t> Arguments::u32(const char* key) {
  return decode<std::uint32_t>(key, "an unsigned 32-bit integer", unsigned_of_width<std::uint32_t>);
}

// The outer optional is empty on failure, the inner one when the key is absent or null. Null has
// to be caught before u32, which would record it as a wrong type.
std::optional<std::optional<std::uint32_t>> Arguments::optional_u32(const char* key) {
  if (failed()) return std::nullopt;
  const auto& args = invocation_.args;
  const bool absent = !args.is_object() || !args.contains(key) || args.at(key).is_null();
  if (absent) return std::optional<std::uint32_t>();
  const auto number = u32(key);
  if (!number) return std::nullopt;
  return std::optional<std::uint32_t>(*number);
}

std::optional<double> Arguments::number(const char* key) {
  return decode<double>(key, "a number", [](const shell::Json& value) {
    return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
  });
}

// A null value is accepted as it is; a missing key still fails in lookup.
std::optional<shell::Json> Arguments::any(const char* key) {
  return decode<shell::Json>(key, "any JSON value", [](const shell::Json& value) { return std::optional(value); });
}

shell::WindowHandle Arguments::window(const char* name) {
  if (failed()) return nullptr;
  if (!invocation_.window) {
    fail(fmt::format("no calling window for field `{}` on command `{}`", name, invocation_.command));
  }
  return invocation_.window;
}

}  // namespace commands
