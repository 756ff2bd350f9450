// CommSettings.cpp: the settings of one serial port and their XML and file forms.
#include "System/CommSettings.h"

#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/CommSettings";

std::string Unsigned(int value) { return std::to_string(static_cast<unsigned int>(value)); }

}  // namespace

CommSettings::CommSettings() { CommSettings::Clear(); }

CommSettings::~CommSettings() {}

E_RESULT CommSettings::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void CommSettings::Create(SERIAL::BPS bps, SERIAL::DATA_BITS dataBits, SERIAL::PARITY parity,
                          SERIAL::STOP_BITS stopBits) {
  SetBPS(bps);
  SetDataBits(dataBits);
  SetParity(parity);
  SetStopBits(stopBits);
}

void CommSettings::Clear() {
  m_bps = SERIAL::BPS_2400;
  m_dataBits = SERIAL::DATA_BITS_8;
  m_stopBits = SERIAL::STOP_BITS_1;
  m_parity = SERIAL::PARITY_NONE;
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_portName = "/dev/ttyS0"; });
}

void CommSettings::SetComPort(const char* name) {
  if (name == nullptr) RkThrowInvalidArg("comport", "SetComPort", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_portName = name; });
}

std::string CommSettings::GetComPort() { return m_portName; }
void CommSettings::SetBPS(SERIAL::BPS bps) { m_bps = bps; }
SERIAL::BPS CommSettings::GetBPS() { return m_bps; }
void CommSettings::SetDataBits(SERIAL::DATA_BITS dataBits) { m_dataBits = dataBits; }
SERIAL::DATA_BITS CommSettings::GetDataBits() { return m_dataBits; }
void CommSettings::SetParity(SERIAL::PARITY parity) { m_parity = parity; }
SERIAL::PARITY CommSettings::GetParity() { return m_parity; }
void CommSettings::SetStopBits(SERIAL::STOP_BITS stopBits) { m_stopBits = stopBits; }
SERIAL::STOP_BITS CommSettings::GetStopBits() { return m_stopBits; }

RK_BOOL CommSettings::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL CommSettings::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

int CommSettings::ToFile(const char* path, const char* root) { return TYPES_XML::ToFile(path, root, *this); }

int CommSettings::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

int CommSettings::operator==(CommSettings& other) { return Compare(other); }

CommSettings& CommSettings::operator=(CommSettings& other) {
  if (&other != this) Assign(other);
  return *this;
}

void CommSettings::Assign(const CommSettings& source) {
  if (&source == this) return;
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_portName = source.m_portName; });
  m_bps = source.m_bps;
  m_dataBits = source.m_dataBits;
  m_stopBits = source.m_stopBits;
  m_parity = source.m_parity;
}

int CommSettings::Compare(CommSettings& other) {
  if (&other == this) return 1;
  return m_bps == other.m_bps && m_dataBits == other.m_dataBits && m_stopBits == other.m_stopBits &&
                 m_parity == other.m_parity && m_portName == other.m_portName
             ? 1
             : 0;
}

CommSettings* CommSettings::Clone(CommSettings& other) {
  CommSettings* copy = new CommSettings();
  try {
    copy->Assign(other);
  } catch (...) {
    copy->Release(-1);
    throw;
  }
  return copy;
}

CommSettings* CommSettings::Clone() { return Clone(*this); }

XMLElement& operator<<(XMLElement& element, CommSettings& settings) {
  TYPES_XML::Append(element, "bps", Unsigned(settings.m_bps));
  TYPES_XML::Append(element, "databits", Unsigned(settings.m_dataBits));
  TYPES_XML::Append(element, "stopbits", Unsigned(settings.m_stopBits));
  TYPES_XML::Append(element, "parity", Unsigned(settings.m_parity));
  TYPES_XML::Append(element, "portname", settings.m_portName);
  return element;
}

XMLElement& operator>>(XMLElement& element, CommSettings& settings) {
  // Read as unsigned and kept bit for bit, so that what the writer wrote
  // (negative values included) comes back unchanged.
  XMLElement found;
  if (TYPES_XML::Lookup(element, "bps", found))
    settings.m_bps = static_cast<SERIAL::BPS>(static_cast<int>(TYPES_XML::Uint32(found)));
  if (TYPES_XML::Lookup(element, "databits", found))
    settings.m_dataBits = static_cast<SERIAL::DATA_BITS>(static_cast<int>(TYPES_XML::Uint32(found)));
  if (TYPES_XML::Lookup(element, "stopbits", found))
    settings.m_stopBits = static_cast<SERIAL::STOP_BITS>(static_cast<int>(TYPES_XML::Uint32(found)));
  if (TYPES_XML::Lookup(element, "parity", found))
    settings.m_parity = static_cast<SERIAL::PARITY>(static_cast<int>(TYPES_XML::Uint32(found)));
  if (TYPES_XML::Lookup(element, "portname", found)) settings.m_portName = found.GetElementValue();
  return element;
}
