// SystemLogConfig.cpp: the system log's settings and their XML form.
#include "System/SystemLogConfig.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

// Takes the new reference before letting the old one go, so that setting
// the database already held never drops its last reference.
void Hold(SystemLogDatabase*& field, SystemLogDatabase* database) {
  if (database != nullptr) database->AddRef(1);
  if (field != nullptr) field->Release(-1);
  field = database;
}

void AppendDatabase(XMLElement& element, const char* name, SystemLogDatabase* database, bool redacted) {
  if (database == nullptr) return;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, nullptr);
  // A database that fails part way keeps what it wrote.
  try {
    if (redacted)
      database->ToLogXML(child);
    else
      database->ToXML(child);
  } catch (...) {
  }
  element.AppendElement(child);
}

}  // namespace

SystemLogConfig::SystemLogConfig()
    : m_primary(nullptr),
      m_secondary(nullptr),
      m_prunePeriod(30),
      m_pruneRecord(1000000),
      m_maxLog(10),
      m_maxQuery(5),
      m_maxQue(1000),
      m_logLevel(1) {
  SystemLogConfig::Clear();
}

SystemLogConfig::~SystemLogConfig() {
  if (m_primary != nullptr) m_primary->Release(-1);
  if (m_secondary != nullptr) m_secondary->Release(-1);
}

E_RESULT SystemLogConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void SystemLogConfig::Clear() {
  m_prunePeriod = 30;
  m_pruneRecord = 1000000;
  m_maxLog = 10;
  m_maxQuery = 5;
  m_maxQue = 1000;
  m_logLevel = 1;
  Hold(m_primary, nullptr);
  SystemLogDatabase* fresh = nullptr;
  try {
    fresh = new SystemLogDatabase();
  } catch (...) {
    return;
  }
  Hold(m_primary, fresh);
  fresh->Release(-1);
  Hold(m_secondary, nullptr);
}

void SystemLogConfig::Clone(SystemLogConfig& target) {
  target.SetPrimaryDatabase(m_primary);
  target.SetSecondaryDatabase(m_secondary);
  target.SetPrunePeriod(m_prunePeriod);
  target.SetPruneRecord(m_pruneRecord);
  target.SetMaxLog(m_maxLog);
  target.SetMaxQuery(m_maxQuery);
  target.SetMaxQue(m_maxQue);
  target.SetLogLevel(m_logLevel);
}

SystemLogDatabase* SystemLogConfig::GetPrimaryDatabase() { return m_primary; }
void SystemLogConfig::SetPrimaryDatabase(SystemLogDatabase* database) { Hold(m_primary, database); }
SystemLogDatabase* SystemLogConfig::GetSecondaryDatabase() { return m_secondary; }
void SystemLogConfig::SetSecondaryDatabase(SystemLogDatabase* database) { Hold(m_secondary, database); }
unsigned int SystemLogConfig::GetMaxQue() { return m_maxQue; }
void SystemLogConfig::SetMaxQue(unsigned int value) { m_maxQue = value; }
unsigned int SystemLogConfig::GetMaxLog() { return m_maxLog; }
void SystemLogConfig::SetMaxLog(unsigned int value) { m_maxLog = value; }
unsigned int SystemLogConfig::GetMaxQuery() { return m_maxQuery; }
void SystemLogConfig::SetMaxQuery(unsigned int value) { m_maxQuery = value; }
unsigned int SystemLogConfig::GetPrunePeriod() { return m_prunePeriod; }
void SystemLogConfig::SetPrunePeriod(unsigned int value) { m_prunePeriod = value; }
unsigned int SystemLogConfig::GetPruneRecord() { return m_pruneRecord; }
void SystemLogConfig::SetPruneRecord(unsigned int value) { m_pruneRecord = value; }
unsigned int SystemLogConfig::GetLogLevel() { return m_logLevel; }
void SystemLogConfig::SetLogLevel(unsigned int value) { m_logLevel = value; }

int SystemLogConfig::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int SystemLogConfig::FromStr(const char* rootName, std::string& text) {
  return SCHED_XML::ReadFirst(text, rootName, *this);
}

RK_BOOL SystemLogConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL SystemLogConfig::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

std::string SystemLogConfig::LogText(const char* rootName) {
  std::string out;
  try {
    TYPES_XML::WriteElementText(
        rootName, [this](XMLElement& element) { Write(element, true); }, out);
  } catch (...) {
    out.clear();
  }
  return out;
}

void SystemLogConfig::Write(XMLElement& element, bool redacted) {
  AppendDatabase(element, "Primary", m_primary, redacted);
  AppendDatabase(element, "Secondary", m_secondary, redacted);
  TYPES_XML::Append(element, "PrunePeriod", std::to_string(m_prunePeriod));
  TYPES_XML::Append(element, "PruneRecord", std::to_string(m_pruneRecord));
  TYPES_XML::Append(element, "MaxLog", std::to_string(m_maxLog));
  TYPES_XML::Append(element, "MaxQuery", std::to_string(m_maxQuery));
  TYPES_XML::Append(element, "MaxQue", std::to_string(m_maxQue));
  TYPES_XML::Append(element, "LogLevel", std::to_string(m_logLevel));
}

XMLElement& operator<<(XMLElement& element, SystemLogConfig& config) {
  config.Write(element, false);
  return element;
}

XMLElement& operator>>(XMLElement& element, SystemLogConfig& config) {
  config.Clear();
  XMLElement found;
  const auto readDatabase = [&](const char* name, bool primary) {
    if (!TYPES_XML::Lookup(element, name, found)) return;
    CZtAutoRef<SystemLogDatabase> database(new SystemLogDatabase(), 0);
    database->FromXML(found);
    if (primary)
      config.SetPrimaryDatabase(database.Raw());
    else
      config.SetSecondaryDatabase(database.Raw());
  };
  readDatabase("Primary", true);
  readDatabase("Secondary", false);
  const auto number = [&](const char* name, bool zeroKeeps, void (SystemLogConfig::*set)(unsigned int)) {
    if (!TYPES_XML::Lookup(element, name, found)) return;
    const unsigned int value = TYPES_XML::Uint32(found);
    if (value == 0 && zeroKeeps) return;
    (config.*set)(value);
  };
  number("PrunePeriod", false, &SystemLogConfig::SetPrunePeriod);
  number("PruneRecord", false, &SystemLogConfig::SetPruneRecord);
  number("MaxLog", true, &SystemLogConfig::SetMaxLog);
  number("MaxQuery", true, &SystemLogConfig::SetMaxQuery);
  number("MaxQue", true, &SystemLogConfig::SetMaxQue);
  number("LogLevel", false, &SystemLogConfig::SetLogLevel);
  return element;
}
