/*
 * Translates errno values into Windows error codes through one switch; several values can share a
 * code, so the mapping cannot be reversed.
 */
#include "platform/text/error_codes.h"

#include <cerrno>

namespace platform::error_code {

std::uint32_t from_errno(int errno_value) {
  switch (errno_value) {
    case 0: return kSuccess;
    // ENOENT does not tell a missing file from a missing folder; both become code 3, not 2.
    case ENOENT: return kPathNotFound;
    case EACCES:
    case EPERM: return kAccessDenied;
    case ENOTDIR: return kDirectory;
    case EBUSY: return kSharingViolation;
    case ENAMETOOLONG: return kFilenameExcedRange;
    case ELOOP: return kCantResolveFilename;
    case EIO: return kIoDevice;
    case ENOMEM: return kNotEnoughMemory;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    default: return kGenFailure;
  }
}

}  // namespace platform::error_code
