// BaseDevice.cpp: identity, interfaces and object descriptions of a plug-in's device.
#include "MPF/SDK/BaseDevice.h"

#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"
#include "SdkInternal.h"

namespace MPF_SDK {

// Gives a plug-in's device its identity, set once at construction, and answers queries for the
// factory, device and parameter interfaces from one object with one reference count. The allocator
// is held by a counted reference, while the plug-in is kept as a plain pointer. GetObjectInfo
// gathers the descriptions that GetObjectCount and GetObjectInfoByIndex supply. The name is copied
// into the base before it is moved into the member, which is safe because bases are initialised
// first.
BaseDevice::BaseDevice(MPF::_DEVICE_CLASS deviceClass, MPF::_DEVICE_SUBCLASS deviceSubclass, _RK_UUID classId,
                       std::string name, MPF::IPlugin* plugin, unsigned int instanceId, std::string moduleId,
                       RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseObjectParams(name, std::move(moduleId)),
      m_type{deviceClass, deviceSubclass, classId},
      m_name(std::move(name)),
      m_plugin(plugin),
      m_instanceId(instanceId),
      m_allocator(std::move(allocator)) {}

BaseDevice::~BaseDevice() { m_allocator.RawPtrRelease(); }

int BaseDevice::AddRef() { return BaseObjectParams::AddRef(); }

int BaseDevice::Release() { return BaseObjectParams::Release(); }

int BaseDevice::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  void* found = nullptr;
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the object base answers these ids, as for every SDK object
  if (id == RK_BASE::IRkUnknown::Uuid()) return BaseObject::QueryInterface(iid, out);
  if (id == MPF::IFactory::Uuid()) {
    found = static_cast<MPF::IFactory*>(this);
  } else if (id == MPF::IDevice::Uuid()) {
    // The result leaves as void*, so the cast must name exactly the interface asked for; the
    // caller casts back to that type.
    found = static_cast<MPF::IDevice*>(this);
  } else if (id == MPF::IObjectParams::Uuid()) {
    found = static_cast<MPF::IObjectParams*>(this);
  }
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the object base answers these ids, as for every SDK object
  if (!found) return BaseObject::QueryInterface(iid, out);
  AddRef();
  *out = found;
  return 1;
}

_RK_UUID BaseDevice::GetClassId() { return kClsIdBaseDevice; }

MPF::_DEVICE_TYPE BaseDevice::GetType() { return m_type; }

std::string BaseDevice::GetName() { return m_name; }

unsigned BaseDevice::GetInstanceId() { return m_instanceId; }

// No reference is added for the caller, who must not release the result.
MPF::IPlugin* BaseDevice::GetPlugin() { return m_plugin; }

void BaseDevice::StartUp() {}

void BaseDevice::ShutDown() {}

RkAutoRef<MPF::IMemoryAllocator> BaseDevice::GetMemoryAllocator() { return m_allocator; }

MPF::ICollection<RK_BASE::IRkUnknown>* BaseDevice::GetObjectInfo() {
  RkAutoRef<Collection<RK_BASE::IRkUnknown>> collection(Internal::NewObjectCollection(kSdkModuleId), 0);
  const unsigned count = GetObjectCount();
  for (unsigned index = 0; index < count; ++index) {
    RkAutoRef<MPF::IObjectInfo> info(GetObjectInfoByIndex(index), 0);
    // An index without a description is skipped: with a count of 3 and null at index 1, two
    // entries are added.
    if (info) collection->Add(info.RawPtr());
  }
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> result;
  // The query takes a reference of its own, which Detach hands to the caller; the local collection
  // holder then drops the first one.
  result.Query(collection.RawPtr());
  return result.Detach();
}

}  // namespace MPF_SDK
