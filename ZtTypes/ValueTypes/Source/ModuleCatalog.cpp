// ModuleCatalog.cpp: the manifest of a software package, its comparison with a newer one, and its XML and
// file forms.
#include "System/ModuleCatalog.h"

#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/ModuleCatalog";

void CopyText(std::string& field, const char* text, const char* arg, const char* op, unsigned line) {
  if (text == nullptr) RkThrowInvalidArg(arg, op, line, kSrc);
  RkGuardForeign(kSrc, line, line, [&] { field = text; });
}

}  // namespace

ModuleCatalog::ModuleCatalog() {
  m_modules.SetItemTag("module");
  ModuleCatalog::Clear();
}

ModuleCatalog::~ModuleCatalog() {}

E_RESULT ModuleCatalog::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ModuleCatalog::SetModelName(const char* modelName) {
  CopyText(m_modelName, modelName, "modelName", "ModuleCatalog::SetModelName", __LINE__);
}

std::string ModuleCatalog::GetModelName() { return m_modelName; }
void ModuleCatalog::SetFailInterval(unsigned int interval) { m_failInterval = interval; }
unsigned int ModuleCatalog::GetFailInterval() { return m_failInterval; }
void ModuleCatalog::SetForceUpdate(int force) { m_forceUpdate = force; }
int ModuleCatalog::GetForceUpdate() { return m_forceUpdate; }

void ModuleCatalog::SetPlatform(const char* platform) {
  CopyText(m_platform, platform, "platform", "ModuleCatalog::SetPlatform", __LINE__);
}

std::string ModuleCatalog::GetPlatform() { return m_platform; }
void ModuleCatalog::SetOS(const char* os) { CopyText(m_os, os, "os", "ModuleCatalog::SetOS", __LINE__); }
std::string ModuleCatalog::GetOS() { return m_os; }

void ModuleCatalog::SetPackageVersion(const char* version) {
  CopyText(m_packageVersion, version, "packageVersion", "ModuleCatalog::SetPackageVersion", __LINE__);
}

std::string ModuleCatalog::GetPackageVersion() { return m_packageVersion; }
void ModuleCatalog::ClearModules() { m_modules.Clear(); }

void ModuleCatalog::SetResultURL(const char* url) {
  CopyText(m_resultURL, url, "resultURL", "ModuleCatalog::SetResultURL", __LINE__);
}

std::string ModuleCatalog::GetResultURL() { return m_resultURL; }

void ModuleCatalog::AddModule(ModuleInfo* module) {
  if (module == nullptr) RkThrowNullArg("module", "ModuleCatalog::AddModule", __LINE__, kSrc);
  m_modules.Push(module);
}

ModuleInfo* ModuleCatalog::GetModule(unsigned int index, ModuleInfo** out) {
  if (index >= GetNumberOfModules()) RkThrowInvalidArg("i", "ModuleCatalog::GetEntry", __LINE__, kSrc);
  ModuleInfo* module = m_modules[static_cast<int>(index)];
  if (out != nullptr) *out = module;
  return module;
}

int ModuleCatalog::GetModuleByName(std::string name, ModuleInfo** out) {
  try {
    for (int i = 0; i < m_modules.Size(); ++i) {
      CZtAutoRef<ModuleInfo> module(m_modules[i], 0);
      if (module->GetName() != name) continue;
      if (out != nullptr) {
        module->AddRef(1);
        *out = module.Raw();
      }
      return 1;
    }
  } catch (...) {
  }
  return 0;
}

unsigned int ModuleCatalog::GetNumberOfModules() { return static_cast<unsigned int>(m_modules.Size()); }

