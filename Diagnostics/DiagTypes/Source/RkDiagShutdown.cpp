// RkDiagShutdown.cpp: the shutdown event and its report texts by mode.
#include "System/RkDiagShutdown.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"
#include "System/ZtResult.h"

#include <string>

CRkDiagShutdown::CRkDiagShutdown() { Clear(); }

CRkDiagShutdown::CRkDiagShutdown(const CRkDiagShutdown& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagShutdown::~CRkDiagShutdown() {}

E_RESULT CRkDiagShutdown::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  return CRkDiagnostic::QueryInterface(iid, out);
}

int CRkDiagShutdown::IsInstantaneous() const { return 1; }

void CRkDiagShutdown::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  m_mode = static_cast<const CRkDiagShutdown&>(other).m_mode;
}

int CRkDiagShutdown::GetMsg(CRkTextFm& text) const {
  text.Clear();
  switch (m_mode) {
    case 0:
      return RK_DIAG_TYPES::SetMsg<0x03007934>(text);
    case 1:
      return RK_DIAG_TYPES::SetMsg<0x03007935>(text);
    case 2:
      return RK_DIAG_TYPES::SetMsg<0x01007936>(text);
    case 3:
      return RK_DIAG_TYPES::SetMsg<0x01007937>(text);
    case 4:
      return RK_DIAG_TYPES::SetMsg<0x03007938>(text);
    case 5:
      return RK_DIAG_TYPES::SetMsg<0x03007939>(text);
    default:
      return 0;
  }
}

void CRkDiagShutdown::Clear() {
  CRkDiagnostic::Clear();
  m_mode = RK_DIAG::SHUTDOWN_MODE_DEFAULT;
}

int CRkDiagShutdown::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  if (m_mode != RK_DIAG::SHUTDOWN_MODE_DEFAULT)
    RK_DIAG_XML::Append(element, "mode", std::to_string(static_cast<unsigned int>(m_mode)));
  return 1;
}

int CRkDiagShutdown::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    if (child.GetLocalName() != "mode") return true;
    RK_INT32 mode = 0;
    ok = RK_DIAG_XML::ReadInt32(child, mode);
    if (ok) m_mode = static_cast<RK_DIAG::SHUTDOWN_MODE>(mode);
    return ok;
  });
  if (!ok) Clear();
  return ok ? 1 : 0;
}

CRkDiagShutdown& CRkDiagShutdown::operator=(const CRkDiagShutdown& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagShutdown::operator==(const CRkDiagShutdown& other) const {
  return CRkDiagnostic::operator==(other) && m_mode == other.m_mode ? 1 : 0;
}

int CRkDiagShutdown::operator!=(const CRkDiagShutdown& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagShutdown::InAlarm() const { return 1; }

void CRkDiagShutdown::SetMode(RK_DIAG::SHUTDOWN_MODE mode) { m_mode = mode; }

RK_DIAG::SHUTDOWN_MODE CRkDiagShutdown::GetMode() const { return m_mode; }

int CRkDiagShutdown::DaInAlarm() const { return InAlarm(); }
