// ZentorrURN.cpp: building, splitting and comparing device-type and service-type URNs.
#include "System/ZentorrURN.h"

#include "System/ZtResult.h"

#include <cstdlib>
#include <exception>

namespace {

// The number strtol reads from the start of the text; a text without digits
// is 0, which no real version is.
long VersionNumber(const std::string& version) { return std::strtol(version.c_str(), nullptr, 10); }

}  // namespace

std::string ZentorrURN::MakeURN(const char* domain, const char* kind, const char* type, const char* version) {
  try {
    std::string urn("urn:");
    urn += domain;
    urn += ":";
    urn += kind;
    urn += ":";
    urn += type;
    urn += ":";
    urn += version;
    return urn;
  } catch (...) {
    return std::string();
  }
}

E_RESULT ZentorrURN::ParseURN(const char* urn, std::string& domain, std::string& kind, std::string& type,
                              std::string& version) {
  try {
    if (urn == nullptr) return ZT_RESULT::kBadUrn;
    const std::string text(urn);
    const std::string::size_type c1 = text.find(':');
    if (c1 == std::string::npos) return ZT_RESULT::kBadUrn;
    const std::string::size_type c2 = text.find(':', c1 + 1);
    if (c2 == std::string::npos) return ZT_RESULT::kBadUrn;
    domain = text.substr(c1 + 1, c2 - c1 - 1);
    const std::string::size_type c3 = text.find(':', c2 + 1);
    if (c3 == std::string::npos) return ZT_RESULT::kBadUrn;
    kind = text.substr(c2 + 1, c3 - c2 - 1);
    const std::string::size_type c4 = text.find(':', c3 + 1);
    if (c4 == std::string::npos) {
      type = text.substr(c3 + 1);
      version.clear();
      return ZT_RESULT::kOk;
    }
    type = text.substr(c3 + 1, c4 - c3 - 1);
    version = text.substr(c4 + 1);
    return ZT_RESULT::kOk;
  } catch (const std::exception&) {
    return ZT_RESULT::kStdException;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

bool ZentorrURN::VersionIsSupported(std::string offered, std::string required) {
  const long have = VersionNumber(offered);
  const long need = VersionNumber(required);
  return have != 0 && need != 0 && have >= need;
}

std::string ZentorrURN::GetLowestVersion(std::string a, std::string b) {
  try {
    const long va = VersionNumber(a);
    const long vb = VersionNumber(b);
    return std::to_string(va < vb ? va : vb);
  } catch (...) {
    return std::string();
  }
}

bool ZentorrURN::IsServiceTypeURN(std::string urn) {
  try {
    std::string domain, kind, type, version;
    ParseURN(urn.c_str(), domain, kind, type, version);
    return domain.find("schemas-") != std::string::npos && kind == "service";
  } catch (...) {
    return false;
  }
}

bool ZentorrURN::IsServiceUrnInUrn(std::string urn, std::string pattern) {
  try {
    std::string domain, kind, type, version;
    std::string pDomain, pKind, pType, pVersion;
    ParseURN(urn.c_str(), domain, kind, type, version);
    ParseURN(pattern.c_str(), pDomain, pKind, pType, pVersion);
    return domain == pDomain && kind == pKind && type == pType && (pVersion.empty() || pVersion == version);
  } catch (...) {
    return false;
  }
}
