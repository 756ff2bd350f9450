// SmDevice.h: the system manager's device class: its services and embedded devices under names of its own.
#ifndef ZT_SYSTEMMANAGER_SMDEVICE_H
#define ZT_SYSTEMMANAGER_SMDEVICE_H

#include "SmDeviceExport.h"
#include "System/ZentorrDevice.h"

#include <memory>
#include <string>

namespace sm {

class SmUsers;

/// One device of the system manager's tree, root or embedded. A service of
/// type T comes from "UpnpSm<T>.so" (entry "New<T>"), so that no library of
/// the system manager takes the name of a service library of the product,
/// and every embedded device is of this class, whatever its type (no device
/// library is looked up for "Varno" or "Basic"). Failures are those of the
/// device runtime.
class SMDEVICE_EXPORT SmDevice : public ZentorrDevice {
 public:
  /// The library base name of a service type: "Sm" and the type's name
  /// ("urn:schemas-varno-com:service:Key:1" gives "SmKey"); empty for a
  /// text that is no service URN.
  static std::string LibraryOf(const std::string& serviceType);

  void CreateService(const char* serviceType, ZentorrService** service) override;
  void CreateDevice(const char* deviceType, ZentorrDevice** device) override;
  /// As the runtime's, then gives the store's files their owner-only mode
  /// back: the control point makes everything in the private folder 0700.
  /// The root also puts `m_keyQuery` in front of the security's key look-up.
  void InitializeControlPoint(const char* publicDirectory, const char* privateDirectory) override;

  /// Before the runtime's dispatch empties an unverified request's user id:
  /// when it names a live login opened from the request's own peer and the
  /// action is one of the reads open to logins (SmUsers::IsOpenRead), that
  /// login is the thread's unverified reader while the request is served.
  /// Never for any other action.
  int OnActionRequest(UpnpActionRequest& request) override;

  /// The logins the root checks unverified readers against; set before the
  /// device runs (embedded devices have none and are reached through it).
  void SetUsers(std::shared_ptr<SmUsers> users) { m_users = std::move(users); }

  /// The key look-up the root registers with the security (one reference
  /// taken by the security then); set before the device runs.
  void SetKeyQuery(Zentorr<DynamicRef<MultiLock>>* query) { m_keyQuery = query; }

 private:
  Zentorr<DynamicRef<MultiLock>>* m_keyQuery = nullptr;
  std::shared_ptr<SmUsers> m_users;
};

}  // namespace sm

#endif
