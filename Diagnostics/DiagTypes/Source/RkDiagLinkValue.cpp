// RkDiagLinkValue.cpp: report rule, threshold lookup and XML form of one radio's link value.
#include "System/RkDiagLinkValue.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/RkStrToNum.h"
#include "System/XML.h"

namespace RK_DIAG_LINK {

bool CRkLinkValue::ReportNeeded(const CRkLinkValue& other) const {
  const bool mine = (m_flags & MIN) != 0;
  const bool theirs = (other.m_flags & MIN) != 0;
  if (mine != theirs) return true;
  if (mine && !(m_min == other.m_min)) return true;
  return InAlarm() != other.InAlarm();
}

int CRkLinkValue::DthGet(unsigned int which, double* value) const {
  return RK_DIAG_TYPES::ThresholdGet(m_flags, which, value, {{MIN, m_min}, {VALUE, m_value}});
}

void CRkLinkValue::ToXml(XMLElement& element, const char* valueName) const {
  if (m_isSet == 0) return;
  RK_DIAG_XML::Append(element, "isSet", nullptr);
  if ((m_flags & VALUE) != 0) RK_DIAG_XML::Append(element, valueName, ZENTORR::ToStdStr(m_value));
  if ((m_flags & MIN) != 0) RK_DIAG_XML::Append(element, "min", ZENTORR::ToStdStr(m_min));
  if (m_alarmChanged != 0) RK_DIAG_XML::Append(element, "alarmChanged", nullptr);
}

}  // namespace RK_DIAG_LINK
