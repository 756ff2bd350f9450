// EncoderConfig.cpp: a video encoder's configuration, its serial settings made through the loader, and its
// XML form.
#include "System/EncoderConfig.h"

#include "RelayFollow.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/EncoderConfig";
const int kCommSettingsId = 1170;

typedef Zentorr<DynamicRef<MultiLock>> Object;

// New serial settings made by the loader (which logs and throws on
// failure), with the caller's one reference. The library map decides which
// class the id makes: only a CommSettings may be held.
CommSettings* NewSerial() {
  Object* object = nullptr;
  ZentorrLoader::LoadClass(kCommSettingsId, &object, 1);
  CZtAutoRef<Object> held(object, 0);
  if (object == nullptr || !object->ObjGuid().IsEqual(CommSettings::Guid()))
    RkThrowUnexpected(__LINE__, kSrc);
  held.Raw() = nullptr;
  return static_cast<CommSettings*>(object);
}

}  // namespace

EncoderConfig::EncoderConfig() : m_serial(nullptr) {
  // Without its serial settings the object could not be used: the loader's
  // failure leaves the constructor.
  m_serial = NewSerial();
  ResetFields();
}

EncoderConfig::~EncoderConfig() {
  if (m_serial != nullptr) m_serial->Release(-1);
}

E_RESULT EncoderConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void EncoderConfig::SetMediaSigning(SECURITY::WATERMARK_OPTION option) { m_mediaSigning = option; }
SECURITY::WATERMARK_OPTION EncoderConfig::GetMediaSigning() { return m_mediaSigning; }

void EncoderConfig::SetHashAlgId(SECURITY::HASH_ALG_ID id) {
  if (id == SECURITY::HASH_ALG_NONE)
    RkThrowInvalidArg("option", "EncoderConfig::SetHashAlgId", __LINE__, kSrc);
  m_hashAlgId = id;
}

SECURITY::HASH_ALG_ID EncoderConfig::GetHashAlgId() { return m_hashAlgId; }
void EncoderConfig::SetRelayFollowConfigurable(int configurable) { m_relayFollowConfigurable = configurable; }
int EncoderConfig::IsRelayFollowConfigurable() { return m_relayFollowConfigurable; }

void EncoderConfig::SetRelayFollow(ALARM alarm, int setting) {
  RELAY_FOLLOW::Entry(m_relayFollow, alarm, kSrc) = setting;
}

int EncoderConfig::GetRelayFollow(ALARM alarm) { return RELAY_FOLLOW::Entry(m_relayFollow, alarm, kSrc); }

void EncoderConfig::SetDualStream(ZENTORR::_TRI_STATE_CONFIG dualStream) { m_dualStream = dualStream; }
ZENTORR::_TRI_STATE_CONFIG EncoderConfig::GetDualStream() { return m_dualStream; }

void EncoderConfig::SetSerial(CommSettings* settings) {
  if (settings == nullptr) RkThrowInvalidArg("settings", "EncoderConfig::SetSerial", __LINE__, kSrc);
  // The caller's reference becomes the held one; when `settings` is the
  // held object already, that reference replaces the old one.
  CommSettings* old = m_serial;
  m_serial = settings;
  old->Release(-1);
}

void EncoderConfig::SetSerial(SERIAL::BPS bps, SERIAL::DATA_BITS dataBits, SERIAL::PARITY parity,
                              SERIAL::STOP_BITS stopBits) {
  m_serial->Create(bps, dataBits, parity, stopBits);
}

CommSettings* EncoderConfig::GetSerial() {
  m_serial->AddRef(1);
  return m_serial;
}

void EncoderConfig::GetSerial(SERIAL::BPS* bps, SERIAL::DATA_BITS* dataBits, SERIAL::PARITY* parity,
                              SERIAL::STOP_BITS* stopBits) {
  if (bps != nullptr) *bps = m_serial->GetBPS();
  if (dataBits != nullptr) *dataBits = m_serial->GetDataBits();
  if (parity != nullptr) *parity = m_serial->GetParity();
  if (stopBits != nullptr) *stopBits = m_serial->GetStopBits();
}

