// RkDiagPowerOutput05v.cpp: the report texts of the 5 V supply output.
#include "System/RkDiagPowerOutput05v.h"

#include "DiagTypesCommon.h"

#include <string>

CRkDiagPowerOutput05v::CRkDiagPowerOutput05v() { Clear(); }

CRkDiagPowerOutput05v::CRkDiagPowerOutput05v(const CRkDiagPowerOutput05v& other) : CRkDiagPowerOutput() {
  Clear();
  CRkDiagPowerOutput::operator=(other);
}

CRkDiagPowerOutput05v::~CRkDiagPowerOutput05v() {}

int CRkDiagPowerOutput05v::GetMsg(CRkTextFm& text) const {
  text.Clear();
  const std::string volts = std::to_string(GetVolts());
  return InAlarm() != 0 ? RK_DIAG_TYPES::SetMsg<0x13007925>(text, volts)
                        : RK_DIAG_TYPES::SetMsg<0x11007924>(text, volts);
}
