// RkHALManager.h: the hardware-abstraction manager and its watchdog, network and bandwidth components.
#ifndef ZT_PLATFORM_RKHALMANAGER_H
#define ZT_PLATFORM_RKHALMANAGER_H

#include "System/RkGuid.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "System/ZtAutoRef.h"

#include <string>

/// The watchdog component ("HcWatchdog"): a watchdog registered under an id
/// expires unless it is strobed within its time-out. Results of 0 mean
/// failure.
class IHM_Watchdog {
 public:
  virtual ~IHM_Watchdog() {}
  virtual void SetClientIdentity(const char* name, int a, int b, int c) = 0;
  virtual int RegisterWatchdog(const CRkGuid& id, unsigned int timeout, int enable) = 0;
  virtual int UnregisterWatchdog(const CRkGuid& id) = 0;
  virtual void StrobeWatchdog(const CRkGuid& id) = 0;

  /// b4ce8704-2b5e-474b-b24d-0d88f4c0e44e
  static CRkGuid Guid() { return CRkGuid(0xB4CE8704u, 0x2B5E, 0x474B, 0xB24D0D88F4C0E44Eull); }
};

/// The network component ("HcNetwork"): the host's NTP and DNS servers, its addressing, the dynamic
/// DNS account, the VPN switch and key, the SSH switch and restarts of the DDNS and VPN services.
/// Results are true (non-zero) on success unless said otherwise; a negative one is a failure too.
class IHM_Network {
 public:
  virtual ~IHM_Network() {}
  virtual RK_BOOL SetNTPaddresses(const std::string& first, const std::string& second,
                                  const std::string& third) = 0;
  /// `protocol` is "static" or "dhcp".
  virtual RK_BOOL GetNetConfig(std::string& protocol, std::string& address, std::string& mask,
                               std::string& gateway) = 0;
  virtual RK_BOOL SetNetConfig(const std::string& protocol, const std::string& address,
                               const std::string& mask, const std::string& gateway) = 0;
  virtual RK_BOOL GetDDNSconfig(std::string& service, std::string& host, std::string& user,
                                std::string& password) = 0;
  virtual RK_BOOL SetDDNSconfig(const std::string& service, const std::string& host, const std::string& user,
                                const std::string& password) = 0;
  virtual RK_BOOL GetDNSaddresses(std::string& first, std::string& second, std::string& third) = 0;
  virtual RK_BOOL SetDNSaddresses(const std::string& first, const std::string& second,
                                  const std::string& third) = 0;
  /// The VPN key: a new one with `newKey` set, else the current one. Negative on failure.
  virtual int GetKey(std::string& key, RK_BOOL newKey) = 0;
  virtual RK_BOOL GetVPNOnOff(int& on) = 0;
  virtual RK_BOOL GetSSHOnOff(int& on) = 0;
  virtual RK_BOOL SetVPNOnOff(int on) = 0;
  virtual RK_BOOL SetSSHOnOff(int on) = 0;
  virtual RK_BOOL RestartDDNS() = 0;
  virtual RK_BOOL RestartVPN() = 0;

  /// 49fb2b02-2f94-4964-ac0d-f7cbf5d8a1d8
  static CRkGuid Guid() { return CRkGuid(0x49FB2B02u, 0x2F94, 0x4964, 0xAC0DF7CBF5D8A1D8ull); }
};

enum HM_BandwidthThrottleEnum { STOP_SERVICE = 0, START_SERVICE = 1 };

/// The bandwidth component ("HcBandwidthThrottle"): the host's bandwidth limit (kbit/s, 0 without
/// one) and session limit, and the throttling service that applies them. The limits are read from
/// the stored configuration by GetConfiguration and stored by SetConfiguration.
class IHM_BandwidthThrottle {
 public:
  virtual ~IHM_BandwidthThrottle() {}
  virtual RK_BOOL GetConfiguration() = 0;
  /// Negative on failure.
  virtual int SetConfiguration() = 0;
  virtual int GetBandwidthLimit() = 0;
  virtual int GetSessionsLimit() = 0;
  virtual int SetBandwidthLimit(int limit) = 0;
  virtual int SetSessionsLimit(int limit) = 0;
  virtual int ServiceControl(HM_BandwidthThrottleEnum control) = 0;

  /// 0b494c54-f69b-4073-b827-0868556e9a81
  static CRkGuid Guid() { return CRkGuid(0x0B494C54u, 0xF69B, 0x4073, 0xB8270868556E9A81ull); }
};

/// The hardware-abstraction manager: hands out hardware components by
/// component name and name. The class lives outside the framework and is
/// created through the loader by its class GUID; a process without it runs
/// without watchdogs and NTP settings. Components are counted objects that
/// answer their interface through QueryInterface.
class CRkHALManager : public Zentorr<DynamicRef<MultiLock>> {
 public:
  /// 0575D0A4-AB83-4e62-B00C-D036811CAFB1
  static CRkGuid Guid() { return CRkGuid(0x0575D0A4u, 0xAB83, 0x4E62, 0xB00CD036811CAFB1ull); }

  /// Negative on failure (or a CRkException with the throw flag).
  virtual int LoadComponent(const char* component, const char* name, int throwFlag) = 0;
  /// 0 while the component is not loaded.
  virtual int IsComponentLoaded(const char* component, const char* name) = 0;
  /// The component with a new reference, or null.
  virtual IZentorr* GetComponent(const char* component, const char* name, int throwFlag) = 0;
  /// The object the manager reports to; null detaches it.
  virtual void SetClient(IZentorr* client) = 0;

  /// The component's interface I, without a reference of its own: `keep`
  /// holds the component for as long as the interface is used. Null when the
  /// component or its interface is missing, or with `throwFlag` a
  /// CRkException -1 of "HAL/MsgHal" (0x33007532: the GUID, component, name).
  template <class I>
  I* Get(CZtAutoRef<IZentorr>& keep, const char* component, const char* name, int throwFlag) {
    keep.Clear();
    IZentorr* object = GetComponent(component, name, throwFlag);
    if (object == nullptr) return nullptr;
    void* out = nullptr;
    if (object->QueryInterface(I::Guid(), &out) == 1 && out != nullptr) {
      keep.RawPtrAssign(object, 0);
      return static_cast<I*>(out);
    }
    object->Release(-1);
    if (throwFlag == 0) return nullptr;
    const std::string guid = I::Guid().ToStr();
    RkThrow<0x33007532>(-1, "HAL/MsgHal", __LINE__, "HAL/RkHALManager", guid.c_str(),
                        component != nullptr ? component : "", name != nullptr ? name : "");
  }
};

#endif
