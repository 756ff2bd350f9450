// RkDiagHardDrives.h: the diagnostic state of every hard drive of a device.
#ifndef DIAGTYPES_SYSTEM_RKDIAGHARDDRIVES_H
#define DIAGTYPES_SYSTEM_RKDIAGHARDDRIVES_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagHardDrives.h"
#include "System/RkDiagElemState.h"
#include "System/RkDiagnostic.h"

#include <vector>

/// One state per hard drive, indexed from 0, each with the state it had
/// before its last reported change. A fixed per-state table says which
/// states are alarms (an unset drive, 6, is one) and which changes are
/// reported; a drive that never held a state never causes a report, and a
/// change of the number of drives always does. A state outside 0 to 6 set in
/// code counts as in alarm, any change to or from it reports, and the report
/// text passes over it; in XML it is malformed.
///
/// A list that cannot grow throws CRkException -5 (0x13007537 of
/// "System/MsgRkDiagnostics" with the count asked for).
class DIAGTYPES_EXPORT CRkDiagHardDrives : public CRkDiagnostic,
                                           public IRkDiagAlarm,
                                           public IRkDiagHardDrives {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagHardDrives();
  CRkDiagHardDrives(const CRkDiagHardDrives& other);
  ~CRkDiagHardDrives() override;

  /// 8DDA89BD-3C2C-4a35-AAD4-1256CB5E1D27
  static CRkGuid Guid() { return CRkGuid(0x8DDA89BDu, 0x3C2C, 0x4A35, 0xAAD41256CB5E1D27ull); }

  /// -9 for a null `out`; the alarm and hard-drives faces; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20060; }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// A different number of drives, or the first drive whose change the
  /// table reports.
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  /// Drives in state 2 first, then 0, then 6; otherwise the normal text.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  /// Every drive's previous state becomes its current one.
  void OnReported() override;
  /// Base elements, then "states" with one "state" (its "cur" and "prev")
  /// per drive; nothing more without drives.
  int ToXmlAux(XMLElement& element) override;
  /// Appends one drive per "state" of every "states"; a malformed state
  /// clears the whole object and gives 0.
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagHardDrives& operator=(const CRkDiagHardDrives& other);
  virtual int operator==(const CRkDiagHardDrives& other) const;
  virtual int operator!=(const CRkDiagHardDrives& other) const;
  virtual int InAlarm() const;
  /// Shrinks the list, or grows it with unset drives.
  virtual void SetCount(unsigned int count);
  /// Grows the list (through SetCount) to reach `index`, then sets the
  /// drive's state; returns its current state from before the call.
  virtual RK_DIAG::HD_STATE SetState(unsigned int index, RK_DIAG::HD_STATE state);
  /// 6 past the end.
  virtual RK_DIAG::HD_STATE GetState(unsigned int index) const;
  virtual RK_DIAG::HD_STATE GetPrevState(unsigned int index) const;
  virtual unsigned int GetCount() const;

  int DaInAlarm() const override;
  RK_DIAG::HD_STATE DhdGetState(unsigned int index) const override;
  RK_DIAG::HD_STATE DhdGetPrevState(unsigned int index) const override;
  unsigned int DhdGetCount() const override;

  /// The table's alarm flag of `state`.
  int HdInAlarm(RK_DIAG::HD_STATE state) const;
  /// Whether a change of this object's drive `mine` to the other object's
  /// drive `theirs` is reported.
  int HdReportNeeded(const CRkDiagHdState& mine, const CRkDiagHdState& theirs) const;

 private:
  std::vector<CRkDiagHdState> m_states;
};

#endif
