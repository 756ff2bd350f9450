// ObjectFactory.cpp: the table of the framework's own classes and their allocators.
#include "ObjectFactory.h"

#include "FrameworkInternal.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/ObjectInfo.h"
#include "RkCore/RkUuid.h"
#include "Pipeline.h"
#include "SyncGroup.h"
#include "SystemClock.h"

#include <ace/Guard_T.h>

#include <cerrno>
#include <new>

namespace MPF {

// Creates framework objects by class id from a constant table whose rows each pair a type and name
// with a per-class allocator. CreateObject and CanCreateObject search that table without a lock
// and work whether or not Initialize has run. Initialize builds one description object per row
// into a collection, which GetObjectInfo hands out until Reset drops it. Those three methods share
// the collection and the initialized flag under the factory's recursive lock.
template <class T>
RK_BASE::IRkUnknown* _Allocator<T>::New() {
  RkAutoRef<T> object(new (std::nothrow) T(), 0);
  if (!object) MPF_FW_THROW_NOMEM("Failed to allocate object \"%s\" in the Object Factory.", m_name.c_str());
  void* out = nullptr;
  // QueryInterface gives the caller its reference before the local holder lets go of the creation
  // one, so the object survives the return.
  object->QueryInterface(RK_BASE::IRkUnknown::Uuid(), &out);
  return static_cast<RK_BASE::IRkUnknown*>(out);
}

namespace {

struct ObjectRow {
  _OBJECT_TYPE type;
  const std::string* name;
  _AllocBase* allocator;
};

// Filled when the library is loaded, so the allocators exist before first use.
const ObjectRow kObjectTable[] = {
    {{OBJCLS_SERVICE, OBJSUBCLS_REFERENCE_CLOCK, kClsIdDefaultSystemClock},
     &_Allocator<SystemClock>::Instance("MPF::SystemClock").Name(),
     &_Allocator<SystemClock>::Instance("MPF::SystemClock")},
    {{OBJCLS_SERVICE, OBJSUBCLS_PIPELINE, kClsIdPipeline},
     &_Allocator<Pipeline>::Instance("MPF::Pipeline").Name(),
     &_Allocator<Pipeline>::Instance("MPF::Pipeline")},
    {{OBJCLS_SERVICE, OBJSUBCLS_SYNC_GROUP, kClsIdSyncGroup},
     &_Allocator<SyncGroup>::Instance("MPF::SyncGroup").Name(),
     &_Allocator<SyncGroup>::Instance("MPF::SyncGroup")},
};

}  // namespace

ObjectFactory::ObjectFactory() : BaseObject("MPF::ObjectFactory") {}

ObjectFactory::~ObjectFactory() = default;

void ObjectFactory::Initialize(Framework* framework) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  if (m_initialized) {
    MPF_FW_THROW(F_ALREADY_INITIALIZED,
                 "Double initialization attempt. The Object Factory is already initialized.");
  }
  m_objectInfos.RawPtrAssign(MPF_FW_NEW_COLLECTION("Failed to allocate a new collection object."), 0);
  // When a description cannot be made, the half-filled collection goes and the flag stays 0, so a
  // later Initialize starts afresh.
  try {
    for (const ObjectRow& row : kObjectTable) {
      RkAutoRef<IObjectInfo> info(MPF_SDK::ObjectInfoUtils::New(row.type, *row.name), 0);
      m_objectInfos->Add(info.RawPtr());
    }
  } catch (...) {
    m_objectInfos.RawPtrRelease();
    throw;
  }
  m_framework = framework;
  m_initialized = 1;
}

// Brings back the state before Initialize, which may then be called again.
void ObjectFactory::Reset() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  m_objectInfos.RawPtrRelease();
  m_framework = nullptr;
  m_initialized = 0;
}

int ObjectFactory::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  // No reference is added for this face: AddRef and Release of this class do not count.
  if (RK_CORE::RkUuid(iid) == IFactory::Uuid()) {
    *out = static_cast<IFactory*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID ObjectFactory::GetClassId() { return kClsIdObjectFactory; }

// Null before Initialize and after Reset.
ICollection<RK_BASE::IRkUnknown>* ObjectFactory::GetObjectInfo() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  if (!m_objectInfos) return nullptr;
  void* out = nullptr;
  m_objectInfos->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

// An unknown class gives null, but a known class whose allocation fails raises, so null does not
// mean out of memory.
RK_BASE::IRkUnknown* ObjectFactory::CreateObject(const _RK_UUID& classId) {
  for (const ObjectRow& row : kObjectTable) {
    if (RK_CORE::RkUuid(row.type.ClassId) == classId) return row.allocator->New();
  }
  return nullptr;
}

int ObjectFactory::CanCreateObject(const _RK_UUID& classId) {
  for (const ObjectRow& row : kObjectTable) {
    if (RK_CORE::RkUuid(row.type.ClassId) == classId) return 1;
  }
  return 0;
}

}  // namespace MPF
