/*
 * Runs one blocking GET through libcurl and streams the body to a BodySink. https_get() keeps a
 * Transfer on its stack, and libcurl hands it to on_body() with each piece of the body, where the
 * length is reported, the size limit enforced and the bytes passed on. Afterwards the Transfer's
 * findings are judged before libcurl's result code, so that the message names the real cause.
 */
#include "shell/updater/https_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace updater {
namespace {

// State of one request, shared by https_get() and its write callback. The pointers refer to
// objects of that call and are valid only while it runs.
struct Transfer {
  CURL* curl = nullptr;
  const HttpsOptions* options = nullptr;
  const BodySink* sink = nullptr;
  std::optional<std::uint64_t> content_length;
  bool started = false;
  bool too_large = false;
  std::uint64_t received = 0;
};

// Has an effect only once per transfer: on_body() calls it before the first chunk, and https_get()
// calls it again after success to cover an empty body.
void start(Transfer& transfer) {
  if (transfer.started) return;
  transfer.started = true;
  curl_off_t length = -1;
  // libcurl gives -1 for an unknown length; `content_length` then stays empty and the check for a
  // short body is skipped.
  if (curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
    transfer.content_length = static_cast<std::uint64_t>(length);
  }
  if (transfer.sink->on_start) transfer.sink->on_start(transfer.content_length);
}

// libcurl's write callback. The unnamed parameter is the element size, which libcurl always sets
// to 1, so `size` is the byte count.
std::size_t on_body(char* data, std::size_t, std::size_t size, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  start(transfer);
  const std::uint64_t limit = transfer.options->max_bytes;
  // An announced length over the limit stops the transfer before any chunk reaches the sink;
  // otherwise the running total decides. With a limit of 100 and 90 received, a chunk of 10 passes
  // and one of 11 does not. The default limit of 0 refuses every non-empty body.
  if (transfer.received + size > limit || transfer.content_length.value_or(0) > limit) {
    transfer.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.received += size;
  if (transfer.sink->on_chunk) transfer.sink->on_chunk(std::string_view(data, size));
  return size;
}

bool curl_ready() {
  static std::once_flag once;
  static bool ready = false;
  // libcurl's global setup has to come before its other calls. Concurrent first callers wait here,
  // and a failure is remembered, not retried.
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

std::string describe(CURLcode code, const char* detail) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return "only HTTPS is allowed";
    case CURLE_PARTIAL_FILE: return "truncated: the transfer ended before its announced length";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      // `detail` is libcurl's error buffer, which stays empty when it has nothing specific to say;
      // the general text for the code is used then.
      return std::string("server certificate not trusted: ") + (*detail ? detail : curl_easy_strerror(code));
    default: return *detail ? detail : curl_easy_strerror(code);
  }
}

// False when libcurl refuses a setting that keeps the transfer on verified HTTPS.
bool set_options(CURL* curl, const std::string& url, const HttpsOptions& options, Transfer& transfer, char* errors) {
  // These results are checked because a libcurl that lacks an option or TLS reports an error here,
  // and https_get() then gives up before connecting. The value 2 demands that the certificate
  // matches the host name.
  bool secured = curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
                 curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
                 curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                 curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  if (!options.ca_file.empty()) {
    secured = secured && curl_easy_setopt(curl, CURLOPT_CAINFO, options.ca_file.c_str()) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr) == CURLE_OK;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Without this an HTTP error page would reach the sink as if it were the body.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Keeps libcurl from using signals for its timeouts, which do not suit a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // Limits the whole transfer including the body, not just a pause in it, so large downloads need
  // a longer value.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "vorntide-updater");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  return secured;
}

}  // namespace

Status https_get(const std::string& url, std::string_view what, const HttpsOptions& options, const BodySink& sink) {
  const std::string prefix = std::string(what) + " download failed: ";
  if (!curl_ready()) return Failure{prefix + "libcurl failed to start"};
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Failure{prefix + "libcurl failed to start"};
  Transfer transfer{curl.get(), &options, &sink, {}, false, false, 0};
  char errors[CURL_ERROR_SIZE] = "";
  if (!set_options(curl.get(), url, options, transfer, errors)) {
    return Failure{prefix + "libcurl cannot restrict the transfer to verified HTTPS"};
  }
  const CURLcode code = curl_easy_perform(curl.get());
  // Comes first because the abort in on_body() also leaves a short count and a write error, which
  // would give a misleading message.
  if (transfer.too_large) return Failure{prefix + "larger than " + std::to_string(options.max_bytes) + " bytes"};
  // A connection closed early shows as a receive error or a short body.
  if (transfer.content_length && transfer.received != *transfer.content_length) {
    return Failure{prefix + "truncated: received " + std::to_string(transfer.received) + " of " +
                   std::to_string(*transfer.content_length) + " bytes"};
  }
  if (code != CURLE_OK) return Failure{prefix + describe(code, errors)};
  start(transfer);
  return Done{};
}

// Gathers the body in memory, so options.max_bytes has to be set and bounds its size. Text
// received before a failure is dropped.
Outcome<std::string> https_get_text(const std::string& url, std::string_view what, const HttpsOptions& options) {
  std::string body;
  const BodySink sink{{}, [&body](std::string_view chunk) { body.append(chunk); }};
  const Status status = https_get(url, what, options, sink);
  if (!status.ok()) return Failure{status.error()};
  return body;
}

}  // namespace updater
