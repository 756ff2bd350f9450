// MediaHarness.h: what the host tests of the transform and source plug-ins share: the framework loaded
// from a scratch plug-ins directory, a feeder that writes buffers made by the test, a sink that records
// what reaches it and an event recorder that keeps each event's values.
#ifndef MEDIAPLUGIN_TESTS_MEDIAHARNESS_H
#define MEDIAPLUGIN_TESTS_MEDIAHARNESS_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkAutoRef.h"
#include "PluginHostSupport.h"
#include "RkCore/RkUuid.h"
#include "RkCore/RkVariant.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mediatest {

constexpr char kModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Tests/Harness";

template <class T>
RkAutoRef<T> As(RK_BASE::IRkUnknown* object) {
  RkAutoRef<T> out;
  out.Query(object);
  return out;
}

inline bool Same(const _RK_UUID& a, const _RK_UUID& b) { return RK_CORE::RkUuid(a) == RK_CORE::RkUuid(b); }

/// Link `index` (in creation order) of a media object.
inline RkAutoRef<MPF::ILink> LinkAt(RK_BASE::IRkUnknown* object, unsigned index) {
  RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(object);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(media->GetLinks(), 0);
  RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(index), 0);
  return As<MPF::ILink>(item.RawPtr());
}

inline RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> Types(const std::vector<MPF::_MEDIA_TYPE>& list) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  for (MPF::_MEDIA_TYPE t : list) types->Add(&t);
  return types;
}

inline const std::vector<MPF::_MEDIA_TYPE>& AllTypes() {
  static const std::vector<MPF::_MEDIA_TYPE> types = {{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4},
                                                      {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12},
                                                      {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM}};
  return types;
}

/// The scratch framework of the host tests, with the buffer allocator the plug-ins were given.
class Framework : public PluginHostTest::ScratchFramework {
 public:
  using ScratchFramework::ScratchFramework;
  ~Framework() { m_allocator.RawPtrRelease(); }
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  bool Ready() { return Factory() != nullptr; }
  /// The framework's buffer allocator, as the plug-in manager hands it to every plug-in.
  RkAutoRef<MPF::IMemoryAllocator> Allocator(const _RK_UUID& pluginUuidOfAnyLoaded) {
    if (m_allocator) return m_allocator;
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> plugins(
        ScratchFramework::Framework()->GetPlugins(nullptr), 0);
    for (int i = 0; i < plugins->Count(); ++i) {
      RkAutoRef<RK_BASE::IRkUnknown> item(plugins->Item(static_cast<unsigned>(i)), 0);
      RkAutoRef<MPF::IPlugin> plugin = As<MPF::IPlugin>(item.RawPtr());
      if (!Same(plugin->GetUuid(), pluginUuidOfAnyLoaded)) continue;
      // Every plug-in of the tree is built on the SDK's plug-in base.
      m_allocator = static_cast<MPF_SDK::BasePlugin*>(plugin.RawPtr())->GetMemoryAllocator();
    }
    return m_allocator;
  }

 private:
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
};

/// Writes buffers the test makes, from the framework's allocator, on the test's thread.
class Feeder : public MPF_SDK::BaseMediaObject {
 public:
  Feeder(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator,
         const std::vector<MPF::_MEDIA_TYPE>& types = AllTypes())
      : BaseMediaObject("mediatest::Feeder", kModule, factory, std::move(allocator), 0, 0) {
    AddLink(MPF::LINKTYPE_OUTPUT, Types(types).RawPtr());
  }
  /// A buffer holding `data`, with the variants of `meta` in its metadata.
  RkAutoRef<MPF::IBuffer> Make(const unsigned char* data, size_t size,
                               const std::map<std::string, RK_BASE::_RK_VARIANT>& meta) {
    RkAutoRef<MPF::IBuffer> buffer = GetBuffer(static_cast<unsigned>(size == 0 ? 1 : size), 1000);
    if (!buffer) return buffer;
    {
      MPF_SDK::BufferGuard guard(buffer.RawPtr());
      guard.LockForWriting();
      if (size > 0) std::memcpy(guard.Map(), data, size);
      guard.SetDataLength(static_cast<unsigned>(size));
    }
    RkAutoRef<MPF::IMetaData> store = As<MPF::IMetaData>(buffer.RawPtr());
    for (const auto& kv : meta) store->SetVariant(kv.first, kv.second);
    return buffer;
  }
  int Write(const unsigned char* data, size_t size, const std::map<std::string, RK_BASE::_RK_VARIANT>& meta) {
    RkAutoRef<MPF::IBuffer> buffer = Make(data, size, meta);
    if (!buffer) return 0;
    return WriteBuffer(buffer.RawPtr(), nullptr);
  }
  int Write(const std::vector<unsigned char>& data, const std::map<std::string, RK_BASE::_RK_VARIANT>& meta) {
    return Write(data.data(), data.size(), meta);
  }
};

