// SdkState.cpp: the one running SDK's state and settings, and look-ups of its handles.
#include "SdkState.h"

#include <algorithm>
#include <cstring>

namespace upnpsdk {

Sdk& State() {
  static Sdk* sdk = new Sdk();  // never destroyed: threads may outlive static teardown
  return *sdk;
}

Settings& Config() {
  static Settings settings;
  return settings;
}

void ReportError(int code, int line, const char* file) {
  std::vector<std::pair<Upnp_FunPtr, void*>> clients;
  {
    Sdk& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto& h : s.handles) {
      if (!h.second->isDevice) clients.emplace_back(h.second->callback, h.second->cookie);
    }
  }
  Upnp_Error_Report rep{code, line, file};
  for (auto& c : clients) c.first(UPNP_ERROR_REPORT, &rep, c.second);
}

std::shared_ptr<Handle> FindHandle(int id, bool device) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto it = s.handles.find(id);
  if (it == s.handles.end() || it->second->isDevice != device) return nullptr;
  return it->second;
}

void CopyText(char* dst, size_t size, const std::string& text) {
  size_t n = std::min(size - 1, text.size());
  std::memcpy(dst, text.data(), n);
  dst[n] = 0;
}

}  // namespace upnpsdk
