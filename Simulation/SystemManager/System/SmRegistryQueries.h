// SmRegistryQueries.h: the registry's device listings, removals, service look-ups, configuration writes and
// key listings and changes.
#ifndef ZT_SYSTEMMANAGER_SMREGISTRYQUERIES_H
#define ZT_SYSTEMMANAGER_SMREGISTRYQUERIES_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"
#include "System/SmKeyStore.h"
#include "System/SmRegistry.h"
#include "System/SmRights.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CZtXmlPageMap;
class IZtXmlPageMap;

namespace sm {

class SmStore;

/// One text of a query: matched whole, or as a POSIX extended regular
/// expression (at most kMaxPatternLength characters), maybe inverted.
struct SMCORE_EXPORT SmPattern {
  static constexpr std::size_t kMaxPatternLength = 512;
  std::string text;
  bool regex = false;
  bool notMatch = false;
};

/// Whether `value` matches `pattern`; a regular expression that is too long
/// or does not compile matches nothing (and an inverted one everything).
SMCORE_EXPORT bool SmMatches(const SmPattern& pattern, const std::string& value);

/// What a device listing asks: the UDNs (any when empty), the device types
/// (a device passes when it matches one non-inverted pattern, or there is
/// none, and no inverted one), the parent, the states (any when empty), and
/// with `sinceSeq` above 0 only the devices changed after that number.
struct SMCORE_EXPORT SmDeviceQuery {
  std::vector<std::string> udns;
  std::vector<SmPattern> types;
  std::string parentUdn;
  std::vector<int> states;
  std::int64_t sinceSeq = 0;
};

/// One listed device with all its attributes (by name) and services.
struct SMCORE_EXPORT SmDeviceRow {
  std::int64_t dbId = 0;
  std::string udn;
  std::string type;
  int state = 0;
  std::int64_t seq = 0;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<SmServiceRecord> services;
};

/// The read and write side of the registry beyond reports and attribute
/// writes. A removed device keeps a record in state kOutOfSync, without
/// attributes or services, so that a client that knows an older change
/// number learns of the removal; a later report brings it back. Every write
/// asks the rights given (the system user only until SetRights). Store
/// failures throw CRkException.
class SMCORE_EXPORT SmRegistryQueries {
 public:
  static constexpr int kOutOfSync = 4;
  /// The installation's zone, as its coordinates in the zone table.
  static constexpr const char* kTimeZoneKey = "SYS_CFG_TzId";
  /// The folder of the service's page files: one map serves all its paged
  /// replies, and the first call names its folder.
  static constexpr const char* kPagesDir = "Private/Pages";

  explicit SmRegistryQueries(std::shared_ptr<SmStore> store);
  ~SmRegistryQueries();
  SmRegistryQueries(const SmRegistryQueries&) = delete;
  SmRegistryQueries& operator=(const SmRegistryQueries&) = delete;

  /// 3a61f0c8-5d27-4e9b-8c14-72b9e0d5a6f3
  static CRkGuid Guid() { return CRkGuid(0x3A61F0C8u, 0x5D27, 0x4E9B, 0x8C1472B9E0D5A6F3ull); }

  void SetRights(const SmRights& rights) { m_rights = rights; }
  /// Whether `userId` may make the write `action` of the DeviceRegistry
  /// service; null: a key change, an administrator's.
  bool MayWrite(const std::string& userId, const char* action) const;

  /// The devices `query` selects, by UDN, with the registry's last change
  /// number as one read sees it.
  std::vector<SmDeviceRow> Devices(const SmDeviceQuery& query, std::int64_t& sequence);
  /// Removes `udn` and its embedded devices; false when `userId` may not
  /// write or no such device is listed.
  bool DeleteDevice(const std::string& userId, const std::string& udn);
  /// Removes each listed device as DeleteDevice does, in one transaction:
  /// how many were listed, or -1 (nothing removed) when `userId` may not write.
  int DeleteDevices(const std::string& userId, const std::vector<std::string>& udns);
  /// The attributes of `udn` by name (empty for an unknown device).
  std::vector<std::pair<std::string, std::string>> Attributes(const std::string& udn);
  /// Removes `udn`'s attribute `name` (a change of the device); false when
  /// `userId` may not write or there is no such attribute.
  bool DeleteAttribute(const std::string& userId, const std::string& udn, const std::string& name);
  /// The devices that have the attribute `name`, with `value` when given, by UDN.
  std::vector<std::string> DevicesWithAttribute(const std::string& name, const std::string* value);
  /// The services of `udn` (empty for an unknown device).
  std::vector<SmServiceRecord> Services(const std::string& udn);
  /// A service's attribute: "SYS_UpnpServiceType", "SYS_UpnpControlUrl" or
  /// "SYS_UpnpEventSubUrl"; false for other names and unknown services.
  bool ServiceAttribute(const std::string& udn, const std::string& serviceId, const std::string& name,
                        std::string& value);
  /// The service types that devices of `deviceType` have, in name order.
  std::vector<std::string> ServiceTypesOf(const std::string& deviceType);
  /// Writes the configuration key; false when `userId` may not write.
  bool SetSysConfig(const std::string& userId, const std::string& name, const std::string& value);
  /// Every configuration key with its value, by name.
  std::vector<std::pair<std::string, std::string>> SysConfigs();

  /// Every key record, by UDN.
  std::vector<SmKeyRecord> Keys();
  /// An administrator's change of `udn`'s key record: its name when
  /// `setName`, its accepted state when `setState`; false when `userId`
  /// may not write or there is no such key.
  bool ChangeKey(const std::string& userId, const std::string& udn, bool setName, const std::string& name,
                 bool setState, int state);
  /// Removes `udn`'s key; false when `userId` may not write or there is none.
  bool DeleteKey(const std::string& userId, const std::string& udn);

  /// The page files of the registry's paged replies, under `dir` (made at
  /// the first call, kept owner-only); ids expire after 300 s idle, which
  /// each call looks for.
  IZtXmlPageMap& Pages(const char* dir);

 private:
  std::shared_ptr<SmStore> m_store;
  SmRights m_rights;
  std::mutex m_pagesLock;
  CZtXmlPageMap* m_pages = nullptr;
};

}  // namespace sm

#endif
