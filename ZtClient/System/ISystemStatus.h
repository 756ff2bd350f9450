// ISystemStatus.h: the callback interface of a control point's status agents.
#ifndef ZT_ZTCLIENT_ISYSTEMSTATUS_H
#define ZT_ZTCLIENT_ISYSTEMSTATUS_H

#include "ZtClientExport.h"

class DiagnosticState;
class UpnpEventNotification;

/// A status agent, added to one control point: hears, per kind, when a system
/// device comes online (with its UDN and description URL) and when it goes,
/// and the device runtime's notices. Implemented outside this library; the
/// order of the operations is an interface between deliverables.
class ZTCLIENT_EXPORT ISystemStatus {
 public:
  virtual ~ISystemStatus() {}
  virtual void OnDmAlive(const char* udn, const char* location) = 0;
  virtual void OnDmByeBye() = 0;
  virtual void OnArbiterAlive(const char* udn, const char* location) = 0;
  virtual void OnArbiterByeBye() = 0;
  virtual void OnSystemLogAlive(const char* udn, const char* location) = 0;
  virtual void OnSystemLogByeBye() = 0;
  virtual void OnScriptManagerAlive(const char* udn, const char* location) = 0;
  virtual void OnScriptManagerByeBye() = 0;
  virtual void OnNtpServerUpdate(const char* address) = 0;
  virtual void OnSystemVariableUpdate(const char* name, const char* value) = 0;
  virtual void OnSystemShutdown() = 0;
  virtual void OnUserShutdown() = 0;
  virtual void OnReloadConfiguration(int* result) = 0;
  virtual void OnSoftwareUpdate(int* result) = 0;
  virtual void OnDiagnosticQuery(int id, DiagnosticState* state) = 0;
  virtual void OnDiagnosticSubscription(UpnpEventNotification* notification) = 0;
  virtual void OnClearDiagnostic(int id) = 0;
  virtual void OnTimeZoneUpdate(int zone, int offset) = 0;
};

#endif
