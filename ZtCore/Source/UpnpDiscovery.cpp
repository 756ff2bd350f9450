// UpnpDiscovery.cpp: the SDK's SSDP discovery record with its type URN taken apart.
#include "System/UpnpDiscovery.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZentorrURN.h"
#include "System/ZtResult.h"

#include "UpnpSdk.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace {

constexpr const char* kSrc = "Source/UpnpDiscovery";

// Throw points of the record's failures; peers and support tools know them.
constexpr unsigned kLineCreate = 58;
constexpr unsigned kLineFree = 80;
constexpr unsigned kLineSetMessageNull = 92;
constexpr unsigned kLineSetMessageUrn = 112;
constexpr unsigned kLineSetMessageStd = 121;
constexpr unsigned kLineSetMessageOther = 125;
constexpr unsigned kLineGetMessageNull = 137;
constexpr unsigned kLineGetMessageStd = 163;
constexpr unsigned kLineGetMessageOther = 167;
constexpr unsigned kLineSetDeviceUdnNoRecord = 174;
constexpr unsigned kLineSetDeviceUdnBad = 178;
constexpr unsigned kLineSetNamespace = 206;
constexpr unsigned kLineSetTypeRefused = 228;
constexpr unsigned kLineSetType = 233;
constexpr unsigned kLineSetVersion = 270;
constexpr unsigned kLineSetVersionOther = 274;
constexpr unsigned kLineSetLocationNoRecord = 286;
constexpr unsigned kLineSetLocationBad = 290;
constexpr unsigned kLineSetExpirationNoRecord = 320;
constexpr unsigned kLineSetExpiration = 329;
constexpr unsigned kLineGetExpirationNoRecord = 338;
constexpr unsigned kLineGetExpiration = 347;

std::string Field(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

}  // namespace

UpnpDiscovery::UpnpDiscovery() : m_message(nullptr), m_adType(UPNP::AD_UNSET), m_recurse(0) {}

UpnpDiscovery::~UpnpDiscovery() {
  try {
    UpnpDiscovery::Free();
  } catch (...) {
  }
}

void UpnpDiscovery::Create() {
  try {
    if (IsAllocated() && m_message != nullptr) Free();
    UpnpMessage::Create();
    Upnp_Discovery* record = new Upnp_Discovery();
    std::memset(record, 0, sizeof(*record));
    m_message = record;
  } catch (...) {
    RkThrowUnexpected(kLineCreate, kSrc);
  }
}

void UpnpDiscovery::Free() {
  try {
    if (IsAllocated() && m_message != nullptr) {
      delete m_message;
      m_message = nullptr;
    }
    UpnpMessage::Free();
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(kLineFree, kSrc);
  }
}

void UpnpDiscovery::SetUpnpMessage(Upnp_Discovery* message) {
  if (message == nullptr)
    RkThrowInvalidArg("message", "UpnpDiscovery::SetUpnpMessage", kLineSetMessageNull, kSrc);
  RkGuardForeign(kSrc, kLineSetMessageStd, kLineSetMessageOther, [&] {
    // A record owned from Create is released before a borrowed one replaces it.
    if (IsAllocated() && m_message != nullptr && m_message != message) {
      delete m_message;
      m_message = nullptr;
      UpnpMessage::Free();
    }
    m_message = message;
    std::string urn;
    if (message->DeviceType[0] != '\0') {
      m_adType = UPNP::AD_DEVICE;
      urn = Field(message->DeviceType, sizeof(message->DeviceType));
    }
    if (message->ServiceType[0] != '\0') {
      m_adType = UPNP::AD_SERVICE;
      urn = Field(message->ServiceType, sizeof(message->ServiceType));
    }
    if (message->DeviceType[0] == '\0' && message->ServiceType[0] == '\0') {
      m_adType = UPNP::AD_NONE;
      return;
    }
    std::string kind;
    if (ZentorrURN::ParseURN(urn.c_str(), m_namespace, kind, m_type, m_version) != 1) {
      RkThrow<0x1300791F>(ZT_RESULT::kBadUrn, "System/MsgSystemGen", kLineSetMessageUrn, kSrc, urn.c_str());
    }
  });
}

Upnp_Discovery* UpnpDiscovery::GetUpnpMessage() {
  if (m_message == nullptr)
    RkThrowNullArg("message", "UpnpDiscovery::GetUpnpMessage", kLineGetMessageNull, kSrc);
  return RkGuardForeign(kSrc, kLineGetMessageStd, kLineGetMessageOther, [&] {
    if (m_adType == UPNP::AD_NONE) return m_message;
    const std::string urn = GetURN();
    // A rebuilt URN too long for the record's field is not written: a cut
    // URN would advertise another type.
    if (urn.size() < LINE_SIZE) {
      if (m_adType == UPNP::AD_DEVICE) std::memcpy(m_message->DeviceType, urn.c_str(), urn.size() + 1);
      if (m_adType == UPNP::AD_SERVICE) std::memcpy(m_message->ServiceType, urn.c_str(), urn.size() + 1);
    }
    return m_message;
  });
}

