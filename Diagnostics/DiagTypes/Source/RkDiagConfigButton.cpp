// RkDiagConfigButton.cpp: the configuration button's state, reported on every update.
#include "System/RkDiagConfigButton.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"

#include <string>

CRkDiagConfigButton::CRkDiagConfigButton() { Clear(); }

CRkDiagConfigButton::CRkDiagConfigButton(const CRkDiagConfigButton& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagConfigButton::~CRkDiagConfigButton() {}

E_RESULT CRkDiagConfigButton::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm>(*this, iid, out);
}

int CRkDiagConfigButton::ReportNeeded(const CRkDiagnostic&) { return 1; }

void CRkDiagConfigButton::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const CRkDiagConfigButton& o = static_cast<const CRkDiagConfigButton&>(other);
  m_state = o.m_state;
  m_prevState = o.m_prevState;
}

int CRkDiagConfigButton::GetMsg(CRkTextFm& text) const {
  switch (m_state) {
    case 0:
      return RK_DIAG_TYPES::SetMsg<0x03007945>(text);
    case 1:
      return RK_DIAG_TYPES::SetMsg<0x03007946>(text);
    case 2:
      return RK_DIAG_TYPES::SetMsg<0x03007947>(text);
    case 3:
      return RK_DIAG_TYPES::SetMsg<0x03007948>(text);
    default:
      // A state from a newer peer: the catalogue's text for an unknown one.
      return RK_DIAG_TYPES::SetMsg<0x00000000>(text);
  }
}

void CRkDiagConfigButton::Clear() {
  CRkDiagnostic::Clear();
  m_state = RK_DIAG::BUTTON_STATE_CLEARED;
  m_prevState = RK_DIAG::BUTTON_STATE_CLEARED;
}

int CRkDiagConfigButton::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  RK_DIAG_XML::Append(element, "current", std::to_string(static_cast<int>(m_state)));
  RK_DIAG_XML::Append(element, "previous", std::to_string(static_cast<int>(m_prevState)));
  return 1;
}

int CRkDiagConfigButton::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    RK_DIAG::BUTTON_STATE* field = name == "current" ? &m_state : name == "previous" ? &m_prevState : nullptr;
    if (field == nullptr) return true;
    RK_INT32 number = 0;
    ok = RK_DIAG_XML::ReadInt32(child, number);
    if (ok) *field = static_cast<RK_DIAG::BUTTON_STATE>(number);
    return ok;
  });
  if (!ok) Clear();
  return ok ? 1 : 0;
}

CRkDiagConfigButton& CRkDiagConfigButton::operator=(const CRkDiagConfigButton& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagConfigButton::operator==(const CRkDiagConfigButton& other) const {
  return CRkDiagnostic::operator==(other) && m_state == other.m_state && m_prevState == other.m_prevState ? 1
                                                                                                          : 0;
}

int CRkDiagConfigButton::operator!=(const CRkDiagConfigButton& other) const {
  return operator==(other) ? 0 : 1;
}

int CRkDiagConfigButton::InAlarm() const { return 1; }

void CRkDiagConfigButton::SetState(RK_DIAG::BUTTON_STATE state) {
  if (state == m_state) return;
  m_prevState = m_state;
  m_state = state;
}

RK_DIAG::BUTTON_STATE CRkDiagConfigButton::GetState() { return m_state; }

RK_DIAG::BUTTON_STATE CRkDiagConfigButton::GetPrevState() { return m_prevState; }

int CRkDiagConfigButton::DaInAlarm() const { return InAlarm(); }
