// RkDiagWifiLinkMargin.cpp: link margin of each radio against its minimum.
#include "System/RkDiagWifiLinkMargin.h"

#include "DiagEntryList.h"
#include "DiagRadioList.h"
#include "DiagTypesCommon.h"
#include "System/ZtQueryInterface.h"

namespace RK_DIAG_WIFI_LINK_MARGIN {

CRkRadio::CRkRadio() {}

CRkRadio::CRkRadio(const CRkRadio& other)
    : Zentorr<DynamicRef<MultiLock>>(other), IXMLSerializable(other), m_value(other.m_value) {}

CRkRadio::~CRkRadio() {}

E_RESULT CRkRadio::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int CRkRadio::operator==(const CRkRadio& other) const { return m_value == other.m_value ? 1 : 0; }
int CRkRadio::operator!=(const CRkRadio& other) const { return operator==(other) ? 0 : 1; }
void CRkRadio::SetMargin(double value) { m_value.SetValue(value); }
double CRkRadio::GetMargin() const { return m_value.m_value; }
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
  m_value.ToXml(element, "margin");
  return 1;
}

int CRkRadio::FromXmlAux(XMLElement& element) {
  return RK_DIAG_RADIOS::ReadLinkEntry(
      element, "margin", m_value, [this](double v) { SetMargin(v); }, [this](double v) { SetMin(v); });
}

}  // namespace RK_DIAG_WIFI_LINK_MARGIN

using RK_DIAG_WIFI_LINK_MARGIN::CRkRadio;

CRkDiagWifiLinkMargin::CRkDiagWifiLinkMargin() {}

CRkDiagWifiLinkMargin::CRkDiagWifiLinkMargin(const CRkDiagWifiLinkMargin& other) : CRkDiagEntryList() {
  operator=(other);
}

CRkDiagWifiLinkMargin::~CRkDiagWifiLinkMargin() {}

E_RESULT CRkDiagWifiLinkMargin::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm>(*this, iid, out);
}

int CRkDiagWifiLinkMargin::ReportNeeded(const CRkDiagnostic& other) {
  const bool baseSays = CRkDiagnostic::ReportNeeded(other) != 0;
  const CRkDiagWifiLinkMargin& o = static_cast<const CRkDiagWifiLinkMargin&>(other);
  return RK_DIAG_RADIOS::ListReportNeeded(baseSays, m_entries, o.m_entries) ? 1 : 0;
}

int CRkDiagWifiLinkMargin::GetMsg(CRkTextFm& text) const {
  if (InAlarm()) return RK_DIAG_TYPES::ReplaceMsg<0x01007953>(text);
  return RK_DIAG_TYPES::ReplaceMsg<0x01007952>(text);
}

CRkDiagWifiLinkMargin& CRkDiagWifiLinkMargin::operator=(const CRkDiagWifiLinkMargin& other) {
  return CRkDiagEntryList::operator=(other);
}

void CRkDiagWifiLinkMargin::SetMargin(unsigned int index, double value) { Grown(index).SetMargin(value); }

bool CRkDiagWifiLinkMargin::GetMargin(unsigned int index, double& value) const {
  return GetAt(index, value, &CRkRadio::GetMargin);
}

void CRkDiagWifiLinkMargin::SetMin(unsigned int index, double min) { Grown(index).SetMin(min); }

bool CRkDiagWifiLinkMargin::GetMin(unsigned int index, double& min) const {
  return GetAt(index, min, &CRkRadio::GetMin);
}

CRkRadio* CRkDiagWifiLinkMargin::Get(unsigned int index) const { return Find(index); }

void CRkDiagWifiLinkMargin::Delete(unsigned int index) { Remove(index); }

int CRkDiagWifiLinkMargin::InAlarm() const { return RK_DIAG_RADIOS::AnyInAlarm(m_entries) ? 1 : 0; }

bool CRkDiagWifiLinkMargin::AlarmStateChanged(unsigned int index) const {
  const CRkRadio* radio = Find(index);
  return radio != nullptr && radio->AlarmStateChanged() != 0;
}

bool CRkDiagWifiLinkMargin::IsSet(unsigned int index) const { return IsSetAt(index); }

int CRkDiagWifiLinkMargin::DaInAlarm() const { return InAlarm(); }

bool CRkDiagWifiLinkMargin::FromXmlRadios(XMLElement& radios) { return ReadItems(radios); }
