// FixturePlugin.cpp: the framework's fixture plug-ins, one source built five ways (FW_FIXTURE_KIND): Alpha
// with two devices, Beta without devices, Gamma whose device listing is not implemented, Refusing, whose load
// entry stores an exception and returns nothing, and Delta, whose device offers no factory.
#include "FixtureProbe.h"

#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/ITimerSink.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginEntry.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

// FW_FIXTURE_KIND has to be set by the build to one of these numbers. It is used in ordinary code
// below as well as in #if, where an undefined name would merely count as 0.
#define FW_FIXTURE_ALPHA 1
#define FW_FIXTURE_BETA 2
#define FW_FIXTURE_GAMMA 3
#define FW_FIXTURE_REFUSING 4
#define FW_FIXTURE_DELTA 5

namespace FW_FIXTURE {

namespace {

#if FW_FIXTURE_KIND == FW_FIXTURE_ALPHA
constexpr char kName[] = "Alpha";
#elif FW_FIXTURE_KIND == FW_FIXTURE_BETA
constexpr char kName[] = "Beta";
#elif FW_FIXTURE_KIND == FW_FIXTURE_GAMMA
constexpr char kName[] = "Gamma";
#elif FW_FIXTURE_KIND == FW_FIXTURE_DELTA
constexpr char kName[] = "Delta";
#else
// The refusing kind needs a name too, because MPFUnloadPlugin passes kName in every build.
constexpr char kName[] = "Refusing";
#endif
constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/FrameworkFixture";
// The same id in all five builds; the plug-ins differ by kName.
constexpr _RK_UUID kPluginUuid = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-0000000000FF");

// Made by the plug-ins and their devices for whichever class was asked for. A host reaches it
// through IFixtureProbe to learn who made it, to draw on the allocator it was given and to run a
// timer with the object itself as the sink.
class FixtureObject : public MPF_SDK::BaseObject, public IFixtureProbe, public MPF::ITimerSink {
 public:
  FixtureObject(std::string origin, RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BaseObject("FixtureObject"), m_origin(std::move(origin)), m_allocator(std::move(allocator)) {}

  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  // The reference is added before the pointer is handed out. A null `out` skips both tests and is
  // left to BaseObject.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    const RK_CORE::RkUuid id(iid);
    if (out && id == IFixtureProbe::Uuid()) {
      AddRef();
      *out = static_cast<IFixtureProbe*>(this);
      return 1;
    }
    if (out && id == MPF::ITimerSink::Uuid()) {
      AddRef();
      *out = static_cast<MPF::ITimerSink*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  // The requested class is not passed to the object, so this is kClassProbe even for one made as
  // kClassShared.
  _RK_UUID GetClassId() override { return kClassProbe; }

  std::string Origin() override { return m_origin; }
  // Returns how many buffers of `size` bytes could be held at once. They all stay in `buffers`
  // until the method returns, so none can be given out twice. With room for 4, a call with `count`
  // 6 stops at the fifth and returns 4; a `count` of 0 or less returns 0.
  int DrawBuffers(int count, unsigned size) override {
    std::vector<RkAutoRef<MPF::IBuffer>> buffers;
    for (int i = 0; i < count; ++i) {
      RkAutoRef<MPF::IBuffer> buffer = m_allocator->GetBuffer(size, 100);
      if (!buffer || buffer->GetSize() < size) break;
      // Writes the full size, so a buffer smaller than it claims to be would be overrun here and
      // not pass unnoticed. Each buffer gets its index as the fill byte.
      std::memset(buffer->Map(), i, size);
      buffer->SetDataLength(size);
      buffers.push_back(buffer);
    }
    return static_cast<int>(buffers.size());
  }
  void StartTimer(MPF::IReferenceClock* clock, unsigned long long interval) override {
    m_timer.RawPtrAssign(clock->CreateTimer(), 0);
    // The clock holds a reference to its sink while the timer is scheduled, and this object holds
    // the timer. Without StopTimer the two keep each other alive after the host lets go.
    m_timer->SetTimer(interval, 0, this, nullptr);
  }
  void StopTimer() override {
    if (m_timer) m_timer->CancelTimer();
    // Leaves m_timer empty, so a second StopTimer, or one without a StartTimer, has nothing to
    // cancel.
    m_timer.RawPtrRelease();
  }
  int Notifications() override { return m_notifications.load(); }
  void Notify(void*) override { ++m_notifications; }

 private:
  std::string m_origin;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<MPF::ITimer> m_timer;
  // Atomic because Notify runs on the clock's timer thread while the host reads the count from its
  // own.
  std::atomic<int> m_notifications{0};
};

RK_BASE::IRkUnknown* NewObject(const std::string& origin, RkAutoRef<MPF::IMemoryAllocator> allocator) {
  // The non-throwing new gives null when memory runs out, which the next line turns into the
  // framework's own error instead of std::bad_alloc.
  RkAutoRef<FixtureObject> object(new (std::nothrow) FixtureObject(origin, std::move(allocator)), 0);
  if (!object) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  // Returns a reference for the caller; the one held by `object` ends with this function.
  return object->GetIRkUnknown();
}

// Lists every class as a transform, whatever it is. The returned collection carries a reference
// the caller must release.
MPF::ICollection<RK_BASE::IRkUnknown>* InfoCollection(
    const std::vector<std::pair<_RK_UUID, const char*>>& classes) {
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> infos(new MPF_SDK::Collection<RK_BASE::IRkUnknown>(),
                                                            0);
  for (const auto& entry : classes) {
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, entry.first},
                                      entry.second),
        0);
    // The collection needs a reference of its own, since `info` gives its up at the end of each
    // pass.
    infos->Add(info.RawPtr());
  }
  void* out = nullptr;
  infos->QueryInterface(MPF::ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<MPF::ICollection<RK_BASE::IRkUnknown>*>(out);
}

class FixtureDevice : public MPF_SDK::BaseObject, public MPF::IDevice, public MPF::IFactory {
 public:
  // `plugin` is kept as a plain pointer without a reference. The plug-in owns its devices, so a
  // counted pointer back would form a cycle and neither would be freed.
  FixtureDevice(MPF::IPlugin* plugin, int number, RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BaseObject("FixtureDevice"), m_plugin(plugin), m_number(number), m_allocator(std::move(allocator)) {}

  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    const RK_CORE::RkUuid id(iid);
    if (out && id == MPF::IDevice::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IDevice*>(this);
      return 1;
    }
    // Delta's device lacks its factory, which fails the plug-in's load.
    if (out && id == MPF::IFactory::Uuid() && FW_FIXTURE_KIND != FW_FIXTURE_DELTA) {
      AddRef();
      *out = static_cast<MPF::IFactory*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  // Number 1 is the first device; any other number is treated as the second.
  _RK_UUID GetClassId() override { return m_number == 1 ? kDeviceOne : kDeviceTwo; }

  MPF::_DEVICE_TYPE GetType() override {
    if (m_number == 1) return {MPF::DEVCLS_DECODER, MPF::DEVSUBCLS_NONE, kDeviceOne};
    return {MPF::DEVCLS_ENCODER, MPF::DEVSUBCLS_BSP15, kDeviceTwo};
  }
  std::string GetName() override { return m_number == 1 ? "Device1" : "Device2"; }
  unsigned GetInstanceId() override { return static_cast<unsigned>(m_number); }
  MPF::IPlugin* GetPlugin() override { return m_plugin; }
  void StartUp() override {}
  void ShutDown() override {}

  // Must agree with CanCreateObject: device 1 offers both classes, device 2 the shared one alone.
  MPF::ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override {
    if (m_number == 1) return InfoCollection({{kClassShared, "Shared"}, {kClassDeviceOne, "DeviceOne"}});
    return InfoCollection({{kClassShared, "Shared"}});
  }
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    if (!CanCreateObject(classId)) return nullptr;
    // The origin reads, for example, "Alpha/Device1", while an object from the plug-in itself
    // reads "Alpha". That tells a host which of several providers of kClassShared was used.
    return NewObject(std::string(kName) + "/" + GetName(), m_allocator);
  }
  int CanCreateObject(const _RK_UUID& classId) override {
    const RK_CORE::RkUuid id(classId);
    // The conditional binds more loosely than ||, so it applies to the whole test. Device 2 asked
    // for kClassDeviceOne gives 0, and either device asked for kClassShared gives 1.
    return id == kClassShared || (m_number == 1 && id == kClassDeviceOne) ? 1 : 0;
  }

 private:
  MPF::IPlugin* m_plugin;
  int m_number;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
};

#if FW_FIXTURE_KIND == FW_FIXTURE_ALPHA
// kClassShared is offered here, by both of Alpha's devices and by Beta, so a request for it has
// several possible providers.
const OBJECT_INFORMATION kObjects[] = {
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kClassShared}, "Shared"},
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kClassProbe}, "Probe"},
};
constexpr int kDevices = 2;
#elif FW_FIXTURE_KIND == FW_FIXTURE_BETA
// Beta also claims a class of the framework's own object factory: plug-ins are asked first.
const OBJECT_INFORMATION kObjects[] = {
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kClassShared}, "Shared"},
    {{MPF::OBJCLS_SERVICE, MPF::OBJSUBCLS_PIPELINE, MPF::kClsIdPipeline}, "BetaPipeline"},
};
constexpr int kDevices = 0;
#else
// Used by Gamma, Delta and the refusing kind alike, so Delta's object is called "GammaProbe" too.
const OBJECT_INFORMATION kObjects[] = {
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, kClassProbe}, "GammaProbe"},
};
// Delta has the one device that its missing factory needs; the other two have none.
constexpr int kDevices = FW_FIXTURE_KIND == FW_FIXTURE_DELTA ? 1 : 0;
#endif

