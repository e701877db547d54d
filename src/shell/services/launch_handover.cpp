/*
 * Passes a launch's arguments and working folder to the instance that holds an identifier.
 * claim_launch_handover packs them into one message and gives it to platform::claim_instance with
 * a receiver, which unpacks incoming messages for the callback.
 */
#include "shell/services/launch_handover.h"

#include <algorithm>
#include <optional>

namespace shell::services {
namespace {

// A launch message: the tag, the working folder and each argument, every
// part ended by a NUL byte (which no argument or path can hold).
constexpr std::string_view kMessageTag = "vorntide-launch-1";

struct Launch {
  std::vector<std::string> args;
  std::string cwd;
};

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

std::optional<std::string> encode(const std::vector<std::string>& args, const std::string& cwd) {
  // A NUL inside a part would split it in two and shift all that follow.
  if (holds_nul(cwd) || std::any_of(args.begin(), args.end(), holds_nul)) return std::nullopt;
  std::string message(kMessageTag);
  message += '\0';
  message += cwd;
  message += '\0';
  for (const std::string& arg : args) {
    message += arg;
    message += '\0';
  }
  return message;
}

// The launch in `message`, or none when it is not a well-formed launch message.
std::optional<Launch> decode(std::string_view message) {
  // The closing NUL ensures that each search below finds an end.
  if (message.empty() || message.back() != '\0') return std::nullopt;
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < message.size();) {
    const std::size_t end = message.find('\0', start);
    // Empty parts are kept: after the tag and folder, "a", NUL, NUL gives the arguments "a" and
    // "".
    parts.emplace_back(message.substr(start, end - start));
    start = end + 1;
  }
  // Two parts suffice, as a launch may have no arguments.
  if (parts.size() < 2 || parts[0] != kMessageTag) return std::nullopt;
  // The arguments are copied from the third part on, so moving the folder out leaves them intact.
  return Launch{std::vector<std::string>(parts.begin() + 2, parts.end()), std::move(parts[1])};
}

}  // namespace

Result<HandoverClaim> claim_launch_handover(std::string_view identifier, const std::vector<std::string>& args,
                                            const std::string& cwd, SecondLaunchCallback on_second_launch) {
  const std::optional<std::string> message = encode(args, cwd);
  if (!message) return Error{"single instance: an argument or the working folder holds a NUL byte"};
  auto on_message = [callback = std::move(on_second_launch)](std::string received) {
    std::optional<Launch> launch = decode(received);
    // A malformed message is dropped without a report.
    if (launch && callback) callback(std::move(launch->args), std::move(launch->cwd));
  };
  platform::InstanceClaim claim = platform::claim_instance(std::string(identifier), *message, std::move(on_message));
  if (claim.error) return Error{"single instance: " + *claim.error};
  return HandoverClaim{std::move(claim.listener)};
}

}  // namespace shell::services
