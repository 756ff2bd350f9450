// RkDiagSebs.h: the states of the enclosure entries of a storage device.
#ifndef STORAGEDIAGTYPES_SYSTEM_RKDIAGSEBS_H
#define STORAGEDIAGTYPES_SYSTEM_RKDIAGSEBS_H

#include "StorageDiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagSebs.h"
#include "System/RkDiagnostic.h"

#include <map>
#include <string>
#include <vector>

class XMLElement;

/// The current and previous state of one enclosure entry. The first state
/// given to an entry never set is also its previous state; afterwards the
/// previous state is the current one before the last change. Whether the
/// entry was ever set is kept apart from the states, so that an entry that
/// moved into state 4 is not mistaken for one never set.
class STORAGEDIAGTYPES_EXPORT CRkDiagSebState {
 public:
  CRkDiagSebState() { Clear(); }

  CRkDiagSebState& Clear();
  int operator==(const CRkDiagSebState& other) const {
    return m_cur == other.m_cur && m_prev == other.m_prev;
  }
  int operator!=(const CRkDiagSebState& other) const { return operator==(other) ? 0 : 1; }
  /// Returns the current state before the call. Setting 4 on an entry never
  /// set leaves it never set.
  RK_DIAG::SEB_STATE StateSet(RK_DIAG::SEB_STATE state);
  RK_DIAG::SEB_STATE StateGetCur() const { return m_cur; }
  RK_DIAG::SEB_STATE StateGetPrev() const { return m_prev; }
  bool NeverSet() const { return !m_set; }

  /// "stateCur" and "statePrev", each unless 4; 0 after any failure.
  int ToXML(XMLElement& entry) const;
  /// Clears, then reads "stateCur" and "statePrev"; a state with anything
  /// after its number clears the entry and gives 0.
  int FromXML(XMLElement& entry);

 private:
  RK_DIAG::SEB_STATE m_cur;
  RK_DIAG::SEB_STATE m_prev;
  bool m_set;
};

/// The enclosure entries of a storage device by id (ordered by bytes), each
/// with its current and previous state. A state outside 0 to 4 counts as an
/// alarm, any change to or from it reports and it has no report text.
///
/// Failures: `SetState` with a null id throws -7 (0x23007530 of
/// "System/MsgSystemGen"), an entry that cannot be added -1 (0x13007535 of
/// "QvrSys/MsgQvrSysTypes"); `GetIds` that cannot append -21 (0x3007537);
/// `Assign` that cannot copy -5 (0x13007536 with the other's count).
class STORAGEDIAGTYPES_EXPORT CRkDiagSebs : public CRkDiagnostic, public IRkDiagAlarm, public IRkDiagSebs {
 public:
  using CRkDiagnostic::Delete;
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagSebs();
  CRkDiagSebs(const CRkDiagSebs& other);
  ~CRkDiagSebs() override;

  /// 2E9F0D2E-ADF3-453b-AABC-A0223A604040
  static CRkGuid Guid() { return CRkGuid(0x2E9F0D2Eu, 0xADF3, 0x453B, 0xAABCA0223A604040ull); }

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20210; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  /// Every entry's previous state becomes its current one.
  void OnReported() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagSebs& operator=(const CRkDiagSebs& other);
  virtual int operator==(const CRkDiagSebs& other) const;
  virtual int operator!=(const CRkDiagSebs& other) const;
  virtual int InAlarm() const;
  virtual void GetIds(std::vector<std::string>& ids) const;
  /// Adds the entry, never set, when absent; returns its current state
  /// before the call.
  virtual RK_DIAG::SEB_STATE SetState(const char* id, RK_DIAG::SEB_STATE state);
  /// 4 for a null or absent id.
  virtual RK_DIAG::SEB_STATE GetState(const char* id) const;
  virtual RK_DIAG::SEB_STATE GetPrevState(const char* id) const;
  virtual int Exists(const char* id) const;
  virtual void Delete(const char* id);
  virtual unsigned int GetCount() const;

  int DaInAlarm() const override;
  void DSebGetIds(std::vector<std::string>& ids) const override;
  RK_DIAG::SEB_STATE DSebGetState(const char* id) const override;
  RK_DIAG::SEB_STATE DSebGetPrevState(const char* id) const override;
  unsigned int DSebGetCount() const override;

  int SebInAlarm(RK_DIAG::SEB_STATE state) const;
  /// Whether a change of own entry `mine` to `theirs` reports; never for an
  /// entry never set.
  int SebReportNeeded(const CRkDiagSebState& mine, const CRkDiagSebState& theirs) const;
  /// Reads one "entries" element; 0 at the first entry that fails.
  int FromXmlEntries(XMLElement& entries);

 private:
  std::map<std::string, CRkDiagSebState> m_entries;
};

#endif
