// RkDiagWifiRssi.cpp: received signal strength of each radio against its minimum.
#include "System/RkDiagWifiRssi.h"

#include "DiagEntryList.h"
#include "DiagRadioList.h"
#include "DiagTypesCommon.h"
#include "System/ZtQueryInterface.h"

namespace RK_DIAG_WIFI_RSSI {

CRkRadio::CRkRadio() {}

CRkRadio::CRkRadio(const CRkRadio& other)
    : Zentorr<DynamicRef<MultiLock>>(other),
      IXMLSerializable(other),
      IRkDiagAlarm(other),
      IRkDiagThresholds(other),
      m_value(other.m_value) {}

CRkRadio::~CRkRadio() {}

E_RESULT CRkRadio::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IRkDiagThresholds::Guid())) {
    *out = static_cast<IRkDiagThresholds*>(this);
    return ZT_RESULT::kOk;
  }
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int CRkRadio::operator==(const CRkRadio& other) const { return m_value == other.m_value ? 1 : 0; }
int CRkRadio::operator!=(const CRkRadio& other) const { return operator==(other) ? 0 : 1; }
void CRkRadio::SetRssi(double value) { m_value.SetValue(value); }
double CRkRadio::GetRssi() const { return m_value.m_value; }
void CRkRadio::SetMin(double min) { m_value.SetMin(min); }
double CRkRadio::GetMin() const { return m_value.m_min; }
int CRkRadio::InAlarm() const { return m_value.InAlarm() ? 1 : 0; }
int CRkRadio::AlarmStateChanged() const { return static_cast<int>(m_value.m_alarmChanged); }
int CRkRadio::ReportNeeded(const CRkRadio& other) { return m_value.ReportNeeded(other.m_value) ? 1 : 0; }
int CRkRadio::IsSet() const { return static_cast<int>(m_value.m_isSet); }
void CRkRadio::Clear() { m_value = RK_DIAG_LINK::CRkLinkValue(); }

RK_BOOL CRkRadio::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CRkRadio::FromXML(XMLElement& element) {
  try {
    Clear();
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

int CRkRadio::DthGet(unsigned int which, double* value) const { return m_value.DthGet(which, value); }
int CRkRadio::DaInAlarm() const { return InAlarm(); }

int CRkRadio::ToXmlAux(XMLElement& element) {
  m_value.ToXml(element, "rssi");
  return 1;
}

int CRkRadio::FromXmlAux(XMLElement& element) {
  return RK_DIAG_RADIOS::ReadLinkEntry(
      element, "rssi", m_value, [this](double v) { SetRssi(v); }, [this](double v) { SetMin(v); });
}

}  // namespace RK_DIAG_WIFI_RSSI

using RK_DIAG_WIFI_RSSI::CRkRadio;

CRkDiagWifiRssi::CRkDiagWifiRssi() {}

CRkDiagWifiRssi::CRkDiagWifiRssi(const CRkDiagWifiRssi& other) : CRkDiagEntryList() { operator=(other); }

CRkDiagWifiRssi::~CRkDiagWifiRssi() {}

E_RESULT CRkDiagWifiRssi::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm>(*this, iid, out);
}

int CRkDiagWifiRssi::ReportNeeded(const CRkDiagnostic& other) {
  const bool baseSays = CRkDiagnostic::ReportNeeded(other) != 0;
  const CRkDiagWifiRssi& o = static_cast<const CRkDiagWifiRssi&>(other);
  return RK_DIAG_RADIOS::ListReportNeeded(baseSays, m_entries, o.m_entries) ? 1 : 0;
}

int CRkDiagWifiRssi::GetMsg(CRkTextFm& text) const {
  if (InAlarm()) return RK_DIAG_TYPES::ReplaceMsg<0x01007951>(text);
  return RK_DIAG_TYPES::ReplaceMsg<0x01007950>(text);
}

CRkDiagWifiRssi& CRkDiagWifiRssi::operator=(const CRkDiagWifiRssi& other) {
  return CRkDiagEntryList::operator=(other);
}

void CRkDiagWifiRssi::SetRssi(unsigned int index, double value) { Grown(index).SetRssi(value); }

bool CRkDiagWifiRssi::GetRssi(unsigned int index, double& value) const {
  return GetAt(index, value, &CRkRadio::GetRssi);
}

void CRkDiagWifiRssi::SetMin(unsigned int index, double min) { Grown(index).SetMin(min); }

bool CRkDiagWifiRssi::GetMin(unsigned int index, double& min) const {
  return GetAt(index, min, &CRkRadio::GetMin);
}

CRkRadio* CRkDiagWifiRssi::Get(unsigned int index) const { return Find(index); }

void CRkDiagWifiRssi::Delete(unsigned int index) { Remove(index); }

int CRkDiagWifiRssi::InAlarm() const { return RK_DIAG_RADIOS::AnyInAlarm(m_entries) ? 1 : 0; }

bool CRkDiagWifiRssi::AlarmStateChanged(unsigned int index) const {
  const CRkRadio* radio = Find(index);
  return radio != nullptr && radio->AlarmStateChanged() != 0;
}

bool CRkDiagWifiRssi::IsSet(unsigned int index) const { return IsSetAt(index); }

int CRkDiagWifiRssi::DaInAlarm() const { return InAlarm(); }

bool CRkDiagWifiRssi::FromXmlRadios(XMLElement& radios) { return ReadItems(radios); }
