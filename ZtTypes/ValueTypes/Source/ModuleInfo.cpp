// ModuleInfo.cpp: one module of a software package, its update test and its XML form.
#include "System/ModuleInfo.h"

#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/ModuleInfo";

void CopyText(std::string& field, const char* text, const char* arg, const char* op, unsigned line) {
  if (text == nullptr) RkThrowInvalidArg(arg, op, line, kSrc);
  RkGuardForeign(kSrc, line, line, [&] { field = text; });
}

}  // namespace

ModuleInfo::ModuleInfo() { ModuleInfo::Clear(); }

ModuleInfo::~ModuleInfo() {}

E_RESULT ModuleInfo::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ModuleInfo::SetName(const char* name) {
  CopyText(m_name, name, "name", "ModuleInfo::SetName", __LINE__);
}
std::string ModuleInfo::GetName() { return m_name; }
void ModuleInfo::SetForceUpdate(int force) { m_force = force; }
int ModuleInfo::GetForceUpdate() { return m_force; }

ModuleInfo& ModuleInfo::SetMajorVersion(unsigned int major) {
  m_major = major;
  return *this;
}

unsigned int ModuleInfo::GetMajorVersion() { return m_major; }

ModuleInfo& ModuleInfo::SetMinorVersion(unsigned int minor) {
  m_minor = minor;
  return *this;
}

unsigned int ModuleInfo::GetMinorVersion() { return m_minor; }

ModuleInfo& ModuleInfo::SetBuildNumber(unsigned int build) {
  m_build = build;
  return *this;
}

unsigned int ModuleInfo::GetBuildNumber() { return m_build; }
void ModuleInfo::SetTag(const char* tag) { CopyText(m_tag, tag, "tag", "ModuleInfo::SetTag", __LINE__); }
std::string ModuleInfo::GetTag() { return m_tag; }
void ModuleInfo::SetPath(const char* path) {
  CopyText(m_path, path, "path", "ModuleInfo::SetPath", __LINE__);
}
std::string ModuleInfo::GetPath() { return m_path; }

int ModuleInfo::NeedsUpdate(ModuleInfo* candidate) {
  if (candidate == nullptr) return 0;
  if (GetName() != candidate->GetName()) return 0;
  if (candidate->GetForceUpdate() != 0) return 1;
  if (candidate->GetMajorVersion() != GetMajorVersion())
    return candidate->GetMajorVersion() > GetMajorVersion() ? 1 : 0;
  return candidate->GetMinorVersion() > GetMinorVersion() ? 1 : 0;
}

void ModuleInfo::Clear() {
  m_major = 0;
  m_minor = 0;
  m_patch = -1;
  m_build = 0;
  m_tag.clear();
  m_path.clear();
  m_force = 0;
}

int ModuleInfo::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

RK_BOOL ModuleInfo::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ModuleInfo::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

ModuleInfo& ModuleInfo::operator=(ModuleInfo& source) {
  if (&source == this) return *this;
  Clear();
  m_major = source.m_major;
  m_minor = source.m_minor;
  m_patch = source.m_patch;
  m_build = source.m_build;
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    m_tag = source.m_tag;
    m_path = source.m_path;
  });
  m_force = source.m_force;
  return *this;
}

void ModuleInfo::SetPatchNumber(int patch) { m_patch = patch; }
int ModuleInfo::GetPatchNumber() { return m_patch; }

XMLElement& operator<<(XMLElement& element, ModuleInfo& module) {
  XMLAttribute force;
  force.Create(element, "force", TYPES_XML::Signed(module.m_force).c_str());
  element.AddAttribute(force);
  TYPES_XML::Append(element, "name", module.m_name);
  TYPES_XML::Append(element, "major", std::to_string(module.m_major));
  TYPES_XML::Append(element, "minor", std::to_string(module.m_minor));
  TYPES_XML::Append(element, "patch", TYPES_XML::Signed(module.m_patch));
  TYPES_XML::Append(element, "build", std::to_string(module.m_build));
  TYPES_XML::Append(element, "tag", module.m_tag);
  TYPES_XML::Append(element, "path", module.m_path);
  return element;
}

XMLElement& operator>>(XMLElement& element, ModuleInfo& module) {
  module.Clear();
  XMLAttribute force;
  if (element.GetAttributeByName("force", force) != 0) {
    int status = 1;
    module.m_force = CRkStrToNum::Bool(force.GetAttributeValue(), &status) ? 1 : 0;
  }
  XMLElement found;
  if (TYPES_XML::Lookup(element, "name", found)) module.m_name = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "major", found)) module.m_major = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "minor", found)) module.m_minor = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "patch", found)) module.m_patch = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "build", found)) module.m_build = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "tag", found)) module.m_tag = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "path", found)) module.m_path = found.GetElementValue();
  return element;
}
