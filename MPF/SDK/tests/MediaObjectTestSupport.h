// MediaObjectTestSupport.h: doubles for the media object tests: a clock, an event sink and media objects
// that record their hooks.
#ifndef MPF_SDK_TESTS_MEDIAOBJECTTESTSUPPORT_H
#define MPF_SDK_TESTS_MEDIAOBJECTTESTSUPPORT_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/SourceMediaObject.h"

#include "LinkTestSupport.h"
#include "SdkTestSupport.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SdkTest {

/// A clock whose time the test sets; its timers are created but never fire.
class TestClock : public MPF_SDK::BaseObject, public MPF::IReferenceClock {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IReferenceClock::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IReferenceClock*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  unsigned long long GetTime() override { return m_time.load(); }
  MPF::ITimer* CreateTimer() override { return nullptr; }

  std::atomic<unsigned long long> m_time{0};
};

/// Records every event it is told of.
class TestEventSink : public MPF_SDK::BaseObject, public MPF::IMediaEventSink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IMediaEventSink::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IMediaEventSink*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void Notify(MPF::EVENT event, MPF::IEventData*, void* appData) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.emplace_back(event.eventWhole, appData);
  }
  std::vector<std::pair<uint32_t, void*>> Events() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::pair<uint32_t, void*>> m_events;
};

/// Polls `done` every millisecond for up to ten seconds.
inline bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

constexpr char kTestModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Test";

/// A media object over a base class B that records its hooks under a mutex.
template <class B>
class Recording : public B {
 public:
  explicit Recording(int threaded, MPF::IMemoryAllocator* allocator = nullptr)
      : B("Recording", kTestModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(allocator, 1), threaded, 0) {}

  void ProcessRun() override {
    Record("run", this->GetState());
    if (m_throwInRun) RK_BASE::IRkUnknown::ThrowMissingInterface();
  }
  void ProcessPause() override { Record("pause", this->GetState()); }
  void ProcessStop() override { Record("stop", this->GetState()); }
  void ProcessBeginFlush() override { Record("beginflush", 0); }
  void ProcessEndFlush() override { Record("endflush", 0); }
  void ProcessThreadExit() override { Record("exit", 0); }
  void ProcessCommand(unsigned code, RK_BASE::_RK_VARIANT) override {
    Record("command", static_cast<int>(code));
  }
  int ProcessQuantum() override {
    ++m_quanta;
    return 1;
  }
  int ProcessBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_buffers.push_back(buffer);
    if (m_refusals > 0) {
      --m_refusals;
      return 0;
    }
    return 1;
  }

  void Record(const char* what, int value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.emplace_back(what, value);
  }
  std::vector<std::pair<std::string, int>> Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  int Count(const std::string& what) {
    int n = 0;
    for (const auto& call : Calls()) n += call.first == what;
    return n;
  }
  std::vector<MPF::IBuffer*> Buffers() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_buffers;
  }

  using B::InputLinkAt;

  std::atomic<int> m_quanta{0};
  std::atomic<bool> m_throwInRun{false};
  int m_refusals = 0;

 private:
  std::mutex m_mutex;
  std::vector<std::pair<std::string, int>> m_calls;
  std::vector<MPF::IBuffer*> m_buffers;
};

using RecordingObject = Recording<MPF_SDK::BaseMediaObject>;
using RecordingSource = Recording<MPF_SDK::SourceMediaObject>;

/// Owns a media object and cleans it up before the last release, as its owner must.
template <class T>
class Owned {
 public:
  explicit Owned(T* object) : m_object(object) {}
  ~Owned() {
    m_object->CleanUp();
    m_object->Release();
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return m_object; }
  T* get() const { return m_object; }

 private:
  T* m_object;
};

/// Connects `from`'s output link to `to`'s input link.
inline void Connect(MPF::ILink* output, MPF::ILink* input) { output->Connect(input); }

inline RkAutoRef<MPF::IInputLink> AsInput(MPF::ILink* link) {
  RkAutoRef<MPF::IInputLink> input;
  input.Query(link);
  return input;
}

}  // namespace SdkTest

#endif
