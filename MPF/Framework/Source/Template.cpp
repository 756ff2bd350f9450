// Template.cpp: filling a template's open positions and building it into a pipeline.
#include "Template.h"

#include "FrameworkInternal.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IObjectParams.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

#include <exception>

namespace MPF {

namespace {

typedef ACE_Guard<ACE_Recursive_Thread_Mutex> Guard;

const char* NameText(const std::string* name) { return name ? name->c_str() : "<null>"; }

template <class T>
RkAutoRef<T> Checked(RK_BASE::IRkUnknown* object) {
  RkAutoRef<T> face;
  face.Query(object);
  return face;
}

void SetParameters(IMediaObject* object, const std::vector<ParameterDescriptor>& parameters) {
  void* out = nullptr;
  if (!object || !object->QueryInterface(IObjectParams::Uuid(), &out)) return;
  RkAutoRef<IObjectParams> params(static_cast<IObjectParams*>(out), 0);
  params->BeginParams();
  for (const ParameterDescriptor& parameter : parameters) {
    params->SetString(parameter.GetName(), parameter.GetValue(), parameter.IsRequired() ? 1 : 0);
  }
  params->EndParams();
}

// Framework exceptions pass unchanged; others become -35 or -43.
template <class Body>
auto Mapped(const char* file, int line, Body body) -> decltype(body()) {
  try {
    return body();
  } catch (const RK_BASE::RkException&) {
    throw;
  } catch (const std::exception& e) {
    Internal::Raise(file, line, MPF_SDK::LOGLEVEL_ERROR, F_STL_EXCEPTION, "STL exception caught: \"%s\".",
                    e.what());
  } catch (...) {
    Internal::Raise(file, line, MPF_SDK::LOGLEVEL_ERROR, F_UNKNOWN_EXCEPTION, "Unknown exception caught.");
  }
}

}  // namespace

Template::Template() : BaseObject("MPF::Template") {}

Template::~Template() {
  try {
    for (auto& entry : m_objects) {
      if (entry.second) entry.second->Release();
    }
    m_objects.clear();
  } catch (...) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_NOTICE,
                        "[NOTICE] An exception was thrown while destroying template object \"%s\".\n",
                        m_name.c_str());
  }
  m_pipeline.RawPtrRelease();
  m_clock.RawPtrRelease();
  m_framework.RawPtrRelease();
}

void Template::Initialize(IFramework* framework) {
  Guard guard(m_lock);
  if (m_initialized) {
    MPF_FW_THROW(F_ALREADY_INITIALIZED,
                 "Double initialization attempt. The template is already initialized.");
  }
  m_framework.RawPtrAssign(framework, 1);
  RkAutoRef<IFactory> factory = Checked<IFactory>(m_framework.RawPtr());
  RkAutoRef<RK_BASE::IRkUnknown> clock(factory->CreateObject(kClsIdDefaultSystemClock), 0);
  m_clock = Checked<IReferenceClock>(clock.RawPtr());
  m_initialized = true;
}

void Template::AddParameterDescriptor(const ParameterDescriptor& parameter) {
  Guard guard(m_lock);
  try {
    m_pipelineParams.push_back(parameter);
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "Failed to add a parameter descriptor to the list: \"%s\".", e.what());
  }
}

void Template::AddMediaObjectDescriptor(const MediaObjectDescriptor& descriptor) {
  Guard guard(m_lock);
  try {
    m_objectDescriptors.push_back(descriptor);
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "Failed to add a media descriptor to the list: \"%s\".", e.what());
  }
}

void Template::AddConnectDescriptor(const ConnectDescriptor& descriptor) {
  Guard guard(m_lock);
  try {
    m_connectDescriptors.push_back(descriptor);
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "Failed to add a connect descriptor to the list: \"%s\".", e.what());
  }
}

int Template::AddRef() { return BaseObject::AddRef(); }

int Template::Release() { return BaseObject::Release(); }

