// ZentorrConfig.cpp: sections of configuration files, their placement, owner-only files and logged failures.
#include "System/ZentorrConfig.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/ZtOS.h"
#include "TypesXml.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kSrc = "Source/ZentorrConfig";
const char* const kRoot = "configurations";
const char* const kSection = "configuration";
const char* const kSectionAttr = "section";
const char* const kSecurity = "security";

const char* Shown(const char* text) { return text != nullptr ? text : "NULL"; }

std::string SectionOf(XMLElement& element) {
  XMLAttribute attribute;
  if (element.GetAttributeByName(kSectionAttr, attribute) == 0) return std::string();
  return attribute.GetAttributeValue();
}

bool HasSection(XMLElement& element) {
  XMLAttribute attribute;
  return element.GetAttributeByName(kSectionAttr, attribute) != 0;
}

// Every "configuration" element of the document, wherever it lies.
std::vector<XMLElement> Sections(XMLDocument& doc) {
  std::vector<XMLElement> found;
  XMLObjectList list;
  if (doc.GetElementsByName(kSection, list) == 0) return found;
  const unsigned count = list.GetLength();
  for (unsigned i = 0; i < count; ++i) {
    XMLElement item;
    if (list.GetItem(i, item) != 0) found.push_back(item);
  }
  return found;
}

// Whether the document carries the device's security settings, whose
// private key must never be readable by other users: a "security" element
// or section, or a private key in any section.
bool HoldsSecrets(XMLDocument& doc) {
  XMLElement found;
  if (doc.GetElementByNameIdx(kSecurity, 0, found) != 0) return true;
  if (doc.GetElementByNameIdx("privateKey", 0, found) != 0) return true;
  for (XMLElement& section : Sections(doc)) {
    if (HasSection(section) && SectionOf(section) == kSecurity) return true;
  }
  return false;
}

// The first "security" element directly under the root. One nested deeper
// (inside a section's own content) is no place for a section: the next
// write could not remove a section put there.
bool SecurityChild(XMLElement& root, XMLElement& out) {
  XMLElement child;
  for (int more = root.GetFirstElement(child); more != 0;) {
    if (TYPES_XML::Name(child) == kSecurity) {
      out = child;
      return true;
    }
    XMLElement next;
    more = root.GetNextElement(child, next);
    child = next;
  }
  return false;
}

bool IsInside(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

// Whether `path` is relative and names a file inside the working directory
// once every link and ".." is resolved, for the file itself and for a file
// not yet there.
bool InsideWorkingDirectory(const char* path) {
  if (*path == '\0' || *path == '/') return false;
  char base[PATH_MAX];
  char resolved[PATH_MAX];
  if (realpath(".", base) == nullptr) return false;
  struct stat st;
  if (realpath(path, resolved) != nullptr) {
    // Only a file: the XML layer cannot read a directory or a device.
    return IsInside(resolved, base) && stat(resolved, &st) == 0 && S_ISREG(st.st_mode);
  }
  if (errno != ENOENT) return false;
  // A link whose target is missing would be written through to that target.
  if (lstat(path, &st) == 0) return false;
  const std::string text(path);
  const std::string::size_type slash = text.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : text.substr(0, slash);
  const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return false;
  if (realpath(dir.c_str(), resolved) == nullptr) return false;
  return IsInside(std::string(resolved) + "/" + last, base);
}

}  // namespace

ZtMutex ZentorrConfig::configAccessMutex(1);

ZentorrConfig::ZentorrConfig() : m_confined(0) {}

ZentorrConfig::~ZentorrConfig() {}

void ZentorrConfig::ConfineToDeviceDirectory(int on) { m_confined = on; }

