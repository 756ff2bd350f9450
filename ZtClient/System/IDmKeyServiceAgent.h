// IDmKeyServiceAgent.h: what callers ask of the Key service's agent: a device's public key by its UDN.
#ifndef ZT_ZTCLIENT_IDMKEYSERVICEAGENT_H
#define ZT_ZTCLIENT_IDMKEYSERVICEAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

class ExportedPublicKey;

/// The agent of "urn:schemas-varno-com:service:Key:1" (plug-in
/// "KeyAgent.so", integer interface id 450). Both calls wait up to 15 s and
/// throw CRkException on failure: the service's own exception when its
/// fault carries one, else the control point's.
class ZTCLIENT_EXPORT IDmKeyServiceAgent {
 public:
  enum : int { kInterfaceId = 450 };
  virtual ~IDmKeyServiceAgent() {}
  /// "GetKey": `*found` 1 and `key` filled when the service holds a key for
  /// `udn` (`key` may be null), else 0 with `key` untouched.
  virtual void GetKeySync(const char* udn, ExportedPublicKey* key, int* found) = 0;
  /// "SetKey": stores `key` as the key of `udn`.
  virtual void SetKeySync(const char* udn, ExportedPublicKey* key) = 0;

  /// FC31473C-C62B-4c86-9D9E-3D573B8982DF
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
