// RkHALManager.h: the hardware-abstraction manager and its watchdog and network components.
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

/// The network component ("HcNetwork"): sets the host's NTP servers.
class IHM_Network {
 public:
  virtual ~IHM_Network() {}
  virtual RK_BOOL SetNTPaddresses(const std::string& first, const std::string& second,
                                  const std::string& third) = 0;

  /// 49fb2b02-2f94-4964-ac0d-f7cbf5d8a1d8
  static CRkGuid Guid() { return CRkGuid(0x49FB2B02u, 0x2F94, 0x4964, 0xAC0DF7CBF5D8A1D8ull); }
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
