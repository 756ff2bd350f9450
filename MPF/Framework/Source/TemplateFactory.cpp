// TemplateFactory.cpp: reading template definition files, registering their templates and creating template
// objects from them.
#include "TemplateFactory.h"

#include "FrameworkInternal.h"
#include "MPF/SDK/ObjectInfo.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

#include <cerrno>
#include <climits>
#include <exception>
#include <new>

namespace MPF {

namespace {

typedef ACE_Guard<ACE_Recursive_Thread_Mutex> Guard;

bool ParseUuid(const std::string& text, _RK_UUID& id) {
  return RkUuidIsStringValid(text.c_str()) && RkUuidFromString(text.c_str(), &id);
}

// Read as "%ld" into a signed 32-bit value: a long is wider here, so out-of-range text is
// held at the 32-bit bounds.
int32_t ParseInt(const std::string& text) {
  const long value = stl_str_to_int(text, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The first uuid child with a valid text: the template's identity.
bool TemplateUuid(const FSXmlNode* node, _RK_UUID& id) {
  for (const FSXmlNode* child : node->GetChildren()) {
    if (child->GetTagName() == XML_TAG_UUID && ParseUuid(child->GetData(), id)) return true;
  }
  return false;
}

template <class Sink>
void ReadParams(const FSXmlNode* params, Sink add) {
  for (const FSXmlNode* child : params->GetChildren()) {
    ParameterDescriptor parameter;
    parameter.SetName(child->GetTagName());
    parameter.SetValue(child->GetData());
    parameter.SetRequired(child->GetMetaData(XML_TAG_REQUIRED) != "FALSE");
    add(parameter);
  }
}

void ReadLink(const FSXmlNode* link, int32_t& objectId, int32_t& index) {
  for (const FSXmlNode* child : link->GetChildren()) {
    if (child->GetTagName() == XML_TAG_OBJECT_ID) objectId = ParseInt(child->GetData());
    if (child->GetTagName() == XML_TAG_INDEX) index = ParseInt(child->GetData());
  }
}

// Reads one template element into a template object; an invalid uuid text raises -22.
void ReadTemplate(const FSXmlNode* node, Template& target) {
  for (const FSXmlNode* child : node->GetChildren()) {
    const std::string tag = child->GetTagName();
    if (tag == XML_TAG_NAME) {
      target.SetTemplateName(child->GetData());
    } else if (tag == XML_TAG_UUID) {
      _RK_UUID id{};
      if (!ParseUuid(child->GetData(), id)) {
        MPF_FW_THROW(F_INVALID_VALUE,
                     "The format of the UUID specified for template %s in the template file is invalid.",
                     target.GetTemplateName().c_str());
      }
      target.SetTemplateUuid(id);
    } else if (tag == XML_TAG_PARAMS) {
      ReadParams(child, [&](const ParameterDescriptor& p) { target.AddParameterDescriptor(p); });
    } else if (tag == XML_TAG_OBJECT) {
      MediaObjectDescriptor object;
      object.SetId(ParseInt(child->GetMetaData(XML_TAG_OBJECT_ID)));
      for (const FSXmlNode* part : child->GetChildren()) {
        const std::string partTag = part->GetTagName();
        if (partTag == XML_TAG_AUTO_CREATE) {
          object.SetAutoCreate(part->GetData() == "1");
        } else if (partTag == XML_TAG_NAME) {
          object.SetName(part->GetData());
        } else if (partTag == XML_TAG_UUID) {
          _RK_UUID id{};
          if (!ParseUuid(part->GetData(), id)) {
            MPF_FW_THROW(F_INVALID_VALUE,
                         "The format of the UUID specified for object %s in the template file is invalid.",
                         object.GetName().c_str());
          }
          object.SetUuid(id);
        } else if (partTag == XML_TAG_INDEX) {
          object.SetIndex(ParseInt(part->GetData()));
        } else if (partTag == XML_TAG_PARAMS) {
          ReadParams(part, [&](const ParameterDescriptor& p) { object.AddParameterDescriptor(p); });
        }
      }
      target.AddMediaObjectDescriptor(object);
    } else if (tag == XML_TAG_CONNECT) {
      ConnectDescriptor connect;
      for (const FSXmlNode* side : child->GetChildren()) {
        int32_t objectId = 0;
        int32_t index = 0;
        if (side->GetTagName() == XML_TAG_INIT_LINK) {
          objectId = connect.GetInitLinkObjectId();
          index = connect.GetInitLinkIndex();
          ReadLink(side, objectId, index);
          connect.SetInitLinkObjectId(objectId);
          connect.SetInitLinkIndex(index);
        } else if (side->GetTagName() == XML_TAG_RECV_LINK) {
          objectId = connect.GetRecvLinkObjectId();
          index = connect.GetRecvLinkIndex();
          ReadLink(side, objectId, index);
          connect.SetRecvLinkObjectId(objectId);
          connect.SetRecvLinkIndex(index);
        }
      }
      target.AddConnectDescriptor(connect);
    }
  }
}

}  // namespace

TemplateFactory::TemplateFactory() : BaseObject("MPF::TemplateFactory") {}

TemplateFactory::~TemplateFactory() { Reset(); }

void TemplateFactory::Initialize(IFramework* framework, const std::string& pluginsDir) {
  Guard guard(m_lock);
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
  try {
    LoadTemplateDefinition(pluginsDir + TEMPLATE_TAG_FILE_NAME);
  } catch (const RK_BASE::RkException& e) {
    // An installation without templates has no file.
    if (e.GetErrorId() != F_FILE_NOT_FOUND) throw;
  }
  m_initialized = true;
}

void TemplateFactory::LoadTemplateDefinition(std::string path) {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] Loading template file: \"%s\".\n", path.c_str());
  std::unique_ptr<FSXml> owned(new (std::nothrow) FSXml());
  if (!owned) MPF_FW_THROW_NOMEM("Failed to allocate new FSXml object in Template Factory.");
  FSXml* reader = owned.get();
  try {
    m_documents.push_back(std::move(owned));
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "Failed to add new FSXml object to the list: \"%s\".", e.what());
  }
  try {
    if (reader->OpenAndSetDocument(path) != 0)
      MPF_FW_THROW(F_FILE_NOT_FOUND, "Template file \"%s\" not found.", path.c_str());
    FSXmlNode* root = reader->Parse();
    if (!root) MPF_FW_THROW(F_XML_PARSING_ERROR, "Template file XML parsing error.");
    for (FSXmlNode* node : reader->SearchForAll(XML_TAG_TEMPLATE, root)) {
      _RK_UUID id{};
      if (!TemplateUuid(node, id))
        MPF_FW_THROW(F_OBJECT_NOT_FOUND, "Failed to find a valid UUID in the given template.");
      bool duplicate = false;
      for (const FSXmlNode* registered : m_templates) {
        _RK_UUID other{};
        if (TemplateUuid(registered, other) && RK_CORE::RkUuid(other) == id) {
          duplicate = true;
          break;
        }
      }
      if (duplicate) {
        MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_WARNING,
                            "[WARNING] Duplicate template definition found. File: %s, Template UUID: %s\n",
                            path.c_str(), RK_CORE::RkUuid(id).ToString().c_str());
        continue;
      }
      m_templates.push_back(node);
    }
  } catch (const RK_BASE::RkException&) {
    throw;
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "%s", e.what());
  }
}

