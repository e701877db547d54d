#pragma once
// Decoding the parameters of one invocation in order: page arguments by key
// and type, managed states by type. The first parameter that cannot be had
// stops the decoding; later ones are not looked at.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "shell/invocation.h"

namespace commands {

class Arguments {
 public:
  explicit Arguments(const shell::Invocation& invocation) : invocation_(invocation) {}

  std::optional<std::string> string(const char* key);
  std::optional<bool> boolean(const char* key);
  std::optional<std::uint64_t> u64(const char* key);
  std::optional<std::uint32_t> u32(const char* key);
  // Nothing when the key is absent or null; a value must fit 32 bits unsigned.
  std::optional<std::optional<std::uint32_t>> optional_u32(const char* key);
  std::optional<double> number(const char* key);
  std::optional<shell::Json> any(const char* key);

  // The managed state `T`; `name` is the parameter it stands for.
  template <typename T>
  std::shared_ptr<T> state(const char* name) {
    if (failed()) return nullptr;
    auto value = invocation_.app->state<T>();
    if (!value) fail(fmt::format("state not managed for field `{}` on command `{}`", name, invocation_.command));
    return value;
  }

  // The window the call came from.
  shell::WindowHandle window(const char* name);

  bool failed() const { return error_.has_value(); }
  const std::string& error() const { return *error_; }

 private:
  // The value under `key`; none, after noting the error, when it is missing.
  const shell::Json* lookup(const char* key);
  // The value under `key` as `convert` gives it; `convert` answers none for
  // a value of the wrong kind or range, which fails with `expected`.
  template <typename T, typename Convert>
  std::optional<T> decode(const char* key, const char* expected, Convert convert);
  void fail(std::string message);

  const shell::Invocation& invocation_;
  std::optional<std::string> error_;
};

}  // namespace commands
