// SystemManagerWrapper.h: the system-manager client of programs that run without the framework: finding
// the system manager, login and logout, and the device-registry queries.
#ifndef SYSTEMMANAGER_SYSTEMMANAGERWRAPPER_H
#define SYSTEMMANAGER_SYSTEMMANAGERWRAPPER_H

#include "ApiCommon/XString.h"
#include "SystemManagerClientExport.h"

namespace VarnoAPI {

/// What GetDevices and GetServiceInfoSync hand their results to, one device
/// at a time; the caller implements it. The texts are valid only during the
/// call: the storage copies what it keeps. The library calls only AddDevice
/// and UpdateDevice and ignores their results.
class SYSTEMMANAGERCLIENT_EXPORT IDeviceStorage {
 public:
  /// Forgets every device.
  virtual void Clear() = 0;
  /// Forgets one device; nonzero when it was held.
  virtual int RemoveDevice(const char* udn) = 0;
  /// A device listed for the first time, with its "<name>..</name><value>..</value>" text.
  virtual int AddDevice(const char* udn, const char* text) = 0;
  /// Nonzero when the device is held.
  virtual int HasDevice(const char* udn) = 0;
  /// A device listed again (a delta, or its services' "<item>..</item>" text).
  virtual int UpdateDevice(const char* udn, const char* text) = 0;

 protected:
  // Callers own their storage; the library never deletes one.
  ~IDeviceStorage() = default;
};

class SystemManagerWrapperPrivate;

/// One system manager as the caller reaches it over SOAP. Every operation
/// runs on the caller's thread with a SOAP context and connection of its
/// own; none throws. Texts and lists come back in records allocated here
/// that the caller releases with xfree. Login ids come from UserLogin; a
/// caller without a login passes 0.
///
/// The address and port are read without a lock: a caller that shares one
/// object between threads must not run SetSMAddress or AutoDiscoverSM while
/// other operations on it run.
class SYSTEMMANAGERCLIENT_EXPORT SystemManagerWrapper {
 public:
  SystemManagerWrapper();
  ~SystemManagerWrapper();
  SystemManagerWrapper(const SystemManagerWrapper&) = delete;
  SystemManagerWrapper& operator=(const SystemManagerWrapper&) = delete;

  /// Stores the address, and a port of 1 or more; a negative port keeps the
  /// stored one. A null address, port 0 or a port above 65535 changes nothing.
  void SetSMAddress(const char* address, int port);
  /// The stored address (an empty text when none), and the stored port when
  /// one is set (*port is left alone otherwise); 1, or 0 on failure.
  int GetSMAddress(xstring* address, int* port);
  /// Locates the system manager through VARNO_SM_NET_CONFIG or its
  /// announcement, for at most `seconds`: 0 not located, 1 located where it
  /// was stored, 2 located elsewhere (then stored).
  int AutoDiscoverSM(int seconds);

  /// The login id, or -1.
  int UserLogin(const char* user, const char* password);
  /// Ends a login; ids below 1 send nothing.
  void UserLogout(int loginId);

  /// Every device of the twelve registry types (or of `deviceType` alone)
  /// handed to the storage: AddDevice while *sequence is below 1, UpdateDevice
  /// after; *sequence then receives the registry's delta number. 1, or 0
  /// without storage or when the listing is refused (over a bound of
  /// SetPageLimits, or a page cursor that is no number or does not advance):
  /// the devices handed over before stay handed, *sequence is left alone.
  int GetDevices(int loginId, int* sequence, const char* deviceType, IDeviceStorage* storage);
  /// The bounds of one GetDevices listing: pages asked (1,000), devices in
  /// all (100,000) and devices of one page (10,000); a value below 1 keeps
  /// the bound as it is.
  void SetPageLimits(int pages, int devices, int devicesPerPage);
  /// The device's services as infos of the pairs "id", "type", "state"; 1
  /// when at least one was listed.
  int GetServiceInfo(int loginId, int pageRequest, const char* deviceUdn, AttributeValueInfoList* list);
  /// The device's services as one "<item>..</item>" text through UpdateDevice;
  /// 1, or 0 without storage.
  int GetServiceInfoSync(int loginId, int pageRequest, const char* deviceUdn, IDeviceStorage* storage);
  /// The first service id of the device that contains `text`; 1 when found.
  int GetServiceID(int loginId, const char* deviceUdn, const char* text, xstring* serviceId);
  /// The attribute's value; 1 when it is not empty.
  int GetDeviceAttributeValue(int loginId, const char* deviceUdn, const char* attribute, xstring* value);
  /// The service attribute's value; 1 when it is not empty.
  int GetDeviceServiceAttribute(int loginId, const char* deviceUdn, const char* serviceId,
                                const char* attribute, xstring* value);
  /// The system configuration key's value; 1 when it is not empty.
  int GetSystemAttribute(int loginId, const char* key, xstring* value);

 private:
  SystemManagerWrapperPrivate* m_pPrivate;
};

}  // namespace VarnoAPI

#endif
