#include "program_starts.h"

#include "shell/services/launch_handover.h"

namespace gtk_test {

ProgramStarts::ProgramStarts(std::string identifier, shell::gtk::ProgramStarter then)
    : identifier_(std::move(identifier)), then_(std::move(then)) {}

shell::gtk::ProgramStarter ProgramStarts::starter() {
  return [this](const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    {
      const bool released = claim_is_free();
      std::lock_guard lock(mutex_);
      starts_.push_back({program, arguments, released});
    }
    return then_(program, arguments);
  };
}

std::vector<ProgramStart> ProgramStarts::starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

// A claim made now becomes the running instance only when no other holds it;
// it is given up again at once.
bool ProgramStarts::claim_is_free() const {
  const shell::Result<shell::services::HandoverClaim> claim =
      shell::services::claim_launch_handover(identifier_, {}, "/", [](auto, auto) {});
  return claim.ok() && !claim->handed_over();
}

}  // namespace gtk_test
