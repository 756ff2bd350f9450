// ObjectParam.cpp: one parameter name and value of a parameter list.
#include "MPF/SDK/ObjectParam.h"

#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

namespace MPFSDK {

ObjectParam::ObjectParam() : MPF_SDK::BaseObject("MPFSDK::ObjectParam") {}

ObjectParam::~ObjectParam() = default;

int ObjectParam::AddRef() { return BaseObject::AddRef(); }

int ObjectParam::Release() { return BaseObject::Release(); }

int ObjectParam::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out)
    MPF_THROW_MSG(MPF_SDK::kSdkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == MPF::IObjectParam::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IObjectParam*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID ObjectParam::GetClassId() { return kClsIdObjectParam; }

std::string ObjectParam::GetName() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  return m_name;
}

std::string ObjectParam::GetValue() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  return m_value;
}

void ObjectParam::SetName(const std::string& name) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  m_name = name.c_str();
}

void ObjectParam::SetValue(const std::string& value) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  m_value = value.c_str();
}

}  // namespace MPFSDK
