// SmBulkRecords.h: record-only devices and users of a large installation, written in one transaction.
#ifndef ZT_SYSTEMMANAGER_SMBULKRECORDS_H
#define ZT_SYSTEMMANAGER_SMBULKRECORDS_H

#include "SmCoreExport.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sm {

class SmStore;

/// A device the registry holds without a process behind it: offline, its own root, with the
/// attributes the console lists it by.
struct SMCORE_EXPORT SmBulkDevice {
  std::string udn;       // "uuid:..."
  std::string type;      // "urn:...": its SYS_UpnpDeviceType
  std::string name;      // SYS_UpnpFriendlyName
  std::string location;  // SYS_Location; empty: none
  std::string groups;    // SYS_CameraGroups; empty: none
};

/// A user without a password (nobody logs in as it until an administrator sets one) in one role.
struct SMCORE_EXPORT SmBulkUser {
  std::string name;
  std::string role;  // a role's name
};

struct SMCORE_EXPORT SmBulkRecords {
  std::vector<SmBulkDevice> devices;
  std::vector<SmBulkUser> users;
};

/// Bounds of one bulk write.
constexpr std::size_t kMaxBulkDevices = 10000;
constexpr std::size_t kMaxBulkUsers = 2000;
constexpr std::size_t kMaxBulkFieldBytes = 128;
constexpr std::size_t kMaxBulkTextBytes = 4U << 20;

/// Reads the records' text: one record a line, its fields divided by tabs,
/// "device\tUDN\tTYPE\tNAME\tLOCATION\tGROUPS" or "user\tNAME\tROLE". Fields hold no control
/// character and at most kMaxBulkFieldBytes bytes; a UDN starts "uuid:", a type "urn:", a name is
/// not empty. False with `error` naming the line at fault (nothing written to `out` then).
SMCORE_EXPORT bool ParseBulkRecords(const std::string& text, SmBulkRecords* out, std::string* error);

/// How many records a write added.
struct SMCORE_EXPORT SmBulkWritten {
  int devices = 0;
  int users = 0;
};

/// Writes `records` into `store` in one transaction, taking one change number of the registry for
/// all devices and counting one change of users. A device or user already on record is kept as it
/// is (what an operator changed survives a restart of the installation). A role the store does not
/// hold, or a record the store refuses, rolls the whole write back and throws CRkException.
SMCORE_EXPORT SmBulkWritten WriteBulkRecords(SmStore& store, const SmBulkRecords& records);

}  // namespace sm

#endif
