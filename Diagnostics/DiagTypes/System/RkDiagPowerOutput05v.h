// RkDiagPowerOutput05v.h: the 5 V output of a device's power supply.
#ifndef DIAGTYPES_SYSTEM_RKDIAGPOWEROUTPUT05V_H
#define DIAGTYPES_SYSTEM_RKDIAGPOWEROUTPUT05V_H

#include "DiagTypesExport.h"
#include "System/RkDiagPowerOutput.h"

/// The 5 V output: a power output with a class and report texts of its own.
/// Being another class, it neither takes nor judges a plain output's state.
class DIAGTYPES_EXPORT CRkDiagPowerOutput05v : public CRkDiagPowerOutput {
 public:
  CRkDiagPowerOutput05v();
  CRkDiagPowerOutput05v(const CRkDiagPowerOutput05v& other);
  ~CRkDiagPowerOutput05v() override;

  /// 64A5F385-AB72-4e1f-A44A-1BA002C12360
  static CRkGuid Guid() { return CRkGuid(0x64A5F385u, 0xAB72, 0x4E1F, 0xA44A1BA002C12360ull); }

  OBJECT_ID GetObjId() const override { return 20100; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int GetMsg(CRkTextFm& text) const override;
};

#endif
