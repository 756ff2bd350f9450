// MediaObjectTestSupport.h: doubles for the media object tests: a clock, an event sink and media objects
// that record their hooks.
#ifndef MPF_SDK_TESTS_MEDIAOBJECTTESTSUPPORT_H
#define MPF_SDK_TESTS_MEDIAOBJECTTESTSUPPORT_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/BaseRenderer.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/RkThrow.h"
#include "MPF/SDK/SourceMediaObject.h"

#include "LinkTestSupport.h"
#include "SdkTestSupport.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SdkTest {

// Stands in for the parts around a media object, so that tests can drive threaded code by hand and
// read back what happened. The reference counted doubles forward AddRef, Release and GetClassId to
// one SDK base; those that add an interface answer for it in QueryInterface and pass other ids on.
// Hooks that may run on a worker thread append to lists under a mutex, and Calls, Buffers and
// Presented return copies taken under the same mutex. A test sets refusal counts before the run,
// feeds buffers, polls with WaitFor and then compares the lists. Owned cleans an object up before
// its last release.
constexpr char kTestModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Test";

/// A clock whose time the test sets; its timers are created but never fire.
class TestClock : public MPF_SDK::BaseObject, public MPF::IReferenceClock {
 public:
  // Both bases declare the counting methods; forwarding them to BaseObject keeps one count,
  // whichever interface a caller holds.
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    // The cast before the store into void* matters: with two bases the IReferenceClock part can
    // lie at another address than the object itself. The added reference belongs to the caller.
    if (RK_CORE::RkUuid(iid) == MPF::IReferenceClock::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IReferenceClock*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  unsigned long long GetTime() override { return m_time.load(); }
  // Returns null, so code that needs a timer object has to be tested with TimerClock, which
  // overrides this.
  MPF::ITimer* CreateTimer() override { return nullptr; }

  // Atomic, because the test can move the time while another thread reads it through GetTime.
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
  // The event data is dropped; only the event's whole code and the application pointer are kept,
  // so a test can check both but not the payload.
  void Notify(MPF::EVENT event, MPF::IEventData*, void* appData) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.emplace_back(event.eventWhole, appData);
  }
  // Returns a copy, so the caller can walk the list while further events arrive.
  std::vector<std::pair<uint32_t, void*>> Events() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::pair<uint32_t, void*>> m_events;
};

/// A timer that only records how it was armed; the test ticks its sink by hand.
class TestTimer : public MPF_SDK::BaseObject, public MPF::ITimer {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  // Arming again replaces period, mode, sink and context; only m_sets tells how often that
  // happened. The sink is held with a reference of its own.
  void SetTimer(unsigned long long period, int oneShot, MPF::ITimerSink* sink, void* context) override {
    ++m_sets;
    m_period = period;
    m_oneShot = oneShot;
    m_sink.RawPtrAssign(sink, 1);
    m_context = context;
  }
  // Dropping the sink also disarms Tick. The other recorded values stay, so a test can still read
  // them after the cancel.
  void CancelTimer() override {
    ++m_cancels;
    m_sink.RawPtrRelease();
  }
  MPF::IReferenceClock* GetReferenceClock() override { return nullptr; }
  /// One tick, as the clock's timer thread would give it.
  void Tick() {
    // Does nothing before the first SetTimer or after CancelTimer. The one-shot flag is not
    // honoured here: a one-shot timer keeps notifying for as long as the test ticks it.
    if (m_sink) m_sink->Notify(m_context);
  }

  int m_sets = 0;
  int m_cancels = 0;
  unsigned long long m_period = 0;
  // Starts at -1 so that a timer never armed differs from one armed with 0 or 1.
  int m_oneShot = -1;
  RkAutoRef<MPF::ITimerSink> m_sink;
  void* m_context = nullptr;
};

/// A clock whose time the test sets and whose timers it ticks.
class TimerClock : public TestClock {
 public:
  MPF::ITimer* CreateTimer() override {
    ++m_created;
    // The 0 takes over the reference that new gives, so the clock owns that one. The AddRef that
    // follows makes a second one for the caller, who can release it while the test still reaches
    // the timer through m_timer. A second call replaces m_timer, so only the latest timer can be
    // ticked from here.
    m_timer.RawPtrAssign(new TestTimer, 0);
    m_timer->AddRef();
    return m_timer.RawPtr();
  }
  int m_created = 0;
  RkAutoRef<TestTimer> m_timer;
};

