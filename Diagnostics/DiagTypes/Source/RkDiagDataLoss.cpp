// RkDiagDataLoss.cpp: the data-loss event.
#include "System/RkDiagDataLoss.h"

#include "DiagTypesCommon.h"

CRkDiagDataLoss::CRkDiagDataLoss() { CRkDiagnostic::Clear(); }

CRkDiagDataLoss::CRkDiagDataLoss(const CRkDiagDataLoss& other) : CRkDiagnostic() {
  CRkDiagnostic::operator=(other);
}

CRkDiagDataLoss::~CRkDiagDataLoss() {}

E_RESULT CRkDiagDataLoss::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm>(*this, iid, out);
}

int CRkDiagDataLoss::IsInstantaneous() const { return 1; }

int CRkDiagDataLoss::GetMsg(CRkTextFm& text) const { return RK_DIAG_TYPES::SetMsg<0x03007918>(text); }

int CRkDiagDataLoss::InAlarm() const { return 1; }

int CRkDiagDataLoss::DaInAlarm() const { return InAlarm(); }