int Template::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == ITemplate::Uuid()) {
    *out = static_cast<ITemplate*>(this);
  } else if (id == IObjectInfo::Uuid()) {
    *out = static_cast<IObjectInfo*>(this);
  } else {
    return BaseObject::QueryInterface(iid, out);
  }
  AddRef();
  return 1;
}

_RK_UUID Template::GetClassId() { return kClsIdTemplate; }

_OBJECT_TYPE Template::GetType() { return {OBJCLS_SERVICE, OBJSUBCLS_TEMPLATE, GetClassId()}; }

std::string Template::GetName() { return "MPF::Template"; }

void Template::CheckOpen() {
  if (m_pipeline)
    MPF_FW_THROW(F_CHANGE_NOT_ALLOWED, "Cannot add an object because the pipeline has already been built.");
  if (!m_initialized) MPF_FW_THROW(F_NOT_INITIALIZED, "The template object has not been initialized.");
}

const MediaObjectDescriptor* Template::FindPosition(const _RK_UUID& classId, const std::string* name,
                                                    unsigned index) {
  if (name) {
    for (const MediaObjectDescriptor& descriptor : m_objectDescriptors) {
      if (descriptor.IsAutoCreate() || static_cast<unsigned>(descriptor.GetIndex()) != index) continue;
      if (RK_CORE::RkUuid(descriptor.GetUuid()) != classId || descriptor.GetName() != *name) continue;
      return &descriptor;
    }
  }
  MPF_FW_THROW(F_NO_POSITION_AVAILABLE,
               "There is no position available for media object \"%s\" in the pipeline at index %u.",
               NameText(name), index);
}

void Template::Record(int32_t id, IMediaObject* object) {
  // A position filled once keeps its first object.
  if (m_objects.count(id)) return;
  m_objects.emplace(id, object);
  object->AddRef();
}

void Template::AddObject(IMediaObject* object, const std::string* name, unsigned index) {
  Guard guard(m_lock);
  CheckOpen();
  Mapped(__FILE__, __LINE__, [&] {
    void* out = nullptr;
    if (!object || !object->QueryInterface(IObjectInfo::Uuid(), &out))
      MPF_FW_THROW(F_MISSING_INTERFACE, "%s", "");
    RkAutoRef<IObjectInfo> info(static_cast<IObjectInfo*>(out), 0);
    const MediaObjectDescriptor* position = FindPosition(info->GetType().ClassId, name, index);
    Record(position->GetId(), object);
  });
}

void Template::AddObjectFromDevice(IDevice* device, const std::string* name, unsigned index,
                                   IMediaObject** out) {
  Guard guard(m_lock);
  CheckOpen();
  Mapped(__FILE__, __LINE__, [&] {
    void* face = nullptr;
    // A device without a factory is refused as the plug-in records refuse it.
    if (!device || !device->QueryInterface(IFactory::Uuid(), &face)) {
      MPF_FW_THROW(F_MISSING_INTERFACE, "The device object doesn't implement the IFactory interface.");
    }
    RkAutoRef<IFactory> factory(static_cast<IFactory*>(face), 0);
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> infos(factory->GetObjectInfo(), 0);
    RkAutoRef<IObjectInfo> found;
    const int count = infos ? infos->Count() : 0;
    for (int i = 0; i < count && !found && name; ++i) {
      RkAutoRef<RK_BASE::IRkUnknown> item(infos->Item(static_cast<unsigned>(i)), 0);
      RkAutoRef<IObjectInfo> info = Checked<IObjectInfo>(item.RawPtr());
      if (info->GetName() == *name) found = info;
    }
    if (!found)
      MPF_FW_THROW(F_OBJECT_NOT_FOUND, "Failed to find media object of name \"%s\" on the device.",
                   NameText(name));
    const MediaObjectDescriptor* position = FindPosition(found->GetType().ClassId, name, index);
    RkAutoRef<RK_BASE::IRkUnknown> created(factory->CreateObject(position->GetUuid()), 0);
    RkAutoRef<IMediaObject> object = Checked<IMediaObject>(created.RawPtr());
    Record(position->GetId(), object.RawPtr());
    if (out) *out = object.Detach();
  });
}

