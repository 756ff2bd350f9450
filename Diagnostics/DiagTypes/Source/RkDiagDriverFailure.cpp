// RkDiagDriverFailure.cpp: the failed-driver event and its name.
#include "System/RkDiagDriverFailure.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/RkThrow.h"
#include "System/XML.h"

#include <exception>

namespace {

const char kSrc[] = "Source/RkDiagDriverFailure";

}  // namespace

CRkDiagDriverFailure::CRkDiagDriverFailure() { Clear(); }

CRkDiagDriverFailure::CRkDiagDriverFailure(const CRkDiagDriverFailure& other) : CRkDiagnostic() {
  Clear();
  CRkDiagnostic::operator=(other);
  SetName(other.m_name.c_str());
}

CRkDiagDriverFailure::~CRkDiagDriverFailure() {}

E_RESULT CRkDiagDriverFailure::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm>(*this, iid, out);
}

int CRkDiagDriverFailure::IsInstantaneous() const { return 1; }

void CRkDiagDriverFailure::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  SetName(static_cast<const CRkDiagDriverFailure&>(other).m_name.c_str());
}

int CRkDiagDriverFailure::GetMsg(CRkTextFm& text) const {
  if (m_name.empty()) return RK_DIAG_TYPES::SetMsg<0x03007932>(text);
  return RK_DIAG_TYPES::SetMsg<0x1300794C>(text, m_name);
}

void CRkDiagDriverFailure::Clear() {
  CRkDiagnostic::Clear();
  m_name.clear();
}

int CRkDiagDriverFailure::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  if (!m_name.empty()) RK_DIAG_XML::Append(element, "name", m_name);
  return 1;
}

int CRkDiagDriverFailure::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    if (child.GetLocalName() != "name") return true;
    SetName(child.GetElementValue().c_str());
    return false;
  });
  return 1;
}

int CRkDiagDriverFailure::InAlarm() const { return 1; }

void CRkDiagDriverFailure::SetName(const char* name) {
  m_name.clear();
  if (name == nullptr) return;
  try {
    m_name = name;
  } catch (const std::exception&) {
    m_name.clear();
    RkThrow<0x03007546>(ZT_RESULT::kAllocFailed, RK_DIAG_TYPES::kCatalogue, __LINE__, kSrc);
  }
}

const char* CRkDiagDriverFailure::GetName() const { return m_name.c_str(); }

int CRkDiagDriverFailure::DaInAlarm() const { return InAlarm(); }
