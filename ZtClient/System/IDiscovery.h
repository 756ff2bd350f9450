// IDiscovery.h: the callback interface that hears SSDP announcements, search responses and search ends.
#ifndef ZT_ZTCLIENT_IDISCOVERY_H
#define ZT_ZTCLIENT_IDISCOVERY_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

class UpnpDiscovery;

/// Receiver of discovery reports (integer interface id 40). Discovery agents,
/// search clients and registered discovery interfaces implement it; the
/// control point calls it on the UPnP SDK's threads, or on a thread of its
/// own when a search is answered from the device registry, so an
/// implementation must not rely on the thread it is called on. The record
/// passed is valid only during the call. The order of the operations is an
/// interface between deliverables.
class ZTCLIENT_EXPORT IDiscovery {
 public:
  enum : int { kInterfaceId = 40 };
  virtual ~IDiscovery() {}
  virtual void OnAlive(UpnpDiscovery& discovery) = 0;
  virtual void OnByeBye(UpnpDiscovery& discovery) = 0;
  virtual void OnSearchResponse(UpnpDiscovery& discovery) = 0;
  virtual void OnSearchComplete() = 0;

  /// B8802EB4-738E-4d8d-8589-A96BB00D84F2
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
