#pragma once
// The launch handover behind the shell's single instance: the first launch
// keeps running and receives the arguments and working folder of every later
// launch, which hands them over and ends. POSIX builds only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instance/single_instance.h"
#include "shell/result.h"

namespace shell::services {

// Called on the listener's own thread (not the event loop's) with a later
// launch's arguments (without the program name) and working folder.
using SecondLaunchCallback = std::function<void(std::vector<std::string> args, std::string cwd)>;

struct HandoverClaim {
  // Set while this process is the running instance: keep it alive for the
  // program's life; destroying it stops listening and releases the claim.
  std::unique_ptr<platform::InstanceListener> listener;

  // A running instance took this launch's arguments: end with exit code 0.
  bool handed_over() const { return listener == nullptr; }
};

// Claims the instance keyed by `identifier` (e.g. "com.vorntide.app"). The
// first process gets a listener that calls `on_second_launch` for every
// well-formed message of a later launch; a later process sends `args` and
// `cwd` to it and gets a handed-over claim. An error when neither works
// (unusable runtime folder, socket failure, no answer from the running one).
Result<HandoverClaim> claim_launch_handover(std::string_view identifier, const std::vector<std::string>& args,
                                            const std::string& cwd, SecondLaunchCallback on_second_launch);

}  // namespace shell::services