class Plugin : public MPF_SDK::BasePlugin {
 public:
  // `allocator` is copied and not moved into the base and the member, because the loop below still
  // hands it to each device.
  explicit Plugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BasePlugin(kName, kPluginUuid, allocator), m_allocator(allocator) {
    for (const OBJECT_INFORMATION& object : kObjects) {
      m_infos.emplace_back(MPF_SDK::ObjectInfoUtils::New(object.type, object.name), 0);
    }
    // Devices are numbered from 1, the number FixtureDevice compares with, while GetDeviceByIndex
    // counts from 0: index 0 is "Device1".
    for (int i = 1; i <= kDevices; ++i) {
      m_devices.emplace_back(new FixtureDevice(static_cast<MPF::IPlugin*>(this), i, allocator), 0);
    }
  }

  int GetObjectInfoCount() override { return static_cast<int>(m_infos.size()); }
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override {
    if (index < 0 || index >= GetObjectInfoCount()) return nullptr;
    // Copying from the list adds a reference and Detach passes it to the caller, so the plug-in's
    // own entry keeps its count.
    RkAutoRef<MPF::IObjectInfo> info(m_infos[static_cast<size_t>(index)]);
    return info.Detach();
  }
  int GetDeviceCount() override { return static_cast<int>(m_devices.size()); }
  RK_BASE::IRkUnknown* GetDeviceByIndex(int index) override {
    if (index < 0 || index >= GetDeviceCount()) return nullptr;
    return m_devices[static_cast<size_t>(index)]->GetIRkUnknown();
  }
#if FW_FIXTURE_KIND == FW_FIXTURE_GAMMA
  // Raises although GetDeviceCount still answers 0, so a host that asks for the collection has to
  // cope with the error.
  MPF::ICollection<RK_BASE::IRkUnknown>* GetDevices() override {
    MPF_THROW(kModuleId, MPF::F_NOT_IMPLEMENTED);
  }
#endif

  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    if (!CanCreateObject(classId)) return nullptr;
    // The class id is checked but not passed on: a request for Beta's pipeline class also yields a
    // FixtureObject and no real pipeline.
    return NewObject(kName, m_allocator);
  }

 private:
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  std::vector<RkAutoRef<MPF::IObjectInfo>> m_infos;
  std::vector<RkAutoRef<FixtureDevice>> m_devices;
};

}  // namespace

}  // namespace FW_FIXTURE

#if FW_FIXTURE_KIND == FW_FIXTURE_REFUSING
// Reports the refusal by its return value and through `error`, without letting an exception cross
// the C entry point.
MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown*, RK_BASE::RkException** error) {
  RK_BASE::RkException refusal(FW_FIXTURE::kModuleId, MPF::F_INITIALIZATION_FAILED, "%s", "Refusing to load");
  // `refusal` is a local and ends with the call, so the host receives a copy. A host that passes
  // no `error` gets the null result alone.
  if (error) *error = refusal.Clone();
  return nullptr;
}
#else
MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* host, RK_BASE::RkException** error) {
  return MPF_SDK::LoadPlugin(host, error, FW_FIXTURE::kName, FW_FIXTURE::kModuleId,
                             &MPF_SDK::NewPlugin<FW_FIXTURE::Plugin>);
}
#endif

// Uses the same name that MPFLoadPlugin gives to LoadPlugin; the two must stay equal for the pair
// to refer to one plug-in.
MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MPF_SDK::UnloadPlugin(FW_FIXTURE::kName); }
