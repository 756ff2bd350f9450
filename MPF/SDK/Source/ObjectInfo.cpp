// ObjectInfo.cpp: object descriptions and the utilities that create, compare and find them.
#include "MPF/SDK/ObjectInfo.h"

#include "MPF/SDK/RkAutoRef.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"
#include "SdkInternal.h"

#include <ace/Guard_T.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace MPF_SDK {

namespace {

const char kNamePrefix[] = "MPFSDK::ObjectInfo <- ";

MPF::_OBJECT_TYPE UndefinedType() {
  MPF::_OBJECT_TYPE type;
  std::memset(&type, 0, sizeof type);
  type.Class = MPF::OBJCLS_MAX;
  type.Subclass = MPF::OBJSUBCLS_MAX;
  return type;
}

// Names have always been copied through their C string.
std::string CString(const std::string& text) { return std::string(text.c_str()); }

bool SameType(const MPF::_OBJECT_TYPE& a, const MPF::_OBJECT_TYPE& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

ObjectInfo::ObjectInfo() : BaseObject(std::string(kNamePrefix) + "<UNDEFINED>"), m_type(UndefinedType()) {}

ObjectInfo::ObjectInfo(MPF::_OBJECT_TYPE type, std::string name)
    : BaseObject(kNamePrefix + CString(name)), m_type(type), m_name(CString(name)) {}

ObjectInfo::~ObjectInfo() = default;

int ObjectInfo::AddRef() { return BaseObject::AddRef(); }

int ObjectInfo::Release() { return BaseObject::Release(); }

int ObjectInfo::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == MPF::IObjectInfo::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IObjectInfo*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID ObjectInfo::GetClassId() { return kClsIdObjectInfo; }

MPF::_OBJECT_TYPE ObjectInfo::GetType() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  return m_type;
}

std::string ObjectInfo::GetName() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  return m_name;
}

void ObjectInfo::SetType(MPF::_OBJECT_TYPE type) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  m_type = type;
}

void ObjectInfo::SetName(const std::string& name) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  m_name = CString(name);
  SetBaseObjectName(kNamePrefix + m_name);
}

MPF::IObjectInfo* ObjectInfoUtils::New(MPF::_OBJECT_TYPE type, const std::string& name) {
  RkAutoRef<ObjectInfo> info(new (std::nothrow) ObjectInfo(), 0);
  if (!info) {
    errno = ENOMEM;
    MPF_THROW(kSdkModuleId, MPF::F_MEM_ALLOCATION);
  }
  info->SetType(type);
  info->SetName(name);
  // The construction reference becomes the caller's.
  return info.Detach();
}

bool ObjectInfoUtils::Compare(MPF::IObjectInfo* info, MPF::_OBJECT_TYPE type) {
  if (!info) MPF_THROW(kSdkModuleId, MPF::F_NULL_POINTER);
  return SameType(info->GetType(), type);
}

bool ObjectInfoUtils::Compare(MPF::IObjectInfo* info, MPF::_OBJECT_TYPE type, const std::string& name) {
  if (!info) MPF_THROW(kSdkModuleId, MPF::F_NULL_POINTER);
  return SameType(info->GetType(), type) && info->GetName() == name;
}

bool ObjectInfoUtils::Compare(MPF::IObjectInfo* first, MPF::IObjectInfo* second) {
  if (!first || !second) MPF_THROW(kSdkModuleId, MPF::F_NULL_POINTER);
  return SameType(first->GetType(), second->GetType()) && first->GetName() == second->GetName();
}

MPF::IObjectInfo* ObjectInfoUtils::Find(MPF::ICollection<RK_BASE::IRkUnknown>* collection,
                                        MPF::_OBJECT_TYPE type) {
  return Internal::FindInCollection<MPF::IObjectInfo>(
      collection, [&type](MPF::IObjectInfo* info) { return Compare(info, type); });
}

}  // namespace MPF_SDK
