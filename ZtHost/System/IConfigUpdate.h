// IConfigUpdate.h: told when a section the configuration manager keeps is replaced or saved.
#ifndef ZT_ZTHOST_ICONFIGUPDATE_H
#define ZT_ZTHOST_ICONFIGUPDATE_H

#include "System/RkGuid.h"

/// Interface id 1200. `key` names the section: file + "/" + section.
class IConfigUpdate {
 public:
  /// 43809C77-C881-4330-B9A8-ECFD751740B0
  static CRkGuid Guid() { return CRkGuid(0x43809C77u, 0xC881, 0x4330, 0xB9A8ECFD751740B0ull); }
  virtual ~IConfigUpdate() = default;
  virtual void OnConfigUpdate(const char* key) = 0;
};

#endif
