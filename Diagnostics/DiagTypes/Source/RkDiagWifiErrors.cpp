// RkDiagWifiErrors.cpp: the radios' error counters.
#include "System/RkDiagWifiErrors.h"

#include "DiagEntryList.h"
#include "DiagTypesCommon.h"

namespace {

const char kSrc[] = "Source/RkDiagWifiErrors";
constexpr RK_UINT32 kMsgGrowth = 0x13007549;

}  // namespace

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

CRkDiagWifiErrors::CRkDiagWifiErrors(const CRkDiagWifiErrors& other) : CRkDiagnostic() { operator=(other); }

CRkDiagWifiErrors::~CRkDiagWifiErrors() {}

int CRkDiagWifiErrors::ReportNeeded(const CRkDiagnostic&) { return 0; }

void CRkDiagWifiErrors::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  RK_DIAG_ENTRIES::AssignList(*this, m_radios, other, static_cast<const CRkDiagWifiErrors&>(other).m_radios,
                              kSrc, __LINE__);
}

int CRkDiagWifiErrors::GetMsg(CRkTextFm&) const { return 0; }

void CRkDiagWifiErrors::Clear() { m_radios.clear(); }

int CRkDiagWifiErrors::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  return RK_DIAG_ENTRIES::ToXml(m_radios, element, "radios", "radio");
}

int CRkDiagWifiErrors::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  if (RK_DIAG_ENTRIES::FromXml(m_radios, element, "radios", "radio")) return 1;
  Clear();
  return 0;
}

CRkDiagWifiErrors& CRkDiagWifiErrors::operator=(const CRkDiagWifiErrors& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagWifiErrors::operator==(const CRkDiagWifiErrors& other) const {
  return CRkDiagnostic::operator==(other) && RK_DIAG_ENTRIES::Equal(m_radios, other.m_radios) ? 1 : 0;
}

int CRkDiagWifiErrors::operator!=(const CRkDiagWifiErrors& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagWifiErrors::SetCount(unsigned int count) {
  RK_DIAG_ENTRIES::Resize<kMsgGrowth>(m_radios, count, kSrc, __LINE__);
  return 1;
}

unsigned int CRkDiagWifiErrors::GetCount() const { return static_cast<unsigned int>(m_radios.size()); }

CRkRadio& CRkDiagWifiErrors::Grown(unsigned int index) {
  RK_DIAG_ENTRIES::GrowFor<kMsgGrowth>(*this, m_radios, index, kSrc, __LINE__);
  return m_radios[index];
}

// Reads one counter of the radio at `index`; false, `count` untouched, past the end.
#define ZT_DIAG_GET_COUNTER(Name)                                                    \
  bool CRkDiagWifiErrors::Get##Name(unsigned int index, unsigned int& count) const { \
    if (index >= m_radios.size()) return false;                                      \
    count = m_radios[index].Get##Name();                                             \
    return true;                                                                     \
  }

void CRkDiagWifiErrors::SetCrcErrors(unsigned int index, unsigned int count) {
  Grown(index).SetCrcErrors(count);
}
void CRkDiagWifiErrors::IncCrcErrors(unsigned int index, unsigned int amount) {
  Grown(index).IncCrcErrors(amount);
}
ZT_DIAG_GET_COUNTER(CrcErrors)
void CRkDiagWifiErrors::SetPhyErrors(unsigned int index, unsigned int count) {
  Grown(index).SetPhyErrors(count);
}
void CRkDiagWifiErrors::IncPhyErrors(unsigned int index, unsigned int amount) {
  Grown(index).IncPhyErrors(amount);
}
ZT_DIAG_GET_COUNTER(PhyErrors)
void CRkDiagWifiErrors::SetChErrors(unsigned int index, unsigned int count) {
  Grown(index).SetChErrors(count);
}
void CRkDiagWifiErrors::IncChErrors(unsigned int index, unsigned int amount) {
  Grown(index).IncChErrors(amount);
}
ZT_DIAG_GET_COUNTER(ChErrors)
void CRkDiagWifiErrors::SetBoErrors(unsigned int index, unsigned int count) {
  Grown(index).SetBoErrors(count);
}
void CRkDiagWifiErrors::IncBoErrors(unsigned int index, unsigned int amount) {
  Grown(index).IncBoErrors(amount);
}
ZT_DIAG_GET_COUNTER(BoErrors)
void CRkDiagWifiErrors::SetResends(unsigned int index, unsigned int count) { Grown(index).SetResends(count); }
void CRkDiagWifiErrors::IncResends(unsigned int index, unsigned int amount) {
  Grown(index).IncResends(amount);
}
ZT_DIAG_GET_COUNTER(Resends)

#undef ZT_DIAG_GET_COUNTER

CRkRadio* CRkDiagWifiErrors::Get(unsigned int index) const {
  // The entry stays the caller's to change, as the list's own setters do.
  return const_cast<CRkRadio*>(RK_DIAG_ENTRIES::At(m_radios, index));
}

void CRkDiagWifiErrors::Delete(unsigned int index) { RK_DIAG_ENTRIES::Erase(m_radios, index); }

bool CRkDiagWifiErrors::IsSet(unsigned int index) const {
  return index < m_radios.size() && m_radios[index].IsSet() != 0;
}