void UpnpDiscovery::SetNamespace(const char* nameSpace) {
  if (nameSpace == nullptr)
    RkThrowInvalidArg("nameSpace", "UpnpDiscovery::SetNamespace", kLineSetNamespace, kSrc);
  try {
    m_namespace = nameSpace;
  } catch (...) {
    RkThrowUnexpected(kLineSetNamespace, kSrc);
  }
}

std::string UpnpDiscovery::GetNamespace() {
  try {
    return m_namespace;
  } catch (...) {
    return std::string();
  }
}

void UpnpDiscovery::SetType(const char* type) {
  if (m_adType != UPNP::AD_DEVICE && m_adType != UPNP::AD_SERVICE) {
    RkThrowInvalidArg("type", "UpnpDiscovery::SetType", kLineSetTypeRefused, kSrc);
  }
  if (type == nullptr) RkThrowNullArg("type", "UpnpDiscovery::SetType", kLineSetTypeRefused, kSrc);
  try {
    m_type = type;
  } catch (...) {
    RkThrowUnexpected(kLineSetType, kSrc);
  }
}

std::string UpnpDiscovery::GetType() {
  try {
    if (m_adType != UPNP::AD_DEVICE && m_adType != UPNP::AD_SERVICE) return std::string();
    return m_type;
  } catch (...) {
    return std::string();
  }
}

void UpnpDiscovery::SetVersion(const char* version) {
  if (version == nullptr) RkThrowNullArg("version", "UpnpDiscovery::SetVersion", kLineSetVersion, kSrc);
  try {
    m_version = version;
  } catch (const std::exception&) {
    RkThrowStdException(kLineSetVersion, kSrc);
  } catch (...) {
    RkThrowUnexpected(kLineSetVersionOther, kSrc);
  }
}

std::string UpnpDiscovery::GetVersion() {
  try {
    return m_version;
  } catch (...) {
    return std::string();
  }
}

std::string UpnpDiscovery::GetURN() {
  return ZentorrURN::MakeURN(m_namespace.c_str(), m_adType == UPNP::AD_DEVICE ? "device" : "service",
                             m_type.c_str(), m_version.c_str());
}

std::string UpnpDiscovery::GetDeviceUDN() {
  try {
    if (m_message == nullptr) return std::string();
    Upnp_Discovery* record = GetUpnpMessage();
    return Field(record->DeviceId, sizeof(record->DeviceId));
  } catch (...) {
    return std::string();
  }
}

void UpnpDiscovery::SetDeviceUDN(const char* udn) {
  if (m_message == nullptr)
    RkThrowNullArg("message", "UpnpDiscovery::SetDeviceUDN", kLineSetDeviceUdnNoRecord, kSrc);
  if (udn == nullptr || std::strlen(udn) >= LINE_SIZE) {
    RkThrowInvalidArg("deviceUDN", "UpnpDiscovery::SetDeviceUDN", kLineSetDeviceUdnBad, kSrc);
  }
  Upnp_Discovery* record = GetUpnpMessage();
  std::memcpy(record->DeviceId, udn, std::strlen(udn) + 1);
}

std::string UpnpDiscovery::GetLocation() {
  try {
    if (m_message == nullptr) return std::string();
    Upnp_Discovery* record = GetUpnpMessage();
    return Field(record->Location, sizeof(record->Location));
  } catch (...) {
    return std::string();
  }
}

void UpnpDiscovery::SetLocation(const char* location) {
  if (m_message == nullptr)
    RkThrowNullArg("message", "UpnpDiscovery::SetLocation", kLineSetLocationNoRecord, kSrc);
  if (location == nullptr || std::strlen(location) >= LINE_SIZE) {
    RkThrowInvalidArg("location", "UpnpDiscovery::SetLocation", kLineSetLocationBad, kSrc);
  }
  Upnp_Discovery* record = GetUpnpMessage();
  std::memcpy(record->Location, location, std::strlen(location) + 1);
}

unsigned short UpnpDiscovery::GetExpiration() {
  if (m_message == nullptr)
    RkThrowNullArg("message", "UpnpDiscovery::GetExpiration", kLineGetExpirationNoRecord, kSrc);
  try {
    const int expires = GetUpnpMessage()->Expires;
    // A max-age beyond 16 bits (86400 is common) must not wrap to a short
    // lifetime, or devices would be dropped as expired too early.
    if (expires < 0) return 0;
    if (expires > 65535) return 65535;
    return static_cast<unsigned short>(expires);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(kLineGetExpiration, kSrc);
  }
}

void UpnpDiscovery::SetExpiration(unsigned short seconds) {
  if (m_message == nullptr)
    RkThrowNullArg("message", "UpnpDiscovery::SetExpiration", kLineSetExpirationNoRecord, kSrc);
  try {
    GetUpnpMessage()->Expires = static_cast<int>(seconds);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(kLineSetExpiration, kSrc);
  }
}
