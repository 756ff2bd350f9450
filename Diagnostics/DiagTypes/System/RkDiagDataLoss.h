// RkDiagDataLoss.h: the event of lost data.
#ifndef DIAGTYPES_SYSTEM_RKDIAGDATALOSS_H
#define DIAGTYPES_SYSTEM_RKDIAGDATALOSS_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

/// Data was lost: an event with nothing beyond the contexts, always in
/// alarm and instantaneous, so every update is reported. Its XML form is the
/// base's alone.
class DIAGTYPES_EXPORT CRkDiagDataLoss : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;

  CRkDiagDataLoss();
  CRkDiagDataLoss(const CRkDiagDataLoss& other);
  ~CRkDiagDataLoss() override;

  /// AA7D9D6D-FD03-4dc6-A033-CF2E0A8FEC96
  static CRkGuid Guid() { return CRkGuid(0xAA7D9D6Du, 0xFD03, 0x4DC6, 0xA033CF2E0A8FEC96ull); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20040; }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// 1.
  int IsInstantaneous() const override;
  int GetMsg(CRkTextFm& text) const override;

  /// Always 1.
  virtual int InAlarm() const;

  int DaInAlarm() const override;
};

#endif