/// A buffer with data and a metadata store that answers "frame_width" and "frame_height".
class FrameBuffer : public TestBuffer, public MPF::IMetaData {
 public:
  // The length is read from m_data, not from the moved-from argument. This relies on m_data being
  // declared before m_length, since members are initialised in declaration order.
  explicit FrameBuffer(std::vector<unsigned char> data = {})
      : m_data(std::move(data)), m_length(static_cast<unsigned>(m_data.size())) {}
  int AddRef() override { return TestBuffer::AddRef(); }
  int Release() override { return TestBuffer::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IMetaData::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IMetaData*>(this);
      return 1;
    }
    return TestBuffer::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return TestBuffer::GetClassId(); }
  // Length and size are separate: the length is what SetDataLength last stored and is not checked
  // against the size, which is the byte count of m_data.
  unsigned GetDataLength() override { return m_length; }
  void SetDataLength(unsigned length) override { m_length = length; }
  unsigned GetSize() override { return static_cast<unsigned>(m_data.size()); }
  unsigned char* Map() override {
    // Counts the balance, not the calls: Map then Unmap leaves 0, and a value above 0 means a
    // mapping still open. m_locks works the same way.
    ++m_maps;
    return m_data.data();
  }
  void Unmap() override { --m_maps; }
  void LockForReading() override { ++m_locks; }
  void Unlock() override { --m_locks; }

  void SetDimensions(unsigned width, unsigned height) {
    // These two keys are the only ones that HasValue and GetVariant can find, unless a test fills
    // m_values itself.
    m_values["frame_width"] = width;
    m_values["frame_height"] = height;
  }

  unsigned GetHashCode() override { return 0; }
  int HasValue(const std::string& key) override { return m_values.count(key) ? 1 : 0; }
  std::string GetString(const std::string&) override { return {}; }
  RK_BASE::_RK_VARIANT GetVariant(const std::string& key) override {
    RK_BASE::_RK_VARIANT v{};
    v.type = RK_BASE::RKVARTYPE_UINT32;
    // A missing key makes at() throw std::out_of_range, so callers are expected to ask HasValue
    // first.
    v.value.u32 = m_values.at(key);
    return v;
  }
  _RK_UUID GetUuid(const std::string&) override { return RK_EMPTY_UUID; }
  RK_BASE::IRkUnknown* GetIRkUnknown(const std::string&) override { return nullptr; }
  const void* GetBuffer(const std::string&, unsigned*) override { return nullptr; }
  void SetString(const std::string&, const std::string&) override {}
  // Written variants go to m_variants, apart from m_values: a value set here is read back with
  // Variant, not with GetVariant, and HasValue does not see it. The mutex lets a worker write
  // while the test reads.
  void SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_variants[key] = value;
  }
  RK_BASE::_RK_VARIANT Variant(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_variants.at(key);
  }
  void SetUuid(const std::string&, const _RK_UUID&) override {}
  void SetIRkUnknown(const std::string&, RK_BASE::IRkUnknown*) override {}
  void SetBuffer(const std::string&, const void*, unsigned) override {}
  void MigrateData(MPF::IMetaData*) override {}
  void MigrateData(MPF::IBuffer*) override {}
  void CopyData(MPF::IMetaData*) override {}
  void CopyData(MPF::IBuffer*) override {}

  std::vector<unsigned char> m_data;
  unsigned m_length;
  std::map<std::string, unsigned> m_values;
  std::mutex m_mutex;
  std::map<std::string, RK_BASE::_RK_VARIANT> m_variants;
  int m_maps = 0;
  int m_locks = 0;
};

