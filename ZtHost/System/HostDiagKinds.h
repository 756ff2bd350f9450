// HostDiagKinds.h: what diagnostic reporting reads of the diagnostic kinds that have no class of their own
// here.
#ifndef ZT_ZTHOST_HOSTDIAGKINDS_H
#define ZT_ZTHOST_HOSTDIAGKINDS_H

#include "System/RkGuid.h"

#include <string>

/// A diagnostic class of one of these kinds implements the matching
/// interface and answers its GUID in QueryInterface, so that reporting reads
/// its value; a class that does not is reported without a state. Data loss (20040), configuration button
/// (20180) and storage full (20190) need nothing beyond the diagnostic base.
namespace ZT_DIAG_KINDS {

/// Packet loss, 20080.
class IPacketLoss {
 public:
  /// D92BC5B9-E7AF-4030-BB67-0B42079429B4
  static CRkGuid Guid() { return CRkGuid(0xD92BC5B9u, 0xE7AF, 0x4030, 0xBB670B42079429B4ull); }
  virtual ~IPacketLoss() = default;
  virtual double GetCur() const = 0;
};

/// Storage time, 20130.
class IStorageTime {
 public:
  /// B60F687F-2862-4C1E-AACC-EDFE5F1FDBCC
  static CRkGuid Guid() { return CRkGuid(0xB60F687Fu, 0x2862, 0x4C1E, 0xAACCEDFE5F1FDBCCull); }
  virtual ~IStorageTime() = default;
  virtual unsigned int GetCur() const = 0;
};

/// Driver failure, 20150.
class IDriverFailure {
 public:
  /// 8944A5DE-EFB8-4554-9C20-85834DE9631C
  static CRkGuid Guid() { return CRkGuid(0x8944A5DEu, 0xEFB8, 0x4554, 0x9C2085834DE9631Cull); }
  virtual ~IDriverFailure() = default;
  virtual std::string GetName() const = 0;
};

/// UPS, 20170.
class IUps {
 public:
  /// 95525386-CF82-4F48-97ED-E1B93CEFE3C1
  static CRkGuid Guid() { return CRkGuid(0x95525386u, 0xCF82, 0x4F48, 0x97EDE1B93CEFE3C1ull); }
  virtual ~IUps() = default;
  virtual int GetCurrentState() const = 0;
};

/// Link speed, 20200.
class ILinkSpeed {
 public:
  /// 5DE0867C-1721-4D0F-9DB2-79303492F41E
  static CRkGuid Guid() { return CRkGuid(0x5DE0867Cu, 0x1721, 0x4D0F, 0x9DB279303492F41Eull); }
  virtual ~ILinkSpeed() = default;
  virtual unsigned int GetCur() const = 0;
};

}  // namespace ZT_DIAG_KINDS

#endif
