// RkDiagEntryList.cpp: the list, copy and XML steps of the per-radio and per-interface diagnostics.
#include "System/RkDiagEntryList.h"

#include "DiagEntryList.h"
#include "DiagTypesCommon.h"
#include "System/RkDiagNetInfo.h"
#include "System/RkDiagWifiErrors.h"
#include "System/RkDiagWifiLinkMargin.h"
#include "System/RkDiagWifiRssi.h"
#include "System/RkDiagWifiStats.h"

template <class Self, class Entry, class... Faces>
CRkDiagEntryList<Self, Entry, Faces...>::CRkDiagEntryList() {}

template <class Self, class Entry, class... Faces>
CRkDiagEntryList<Self, Entry, Faces...>::~CRkDiagEntryList() {}

template <class Self, class Entry, class... Faces>
void CRkDiagEntryList<Self, Entry, Faces...>::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  RK_DIAG_ENTRIES::AssignList(
      *this, m_entries, other,
      [&other]() -> const std::vector<Entry>& {
        return static_cast<const CRkDiagEntryList&>(other).m_entries;
      },
      Self::kSrc, __LINE__);
}

template <class Self, class Entry, class... Faces>
void CRkDiagEntryList<Self, Entry, Faces...>::Clear() {
  m_entries.clear();
}

template <class Self, class Entry, class... Faces>
int CRkDiagEntryList<Self, Entry, Faces...>::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  return RK_DIAG_ENTRIES::ToXml(m_entries, element, Self::kListName, Self::kItemName);
}

template <class Self, class Entry, class... Faces>
int CRkDiagEntryList<Self, Entry, Faces...>::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  if (RK_DIAG_ENTRIES::FromXml(m_entries, element, Self::kListName, Self::kItemName)) return 1;
  Clear();
  return 0;
}

template <class Self, class Entry, class... Faces>
Self& CRkDiagEntryList<Self, Entry, Faces...>::operator=(const Self& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return static_cast<Self&>(*this);
}

template <class Self, class Entry, class... Faces>
int CRkDiagEntryList<Self, Entry, Faces...>::operator==(const Self& other) const {
  const CRkDiagEntryList& o = other;
  return CRkDiagnostic::operator==(other) && RK_DIAG_ENTRIES::Equal(m_entries, o.m_entries) ? 1 : 0;
}

template <class Self, class Entry, class... Faces>
int CRkDiagEntryList<Self, Entry, Faces...>::operator!=(const Self& other) const {
  return operator==(other) ? 0 : 1;
}

template <class Self, class Entry, class... Faces>
int CRkDiagEntryList<Self, Entry, Faces...>::SetCount(unsigned int count) {
  RK_DIAG_ENTRIES::Resize<Self::kMsgGrowth>(m_entries, count, Self::kSrc, __LINE__);
  return 1;
}

template <class Self, class Entry, class... Faces>
unsigned int CRkDiagEntryList<Self, Entry, Faces...>::GetCount() const {
  return static_cast<unsigned int>(m_entries.size());
}

template <class Self, class Entry, class... Faces>
Entry& CRkDiagEntryList<Self, Entry, Faces...>::Grown(unsigned int index) {
  RK_DIAG_ENTRIES::GrowFor<Self::kMsgGrowth>(*this, m_entries, index, Self::kSrc, __LINE__);
  return m_entries[index];
}

template <class Self, class Entry, class... Faces>
Entry* CRkDiagEntryList<Self, Entry, Faces...>::Find(unsigned int index) const {
  // The entry stays the caller's to change, as the list's own setters do.
  return const_cast<Entry*>(RK_DIAG_ENTRIES::At(m_entries, index));
}

template <class Self, class Entry, class... Faces>
bool CRkDiagEntryList<Self, Entry, Faces...>::IsSetAt(unsigned int index) const {
  return index < m_entries.size() && m_entries[index].IsSet() != 0;
}

template <class Self, class Entry, class... Faces>
void CRkDiagEntryList<Self, Entry, Faces...>::Remove(unsigned int index) {
  RK_DIAG_ENTRIES::Erase(m_entries, index);
}

template <class Self, class Entry, class... Faces>
bool CRkDiagEntryList<Self, Entry, Faces...>::ReadItems(XMLElement& list) {
  return RK_DIAG_ENTRIES::FromXmlItems(m_entries, list, Self::kItemName);
}

template class CRkDiagEntryList<CRkDiagWifiLinkMargin, RK_DIAG_WIFI_LINK_MARGIN::CRkRadio, IRkDiagAlarm>;
template class CRkDiagEntryList<CRkDiagWifiRssi, RK_DIAG_WIFI_RSSI::CRkRadio, IRkDiagAlarm>;
template class CRkDiagEntryList<CRkDiagWifiErrors, RK_DIAG_WIFI_ERRORS::CRkRadio>;
template class CRkDiagEntryList<CRkDiagWifiStats, RK_DIAG_WIFI_STATS::CRkRadio>;
template class CRkDiagEntryList<CRkDiagNetInfo, RK_DIAG_NET_INFO::CRkNic>;
