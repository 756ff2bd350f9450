// RkDiagTemperature.h: the diagnostic state of one temperature sensor.
#ifndef DIAGTYPES_SYSTEM_RKDIAGTEMPERATURE_H
#define DIAGTYPES_SYSTEM_RKDIAGTEMPERATURE_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagThresholds.h"
#include "System/RkDiagnostic.h"

/// A temperature reading with an alarm range (minimum, maximum) and an
/// optional warning band inside it, all whole numbers without a unit. Each
/// value is present or not; its presence bit doubles as its threshold index
/// (1 min, 2 cur, 4 max, 8 maxWarning, 16 minWarning). Only the range makes
/// an alarm; a change is reported when a limit changes or the reading moves
/// into or out of the range, never for a warning crossing alone. Without a
/// reading the sensor is not in alarm and has no report text.
class DIAGTYPES_EXPORT CRkDiagTemperature : public CRkDiagnostic,
                                            public IRkDiagThresholds,
                                            public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  enum : unsigned int { MIN = 1, CUR = 2, MAX = 4, MAX_WARNING = 8, MIN_WARNING = 16 };

  CRkDiagTemperature();
  /// `Clear`, then `SetRange(min, max)`.
  CRkDiagTemperature(int min, int max);
  CRkDiagTemperature(const CRkDiagTemperature& other);
  ~CRkDiagTemperature() override;

  /// 7448F68A-DE77-4ea9-B000-65B63BF54BD5
  static CRkGuid Guid() { return CRkGuid(0x7448F68Au, 0xDE77, 0x4EA9, 0xB00065B63BF54BD5ull); }

  /// -9 for a null `out`; the thresholds and alarm faces; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20140; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  /// Base elements, then "min", "max", "minWarning", "maxWarning", "cur",
  /// each only while present.
  int ToXmlAux(XMLElement& element) override;
  /// Reads the five values in any order, each setting its presence bit; a
  /// malformed number clears the whole object and gives 0.
  int FromXmlAux(XMLElement& element) override;

  /// `Assign` with every exception swallowed.
  virtual CRkDiagTemperature& operator=(const CRkDiagTemperature& other);
  /// The base equality and equal mask and values.
  virtual int operator==(const CRkDiagTemperature& other) const;
  virtual int operator!=(const CRkDiagTemperature& other) const;
  virtual void SetRange(int min, int max);
  /// Derives the warning limits from the range present now (min + margin,
  /// max - margin) and marks both warning limits present in every case.
  virtual void SetWarningRange(int margin);
  virtual int IsWarningRangeSet();
  virtual int GetMin() const;
  virtual int GetMinWarning() const;
  virtual int GetMax() const;
  virtual int GetMaxWarning() const;
  virtual void SetCur(int cur);
  virtual int GetCur() const;
  /// A present reading strictly below a present minimum or above a present
  /// maximum.
  virtual int InAlarm() const;

  int DaInAlarm() const override;
  int DthGet(unsigned int which, double* value) const override;

 private:
  unsigned int m_mask;
  int m_min;
  int m_max;
  int m_cur;
  int m_maxWarning;
  int m_minWarning;
};

#endif
