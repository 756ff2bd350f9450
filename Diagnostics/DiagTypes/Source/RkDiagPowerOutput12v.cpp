// RkDiagPowerOutput12v.cpp: the report texts of the 12 V supply output.
#include "System/RkDiagPowerOutput12v.h"

#include "DiagTypesCommon.h"

#include <string>

CRkDiagPowerOutput12v::CRkDiagPowerOutput12v() { Clear(); }

CRkDiagPowerOutput12v::CRkDiagPowerOutput12v(const CRkDiagPowerOutput12v& other) : CRkDiagPowerOutput() {
  Clear();
  CRkDiagPowerOutput::operator=(other);
}

CRkDiagPowerOutput12v::~CRkDiagPowerOutput12v() {}

int CRkDiagPowerOutput12v::GetMsg(CRkTextFm& text) const {
  text.Clear();
  const std::string volts = std::to_string(GetVolts());
  return InAlarm() != 0 ? RK_DIAG_TYPES::SetMsg<0x13007927>(text, volts)
                        : RK_DIAG_TYPES::SetMsg<0x11007926>(text, volts);
}
