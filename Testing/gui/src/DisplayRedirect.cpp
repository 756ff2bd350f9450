// DisplayRedirect.cpp: the OpenGL renderer opens its X screens as ":0.N" by name. A case dealt one
// of the fixture's pool servers (ZT_XVFB_SLOT) must draw on that server, where its windows are: this
// definition, exported by the test executable ahead of libX11's, turns ":0" and ":0.N" into the
// pool server's name and leaves every other name, and every case on :0 itself, as it was.
#include "ZtTesting/XvfbPool.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <string>

namespace GuiTestHost {
// Referenced by the host, so that the linker keeps this file of the static library.
void KeepDisplayRedirect() {}
}  // namespace GuiTestHost

extern "C" __attribute__((visibility("default"))) Display* XOpenDisplay(const char* name) {
  using Open = Display* (*)(const char*);
  static const Open real = [] {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    return x11 == nullptr ? nullptr : reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
  }();
  if (real == nullptr) return nullptr;
  std::string storage;
  return real(zttest::XvfbRedirectedName(name, zttest::XvfbPoolDisplay(), &storage));
}
