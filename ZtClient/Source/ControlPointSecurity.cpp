// ControlPointSecurity.cpp: the control point's security start-up and key registration.
//
// Keys are not built yet: the start-up only resets the security, nothing
// older is migrated, and key registration is refused with -20.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"

using namespace ZtClientDetail;

namespace {
constexpr const char* kSrc = "Source/ZentorrControlPoint";
}  // namespace

void ZentorrControlPoint::InitializeSecurity() { security.Reset(); }

int ZentorrControlPoint::ExtractLegacySecurityInfo() { return 0; }

int ZentorrControlPoint::EraseLegacySecurityInfo() { return 0; }

int ZentorrControlPoint::RegisterPublicKey(const char* address, unsigned short port, const char* locatorUdn,
                                           ExportedPublicKey* locatorKey) {
  ThrowUnavailable("ZentorrControlPoint::RegisterPublicKey", __LINE__, kSrc);
}
