// RkDiagUps.h: the state of a device's uninterruptible power supply.
#ifndef DIAGTYPES_SYSTEM_RKDIAGUPS_H
#define DIAGTYPES_SYSTEM_RKDIAGUPS_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

namespace RK_DIAG {
/// State of a UPS; the values travel as numbers in XML. 1 is the state of a
/// new or cleared diagnostic, 2 and 4 are alarms, and current and previous
/// both 0 mean "not yet set". Every 32-bit value can be stored; those
/// outside 0 to 4 are no alarm and have no report text.
enum UPS_STATE : int { UPS_STATE_UNSET = 0, UPS_STATE_CLEARED, UPS_STATE_2, UPS_STATE_3, UPS_STATE_4 };
}  // namespace RK_DIAG

/// A UPS: its state and the state before, the time and capacity remaining
/// with a threshold each, and three flags (mains present, charging,
/// discharging), all in the producer's units. A move of either state is
/// reported; nothing else is by itself. The thresholds and flags are set
/// once and belong to the object: `Clear`, `Assign` and reading XML leave
/// them (a copy of a diagnostic carries its states and remaining values
/// only). XML: "Cur" and "Pre" unless 0, then "TR", "TRT", "CR", "CRT",
/// "Cha", "Dis", "ACp".
class DIAGTYPES_EXPORT CRkDiagUps : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagUps();
  /// The source's states and remaining values; thresholds and flags 0.
  CRkDiagUps(const CRkDiagUps& other);
  ~CRkDiagUps() override;

  /// E746C2C8-0B97-402e-ABC3-C784890C8D99
  static CRkGuid Guid() { return CRkGuid(0xE746C2C8u, 0x0B97, 0x402E, 0xABC3C784890C8D99ull); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20170; }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// The base decision, then whether either state differs.
  int ReportNeeded(const CRkDiagnostic& other) override;
  /// The base's, then states and remaining values; thresholds and flags stay.
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  /// States 1, time and capacity remaining 0; contexts, thresholds and
  /// flags stay.
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  /// The base reading, then `Clear`, then the nine values in any order; a
  /// malformed number runs `Clear` again and gives 0.
  int FromXmlAux(XMLElement& element) override;

  /// `Assign` with every exception swallowed.
  virtual CRkDiagUps& operator=(const CRkDiagUps& other);
  /// The base equality, both states, both remaining values and both
  /// thresholds; not the flags.
  virtual int operator==(const CRkDiagUps& other) const;
  virtual int operator!=(const CRkDiagUps& other) const;
  /// A new state moves the current one to previous (both take it when both
  /// were 0); the current state again changes nothing.
  virtual void SetUpsState(RK_DIAG::UPS_STATE state);
  virtual RK_DIAG::UPS_STATE GetCurrentState() const;
  virtual RK_DIAG::UPS_STATE GetPreviousState() const;
  virtual void SetTimeRemaining(int value);
  virtual int GetTimeRemaining() const;
  virtual void SetTimeRemainingThreshold(int value);
  virtual int GetTimeRemainingThreshold() const;
  virtual void SetCapacityRemaining(int value);
  virtual int GetCapacityRemaining() const;
  virtual void SetCapacityRemainingThreshold(int value);
  virtual int GetCapacityRemainingThreshold() const;
  /// The current state is 2 or 4.
  virtual int InAlarm() const;
  virtual int IsCharging() const;
  virtual void SetCharging(int value);
  virtual int IsDischarging() const;
  virtual void SetDischarging(int value);
  virtual int IsACpresent() const;
  virtual void SetACpresent(int value);

  int DaInAlarm() const override;

 private:
  RK_DIAG::UPS_STATE m_prevState;
  RK_DIAG::UPS_STATE m_curState;
  int m_timeRemaining;
  int m_timeRemainingThreshold;
  int m_capacityRemaining;
  int m_capacityRemainingThreshold;
  int m_acPresent;
  int m_charging;
  int m_discharging;
};

#endif
