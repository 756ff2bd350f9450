// DiagRadioList.h: the alarm, report and reading steps of the two per-radio link diagnostics (internal).
#ifndef DIAGTYPES_SOURCE_DIAGRADIOLIST_H
#define DIAGTYPES_SOURCE_DIAGRADIOLIST_H

#include "System/RkDiagLinkValue.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"

#include <cstddef>
#include <string>
#include <vector>

namespace RK_DIAG_RADIOS {

/// Whether some radio is in alarm.
template <class E>
bool AnyInAlarm(const std::vector<E>& radios) {
  for (const E& r : radios)
    if (r.Value().InAlarm()) return true;
  return false;
}

/// Whether some radio of `theirs` is news against the same index of `mine`
/// (the lists are of one length).
template <class E>
bool AnyReport(const std::vector<E>& mine, const std::vector<E>& theirs) {
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (mine[i].Value().ReportNeeded(theirs[i].Value())) return true;
  return false;
}

/// The report decision of a per-radio link diagnostic, given the base's
/// (`baseSays`): the radio count, the alarm, then each radio.
template <class E>
bool ListReportNeeded(bool baseSays, const std::vector<E>& mine, const std::vector<E>& theirs) {
  if (baseSays) return true;
  if (theirs.size() != mine.size()) return true;
  if (AnyInAlarm(theirs) != AnyInAlarm(mine)) return true;
  return AnyReport(mine, theirs);
}

/// Reads one radio's children: "isSet", the value through `setValue` and
/// "min" through `setMin` (the entry's own setters), "alarmChanged" noted and
/// restored last, whatever the setters made of it. 0 for a number that does
/// not read.
template <class SetValue, class SetMin>
int ReadLinkEntry(XMLElement& element, const char* valueName, RK_DIAG_LINK::CRkLinkValue& value,
                  SetValue setValue, SetMin setMin) {
  bool ok = true;
  bool changed = false;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "isSet") {
      value.m_isSet = 1;
    } else if (name == "alarmChanged") {
      changed = true;
    } else if (name == valueName || name == "min") {
      int status = 1;
      const double number = child.GetElementValueDouble(&status);
      ok = status >= 0;
      if (ok && name == valueName) setValue(number);
      if (ok && name == "min") setMin(number);
    }
    return ok;
  });
  if (!ok) return 0;
  value.m_alarmChanged = changed ? 1 : 0;
  return 1;
}

}  // namespace RK_DIAG_RADIOS

#endif
