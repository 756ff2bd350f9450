// SmB64.h: the Base64 text of a password or key as the system manager's tests send it.
#ifndef ZT_SYSTEMMANAGER_TESTS_SMB64_H
#define ZT_SYSTEMMANAGER_TESTS_SMB64_H

#include "System/Base64.h"

#include <cstddef>
#include <string>

namespace smtest {

/// The Base64 text of `bytes`, as the framework's coder writes it.
inline std::string B64(const std::string& bytes) {
  char* out = nullptr;
  int length = 0;
  Base64::Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                 &out, &length);
  std::string text(out, static_cast<std::size_t>(length));
  delete[] out;
  return text;
}

}  // namespace smtest

#endif