/// An allocator whose buffers hold `size` bytes and a metadata store; it can be told to fail.
class FrameAllocator : public TestAllocator {
 public:
  RkAutoRef<MPF::IBuffer> GetBuffer(unsigned size, unsigned) override {
    // Raises the framework's allocation error in place of returning an empty pointer. The flag is
    // atomic, so a test can switch it while a worker allocates.
    if (m_fail) MPF_THROW_MSG(MPF_SDK::kFrameworkModuleId, MPF::F_MEM_ALLOCATION, "no buffer");
    auto* buffer = new FrameBuffer(std::vector<unsigned char>(size));
    // A fresh buffer has room but no content: for a size of 16, GetSize gives 16 and GetDataLength
    // gives 0 until someone sets it.
    buffer->m_length = 0;
    return RkAutoRef<MPF::IBuffer>(static_cast<MPF::IBuffer*>(buffer), 0);
  }
  std::atomic<bool> m_fail{false};
};

/// A renderer that supports YV12 only and records what it is asked to present.
class TestRenderer : public MPF_SDK::BaseRenderer {
 public:
  explicit TestRenderer(int threaded)
      : BaseRenderer("TestRenderer", kTestModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(), threaded) {}
  void SetWindowHandle(void*) override {}
  int IsFrameFormatSupported(MPF::_FRAME_FORMAT format) override { return format == MPF::FRAME_YV12; }
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override { return Present(link, buffer); }
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override {
    // Without a worker the buffer is presented here, and the result is ignored, so a refusal has
    // no effect on this path. With a worker only ProcessBuffer presents, which keeps a buffer from
    // being recorded twice.
    if (!IsThreaded()) Present(link, buffer);
    return BaseRenderer::PeekBuffer(link, buffer);
  }
  int Present(MPF::IInputLink* link, MPF::IBuffer* buffer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before the refusal is decided, so a buffer refused once and then accepted shows up
    // twice. The pointers are plain and hold no reference; they serve for comparing addresses.
    m_presented.emplace_back(link, buffer);
    if (m_refusals > 0) {
      --m_refusals;
      return 0;
    }
    return 1;
  }
  std::vector<std::pair<MPF::IInputLink*, MPF::IBuffer*>> Presented() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_presented;
  }

  // How many of the next Present calls return 0. Present changes it under m_mutex, but it is a
  // plain int, so set it before the renderer runs.
  int m_refusals = 0;

 private:
  std::mutex m_mutex;
  std::vector<std::pair<MPF::IInputLink*, MPF::IBuffer*>> m_presented;
};

/// Polls `done` every millisecond for up to ten seconds.
inline bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition is tested before the deadline, so one that already holds returns at once. It
  // runs on the calling thread and must do its own locking for what a worker writes.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// A media object over a base class B that records its hooks under a mutex.
template <class B>
class Recording : public B {
 public:
  // The 1 adds a reference for the object, so the caller keeps its own; the default leaves the
  // allocator null.
  explicit Recording(int threaded, MPF::IMemoryAllocator* allocator = nullptr)
      : B("Recording", kTestModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(allocator, 1), threaded, 0) {}

  void ProcessRun() override {
    // The state is noted as it stands inside the handler, which lets tests see whether it changed
    // before or after the call. B depends on the template argument, so GetState has to be reached
    // through this.
    Record("run", this->GetState());
    // Thrown after the call is recorded, so a failing run still shows up in Calls.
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
    // Counts the worker's passes, from which a test can tell waiting from spinning.
    ++m_quanta;
    return 1;
  }
  // Works like TestRenderer::Present: the offer is noted first, then refused with 0 while
  // m_refusals lasts. With m_refusals at 1, the first offer returns 0 and the second returns 1.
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
    // Calls hands back a copy, so the mutex is free again before the loop starts. Each match adds
    // 1, since a bool converts to 0 or 1.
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
  // CleanUp has to come first: it ends the worker, which calls virtual hooks of the derived
  // object, and those must not be running while that object is destroyed.
  ~Owned() {
    m_object->CleanUp();
    m_object->Release();
  }
  // A copy would clean up and release the same object a second time.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return m_object; }
  T* get() const { return m_object; }

 private:
  T* m_object;
};

/// Connects `from`'s output link to `to`'s input link.
inline void Connect(MPF::ILink* output, MPF::ILink* input) { output->Connect(input); }

// Asks the link for its input interface and returns it with a reference of its own, so the result
// can be kept apart from the pointer passed in.
inline RkAutoRef<MPF::IInputLink> AsInput(MPF::ILink* link) {
  RkAutoRef<MPF::IInputLink> input;
  input.Query(link);
  return input;
}

}  // namespace SdkTest

#endif