IPipeline* Template::Build() {
  Guard guard(m_lock);
  if (!m_initialized) MPF_FW_THROW(F_NOT_INITIALIZED, "The template object has not been initialized.");
  // A second pipeline would add the caller's objects again, which already belong to the first.
  if (m_pipeline) MPF_FW_THROW(F_CHANGE_NOT_ALLOWED, "The template has already been built.");
  return Mapped(__FILE__, __LINE__, [&] { return BuildLocked(); });
}

IPipeline* Template::BuildLocked() {
  RkAutoRef<IFactory> factory = Checked<IFactory>(m_framework.RawPtr());
  RkAutoRef<RK_BASE::IRkUnknown> created(factory->CreateObject(kClsIdPipeline), 0);
  m_pipeline = Checked<IPipeline>(created.RawPtr());
  Checked<IMediaConfig>(m_pipeline.RawPtr())->SetSyncSource(m_clock.RawPtr());

  for (const MediaObjectDescriptor& descriptor : m_objectDescriptors) {
    const std::string& name = descriptor.GetName();
    if (descriptor.IsAutoCreate()) {
      RkAutoRef<RK_BASE::IRkUnknown> made(factory->CreateObject(descriptor.GetUuid()), 0);
      void* out = nullptr;
      if (made) made->QueryInterface(IMediaObject::Uuid(), &out);
      RkAutoRef<IMediaObject> object(static_cast<IMediaObject*>(out), 0);
      SetParameters(object.RawPtr(), descriptor.GetParams());
      m_pipeline->AddObject(object.RawPtr(), &name);
      Record(descriptor.GetId(), object.RawPtr());
    } else {
      auto recorded = m_objects.find(descriptor.GetId());
      if (recorded == m_objects.end()) continue;
      SetParameters(recorded->second, descriptor.GetParams());
      m_pipeline->AddObject(recorded->second, &name);
    }
  }

  for (const ConnectDescriptor& connect : m_connectDescriptors) {
    auto initiating = m_objects.find(connect.GetInitLinkObjectId());
    auto receiving = m_objects.find(connect.GetRecvLinkObjectId());
    if (initiating == m_objects.end() || receiving == m_objects.end()) continue;
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> initLinks(initiating->second->GetLinks(), 0);
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> recvLinks(receiving->second->GetLinks(), 0);
    RkAutoRef<RK_BASE::IRkUnknown> initItem(
        initLinks->Item(static_cast<unsigned>(connect.GetInitLinkIndex())), 0);
    RkAutoRef<RK_BASE::IRkUnknown> recvItem(
        recvLinks->Item(static_cast<unsigned>(connect.GetRecvLinkIndex())), 0);
    RkAutoRef<ILink> initLink = Checked<ILink>(initItem.RawPtr());
    RkAutoRef<ILink> recvLink = Checked<ILink>(recvItem.RawPtr());
    m_pipeline->Connect(initLink.RawPtr(), recvLink.RawPtr());
  }

  void* out = nullptr;
  if (m_pipeline->QueryInterface(IObjectParams::Uuid(), &out)) {
    RkAutoRef<IObjectParams> params(static_cast<IObjectParams*>(out), 0);
    params->BeginParams();
    for (const ParameterDescriptor& parameter : m_pipelineParams) {
      params->SetString(parameter.GetName(), parameter.GetValue(), parameter.IsRequired() ? 1 : 0);
    }
    params->EndParams();
  }
  RkAutoRef<IPipeline> result = Checked<IPipeline>(m_pipeline.RawPtr());
  return result.Detach();
}

}  // namespace MPF
