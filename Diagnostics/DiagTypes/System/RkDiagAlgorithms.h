// RkDiagAlgorithms.h: the states of the analytics algorithms a device runs.
#ifndef DIAGTYPES_SYSTEM_RKDIAGALGORITHMS_H
#define DIAGTYPES_SYSTEM_RKDIAGALGORITHMS_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagAlgorithms.h"
#include "System/RkDiagnostic.h"

#include <vector>

class XMLElement;

/// One algorithm's current state and the state before its last set. A plain
/// value; new and cleared entries are unset (6, 6).
class DIAGTYPES_EXPORT CRkDiagAlgorithmState {
 public:
  CRkDiagAlgorithmState();

  int operator==(const CRkDiagAlgorithmState& other) const;
  int operator!=(const CRkDiagAlgorithmState& other) const;
  /// The first state of an unset entry sets both (it is no change); every
  /// later set makes the current state previous, an equal state too.
  /// Returns the former current state.
  RK_DIAG::ALGORITHM_STATE StateSet(RK_DIAG::ALGORITHM_STATE state);
  RK_DIAG::ALGORITHM_STATE StateGetCur() const;
  RK_DIAG::ALGORITHM_STATE StateGetPrev() const;
  bool IsUnset() const;
  void Clear();
  /// "cur" and "prev" into a "state" element; 1, or 0 for any failure.
  int ToXML(XMLElement& state) const;
  /// `Clear`, then `FromXmlAux`; 0 for any failure.
  int FromXML(XMLElement& state);
  int ToXmlAux(XMLElement& state) const;
  /// "cur" and "prev" as signed numbers, any value; other children skipped;
  /// 0 for a malformed number.
  int FromXmlAux(XMLElement& state);

 private:
  RK_DIAG::ALGORITHM_STATE m_cur;
  RK_DIAG::ALGORITHM_STATE m_prev;
};

/// The states of a device's analytics algorithms by index. No state of the
/// table is an alarm, and a change is reported only with a change of
/// context (the base decision): `AlgorithmReportNeeded` tells what the table
/// says of one algorithm's change for whoever wants to ask. After a report
/// every previous state becomes the current one. No report text. XML:
/// "states" with one "state" per algorithm, none for an empty list; a
/// malformed state clears the object and fails the read. No object id.
class DIAGTYPES_EXPORT CRkDiagAlgorithms : public CRkDiagnostic,
                                           public IRkDiagAlarm,
                                           public IRkDiagAlgorithms {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagAlgorithms();
  CRkDiagAlgorithms(const CRkDiagAlgorithms& other);
  ~CRkDiagAlgorithms() override;

  /// 3841B1A6-3AFB-459e-8DE4-C16261B623A7
  static CRkGuid Guid() { return CRkGuid(0x3841B1A6u, 0x3AFB, 0x459E, 0x8DE4C16261B623A7ull); }

  /// -9 for a null `out`; the alarm, then the algorithms face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }
  /// The base decision alone.
  int ReportNeeded(const CRkDiagnostic& other) override;
  /// A list that cannot be copied throws -5 (0x1300754C, the source's count).
  void Assign(const CRkDiagnostic& other) override;
  /// 0, `text` untouched: there is no report text.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  void OnReported() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  /// `Assign` with every exception swallowed.
  virtual CRkDiagAlgorithms& operator=(const CRkDiagAlgorithms& other);
  /// The base equality and equal entries, both states, at every index.
  virtual int operator==(const CRkDiagAlgorithms& other) const;
  virtual int operator!=(const CRkDiagAlgorithms& other) const;
  /// Whether some current state is an alarm by the table (none is).
  virtual int InAlarm() const;
  /// Cuts the list to `count` or appends unset entries up to it; -5
  /// (0x1300754C, the count) when it cannot grow, the list unchanged.
  virtual void SetCount(unsigned int count);
  /// Grows the list to `index` + 1 first when needed (index 4294967295
  /// throws the growth failure), then sets the entry's state.
  virtual void SetState(unsigned int index, RK_DIAG::ALGORITHM_STATE state);
  /// 6 past the end.
  virtual RK_DIAG::ALGORITHM_STATE GetState(unsigned int index) const;
  virtual RK_DIAG::ALGORITHM_STATE GetPrevState(unsigned int index) const;
  virtual unsigned int GetCount() const;

  int DaInAlarm() const override;
  RK_DIAG::ALGORITHM_STATE DAlgorithmGetState(unsigned int index) const override;
  RK_DIAG::ALGORITHM_STATE DAlgorithmGetPrevState(unsigned int index) const override;
  unsigned int DAlgorithmGetCount() const override;

  /// The table's alarm column; 0 for a state outside 0 to 6.
  int AlgorithmInAlarm(RK_DIAG::ALGORITHM_STATE state) const;
  /// Whether the change from entry `from` to entry `to` calls for a report by
  /// the table: 0 when `from` is unset or either current state is outside 0
  /// to 6.
  int AlgorithmReportNeeded(const CRkDiagAlgorithmState& from, const CRkDiagAlgorithmState& to) const;

 private:
  std::vector<CRkDiagAlgorithmState> m_states;
};

#endif
