// RkDiagShutdown.h: the event of a device shutting down, and how.
#ifndef DIAGTYPES_SYSTEM_RKDIAGSHUTDOWN_H
#define DIAGTYPES_SYSTEM_RKDIAGSHUTDOWN_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

namespace RK_DIAG {
/// How a device shuts down; the values travel as numbers in XML, 5 is the
/// default. Every 32-bit value can be stored; those outside 0 to 5 have no
/// report text.
enum SHUTDOWN_MODE : int {
  SHUTDOWN_MODE_0 = 0,
  SHUTDOWN_MODE_1,
  SHUTDOWN_MODE_2,
  SHUTDOWN_MODE_3,
  SHUTDOWN_MODE_4,
  SHUTDOWN_MODE_DEFAULT
};
}  // namespace RK_DIAG

/// A shutdown: an event, not a condition. It is always in alarm and
/// instantaneous, so every check-in is reported and the store never lists
/// it; its text depends on the mode only. XML: "mode", left out for the
/// default 5; a malformed "mode" clears the object and fails the read.
class DIAGTYPES_EXPORT CRkDiagShutdown : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagShutdown();
  CRkDiagShutdown(const CRkDiagShutdown& other);
  ~CRkDiagShutdown() override;

  /// A44945E0-FA54-4fb0-A614-2E71886C508F
  static CRkGuid Guid() { return CRkGuid(0xA44945E0u, 0xFA54, 0x4FB0, 0xA6142E71886C508Full); }

  /// -9 for a null `out`; the alarm face, as its sister classes serve it;
  /// else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20070; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int IsInstantaneous() const override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagShutdown& operator=(const CRkDiagShutdown& other);
  virtual int operator==(const CRkDiagShutdown& other) const;
  virtual int operator!=(const CRkDiagShutdown& other) const;
  /// Always 1.
  virtual int InAlarm() const;
  virtual void SetMode(RK_DIAG::SHUTDOWN_MODE mode);
  virtual RK_DIAG::SHUTDOWN_MODE GetMode() const;

  int DaInAlarm() const override;

 private:
  RK_DIAG::SHUTDOWN_MODE m_mode;
};

#endif