int ZentorrConfig::SetConfiguration(const char* sectionName, IXMLSerializable* configuration,
                                    const char* fileName) {
  try {
    const char* const op = "ZentorrConfig::SetConfiguration";
    if (sectionName == nullptr) RkThrowNullArg("sectionName", op, __LINE__, kSrc);
    if (configuration == nullptr) RkThrowNullArg("configuration", op, __LINE__, kSrc);
    if (fileName == nullptr) RkThrowNullArg("fileName", op, __LINE__, kSrc);
    if (m_confined != 0 && !InsideWorkingDirectory(fileName))
      RkThrowInvalidArg("fileName", op, __LINE__, kSrc);
    CZtMutexAutoLock lock(&configAccessMutex);

    XMLDocument doc;
    XMLElement root;
    bool secret = false;
    bool haveRoot = false;
    if (ZtOS::ZtFileExists(fileName) != 0) {
      doc.CreateFromFile(fileName);
      // The previous file becomes the ".bak": it is as private as its content.
      secret = HoldsSecrets(doc);
      if (doc.GetElementByNameIdx(kRoot, 0, root) != 0) {
        haveRoot = true;
        // Throws for a section that is not a child of the root, before
        // anything is written.
        for (XMLElement& section : Sections(doc)) {
          if (HasSection(section) && SectionOf(section) == sectionName) root.RemoveElement(section);
        }
      }
    }
    if (!haveRoot) {
      doc.Create();
      root.Create(doc, kRoot, nullptr);
      doc.AppendElement(root);
    }

    XMLElement section;
    section.Create(doc, kSection, nullptr);
    XMLAttribute name;
    name.Create(section, kSectionAttr, sectionName);
    section.AddAttribute(name);
    configuration->ToXML(section);
    XMLElement security;
    if (SecurityChild(root, security)) {
      root.InsertElement(security, section);
    } else {
      root.AppendElement(section);
    }
    secret = secret || HoldsSecrets(doc);
    doc.WriteToFile(fileName, 1, secret ? 1 : 0);
    return 1;
  } catch (const CRkException& e) {
    const std::string text = ZtOS::ZtGetMsg(e);
    ZtOS::ZtWriteLog(3, "Unable to write the XML section \"%s\" to the configuraton file \"%s\": %s",
                     Shown(sectionName), Shown(fileName), text.c_str());
  } catch (...) {
    ZtOS::ZtWriteLog(3,
                     "Unable to write the XML section \"%s\" to the configuraton file \"%s\": Unexpected "
                     "exception encountered",
                     Shown(sectionName), Shown(fileName));
  }
  return 0;
}

int ZentorrConfig::GetConfiguration(const char* sectionName, IXMLSerializable* configuration,
                                    const char* fileName) {
  try {
    const char* const op = "ZentorrConfig::GetConfiguration";
    if (sectionName == nullptr) RkThrowNullArg("sectionName", op, __LINE__, kSrc);
    if (configuration == nullptr) RkThrowNullArg("configuration", op, __LINE__, kSrc);
    if (fileName == nullptr) RkThrowNullArg("fileName", op, __LINE__, kSrc);
    // Reading may restore a damaged file from its ".bak", so it is confined
    // like writing.
    if (m_confined != 0 && !InsideWorkingDirectory(fileName))
      RkThrowInvalidArg("fileName", op, __LINE__, kSrc);
    CZtMutexAutoLock lock(&configAccessMutex);
    if (ZtOS::ZtFileExists(fileName) == 0) return 0;

    XMLDocument doc;
    doc.CreateFromFile(fileName);
    for (XMLElement& section : Sections(doc)) {
      if (HasSection(section) && SectionOf(section) == sectionName) return configuration->FromXML(section);
    }
    return 0;
  } catch (const CRkException& e) {
    const std::string text = ZtOS::ZtGetMsg(e);
    ZtOS::ZtWriteLog(3, "Unable to load the XML section \"%s\" from the configuraton file \"%s\": %s",
                     Shown(sectionName), Shown(fileName), text.c_str());
  } catch (...) {
    ZtOS::ZtWriteLog(3,
                     "Unable to load the XML section \"%s\" from the configuraton file \"%s\": Unexpected "
                     "exception encountered",
                     Shown(sectionName), Shown(fileName));
  }
  return 0;
}

int ZentorrConfig::ToFile(const char* fileName) {
  try {
    if (fileName == nullptr) RkThrowNullArg("fileName", "ZentorrConfig::ToFile", __LINE__, kSrc);
    if (m_confined != 0 && !InsideWorkingDirectory(fileName))
      RkThrowInvalidArg("fileName", "ZentorrConfig::ToFile", __LINE__, kSrc);
    CZtMutexAutoLock lock(&configAccessMutex);

    XMLDocument doc;
    XMLElement root;
    if (ZtOS::ZtFileExists(fileName) == 0) {
      doc.Create();
      root.Create(doc, kRoot, nullptr);
      doc.AppendElement(root);
      doc.WriteToFile(fileName, 1);
      return 1;
    }
    doc.CreateFromFile(fileName);
    if (doc.GetElementByNameIdx(kRoot, 0, root) != 0) return 1;
    root.Create(doc, kRoot, nullptr);
    doc.AppendElement(root);
    doc.WriteToFile(fileName, 1, HoldsSecrets(doc) ? 1 : 0);
    return 1;
  } catch (const CRkException& e) {
    const std::string text = ZtOS::ZtGetMsg(e);
    ZtOS::ZtWriteLog(3, "Unable to write an initial configuration file to the file \"%s\": %s",
                     Shown(fileName), text.c_str());
  } catch (...) {
    ZtOS::ZtWriteLog(3,
                     "Unable to write an initial configuration file to the file \"%s\": Unexpected exception "
                     "encountered",
                     Shown(fileName));
  }
  return 0;
}
