// RkDiagElemState.h: the current and previous state of one element of a list diagnostic (a drive, a fan).
#ifndef DIAGTYPES_SYSTEM_RKDIAGELEMSTATE_H
#define DIAGTYPES_SYSTEM_RKDIAGELEMSTATE_H

#include "DiagTypesExport.h"
#include "System/IRkDiagFans.h"
#include "System/IRkDiagHardDrives.h"

class XMLElement;

/// The state of one element and the state it had before its last change,
/// over the enumeration `E` whose last value `Unset` is the state of an
/// element never given one. A plain value.
template <class E, E Unset>
class DIAGTYPES_EXPORT CRkDiagElemState {
 public:
  CRkDiagElemState() : m_cur(Unset), m_prev(Unset) {}

  void Clear() {
    m_cur = Unset;
    m_prev = Unset;
  }
  /// Current and previous both unset.
  bool IsUnset() const { return m_cur == Unset && m_prev == Unset; }
  /// The first state of an unset element sets both (it carries no change);
  /// afterwards previous becomes the old current. Returns the old current.
  E StateSet(E state) {
    const E old = m_cur;
    m_prev = IsUnset() ? state : m_cur;
    m_cur = state;
    return old;
  }
  E GetCur() const { return m_cur; }
  E GetPrev() const { return m_prev; }

  int operator==(const CRkDiagElemState& other) const {
    return m_cur == other.m_cur && m_prev == other.m_prev;
  }
  int operator!=(const CRkDiagElemState& other) const { return operator==(other) ? 0 : 1; }

  /// Appends "cur" and "prev" to a "state" element; 1, or 0 for any failure.
  int ToXML(XMLElement& state) const;
  /// Resets to unset, then reads "cur" and "prev" in any order; a missing
  /// one stays unset. 0 for a number that is malformed or no state of the
  /// enumeration, or any other failure.
  int FromXML(XMLElement& state);

 private:
  E m_cur;
  E m_prev;
};

typedef CRkDiagElemState<RK_DIAG::HD_STATE, RK_DIAG::HD_STATE_UNSET> CRkDiagHdState;
typedef CRkDiagElemState<RK_DIAG::FAN_STATE, RK_DIAG::FAN_STATE_UNSET> CRkDiagFanState;

#endif
