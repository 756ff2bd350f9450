// ZentorrURN.h: building, splitting and comparing device-type and service-type URNs.
#ifndef ZT_SYSTEM_ZENTORRURN_H
#define ZT_SYSTEM_ZENTORRURN_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <string>

/// URNs of UPnP device and service types, "urn:<domain>:<kind>:<type>:<version>".
/// Versions compare as the number strtol reads from the start of the text
/// (0 when it has no digits). Static operations only; nothing throws:
/// failures are result codes, empty results or false.
class ZTRUNTIME_EXPORT ZentorrURN {
 public:
  /// "urn:" domain ":" kind ":" type ":" version; empty if building throws.
  /// No argument may be null.
  static std::string MakeURN(const char* domain, const char* kind, const char* type, const char* version);
  /// 1 with the four parts; -11 with fewer than three colons (the parts
  /// reached before the failure are assigned); -21 or -6 on an exception.
  /// Without a fourth colon the version is empty; after it the version is
  /// the whole rest, colons included. The leading part is not examined.
  static E_RESULT ParseURN(const char* urn, std::string& domain, std::string& kind, std::string& type,
                           std::string& version);
  /// True when both versions are non-zero and `offered` >= `required`.
  static bool VersionIsSupported(std::string offered, std::string required);
  /// The smaller version in decimal; empty if writing throws.
  static std::string GetLowestVersion(std::string a, std::string b);
  /// True when the domain contains "schemas-" and the kind is "service".
  static bool IsServiceTypeURN(std::string urn);
  /// True when domain, kind and type are equal and the pattern's version is
  /// empty or equal to the URN's.
  static bool IsServiceUrnInUrn(std::string urn, std::string pattern);
};

#endif
