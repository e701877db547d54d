/*
 * Turns a request path into a complete response from the compressed page table. serve() normalises
 * the path, finds the entry with exactly that path, decompresses it and picks the MIME type. HTML
 * also gets a policy header: the configured policy is split into directives, extended with script
 * digests and, where the page uses it, a nonce, then joined again. Each request works on its own
 * copies and changes no member.
 */
#include "shell/services/page_server.h"

#include <brotli/decode.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <optional>

namespace shell::services {
namespace {

constexpr std::size_t kNonceBytes = 16;

struct MimeType {
  std::string_view extension;
  std::string_view type;
  bool text;
};

constexpr std::array kMimeTypes = {
    MimeType{".html", "text/html", true},    MimeType{".js", "text/javascript", true},
    MimeType{".css", "text/css", true},      MimeType{".json", "application/json", true},
    MimeType{".svg", "image/svg+xml", true}, MimeType{".png", "image/png", false},
    MimeType{".ico", "image/x-icon", false},
};

// Compares with case respected and falls back to a binary type without charset. The table order
// does not matter, since no extension listed is the end of another (".json" does not end in
// ".js").
MimeType mime_type_of(std::string_view path) {
  for (const MimeType& mime : kMimeTypes) {
    if (path.ends_with(mime.extension)) return mime;
  }
  return {"", "application/octet-stream", false};
}

// The path without query and fragment, with a leading "/".
std::string request_path(std::string_view path_and_query) {
  std::string path(path_and_query.substr(0, path_and_query.find_first_of("?#")));
  if (!path.starts_with('/')) path.insert(path.begin(), '/');
  return path;
}

// Decodes one whole Brotli stream piece by piece, because the size of the output is not known
// beforehand. None for a stream that is corrupt, cut short or followed by extra bytes.
std::optional<std::string> decompress(std::span<const std::uint8_t> compressed) {
  BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (decoder == nullptr) return std::nullopt;
  std::string out;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  // This start value only lets the loop begin. All input is offered at once, so a request for more
  // input means a truncated stream; it ends the loop and counts as a failure below.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    result = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out, &next_out, nullptr);
    // `available_out` is the room left in the chunk, so the difference is what this round wrote.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
  }
  BrotliDecoderDestroyInstance(decoder);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
  return out;
}

// None when the random source cannot be initialised.
std::optional<std::string> fresh_nonce() {
  // sodium_init() returns 1 when the library is already initialised, so only a negative result is
  // a failure. The static runs it once, even when several threads ask for their first nonce
  // together.
  static const bool ready = sodium_init() >= 0;
  if (!ready) return std::nullopt;
  std::array<unsigned char, kNonceBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // The length macro counts the terminating NUL: 16 bytes give 24 characters plus the NUL, so 25
  // are reserved and the resize below cuts the text back to 24.
  std::string text(sodium_base64_ENCODED_LEN(kNonceBytes, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.find('\0'));
  return text;
}

// Replaces every occurrence of `placeholder`; false when there was none.
bool replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  bool found = false;
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), value);
    // Continues behind the inserted value, so a value that held the placeholder itself could not
    // cause an endless loop.
    at += value.size();
    found = true;
  }
  return found;
}

// Strips spaces only, not tabs or line breaks. Text of nothing but spaces gives an empty view,
// which directives_of() drops.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The directives of a policy, without surrounding blanks.
std::vector<std::string> directives_of(std::string_view policy) {
  std::vector<std::string> directives;
  while (!policy.empty()) {
    const std::size_t semicolon = policy.find(';');
    const std::string_view directive = trimmed(policy.substr(0, semicolon));
    if (!directive.empty()) directives.emplace_back(directive);
    // The last directive may lack a semicolon. Without this break, npos + 1 would wrap to 0,
    // nothing would be removed and the loop would not end.
    if (semicolon == std::string_view::npos) break;
    policy.remove_prefix(semicolon + 1);
  }
  return directives;
}

// Appends `sources` to the directive named `name`; a policy without it keeps
// its default-src rule.
void append_sources(std::vector<std::string>& directives, std::string_view name,
                    const std::vector<std::string>& sources) {
  const auto directive = std::find_if(directives.begin(), directives.end(), [name](const std::string& text) {
    // The name must be followed by a blank or the end of the text; otherwise "script-src" would
    // also pick a directive such as "script-src-elem 'self'".
    return text.starts_with(name) && (text.size() == name.size() || text[name.size()] == ' ');
  });
  if (directive == directives.end()) return;
  for (const std::string& source : sources) *directive += " " + source;
}

std::string joined(const std::vector<std::string>& directives) {
  std::string policy;
  for (const std::string& directive : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
  }
  return policy;
}

PageResponse text_response(int status, std::string text) {
  return PageResponse{status, "text/plain", "utf-8", std::move(text), {}};
}

}  // namespace

std::string PageResponse::content_type() const {
  return charset.empty() ? mime_type : mime_type + "; charset=" + charset;
}

PageServer::PageServer(const AppConfig& config) : policy_(config.content_security_policy), pages_(config.pages) {}

PageResponse PageServer::serve(std::string_view path_and_query) const {
  const std::string path = request_path(path_and_query);
  const auto entry = std::find_if(pages_.files.begin(), pages_.files.end(),
                                  [&path](const PageFile& file) { return file.path == path; });
  if (entry == pages_.files.end()) return text_response(404, "not found");
  std::optional<std::string> body = decompress(entry->brotli);
  if (!body) return text_response(404, "not found");

  const MimeType mime = mime_type_of(path);
  PageResponse response{200, std::string(mime.type), mime.text ? "utf-8" : "", std::move(*body), {}};
  if (mime.type != "text/html") return response;

  std::vector<std::string> directives = directives_of(policy_);
  // A copy, because the page's own digests are added to it while the shared table must stay as it
  // is.
  std::vector<std::string> script_sources = pages_.common_script_digests;
  if (const auto own = pages_.page_script_digests.find(path); own != pages_.page_script_digests.end()) {
    script_sources.insert(script_sources.end(), own->second.begin(), own->second.end());
  }
  append_sources(directives, "script-src", script_sources);
  const std::optional<std::string> nonce = fresh_nonce();
  // The nonce is drawn before the placeholder is looked for, so a failing random source refuses
  // HTML pages without a placeholder too.
  if (!nonce) return text_response(500, "no random source for the style nonce");
  // Browsers ignore 'unsafe-inline' in a directive that holds a nonce, so style-src is extended
  // only for a page that uses the nonce.
  if (replace_all(response.body, kStyleNoncePlaceholder, *nonce)) {
    append_sources(directives, "style-src", {"'nonce-" + *nonce + "'"});
  }
  response.headers.emplace_back("Content-Security-Policy", joined(directives));
  return response;
}

}  // namespace shell::services
