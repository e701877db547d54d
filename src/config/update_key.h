#pragma once
// The key that every downloaded update must be signed with: the standard
// base64 encoding of the minisign public-key file of key id 9D298EAF5560D436.

#include <string_view>

namespace config {

inline constexpr std::string_view kUpdatePublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IDlEMjk4RUFGNTU2MEQ0MzYKUldRMjFHQlZyNDRwbmJQR3oydmtoQ2RWdHFE"
    "dzVIc1dQZGNpbjVLdFZsWStIbzVKQTdzTTVlNngK";

}  // namespace config
