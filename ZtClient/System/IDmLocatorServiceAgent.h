// IDmLocatorServiceAgent.h: what the control point asks of the system-manager locator's service agent.
#ifndef ZT_ZTCLIENT_IDMLOCATORSERVICEAGENT_H
#define ZT_ZTCLIENT_IDMLOCATORSERVICEAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

#include <string>

class ExportedPublicKey;

/// The agent of "urn:schemas-varno-com:service:SystemManagerLocator:1"
/// (integer interface id 700).
class ZTCLIENT_EXPORT IDmLocatorServiceAgent {
 public:
  enum : int { kInterfaceId = 700 };
  virtual ~IDmLocatorServiceAgent() {}
  /// "GetLocation": the key server's address, port and (when `key` is not
  /// null) public key; throws CRkException on failure.
  virtual void GetLocationSync(std::string& address, unsigned short* port, ExportedPublicKey* key) = 0;

  /// 9C4D1644-2D8A-4bd4-AADC-70E94735C1A3
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
