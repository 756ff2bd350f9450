// DecoderConfig.cpp: a video decoder's configuration and its XML form.
#include "System/DecoderConfig.h"

#include "RelayFollow.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/DecoderConfig";

std::string Unsigned(int value) { return std::to_string(static_cast<unsigned int>(value)); }

}  // namespace

DecoderConfig::DecoderConfig() { DecoderConfig::Clear(); }

DecoderConfig::~DecoderConfig() {}

E_RESULT DecoderConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void DecoderConfig::SetLanguage(const char* language) {
  if (language == nullptr) RkThrowNullArg("language", "DecoderConfig::SetLanguage", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_language = language; });
}

std::string DecoderConfig::GetLanguage() { return m_language; }

void DecoderConfig::SetRelayFollow(ALARM alarm, int setting) {
  RELAY_FOLLOW::Entry(m_relayFollow, alarm, kSrc) = setting;
}

int DecoderConfig::GetRelayFollow(ALARM alarm) { return RELAY_FOLLOW::Entry(m_relayFollow, alarm, kSrc); }

void DecoderConfig::SetSerial(SERIAL::BPS bps, SERIAL::DATA_BITS dataBits, SERIAL::PARITY parity,
                              SERIAL::STOP_BITS stopBits) {
  m_bps = bps;
  m_dataBits = dataBits;
  m_parity = parity;
  m_stopBits = stopBits;
}

void DecoderConfig::GetSerial(SERIAL::BPS* bps, SERIAL::DATA_BITS* dataBits, SERIAL::PARITY* parity,
                              SERIAL::STOP_BITS* stopBits) {
  if (bps != nullptr) *bps = m_bps;
  if (dataBits != nullptr) *dataBits = m_dataBits;
  if (parity != nullptr) *parity = m_parity;
  if (stopBits != nullptr) *stopBits = m_stopBits;
}

void DecoderConfig::Clear() {
  m_bps = SERIAL::BPS_2400;
  m_dataBits = SERIAL::DATA_BITS_8;
  m_stopBits = SERIAL::STOP_BITS_1;
  m_parity = SERIAL::PARITY_NONE;
  RELAY_FOLLOW::Reset(m_relayFollow, kSrc);
}

void DecoderConfig::Assign(const DecoderConfig& source) {
  if (&source == this) return;
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    m_language = source.m_language;
    m_relayFollow = source.m_relayFollow;
  });
  m_bps = source.m_bps;
  m_dataBits = source.m_dataBits;
  m_stopBits = source.m_stopBits;
  m_parity = source.m_parity;
}

int DecoderConfig::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

RK_BOOL DecoderConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL DecoderConfig::FromXML(XMLElement& element) {
  try {
    Clear();
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

XMLElement& operator<<(XMLElement& element, DecoderConfig& config) {
  TYPES_XML::Append(element, "language", config.m_language);
  RELAY_FOLLOW::Write(element, config.m_relayFollow, nullptr, kSrc);
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement serial;
  serial.Create(doc, "serial", nullptr);
  TYPES_XML::Append(serial, "bps", Unsigned(config.m_bps));
  TYPES_XML::Append(serial, "databits", Unsigned(config.m_dataBits));
  TYPES_XML::Append(serial, "stopbits", Unsigned(config.m_stopBits));
  TYPES_XML::Append(serial, "parity", Unsigned(config.m_parity));
  element.AppendElement(serial);
  return element;
}

XMLElement& operator>>(XMLElement& element, DecoderConfig& config) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "language", found)) config.m_language = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "relayFollow", found))
    RELAY_FOLLOW::Read(found, config.m_relayFollow, true, kSrc);
  XMLElement serial;
  if (TYPES_XML::Lookup(element, "serial", serial)) {
    // Read signed, unlike the serial settings of the encoder: a value the
    // writer put above 2147483647 reads as 0.
    if (TYPES_XML::Lookup(serial, "bps", found))
      config.m_bps = static_cast<SERIAL::BPS>(TYPES_XML::Int32(found));
    if (TYPES_XML::Lookup(serial, "databits", found))
      config.m_dataBits = static_cast<SERIAL::DATA_BITS>(TYPES_XML::Int32(found));
    if (TYPES_XML::Lookup(serial, "stopbits", found))
      config.m_stopBits = static_cast<SERIAL::STOP_BITS>(TYPES_XML::Int32(found));
    if (TYPES_XML::Lookup(serial, "parity", found))
      config.m_parity = static_cast<SERIAL::PARITY>(TYPES_XML::Int32(found));
  }
  return element;
}
