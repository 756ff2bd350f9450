// TemplateFactory.cpp: the template factory's life cycle and its description.
#include "TemplateFactory.h"

#include "FrameworkInternal.h"
#include "MPF/SDK/ObjectInfo.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

namespace MPF {

TemplateFactory::TemplateFactory() : BaseObject("MPF::TemplateFactory") {}

TemplateFactory::~TemplateFactory() = default;

void TemplateFactory::Initialize(IFramework* framework, const std::string& /*pluginsDir*/) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  if (m_initialized) {
    MPF_FW_THROW(F_ALREADY_INITIALIZED,
                 "Double initialization attempt: the Template Factory is already initialized.");
  }
  m_objectInfos.RawPtrAssign(MPF_FW_NEW_COLLECTION("Failed to allocate a new collection object."), 0);
  RkAutoRef<IObjectInfo> info(
      MPF_SDK::ObjectInfoUtils::New({OBJCLS_TEMPLATE, OBJSUBCLS_TEMPLATE, kClsIdTemplate}, "MPF::Template"),
      0);
  m_objectInfos->Add(info.RawPtr());
  m_framework.RawPtrAssign(framework, 1);
  m_initialized = true;
}

void TemplateFactory::LoadTemplateDefinition(std::string /*path*/) {}

void TemplateFactory::Reset() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  m_objectInfos.RawPtrRelease();
  m_framework.RawPtrRelease();
  m_initialized = false;
}

int TemplateFactory::AddRef() { return BaseObject::AddRef(); }

int TemplateFactory::Release() { return BaseObject::Release(); }

int TemplateFactory::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == IFactory::Uuid()) {
    AddRef();
    *out = static_cast<IFactory*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID TemplateFactory::GetClassId() { return kClsIdTemplateFactory; }

ICollection<RK_BASE::IRkUnknown>* TemplateFactory::GetObjectInfo() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  if (!m_objectInfos) return nullptr;
  void* out = nullptr;
  m_objectInfos->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

RK_BASE::IRkUnknown* TemplateFactory::CreateObject(const _RK_UUID&) { return nullptr; }

int TemplateFactory::CanCreateObject(const _RK_UUID&) { return 0; }

}  // namespace MPF
