// MDConfig.cpp: the motion-detection grid and its XML form.
#include "System/MDConfig.h"

#include "System/ZtQueryInterface.h"
#include "System/XML.h"
#include "TypesXml.h"

MDConfig::MDConfig() { MDConfig::Clear(); }

MDConfig::~MDConfig() {}

E_RESULT MDConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

namespace {
unsigned int Give(unsigned int value, unsigned int* out) {
  if (out != nullptr) *out = value;
  return value;
}
}  // namespace

void MDConfig::SetRows(unsigned int rows) { m_rows = rows; }
unsigned int MDConfig::GetRows(unsigned int* rows) { return Give(m_rows, rows); }
void MDConfig::SetColumns(unsigned int columns) { m_columns = columns; }
unsigned int MDConfig::GetColumns(unsigned int* columns) { return Give(m_columns, columns); }
void MDConfig::SetMaxSensitivity(unsigned int maxSensitivity) { m_maxSensitivity = maxSensitivity; }
unsigned int MDConfig::GetMaxSensitivity(unsigned int* maxSensitivity) {
  return Give(m_maxSensitivity, maxSensitivity);
}
void MDConfig::SetMaxRegions(unsigned int maxRegions) { m_maxRegions = maxRegions; }
unsigned int MDConfig::GetMaxRegions(unsigned int* maxRegions) { return Give(m_maxRegions, maxRegions); }
void MDConfig::SetAlarmEnabled(int enabled) { m_alarmEnabled = enabled; }
int MDConfig::GetAlarmEnabled() { return m_alarmEnabled; }

void MDConfig::Clear() {
  m_rows = 0;
  m_columns = 0;
  m_maxRegions = 0;
  m_maxSensitivity = 0;
  m_alarmEnabled = 0;
}

void MDConfig::SetDefaults() {
  Clear();
  m_rows = 30;
  m_columns = 45;
  m_maxRegions = 3;
  m_maxSensitivity = 100;
  m_alarmEnabled = 1;
}

int MDConfig::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

RK_BOOL MDConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL MDConfig::FromXML(XMLElement& element) {
  try {
    Clear();
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

void MDConfig::Assign(MDConfig& source) {
  m_rows = source.m_rows;
  m_columns = source.m_columns;
  m_maxRegions = source.m_maxRegions;
  m_maxSensitivity = source.m_maxSensitivity;
  m_alarmEnabled = source.m_alarmEnabled;
}

MDConfig& MDConfig::operator=(MDConfig& other) {
  if (this != &other) Assign(other);
  return *this;
}

XMLElement& operator<<(XMLElement& element, MDConfig& config) {
  TYPES_XML::Append(element, "rows", std::to_string(config.m_rows));
  TYPES_XML::Append(element, "columns", std::to_string(config.m_columns));
  TYPES_XML::Append(element, "maxSensitivity", std::to_string(config.m_maxSensitivity));
  TYPES_XML::Append(element, "maxRegions", std::to_string(config.m_maxRegions));
  TYPES_XML::Append(element, "alarmEnabled", TYPES_XML::Signed(config.m_alarmEnabled));
  return element;
}

XMLElement& operator>>(XMLElement& element, MDConfig& config) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "rows", found)) config.m_rows = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "columns", found)) config.m_columns = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "maxSensitivity", found)) config.m_maxSensitivity = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "maxRegions", found)) config.m_maxRegions = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "alarmEnabled", found)) config.m_alarmEnabled = TYPES_XML::Flag(found);
  return element;
}
