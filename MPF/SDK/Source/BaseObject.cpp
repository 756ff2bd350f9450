// BaseObject.cpp: reference counting, the root query and the name of heap-based media objects.
#include "MPF/SDK/BaseObject.h"

#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

namespace MPF_SDK {

BaseObject::BaseObject() = default;

BaseObject::BaseObject(const std::string& name) : m_name(name) {}

BaseObject::~BaseObject() = default;

int BaseObject::AddRef() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  return ++m_refCount;
}

int BaseObject::Release() {
  int count;
  {
    ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
    count = --m_refCount;
  }
  // The mutex is a member: it must be unlocked before the object goes.
  if (count == 0) {
    CleanUp();
    delete this;
  }
  return count;
}

int BaseObject::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out)
    MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to BaseObject::QueryInterface");
  if (RK_CORE::RkUuid(iid) == RK_BASE::IRkUnknown::Uuid()) {
    *out = GetIRkUnknown();
    return 1;
  }
  return 0;
}

_RK_UUID BaseObject::GetClassId() { return kClsIdBaseObject; }

void BaseObject::CleanUp() {}

RK_BASE::IRkUnknown* BaseObject::GetIRkUnknown() {
  AddRef();
  return this;
}

void BaseObject::SetBaseObjectName(const std::string& name) {
  try {
    m_name = name;
  } catch (const std::exception&) {
    MPF_THROW_MSG(kSdkModuleId, MPF::F_STL_EXCEPTION, "Unable to assign to std::string.");
  }
}

}  // namespace MPF_SDK
