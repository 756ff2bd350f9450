// BasePlugin.cpp: a plug-in's identity, descriptions and devices as MPF::IPlugin and MPF::IFactory.
#include "MPF/SDK/BasePlugin.h"

#include "MPF/SDK/Collection.h"
#include "MPF/SDK/RkThrow.h"
#include "SdkInternal.h"

#include <ace/Guard_T.h>

namespace MPF_SDK {

// Presents a plug-in through IPlugin and IFactory: its name, id, allocator, devices and object
// descriptions. The lists are built on request from a count and by-index calls, GetDeviceCount
// with GetDeviceByIndex and GetObjectInfoCount with GetObjectInfoByIndex, and CanCreateObject
// searches the same descriptions for a class id.
BasePlugin::BasePlugin(const std::string& name, _RK_UUID pluginUuid,
                       RkAutoRef<MPF::IMemoryAllocator> allocator)
    : m_uuid(pluginUuid), m_allocator(std::move(allocator)) {
  try {
    // Assigned in the body so that a failed copy can be caught and dropped; thrown from a member
    // initializer it would end the construction.
    m_name = name;
  } catch (const std::exception&) {
    // A plug-in without a name still loads.
  }
}

BasePlugin::~BasePlugin() { m_allocator.RawPtrRelease(); }

int BasePlugin::AddRef() { return BaseObject::AddRef(); }

int BasePlugin::Release() { return BaseObject::Release(); }

int BasePlugin::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == MPF::IPlugin::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IPlugin*>(this);
    return 1;
  }
  if (id == MPF::IFactory::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IFactory*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID BasePlugin::GetClassId() { return kClsIdBasePlugin; }

std::string BasePlugin::GetName() { return m_name; }

_RK_UUID BasePlugin::GetUuid() { return m_uuid; }

MPF::ICollection<RK_BASE::IRkUnknown>* BasePlugin::GetDevices() {
  RkAutoRef<Collection<RK_BASE::IRkUnknown>> collection(Internal::NewObjectCollection(kSdkModuleId), 0);
  const int count = GetDeviceCount();
  for (int i = 0; i < count; ++i) {
    RkAutoRef<RK_BASE::IRkUnknown> device(GetDeviceByIndex(i), 0);
    // A null device is skipped, so the collection can hold fewer items than count: with 3 indexes
    // and a null at 1, it gets 2.
    if (device) collection->Add(device.RawPtr());
  }
  // Detach passes the local reference to the caller, who must release it.
  return collection.Detach();
}

MPF::ICollection<RK_BASE::IRkUnknown>* BasePlugin::GetObjectInfo() {
  RkAutoRef<Collection<RK_BASE::IRkUnknown>> collection(Internal::NewObjectCollection(kSdkModuleId), 0);
  const int count = GetObjectInfoCount();
  for (int i = 0; i < count; ++i) {
    RkAutoRef<MPF::IObjectInfo> info(GetObjectInfoByIndex(i), 0);
    if (info) collection->Add(info.RawPtr());
  }
  return collection.Detach();
}

int BasePlugin::CanCreateObject(const _RK_UUID& classId) {
  // Held across the count and the whole scan, and let go on both returns.
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_pluginLock);
  const RK_CORE::RkUuid wanted(classId);
  const int count = GetObjectInfoCount();
  for (int i = 0; i < count; ++i) {
    RkAutoRef<MPF::IObjectInfo> info(GetObjectInfoByIndex(i), 0);
    // A null description counts as no match.
    if (info && wanted == info->GetType().ClassId) return 1;
  }
  return 0;
}

RkAutoRef<MPF::IMemoryAllocator> BasePlugin::GetMemoryAllocator() { return m_allocator; }

}  // namespace MPF_SDK
