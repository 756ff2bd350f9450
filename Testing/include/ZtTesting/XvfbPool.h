// XvfbPool.h: the display a display test was dealt among the fixture's pool of X servers.
#ifndef ZTTESTING_XVFBPOOL_H
#define ZTTESTING_XVFBPOOL_H

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace zttest {

/// The name (":3") of the pool server of the running case's ZT_XVFB_SLOT, read from the fixture's
/// folder (that of ZT_XVFB_STATE); empty when the case was dealt none or its server did not start.
inline std::string XvfbPoolDisplay() {
  const char* slot = std::getenv("ZT_XVFB_SLOT");
  const char* state = std::getenv("ZT_XVFB_STATE");
  if (slot == nullptr || *slot == '\0' || state == nullptr) return std::string();
  std::string dir(state);
  const std::string::size_type slash = dir.rfind('/');
  dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
  std::ifstream in(dir + "/pool-" + slot);
  std::string name;
  std::getline(in, name);
  return name;
}

/// The display name to open for `name` on the pool server `pool`: ":0" and ":0.N" (the names the
/// OpenGL renderer opens) become `pool` and `pool`.N; every other name, and every name when `pool` is
/// empty, stays as it is. Null stays null (the caller's DISPLAY).
inline const char* XvfbRedirectedName(const char* name, const std::string& pool, std::string* storage) {
  if (pool.empty() || name == nullptr || std::strncmp(name, ":0", 2) != 0 ||
      (name[2] != '\0' && name[2] != '.'))
    return name;
  *storage = pool + (name + 2);
  return storage->c_str();
}

/// True when the running case was dealt a pool server (whether or not it started).
inline bool XvfbPoolCase() {
  const char* slot = std::getenv("ZT_XVFB_SLOT");
  return slot != nullptr && *slot != '\0';
}

}  // namespace zttest

#endif