void TemplateFactory::Reset() {
  Guard guard(m_lock);
  try {
    m_templates.clear();
    m_documents.clear();
  } catch (const std::exception& e) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                        "[ERROR] An exception occurred while clearing the in-memory template definitions. "
                        "STL exception msg: \"%s\", File: %s, Line: %d\n",
                        e.what(), __FILE__, __LINE__);
  }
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
  Guard guard(m_lock);
  if (!m_objectInfos) return nullptr;
  void* out = nullptr;
  m_objectInfos->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

FSXmlNode* TemplateFactory::FindTemplate(const _RK_UUID& classId) {
  // Any valid uuid child of a template finds it.
  for (FSXmlNode* node : m_templates) {
    for (const FSXmlNode* child : node->GetChildren()) {
      _RK_UUID id{};
      if (child->GetTagName() == XML_TAG_UUID && ParseUuid(child->GetData(), id) &&
          RK_CORE::RkUuid(id) == classId) {
        return node;
      }
    }
  }
  return nullptr;
}

int TemplateFactory::CanCreateObject(const _RK_UUID& classId) {
  try {
    return FindTemplate(classId) ? 1 : 0;
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "%s", e.what());
  }
}

RK_BASE::IRkUnknown* TemplateFactory::CreateObject(const _RK_UUID& classId) {
  FSXmlNode* node = nullptr;
  try {
    node = FindTemplate(classId);
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "%s", e.what());
  }
  if (!node) return nullptr;
  RkAutoRef<Template> made(new (std::nothrow) Template(), 0);
  if (!made) MPF_FW_THROW_NOMEM("Failed to allocate a new Template object.");
  try {
    ReadTemplate(node, *made);
  } catch (const RK_BASE::RkException&) {
    throw;
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "%s", e.what());
  }
  made->Initialize(m_framework.RawPtr());
  void* out = nullptr;
  made->QueryInterface(RK_BASE::IRkUnknown::Uuid(), &out);
  return static_cast<RK_BASE::IRkUnknown*>(out);
}

}  // namespace MPF
