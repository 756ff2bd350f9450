// RkDiagWifiStats.cpp: the radios' packet counters.
#include "System/RkDiagWifiStats.h"

#include "DiagEntryList.h"
#include "DiagTypesCommon.h"

namespace RK_DIAG_WIFI_STATS {

CRkRadio::CRkRadio() : m_isSet(0), m_txPackets(0), m_rxPackets(0) {}

CRkRadio::CRkRadio(const CRkRadio& other)
    : Zentorr<DynamicRef<MultiLock>>(other),
      IXMLSerializable(other),
      m_isSet(other.m_isSet),
      m_txPackets(other.m_txPackets),
      m_rxPackets(other.m_rxPackets) {}

CRkRadio::~CRkRadio() {}

E_RESULT CRkRadio::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_ENTRIES::QueryEntry(*this, iid, out);
}

CRkRadio& CRkRadio::operator=(const CRkRadio& other) {
  m_isSet = other.m_isSet;
  m_txPackets = other.m_txPackets;
  m_rxPackets = other.m_rxPackets;
  return *this;
}

int CRkRadio::operator==(const CRkRadio& other) const {
  return m_isSet == other.m_isSet && m_txPackets == other.m_txPackets && m_rxPackets == other.m_rxPackets ? 1
                                                                                                          : 0;
}

int CRkRadio::operator!=(const CRkRadio& other) const { return operator==(other) ? 0 : 1; }

unsigned int CRkRadio::GetTxPackets() const { return m_txPackets; }

void CRkRadio::SetTxPackets(unsigned int count) {
  m_txPackets = count;
  m_isSet = 1;
}

// Unsigned addition wraps modulo 2^32, as the counters do.
void CRkRadio::IncTxPackets(unsigned int amount) {
  m_txPackets += amount;
  m_isSet = 1;
}

unsigned int CRkRadio::GetRxPackets() const { return m_rxPackets; }

void CRkRadio::SetRxPackets(unsigned int count) {
  m_rxPackets = count;
  m_isSet = 1;
}

void CRkRadio::IncRxPackets(unsigned int amount) {
  m_rxPackets += amount;
  m_isSet = 1;
}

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
  RK_DIAG_ENTRIES::WriteCounters(element, m_isSet, {{"txPackets", m_txPackets}, {"rxPackets", m_rxPackets}});
  return 1;
}

int CRkRadio::FromXmlAux(XMLElement& element) {
  return RK_DIAG_ENTRIES::ReadCounters(element, m_isSet, {"txPackets", "rxPackets"},
                                       [this](int which, RK_UINT32 value) {
                                         if (which == 0) {
                                           SetTxPackets(value);
                                         } else {
                                           SetRxPackets(value);
                                         }
                                       });
}

}  // namespace RK_DIAG_WIFI_STATS

using RK_DIAG_WIFI_STATS::CRkRadio;

CRkDiagWifiStats::CRkDiagWifiStats() {}

CRkDiagWifiStats::CRkDiagWifiStats(const CRkDiagWifiStats& other) : CRkDiagEntryList() { operator=(other); }

CRkDiagWifiStats::~CRkDiagWifiStats() {}

int CRkDiagWifiStats::ReportNeeded(const CRkDiagnostic&) { return 0; }

int CRkDiagWifiStats::GetMsg(CRkTextFm&) const { return 0; }

CRkDiagWifiStats& CRkDiagWifiStats::operator=(const CRkDiagWifiStats& other) {
  return CRkDiagEntryList::operator=(other);
}

void CRkDiagWifiStats::SetTxPackets(unsigned int index, unsigned int count) {
  Grown(index).SetTxPackets(count);
}
void CRkDiagWifiStats::IncTxPackets(unsigned int index, unsigned int amount) {
  Grown(index).IncTxPackets(amount);
}
bool CRkDiagWifiStats::GetTxPackets(unsigned int index, unsigned int& count) const {
  return GetAt(index, count, &CRkRadio::GetTxPackets);
}
void CRkDiagWifiStats::SetRxPackets(unsigned int index, unsigned int count) {
  Grown(index).SetRxPackets(count);
}
void CRkDiagWifiStats::IncRxPackets(unsigned int index, unsigned int amount) {
  Grown(index).IncRxPackets(amount);
}
bool CRkDiagWifiStats::GetRxPackets(unsigned int index, unsigned int& count) const {
  return GetAt(index, count, &CRkRadio::GetRxPackets);
}

bool CRkDiagWifiStats::IsSet(unsigned int index) const { return IsSetAt(index); }
