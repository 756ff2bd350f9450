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
  std::vector<std::shared_ptr<Handle>> clients;
  {
    Sdk& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto& h : s.handles) {
      if (!h.second->isDevice) clients.push_back(h.second);
    }
  }
  Upnp_Error_Report rep{code, line, file};
  for (auto& c : clients) {
    HandleCallback in(c);
    if (in) in->callback(UPNP_ERROR_REPORT, &rep, in->cookie);
  }
}

namespace {

// The handles whose callbacks this thread is inside, innermost last.
thread_local std::vector<const Handle*> tlsInside;

}  // namespace

HandleCallback::HandleCallback(int id) : HandleCallback(FindHandle(id)) {}

HandleCallback::HandleCallback(std::shared_ptr<Handle> h) {
  if (!h) return;
  Sdk& s = State();
  {
    std::lock_guard<std::mutex> g(s.callbackLock);
    if (h->ended) return;
    ++h->callbacksRunning;
  }
  tlsInside.push_back(h.get());
  handle_ = std::move(h);
}

HandleCallback::~HandleCallback() {
  if (!handle_) return;
  tlsInside.pop_back();
  Sdk& s = State();
  std::lock_guard<std::mutex> g(s.callbackLock);
  if (--handle_->callbacksRunning == 0) s.callbacksDone.notify_all();
}

void EndCallbacks(Handle& h) {
  Sdk& s = State();
  bool inside = std::find(tlsInside.begin(), tlsInside.end(), &h) != tlsInside.end();
  std::unique_lock<std::mutex> g(s.callbackLock);
  h.ended = true;
  if (!inside) s.callbacksDone.wait(g, [&h] { return h.callbacksRunning == 0; });
}

std::shared_ptr<Handle> FindHandle(int id) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto it = s.handles.find(id);
  return it == s.handles.end() ? nullptr : it->second;
}

std::shared_ptr<Handle> FindHandle(int id, bool device) {
  auto h = FindHandle(id);
  return h && h->isDevice == device ? h : nullptr;
}

void CopyText(char* dst, size_t size, const std::string& text) {
  size_t n = std::min(size - 1, text.size());
  std::memcpy(dst, text.data(), n);
  dst[n] = 0;
}

}  // namespace upnpsdk
