// RkDiagPowerOutput12v.h: the 12 V output of a device's power supply.
#ifndef DIAGTYPES_SYSTEM_RKDIAGPOWEROUTPUT12V_H
#define DIAGTYPES_SYSTEM_RKDIAGPOWEROUTPUT12V_H

#include "DiagTypesExport.h"
#include "System/RkDiagPowerOutput.h"

/// The 12 V output: a power output with a class and report texts of its own.
/// Being another class, it neither takes nor judges a plain output's state.
class DIAGTYPES_EXPORT CRkDiagPowerOutput12v : public CRkDiagPowerOutput {
 public:
  CRkDiagPowerOutput12v();
  CRkDiagPowerOutput12v(const CRkDiagPowerOutput12v& other);
  ~CRkDiagPowerOutput12v() override;

  /// 1E8F2A63-33BA-403e-A71D-ADF99771DDE5
  static CRkGuid Guid() { return CRkGuid(0x1E8F2A63u, 0x33BA, 0x403E, 0xA71DADF99771DDE5ull); }

  OBJECT_ID GetObjId() const override { return 20110; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int GetMsg(CRkTextFm& text) const override;
};

#endif
