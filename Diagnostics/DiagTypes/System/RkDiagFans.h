// RkDiagFans.h: the diagnostic state of every fan of a device.
#ifndef DIAGTYPES_SYSTEM_RKDIAGFANS_H
#define DIAGTYPES_SYSTEM_RKDIAGFANS_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagFans.h"
#include "System/RkDiagElemState.h"
#include "System/RkDiagnostic.h"

#include <vector>

/// One state per fan, indexed from 0, each with the state it had before its
/// last reported change: the hard-drive diagnostic's design over the fan
/// states, where 1 and the unset state 2 are the alarms. A state outside 0
/// to 2 set in code counts as in alarm, any change to or from it reports, and
/// the report text passes over it; in XML it is malformed.
///
/// A list that cannot grow throws CRkException -5 (0x13007545 of
/// "System/MsgRkDiagnostics" with the count asked for).
class DIAGTYPES_EXPORT CRkDiagFans : public CRkDiagnostic, public IRkDiagAlarm, public IRkDiagFans {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagFans();
  CRkDiagFans(const CRkDiagFans& other);
  ~CRkDiagFans() override;

  /// 31E41907-53BE-4f57-8AE2-A56C12D98D0E
  static CRkGuid Guid() { return CRkGuid(0x31E41907u, 0x53BE, 0x4F57, 0x8AE2A56C12D98D0Eull); }

  /// -9 for a null `out`; the alarm and fans faces; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20220; }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// A different number of fans, or the first fan whose change the table
  /// reports.
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  /// Fans in state 1 first, then 2; otherwise the normal text.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  /// Every fan's previous state becomes its current one.
  void OnReported() override;
  /// Base elements, then "states" with one "state" (its "cur" and "prev")
  /// per fan; nothing more without fans.
  int ToXmlAux(XMLElement& element) override;
  /// Appends one fan per "state" of every "states"; a malformed state
  /// clears the whole object and gives 0.
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagFans& operator=(const CRkDiagFans& other);
  virtual int operator==(const CRkDiagFans& other) const;
  virtual int operator!=(const CRkDiagFans& other) const;
  virtual int InAlarm() const;
  /// Shrinks the list, or grows it with unset fans.
  virtual void SetCount(unsigned int count);
  /// Grows the list (through SetCount) to reach `index`, then sets the
  /// fan's state; returns its current state from before the call.
  virtual RK_DIAG::FAN_STATE SetState(unsigned int index, RK_DIAG::FAN_STATE state);
  /// 2 past the end.
  virtual RK_DIAG::FAN_STATE GetState(unsigned int index) const;
  virtual RK_DIAG::FAN_STATE GetPrevState(unsigned int index) const;
  virtual unsigned int GetCount() const;

  int DaInAlarm() const override;
  RK_DIAG::FAN_STATE DFanGetState(unsigned int index) const override;
  RK_DIAG::FAN_STATE DFanGetPrevState(unsigned int index) const override;
  unsigned int DFanGetCount() const override;

  /// The table's alarm flag of `state`.
  int FanInAlarm(RK_DIAG::FAN_STATE state) const;
  /// Whether a change of this object's fan `mine` to the other object's fan
  /// `theirs` is reported.
  int FanReportNeeded(const CRkDiagFanState& mine, const CRkDiagFanState& theirs) const;

 private:
  std::vector<CRkDiagFanState> m_states;
};

#endif
