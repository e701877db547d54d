/*
 * Serves page files to WebKit under a custom scheme, and builds and recognises the addresses that
 * lead to them. Registration hands WebKit a PageServer, which comes back to serve() as its user
 * data with each request. There the server's answer is turned into a WebKit response with status,
 * content type and headers.
 */
#include "shell/gtk/page_scheme.h"

#include <libsoup/soup.h>

#include "shell/services/page_server.h"

namespace shell::gtk {
namespace {

constexpr std::string_view kOrigin = "vorntide://localhost/";

void serve(WebKitURISchemeRequest* request, gpointer server) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const services::PageResponse page = static_cast<const services::PageServer*>(server)->serve(path ? path : "");
  // Copies the body, so the stream does not depend on the local page.
  GBytes* bytes = g_bytes_new(page.body.data(), page.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(page.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, page.content_type().c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : page.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // The response takes the headers over, which is why they are not released below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void delete_server(gpointer server) { delete static_cast<services::PageServer*>(server); }

}  // namespace

std::string page_uri(std::string_view url) {
  while (url.starts_with('/')) url.remove_prefix(1);
  return std::string(kOrigin) + std::string(url);
}

bool is_page_uri(std::string_view uri) { return uri.starts_with(kOrigin); }

void register_page_scheme(WebKitWebContext* context, const std::string& scheme, const AppConfig& config) {
  // The context owns the server and frees it through delete_server.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, new services::PageServer(config),
                                         delete_server);
}

}  // namespace shell::gtk
