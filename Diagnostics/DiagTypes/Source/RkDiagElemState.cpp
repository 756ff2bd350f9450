// RkDiagElemState.cpp: the XML form of one element state, for the drive and fan enumerations.
#include "System/RkDiagElemState.h"

#include "System/RkDiagXml.h"
#include "System/XML.h"

#include <string>

template <class E, E Unset>
int CRkDiagElemState<E, Unset>::ToXML(XMLElement& state) const {
  try {
    RK_DIAG_XML::Append(state, "cur", std::to_string(static_cast<int>(m_cur)));
    RK_DIAG_XML::Append(state, "prev", std::to_string(static_cast<int>(m_prev)));
    return 1;
  } catch (...) {
    return 0;
  }
}

template <class E, E Unset>
int CRkDiagElemState<E, Unset>::FromXML(XMLElement& state) {
  Clear();
  try {
    bool ok = true;
    RK_DIAG_XML::ForEachElement(state, [&](XMLElement& child) {
      const std::string name = child.GetLocalName();
      E* field = name == "cur" ? &m_cur : name == "prev" ? &m_prev : nullptr;
      if (field == nullptr) return true;
      RK_INT32 number = 0;
      // States come from the network: one outside the enumeration is as
      // malformed as a text that is no number.
      ok = RK_DIAG_XML::ReadInt32(child, number) && number >= 0 && number <= static_cast<RK_INT32>(Unset);
      if (ok) *field = static_cast<E>(number);
      return ok;
    });
    return ok ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

template class CRkDiagElemState<RK_DIAG::HD_STATE, RK_DIAG::HD_STATE_UNSET>;
template class CRkDiagElemState<RK_DIAG::FAN_STATE, RK_DIAG::FAN_STATE_UNSET>;
