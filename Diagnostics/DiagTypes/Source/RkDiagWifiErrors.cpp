// RkDiagWifiErrors.cpp: the radios' error counters.
#include "System/RkDiagWifiErrors.h"

#include "DiagEntryList.h"
#include "DiagTypesCommon.h"

namespace RK_DIAG_WIFI_ERRORS {

CRkRadio::CRkRadio()
    : m_isSet(0), m_crcErrors(0), m_phyErrors(0), m_chErrors(0), m_boErrors(0), m_resends(0) {}

CRkRadio::CRkRadio(const CRkRadio& other)
    : Zentorr<DynamicRef<MultiLock>>(other),
      IXMLSerializable(other),
      m_isSet(other.m_isSet),
      m_crcErrors(other.m_crcErrors),
      m_phyErrors(other.m_phyErrors),
      m_chErrors(other.m_chErrors),
      m_boErrors(other.m_boErrors),
      m_resends(other.m_resends) {}

CRkRadio::~CRkRadio() {}

E_RESULT CRkRadio::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_ENTRIES::QueryEntry(*this, iid, out);
}

CRkRadio& CRkRadio::operator=(const CRkRadio& other) {
  m_isSet = other.m_isSet;
  m_crcErrors = other.m_crcErrors;
  m_phyErrors = other.m_phyErrors;
  m_chErrors = other.m_chErrors;
  m_boErrors = other.m_boErrors;
  m_resends = other.m_resends;
  return *this;
}

int CRkRadio::operator==(const CRkRadio& other) const {
  return m_isSet == other.m_isSet && m_crcErrors == other.m_crcErrors && m_phyErrors == other.m_phyErrors &&
                 m_chErrors == other.m_chErrors && m_boErrors == other.m_boErrors &&
                 m_resends == other.m_resends
             ? 1
             : 0;
}

int CRkRadio::operator!=(const CRkRadio& other) const { return operator==(other) ? 0 : 1; }

// Unsigned addition wraps modulo 2^32, as the counters do.
void CRkRadio::SetCrcErrors(unsigned int count) {
  m_crcErrors = count;
  m_isSet = 1;
}
void CRkRadio::IncCrcErrors(unsigned int amount) {
  m_crcErrors += amount;
  m_isSet = 1;
}
unsigned int CRkRadio::GetCrcErrors() const { return m_crcErrors; }
void CRkRadio::SetPhyErrors(unsigned int count) {
  m_phyErrors = count;
  m_isSet = 1;
}
void CRkRadio::IncPhyErrors(unsigned int amount) {
  m_phyErrors += amount;
  m_isSet = 1;
}
unsigned int CRkRadio::GetPhyErrors() const { return m_phyErrors; }
void CRkRadio::SetChErrors(unsigned int count) {
  m_chErrors = count;
  m_isSet = 1;
}
void CRkRadio::IncChErrors(unsigned int amount) {
  m_chErrors += amount;
  m_isSet = 1;
}
unsigned int CRkRadio::GetChErrors() const { return m_chErrors; }
void CRkRadio::SetBoErrors(unsigned int count) {
  m_boErrors = count;
  m_isSet = 1;
}
void CRkRadio::IncBoErrors(unsigned int amount) {
  m_boErrors += amount;
  m_isSet = 1;
}
unsigned int CRkRadio::GetBoErrors() const { return m_boErrors; }
void CRkRadio::SetResends(unsigned int count) {
  m_resends = count;
  m_isSet = 1;
}
void CRkRadio::IncResends(unsigned int amount) {
  m_resends += amount;
  m_isSet = 1;
}
unsigned int CRkRadio::GetResends() const { return m_resends; }
int CRkRadio::IsSet() const { return static_cast<int>(m_isSet); }
void CRkRadio::Clear() { operator=(CRkRadio()); }

RK_BOOL CRkRadio::ToXML(XMLElement& element) {
  return RK_DIAG_ENTRIES::Guarded([&] { return ToXmlAux(element); });
}

RK_BOOL CRkRadio::FromXML(XMLElement& element) {
  return RK_DIAG_ENTRIES::Guarded([&] {
    Clear();
    return FromXmlAux(element);
  });
}

