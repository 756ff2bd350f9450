// DiagElemList.h: the steps that the hard-drive and fans diagnostics take over their element lists
// (internal).
#ifndef DIAGTYPES_SOURCE_DIAGELEMLIST_H
#define DIAGTYPES_SOURCE_DIAGELEMLIST_H

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"

#include <vector>

namespace RK_DIAG_LIST {

/// Whether some element's current state is in alarm.
template <class S, std::size_t N>
bool InAlarm(const std::vector<S>& states, const RK_DIAG_TYPES::StateTable<N>& table) {
  for (const S& s : states)
    if (table.InAlarm(s.GetCur())) return true;
  return false;
}

/// An element that never held a state is never the cause of a report;
/// otherwise the table decides from the stored element's current state to
/// the update's.
template <class S, std::size_t N>
bool ElementReports(const S& mine, const S& theirs, const RK_DIAG_TYPES::StateTable<N>& table) {
  if (mine.IsUnset()) return false;
  return table.Reports(mine.GetCur(), theirs.GetCur());
}

/// The state of the highest message priority (1 first) that some element
/// is in; -1 when none is.
template <class S, std::size_t N>
int PriorityState(const std::vector<S>& states, const RK_DIAG_TYPES::StateTable<N>& table) {
  for (int priority = 1; priority <= static_cast<int>(N); ++priority) {
    const int state = table.StateOfPriority(priority);
    if (state < 0) continue;
    for (const S& s : states)
      if (s.GetCur() == state) return state;
  }
  return -1;
}

/// Previous becomes current for every element; an unset one stays unset.
template <class S>
void RollForward(std::vector<S>& states) {
  for (S& s : states) s.StateSet(s.GetCur());
}

/// "states" with one "state" per element, appended only when every element
/// wrote itself; nothing for an empty list. 0 when an element failed.
template <class S>
int ToXml(const std::vector<S>& states, XMLElement& element) {
  if (states.empty()) return 1;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, "states", nullptr);
  for (const S& s : states) {
    XMLElement state;
    RK_DIAG_XML::Append(holder, "state", nullptr, state);
    if (!s.ToXML(state)) return 0;
  }
  element.AppendElement(holder);
  return 1;
}

/// Appends one element per "state" of every "states" child; false at the
/// first element that fails (what was appended before it stays).
template <class S>
bool FromXml(std::vector<S>& states, XMLElement& element) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& holder) {
    if (holder.GetLocalName() != "states") return true;
    RK_DIAG_XML::ForEachElement(holder, [&](XMLElement& state) {
      if (state.GetLocalName() != "state") return true;
      states.push_back(S());
      ok = states.back().FromXML(state) != 0;
      return ok;
    });
    return ok;
  });
  return ok;
}

}  // namespace RK_DIAG_LIST

#endif
