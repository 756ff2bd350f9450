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
  static Settings* settings = new Settings();  // never destroyed, as the state
  return *settings;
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

// The innermost callback this thread is inside; each links to the one it began in. A plain pointer,
// so that a worker still running when the process exits holds no allocation only its thread's end
// would give back.
thread_local const HandleCallback* tlsInnermost = nullptr;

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
  handle_ = std::move(h);
  outer_ = tlsInnermost;
  tlsInnermost = this;
}

HandleCallback::~HandleCallback() {
  if (!handle_) return;
  tlsInnermost = outer_;
  Sdk& s = State();
  std::lock_guard<std::mutex> g(s.callbackLock);
  if (--handle_->callbacksRunning == 0) s.callbacksDone.notify_all();
}

void EndCallbacks(Handle& h) {
  Sdk& s = State();
  bool inside = false;
  for (const HandleCallback* in = tlsInnermost; in != nullptr && !inside; in = in->outer_)
    inside = in->handle_.get() == &h;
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
