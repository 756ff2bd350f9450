// RelayConfig.cpp: a relay output's configuration and its XML form.
#include "System/RelayConfig.h"

#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

RelayConfig::RelayConfig() : m_mode(1), m_period(0), m_dutyCycle(0), m_pulses(0), m_physicalOutput(-1) {
  RelayConfig::Clear();
}

RelayConfig::~RelayConfig() {}

E_RESULT RelayConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void RelayConfig::SetMode(unsigned int mode) { m_mode = mode; }
unsigned int RelayConfig::GetMode() { return m_mode; }
void RelayConfig::SetPeriod(unsigned int period) { m_period = period; }
unsigned int RelayConfig::GetPeriod() { return m_period; }
void RelayConfig::SetDutyCycle(unsigned int dutyCycle) { m_dutyCycle = dutyCycle; }
unsigned int RelayConfig::GetDutyCycle() { return m_dutyCycle; }
void RelayConfig::SetPulses(unsigned int pulses) { m_pulses = pulses; }
unsigned int RelayConfig::GetPulses() { return m_pulses; }
void RelayConfig::SetPhysicalOutput(int output) { m_physicalOutput = output; }
int RelayConfig::GetPhysicalOutput() { return m_physicalOutput; }

void RelayConfig::Clear() {
  m_mode = 1;
  m_period = 0;
  m_dutyCycle = 0;
  m_pulses = 0;
  m_physicalOutput = -1;
}

int RelayConfig::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL RelayConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL RelayConfig::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

XMLElement& operator<<(XMLElement& element, RelayConfig& config) {
  TYPES_XML::Append(element, "mode", std::to_string(config.m_mode));
  TYPES_XML::Append(element, "period", std::to_string(config.m_period));
  TYPES_XML::Append(element, "dutyCycle", std::to_string(config.m_dutyCycle));
  TYPES_XML::Append(element, "pulses", std::to_string(config.m_pulses));
  TYPES_XML::Append(element, "physicalOutput", TYPES_XML::Signed(config.m_physicalOutput));
  return element;
}

XMLElement& operator>>(XMLElement& element, RelayConfig& config) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "mode", found)) config.m_mode = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "period", found)) config.m_period = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "dutyCycle", found)) config.m_dutyCycle = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "pulses", found)) config.m_pulses = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "physicalOutput", found)) config.m_physicalOutput = TYPES_XML::Int32(found);
  return element;
}