int ModuleCatalog::GetHigherModules(ModuleCatalog* candidate, ModuleCatalog* result) {
  if (candidate == nullptr || result == nullptr) return 0;
  try {
    result->Clear();
    const unsigned int count = candidate->GetNumberOfModules();
    for (unsigned int i = 0; i < count; ++i) {
      CZtAutoRef<ModuleInfo> offered(candidate->GetModule(i, nullptr), 0);
      CZtAutoRef<ModuleInfo> installed;
      bool higher = GetModuleByName(offered->GetName(), &installed.Raw()) == 0;
      if (!higher) {
        const unsigned int major = offered->GetMajorVersion();
        const unsigned int minor = offered->GetMinorVersion();
        higher = major > installed->GetMajorVersion() ||
                 (major == installed->GetMajorVersion() &&
                  (minor > installed->GetMinorVersion() ||
                   (minor == installed->GetMinorVersion() &&
                    offered->GetBuildNumber() > installed->GetBuildNumber())));
      }
      if (higher) result->AddModule(offered.Raw());
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

int ModuleCatalog::NeedsUpdate(ModuleCatalog* candidate) {
  if (candidate == nullptr) return 0;
  if (candidate->GetForceUpdate() != 0) return 1;
  // The count is read again at every step: the candidate's own operations
  // decide how many modules it has.
  for (unsigned int i = 0; i < candidate->GetNumberOfModules(); ++i) {
    CZtAutoRef<ModuleInfo> offered(candidate->GetModule(i, nullptr), 0);
    CZtAutoRef<ModuleInfo> installed;
    if (GetModuleByName(offered->GetName(), &installed.Raw()) == 0) return 1;
    if (installed->NeedsUpdate(offered.Raw()) == 1) return 1;
  }
  return 0;
}

void ModuleCatalog::Clear() {
  m_modules.Clear();
  m_modelName.clear();
  m_failInterval = 0;
  m_forceUpdate = 0;
  m_resultURL.clear();
  m_platform.clear();
  m_os.clear();
  m_packageVersion.clear();
}

int ModuleCatalog::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

int ModuleCatalog::FromStr(const char* root, std::string& text) {
  try {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement element;
    if (doc.GetElementByNameIdx(root, 0, element) == 0) return 0;
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

int ModuleCatalog::ToFile(const char* path, const char* root) { return TYPES_XML::ToFile(path, root, *this); }

int ModuleCatalog::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

RK_BOOL ModuleCatalog::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ModuleCatalog::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, ModuleCatalog& catalog) {
  using TYPES_XML::Append;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement modules;
  modules.Create(doc, "modules", nullptr);
  // A module that fails to write ends the list quietly; the rest of the
  // catalog is still written.
  catalog.m_modules.ToXML(modules);
  element.AppendElement(modules);
  if (!catalog.m_modelName.empty()) Append(element, "modelName", catalog.m_modelName);
  if (catalog.m_failInterval != 0) Append(element, "failInterval", std::to_string(catalog.m_failInterval));
  Append(element, "forceUpdate", TYPES_XML::Signed(catalog.m_forceUpdate));
  if (!catalog.m_platform.empty()) Append(element, "platform", catalog.m_platform);
  if (!catalog.m_os.empty()) Append(element, "os", catalog.m_os);
  if (!catalog.m_packageVersion.empty()) Append(element, "packageVersion", catalog.m_packageVersion);
  if (!catalog.m_resultURL.empty()) Append(element, "resultURL", catalog.m_resultURL);
  return element;
}

XMLElement& operator>>(XMLElement& element, ModuleCatalog& catalog) {
  catalog.Clear();
  for (XMLElement& found : TYPES_XML::SubtreeElements(element, "module")) {
    CZtAutoRef<ModuleInfo> module(new ModuleInfo(), 0);
    module->FromXML(found);
    catalog.AddModule(module.Raw());
  }
  XMLElement found;
  if (TYPES_XML::Lookup(element, "modelName", found)) catalog.m_modelName = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "failInterval", found)) catalog.m_failInterval = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "forceUpdate", found)) catalog.m_forceUpdate = TYPES_XML::Flag(found);
  if (TYPES_XML::Lookup(element, "platform", found)) catalog.m_platform = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "os", found)) catalog.m_os = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "packageVersion", found)) catalog.m_packageVersion = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "resultURL", found)) catalog.m_resultURL = found.GetElementValue();
  return element;
}