int CRkRadio::ToXmlAux(XMLElement& element) {
  RK_DIAG_ENTRIES::WriteCounters(element, m_isSet,
                                 {{"crcErrors", m_crcErrors},
                                  {"phyErrors", m_phyErrors},
                                  {"chErrors", m_chErrors},
                                  {"boErrors", m_boErrors},
                                  {"resends", m_resends}});
  return 1;
}

int CRkRadio::FromXmlAux(XMLElement& element) {
  return RK_DIAG_ENTRIES::ReadCounters(element, m_isSet,
                                       {"crcErrors", "phyErrors", "chErrors", "boErrors", "resends"},
                                       [this](int which, RK_UINT32 value) {
                                         switch (which) {
                                           case 0:
                                             SetCrcErrors(value);
                                             break;
                                           case 1:
                                             SetPhyErrors(value);
                                             break;
                                           case 2:
                                             SetChErrors(value);
                                             break;
                                           case 3:
                                             SetBoErrors(value);
                                             break;
                                           default:
                                             SetResends(value);
                                             break;
                                         }
                                       });
}

}  // namespace RK_DIAG_WIFI_ERRORS

using RK_DIAG_WIFI_ERRORS::CRkRadio;

CRkDiagWifiErrors::CRkDiagWifiErrors() {}

CRkDiagWifiErrors::CRkDiagWifiErrors(const CRkDiagWifiErrors& other) : CRkDiagEntryList() {
  operator=(other);
}

CRkDiagWifiErrors::~CRkDiagWifiErrors() {}

int CRkDiagWifiErrors::ReportNeeded(const CRkDiagnostic&) { return 0; }

int CRkDiagWifiErrors::GetMsg(CRkTextFm&) const { return 0; }

CRkDiagWifiErrors& CRkDiagWifiErrors::operator=(const CRkDiagWifiErrors& other) {
  return CRkDiagEntryList::operator=(other);
}

void CRkDiagWifiErrors::SetCrcErrors(unsigned int index, unsigned int count) {
  Grown(index).SetCrcErrors(count);
}
void CRkDiagWifiErrors::IncCrcErrors(unsigned int index, unsigned int amount) {
  Grown(index).IncCrcErrors(amount);
}
bool CRkDiagWifiErrors::GetCrcErrors(unsigned int index, unsigned int& count) const {
  return GetAt(index, count, &CRkRadio::GetCrcErrors);
}
void CRkDiagWifiErrors::SetPhyErrors(unsigned int index, unsigned int count) {
  Grown(index).SetPhyErrors(count);
}
void CRkDiagWifiErrors::IncPhyErrors(unsigned int index, unsigned int amount) {
  Grown(index).IncPhyErrors(amount);
}
bool CRkDiagWifiErrors::GetPhyErrors(unsigned int index, unsigned int& count) const {
  return GetAt(index, count, &CRkRadio::GetPhyErrors);
}
void CRkDiagWifiErrors::SetChErrors(unsigned int index, unsigned int count) {
  Grown(index).SetChErrors(count);
}
void CRkDiagWifiErrors::IncChErrors(unsigned int index, unsigned int amount) {
  Grown(index).IncChErrors(amount);
}
bool CRkDiagWifiErrors::GetChErrors(unsigned int index, unsigned int& count) const {
  return GetAt(index, count, &CRkRadio::GetChErrors);
}
void CRkDiagWifiErrors::SetBoErrors(unsigned int index, unsigned int count) {
  Grown(index).SetBoErrors(count);
}
void CRkDiagWifiErrors::IncBoErrors(unsigned int index, unsigned int amount) {
  Grown(index).IncBoErrors(amount);
}
bool CRkDiagWifiErrors::GetBoErrors(unsigned int index, unsigned int& count) const {
  return GetAt(index, count, &CRkRadio::GetBoErrors);
}
void CRkDiagWifiErrors::SetResends(unsigned int index, unsigned int count) { Grown(index).SetResends(count); }
void CRkDiagWifiErrors::IncResends(unsigned int index, unsigned int amount) {
  Grown(index).IncResends(amount);
}
bool CRkDiagWifiErrors::GetResends(unsigned int index, unsigned int& count) const {
  return GetAt(index, count, &CRkRadio::GetResends);
}

CRkRadio* CRkDiagWifiErrors::Get(unsigned int index) const { return Find(index); }

void CRkDiagWifiErrors::Delete(unsigned int index) { Remove(index); }

bool CRkDiagWifiErrors::IsSet(unsigned int index) const { return IsSetAt(index); }