/// What reached a sink: the bytes and the metadata variants of one buffer.
struct Received {
  const void* identity;
  std::vector<unsigned char> data;
  std::map<std::string, RK_BASE::_RK_VARIANT> meta;
};

/// Keeps every buffer that reaches it, on the writer's thread; `refuse` makes it turn
/// buffers away.
class Sink : public MPF_SDK::BaseMediaObject {
 public:
  Sink(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator,
       const std::vector<std::string>& keys = {}, const std::vector<MPF::_MEDIA_TYPE>& types = AllTypes())
      : BaseMediaObject("mediatest::Sink", kModule, factory, std::move(allocator), 0, 0), m_keys(keys) {
    AddLink(MPF::LINKTYPE_INPUT, Types(types).RawPtr());
  }
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_refuse) {
      ++m_refused;
      m_changed.notify_all();
      return 0;
    }
    Received r;
    r.identity = buffer;
    {
      MPF_SDK::BufferGuard guard(buffer);
      guard.LockForReading();
      const unsigned char* p = guard.Map();
      r.data.assign(p, p + guard.GetDataLength());
    }
    void* out = nullptr;
    if (buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) {
      RkAutoRef<MPF::IMetaData> store(static_cast<MPF::IMetaData*>(out), 0);
      for (const std::string& key : m_keys) {
        if (store->HasValue(key)) r.meta[key] = store->GetVariant(key);
      }
    }
    m_received.push_back(std::move(r));
    m_changed.notify_all();
    return 1;
  }
  void Refuse(bool refuse) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refuse = refuse;
  }
  /// Waits until `count` buffers have come or the time is up; what came.
  std::vector<Received> WaitFor(size_t count, int milliseconds = 20000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [&] { return m_received.size() >= count; });
    return m_received;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size();
  }
  /// Waits until `count` buffers have been turned away or the time is up; whether they were.
  bool WaitForRefused(size_t count, int milliseconds = 20000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return m_refused >= count; });
  }

 private:
  std::vector<std::string> m_keys;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_refuse = false;
  size_t m_refused = 0;
  std::vector<Received> m_received;
};

/// One event as delivered, with the variants of the keys the recorder was told.
struct Event {
  uint32_t code;
  std::map<std::string, RK_BASE::_RK_VARIANT> values;
  bool hasData;
};

class EventRecorder : public MPF_SDK::BaseObject, public MPF::IMediaEventSink {
 public:
  explicit EventRecorder(std::vector<std::string> keys)
      : BaseObject("mediatest::EventRecorder"), m_keys(std::move(keys)) {}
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
  void Notify(MPF::EVENT event, MPF::IEventData* data, void*) override {
    Event e{event.eventWhole, {}, data != nullptr};
    for (const std::string& key : m_keys) {
      try {
        if (data != nullptr) e.values[key] = data->GetVariant(key);
      } catch (const RK_BASE::RkException&) {
      }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(e));
  }
  std::vector<Event> Events() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }
  std::vector<Event> Of(uint32_t code) {
    std::vector<Event> out;
    for (const Event& e : Events()) {
      if (e.code == code) out.push_back(e);
    }
    return out;
  }
  /// Waits until an event `code` has come `count` times, or the time is up.
  bool WaitFor(uint32_t code, size_t count, int milliseconds = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (Of(code).size() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

 private:
  std::vector<std::string> m_keys;
  std::mutex m_mutex;
  std::vector<Event> m_events;
};

inline RK_BASE::_RK_VARIANT Int16(int16_t v) {
  RK_BASE::_RK_VARIANT r{};
  r.type = RK_BASE::RKVARTYPE_INT16;
  r.value.i16 = v;
  return r;
}

inline RK_BASE::_RK_VARIANT UInt32(uint32_t v) {
  RK_BASE::_RK_VARIANT r{};
  r.type = RK_BASE::RKVARTYPE_UINT32;
  r.value.u32 = v;
  return r;
}

inline uint32_t AsUInt(const RK_BASE::_RK_VARIANT& v) { return RK_CORE::RkVariant(v).GetAsUint32(); }

/// Names the codec on every buffer that passes, as a receiver does, on the writer's thread;
/// the importer itself leaves the metadata alone.
class CodecStamp : public MPF_SDK::BaseMediaObject {
 public:
  CodecStamp(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator, int16_t codec)
      : BaseMediaObject("CodecStamp", kModule, factory, std::move(allocator), 0, 0), m_codec(codec) {
    AddLink(MPF::LINKTYPE_INPUT, Types(AllTypes()).RawPtr());
    AddLink(MPF::LINKTYPE_OUTPUT, Types(AllTypes()).RawPtr());
  }
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    As<MPF::IMetaData>(buffer)->SetVariant(MPF_PLUGINS::kMetaDataInputCodecId, Int16(m_codec));
    return WriteBuffer(buffer, nullptr);
  }

 private:
  int16_t m_codec;
};

}  // namespace mediatest

#endif
