#pragma once
// One HTTPS GET with libcurl: https only (redirects included), certificates
// checked, the body handed over chunk by chunk.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/updater/updater.h"

namespace updater {

struct HttpsOptions {
  std::string ca_file;  // the only trusted certificates (PEM); empty: the system's
  std::chrono::seconds timeout{120};
  std::uint64_t max_bytes = 0;  // a larger body is refused
};

struct BodySink {
  // Once, before the first chunk (or at the end of an empty body); the length when announced.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::string_view chunk)> on_chunk;
};

// Fails on any transfer error, an HTTP status of 400 or more, a body over the
// limit, or a body shorter than its announced length. `what` names the
// resource in messages.
Status https_get(const std::string& url, std::string_view what, const HttpsOptions& options, const BodySink& sink);

// The whole body as text.
Outcome<std::string> https_get_text(const std::string& url, std::string_view what, const HttpsOptions& options);

}  // namespace updater