void EncoderConfig::Clear() {
  // The new settings are made before the old ones go: when the loader
  // fails, the held object stays and is reset in place.
  CommSettings* fresh = nullptr;
  try {
    fresh = NewSerial();
  } catch (...) {
  }
  if (fresh != nullptr) {
    CommSettings* old = m_serial;
    m_serial = fresh;
    old->Release(-1);
  } else {
    m_serial->Clear();
  }
  ResetFields();
}

void EncoderConfig::ResetFields() {
  RELAY_FOLLOW::Reset(m_relayFollow, kSrc);
  m_relayFollowConfigurable = 1;
  m_dualStream = static_cast<ZENTORR::_TRI_STATE_CONFIG>(1);
  m_mediaSigning = static_cast<SECURITY::WATERMARK_OPTION>(2);
  m_hashAlgId = SECURITY::HASH_ALG_SHA1;
}

int EncoderConfig::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

RK_BOOL EncoderConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL EncoderConfig::FromXML(XMLElement& element) {
  try {
    Clear();
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

int EncoderConfig::operator==(EncoderConfig& other) { return Compare(other); }

EncoderConfig& EncoderConfig::operator=(EncoderConfig& other) {
  if (&other != this) Assign(other);
  return *this;
}

void EncoderConfig::Assign(const EncoderConfig& source) {
  if (&source == this) return;
  m_dualStream = source.m_dualStream;
  m_serial->Assign(*source.m_serial);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_relayFollow = source.m_relayFollow; });
  m_mediaSigning = source.m_mediaSigning;
  m_hashAlgId = source.m_hashAlgId;
  m_relayFollowConfigurable = source.m_relayFollowConfigurable;
}

int EncoderConfig::Compare(EncoderConfig& other) {
  if (&other == this) return 1;
  return m_dualStream == other.m_dualStream && m_serial->Compare(*other.m_serial) != 0 &&
                 m_relayFollowConfigurable == other.m_relayFollowConfigurable &&
                 m_relayFollow == other.m_relayFollow && m_mediaSigning == other.m_mediaSigning &&
                 m_hashAlgId == other.m_hashAlgId
             ? 1
             : 0;
}

EncoderConfig* EncoderConfig::Clone(EncoderConfig& other) {
  EncoderConfig* copy = new EncoderConfig();
  try {
    copy->Assign(other);
  } catch (...) {
    copy->Release(-1);
    throw;
  }
  return copy;
}

EncoderConfig* EncoderConfig::Clone() { return Clone(*this); }

XMLElement& operator<<(XMLElement& element, EncoderConfig& config) {
  RELAY_FOLLOW::Write(element, config.m_relayFollow, config.m_relayFollowConfigurable != 0 ? "1" : "0", kSrc);
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement serial;
  serial.Create(doc, "serial", nullptr);
  config.m_serial->ToXML(serial);
  element.AppendElement(serial);
  TYPES_XML::Append(element, "dualStreams", TYPES_XML::Signed(config.m_dualStream));
  TYPES_XML::Append(element, "watermark", TYPES_XML::Signed(config.m_mediaSigning));
  TYPES_XML::Append(element, "hashAlgId", TYPES_XML::Signed(config.m_hashAlgId));
  return element;
}

XMLElement& operator>>(XMLElement& element, EncoderConfig& config) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "relayFollow", found)) {
    RELAY_FOLLOW::Read(found, config.m_relayFollow, false, kSrc);
    XMLAttribute configurable;
    if (found.GetAttributeByName("configurable", configurable) != 0) {
      int status = 1;
      config.m_relayFollowConfigurable = CRkStrToNum::Bool(configurable.GetAttributeValue(), &status) ? 1 : 0;
    }
  }
  // The held settings read without resetting, as they always do.
  if (TYPES_XML::Lookup(element, "serial", found)) config.m_serial->FromXML(found);
  if (TYPES_XML::Lookup(element, "dualStreams", found))
    config.m_dualStream = static_cast<ZENTORR::_TRI_STATE_CONFIG>(TYPES_XML::Int32(found));
  if (TYPES_XML::Lookup(element, "watermark", found))
    config.m_mediaSigning = static_cast<SECURITY::WATERMARK_OPTION>(TYPES_XML::Int32(found));
  if (TYPES_XML::Lookup(element, "hashAlgId", found))
    config.m_hashAlgId = static_cast<SECURITY::HASH_ALG_ID>(TYPES_XML::Int32(found));
  return element;
}
