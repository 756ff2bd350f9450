// IDiagnostic.h: the agent interface a device hands diagnostic queries, subscriptions and clear requests to.
#ifndef ZT_ZTHOST_IDIAGNOSTIC_H
#define ZT_ZTHOST_IDIAGNOSTIC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtHostExport.h"

class DiagnosticState;
class UpnpEventNotification;

/// Agents fill the state or the notification themselves. The order of the
/// operations is an interface between deliverables.
class ZTHOST_EXPORT IDiagnostic {
 public:
  enum : int { kInterfaceId = 5020 };
  virtual ~IDiagnostic() {}
  virtual void OnDiagnosticQuery(int diagnosticId, DiagnosticState* state) = 0;
  virtual void OnDiagnosticSubscription(UpnpEventNotification* notification) = 0;
  virtual void OnClearDiagnostic(int diagnosticId) = 0;

  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
