// LoaderEntries.h: what the loader's sources share: their throw point, and calling a library's entries.
#ifndef ZT_SOURCE_LOADERENTRIES_H
#define ZT_SOURCE_LOADERENTRIES_H

#include <string>

namespace LoaderEntries {

// Every part of the loader throws as the one source it was written as, so
// that the throw point peers and logs see stays the same.
inline constexpr const char* kSrc = "Source/ZentorrLoader";
inline constexpr const char* kGen = "System/MsgSystemGen";

/// Raises -16: the entry `entry` of `library` answered `answer`.
[[noreturn]] void ThrowEntryFailed(const std::string& entry, const std::string& library, int answer,
                                   unsigned line);

template <class Fn>
Fn EntryAs(const void* proc) {
  return reinterpret_cast<Fn>(const_cast<void*>(proc));
}

}  // namespace LoaderEntries

#endif
