// IDeviceAgentAsync.h: the sink interface of the control point's asynchronous device-agent look-ups.
#ifndef ZT_ZTCLIENT_IDEVICEAGENTASYNC_H
#define ZT_ZTCLIENT_IDEVICEAGENTASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

class CRkException;
class DeviceAgent;

/// Receives the outcome of an asynchronous device-agent look-up (integer
/// interface id 810), once, on the look-up's own worker thread.
class ZTCLIENT_EXPORT IDeviceAgentAsync {
 public:
  enum : int { kInterfaceId = 810 };
  virtual ~IDeviceAgentAsync() {}
  /// The agent is valid during the call; a sink that keeps it adds its own
  /// reference.
  virtual void OnGetDeviceAgentAsync(const char* udn, DeviceAgent* agent) = 0;
  virtual void OnGetDeviceAgentError(const char* udn, CRkException& error) = 0;

  /// The GUID of id 810 in the framework's interface table.
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
