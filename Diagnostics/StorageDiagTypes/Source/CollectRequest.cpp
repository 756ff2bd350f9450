// CollectRequest.cpp: the collect request and the collection windows and their XML forms.
#include "System/CollectRequest.h"

#include "StorageValues.h"
#include "System/RkDiagXml.h"

namespace {

// The number of window children a form can address: two per window the
// class makes.
constexpr int kWindowChildren = 8;

}  // namespace

CCollectRequest::CCollectRequest() {}

CCollectRequest::~CCollectRequest() {}

E_RESULT CCollectRequest::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return STORAGE_VALUES::QueryValue<>(*this, iid, out);
}

// Returns the fields to the state FromXML starts from, so elements missing from a form cannot
// leave old values behind.
void CCollectRequest::Reset() {
  m_udn.clear();
  m_time = 0;
  m_priority = MEDIA::UNDEFINED;
}

std::string CCollectRequest::GetUdn() const { return m_udn; }

void CCollectRequest::SetUdn(const std::string& udn) { m_udn = udn; }

int32_t CCollectRequest::GetTime() const { return m_time; }

void CCollectRequest::SetTime(int32_t time) { m_time = time; }

MEDIA::DELETION_PRIORITY CCollectRequest::GetPriority() const { return m_priority; }

void CCollectRequest::SetPriority(MEDIA::DELETION_PRIORITY priority) { m_priority = priority; }

int CCollectRequest::ToStr(const char* rootName, std::string& out) {
  return STORAGE_VALUES::ToStr(*this, rootName, out);
}

int CCollectRequest::FromStr(const std::string& text) { return STORAGE_VALUES::FromStr(*this, text); }

// The time goes out as an unsigned number to suit the unsigned reader in FromXML: -1 is written as
// 4294967295, and the cast there turns it back into -1. An exception becomes 0, and children
// appended by then stay in the element.
RK_BOOL CCollectRequest::ToXML(XMLElement& element) {
  try {
    RK_DIAG_XML::Append(element, "udn", m_udn);
    RK_DIAG_XML::Append(element, "time", std::to_string(static_cast<uint32_t>(m_time)));
    RK_DIAG_XML::Append(element, "priority", std::to_string(static_cast<uint32_t>(m_priority)));
    return 1;
  } catch (...) {
    return 0;
  }
}

// All three elements are required, in any order; unknown ones are ignored and a repeated one
// overwrites the earlier value. The former content is gone even when the read fails, as the reset
// comes first.
RK_BOOL CCollectRequest::FromXML(XMLElement& element) {
  Reset();
  // One bit per element: udn 1, time 2, priority 4. Bits rather than a counter, so that two times
  // and a udn give 3 and not the 7 that marks a complete form.
  unsigned int found = 0;
  try {
    bool ok = true;
    const bool any = RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
      const std::string name = child.GetLocalName();
      RK_UINT32 number = 0;
      if (name == "udn") {
        m_udn = child.GetElementValue();
        found |= 1;
      } else if (name == "time") {
        ok = RK_DIAG_XML::ReadUint32(child, number);
        m_time = static_cast<int32_t>(number);
        found |= 2;
      } else if (name == "priority") {
        ok = RK_DIAG_XML::ReadUint32(child, number);
        m_priority = static_cast<MEDIA::DELETION_PRIORITY>(number);
        found |= 4;
      }
      return ok;
    });
    return any && ok && found == 7 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The four default windows are made here, and the XML methods address them by position.
CCollectWindow::CCollectWindow() : std::vector<PriorityWindow>(4) {}

CCollectWindow::~CCollectWindow() {}

E_RESULT CCollectWindow::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return STORAGE_VALUES::QueryValue<>(*this, iid, out);
}

// Puts default windows in place of the old ones but keeps their number; emptying the vector would
// leave FromXML no entries to fill.
void CCollectWindow::Reset() {
  for (PriorityWindow& window : *this) window = PriorityWindow();
}

int CCollectWindow::ToStr(const char* rootName, std::string& out) {
  return STORAGE_VALUES::ToStr(*this, rootName, out);
}

int CCollectWindow::FromStr(const std::string& text) { return STORAGE_VALUES::FromStr(*this, text); }

// Writes the windows as one flat run of start and end pairs with no element around each, so four
// windows give eight children. The order is the only link between a time and its window.
RK_BOOL CCollectWindow::ToXML(XMLElement& element) {
  try {
    for (const PriorityWindow& window : *this) {
      RK_DIAG_XML::Append(element, "startTime", std::to_string(window.startTime));
      RK_DIAG_XML::Append(element, "endTime", std::to_string(window.endTime));
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

// Two successive children belong to one window: children 0 and 1 to window 0, child 5 to window 2.
// Windows the form does not reach keep their defaults from the reset.
RK_BOOL CCollectWindow::FromXML(XMLElement& element) {
  Reset();
  try {
    bool ok = true;
    int position = 0;
    const bool any = RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
      // Counts each child, even one with an unknown name, so a stray element shifts the times
      // after it.
      const int at = position++;
      // Surplus children are passed over without failing the read. The check against size() keeps
      // the index valid if the vector holds fewer than four windows.
      if (at >= kWindowChildren || static_cast<std::size_t>(at / 2) >= size()) return true;
      const std::string name = child.GetLocalName();
      PriorityWindow& window = (*this)[static_cast<std::size_t>(at / 2)];
      // The name picks the field inside the pair, so an end time ahead of its start time is read
      // correctly too.
      if (name == "startTime") ok = RK_DIAG_XML::ReadUint32(child, window.startTime);
      if (name == "endTime") ok = RK_DIAG_XML::ReadUint32(child, window.endTime);
      return ok;
    });
    return any && ok ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
