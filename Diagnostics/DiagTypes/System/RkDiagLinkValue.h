// RkDiagLinkValue.h: one radio's measured value and minimum, the data of the link-margin and signal
// strength entries.
#ifndef DIAGTYPES_SYSTEM_RKDIAGLINKVALUE_H
#define DIAGTYPES_SYSTEM_RKDIAGLINKVALUE_H

#include "DiagTypesExport.h"
#include "System/RkTypes.h"

class XMLElement;

namespace RK_DIAG_LINK {

/// A measured value with its minimum, each present or not (bit 1 the
/// minimum, bit 2 the value: the threshold indices), whether the entry holds
/// anything, and whether the last value set flipped the alarm. A plain value.
struct DIAGTYPES_EXPORT CRkLinkValue {
  enum : RK_UINT32 { MIN = 1, VALUE = 2 };

  RK_UINT32 m_isSet = 0;
  RK_UINT32 m_flags = 0;
  double m_value = 0.0;
  double m_min = 0.0;
  RK_UINT32 m_alarmChanged = 0;

  /// Value and minimum present and the value strictly below; never with a
  /// NaN.
  bool InAlarm() const { return (m_flags & (MIN | VALUE)) == (MIN | VALUE) && m_value < m_min; }
  /// Stores the value and notes whether the alarm flipped. The value's bit
  /// is raised only after the second look, so the first value of an entry
  /// never counts as a flip.
  void SetValue(double value) {
    m_isSet = 1;
    const bool before = InAlarm();
    m_value = value;
    const bool after = InAlarm();
    m_flags |= VALUE;
    m_alarmChanged = before != after ? 1 : 0;
  }
  /// Stores the minimum; whether this flips the alarm is not noted.
  void SetMin(double min) {
    m_flags |= MIN;
    m_min = min;
    m_isSet = 1;
  }
  /// Set flag and value only (a NaN value is never equal).
  bool operator==(const CRkLinkValue& other) const {
    return m_isSet == other.m_isSet && m_value == other.m_value;
  }
  /// Whether `other` is news against this entry: a minimum that appears,
  /// goes or differs (a NaN one always), or a flipped alarm state.
  bool ReportNeeded(const CRkLinkValue& other) const;
  int DthGet(unsigned int which, double* value) const;
  /// "isSet", then `valueName`, "min" and "alarmChanged" as present; nothing
  /// for an unset entry. Numbers with six significant digits.
  void ToXml(XMLElement& element, const char* valueName) const;
};

}  // namespace RK_DIAG_LINK

#endif
