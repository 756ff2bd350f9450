// SystemLogDatabase.cpp: one database of the system log and its XML form.
#include "System/SystemLogDatabase.h"

#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

#include <cctype>
#include <cstring>

namespace {

const char* const kRedacted = "*****";

// Stores a copy of `text`; null and failures change nothing.
void Store(std::string& field, const char* text) {
  if (text == nullptr) return;
  try {
    field = text;
  } catch (...) {
  }
}

}  // namespace

SystemLogDatabase::SystemLogDatabase() { SystemLogDatabase::Clear(); }

SystemLogDatabase::~SystemLogDatabase() {}

E_RESULT SystemLogDatabase::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void SystemLogDatabase::Clear() {
  try {
    m_database = "systemlog";
    m_driver = "libLogStoreDriver.so";
    m_hostName.clear();
    m_userName = "postgres";
    m_password.clear();
  } catch (...) {
  }
}

std::string SystemLogDatabase::GetDatabase() { return m_database; }
void SystemLogDatabase::SetDatabase(const char* database) { Store(m_database, database); }
std::string SystemLogDatabase::GetDriver() { return m_driver; }

void SystemLogDatabase::SetDriver(const char* driver) {
  if (IsDriverName(driver)) Store(m_driver, driver);
}

std::string SystemLogDatabase::GetHostName() { return m_hostName; }
void SystemLogDatabase::SetHostName(const char* host) { Store(m_hostName, host); }
std::string SystemLogDatabase::GetUserName() { return m_userName; }
void SystemLogDatabase::SetUserName(const char* user) { Store(m_userName, user); }
std::string SystemLogDatabase::GetPassword() { return m_password; }
void SystemLogDatabase::SetPassword(const char* password) { Store(m_password, password); }

RK_BOOL SystemLogDatabase::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL SystemLogDatabase::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

std::string SystemLogDatabase::LogText(const char* rootName) {
  std::string out;
  try {
    TYPES_XML::WriteElementText(
        rootName, [this](XMLElement& element) { Write(element, true); }, out);
  } catch (...) {
    out.clear();
  }
  return out;
}

void SystemLogDatabase::ToLogXML(XMLElement& element) { Write(element, true); }

bool SystemLogDatabase::IsDriverName(const char* name) {
  if (name == nullptr) return false;
  const std::size_t length = std::strlen(name);
  // "lib" + at least one character + ".so"
  if (length < 7 || length > 255 || std::strncmp(name, "lib", 3) != 0 ||
      std::strcmp(name + length - 3, ".so") != 0)
    return false;
  if (std::strstr(name, "..") != nullptr) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (std::isalnum(c) == 0 && c != '_' && c != '.' && c != '+' && c != '-') return false;
  }
  return true;
}

void SystemLogDatabase::Write(XMLElement& element, bool redacted) {
  TYPES_XML::Append(element, "Database", m_database);
  TYPES_XML::Append(element, "HostName", m_hostName);
  TYPES_XML::Append(element, "UserName", m_userName);
  TYPES_XML::Append(element, "Password", redacted && !m_password.empty() ? kRedacted : m_password.c_str());
  TYPES_XML::Append(element, "Driver", m_driver);
}

XMLElement& operator<<(XMLElement& element, SystemLogDatabase& database) {
  database.Write(element, false);
  return element;
}

XMLElement& operator>>(XMLElement& element, SystemLogDatabase& database) {
  database.Clear();
  XMLElement found;
  if (TYPES_XML::Lookup(element, "Database", found)) database.SetDatabase(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "Driver", found)) database.SetDriver(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "HostName", found)) database.SetHostName(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "UserName", found)) database.SetUserName(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "Password", found)) database.SetPassword(found.GetElementValue().c_str());
  return element;
}
