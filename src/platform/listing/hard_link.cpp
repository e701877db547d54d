/*
 * Recognises a hard-linked file by device and inode: under the mutex, a set insert tells whether
 * it is new.
 */
#include "platform/listing/hard_link.h"

namespace platform {

bool HardLinksMet::first_meeting(const HardLink& link) {
  std::lock_guard lock(mutex_);
  return met_.insert(link).second;
}

std::size_t HardLinksMet::Hash::operator()(const HardLink& link) const {
  return std::hash<std::uint64_t>()(link.inode * 0x9E3779B97F4A7C15ULL ^ link.device);
}

}  // namespace platform
