// UpnpDiscovery.h: wrapper of the SDK's SSDP discovery record with its type URN taken apart.
#ifndef ZT_SYSTEM_UPNPDISCOVERY_H
#define ZT_SYSTEM_UPNPDISCOVERY_H

#include "System/UpnpMessage.h"
#include "ZtRuntimeExport.h"

#include <string>

struct Upnp_Discovery;

namespace UPNP {
/// Kind of an advertisement: 0 neither, 1 a device type, 2 a service type.
/// A new wrapper holds 3, which counts as neither.
enum _AD_TYPE { AD_NONE = 0, AD_DEVICE = 1, AD_SERVICE = 2, AD_UNSET = 3 };
}  // namespace UPNP

/// One SSDP advertisement or search reply (`Upnp_Discovery`), received from
/// the SDK (`SetUpnpMessage`, borrowed) or built here (`Create`, owned). The
/// advertised URN is split into namespace, type and version; every record
/// access writes the URN rebuilt from them back into the record. Texts of
/// the record hold at most 179 characters.
class ZTRUNTIME_EXPORT UpnpDiscovery : public UpnpMessage {
 public:
  UpnpDiscovery();
  ~UpnpDiscovery() override;

  void Create() override;
  void Free() override;

  /// Binds (borrowed) and splits the URN; a service type wins over a device
  /// type. A URN that cannot be split throws -11 after the record is bound.
  void SetUpnpMessage(Upnp_Discovery* message);
  /// Brings the record's type field up to date and returns it; -9 unbound.
  Upnp_Discovery* GetUpnpMessage();

  void SetADType(UPNP::_AD_TYPE kind) { m_adType = kind; }
  UPNP::_AD_TYPE GetADType() const { return m_adType; }
  void SetNamespace(const char* nameSpace);
  std::string GetNamespace();
  /// Only for the kinds 1 and 2.
  void SetType(const char* type);
  std::string GetType();
  void SetVersion(const char* version);
  std::string GetVersion();
  std::string GetURN();
  void SetRecurse(int recurse) { m_recurse = recurse; }
  int GetRecurse() const { return m_recurse; }

  std::string GetDeviceUDN();
  void SetDeviceUDN(const char* udn);
  std::string GetLocation();
  void SetLocation(const char* location);
  /// The record's max-age in seconds, saturated at 65535.
  unsigned short GetExpiration();
  void SetExpiration(unsigned short seconds);

 private:
  UpnpDiscovery(const UpnpDiscovery&) = delete;
  UpnpDiscovery& operator=(const UpnpDiscovery&) = delete;

  Upnp_Discovery* m_message;
  std::string m_namespace;
  std::string m_type;
  std::string m_version;
  UPNP::_AD_TYPE m_adType;
  int m_recurse;
};

#endif
