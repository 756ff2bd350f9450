// RkDiagDass.h: the states of the direct-attached storage units of a device.
#ifndef STORAGEDIAGTYPES_SYSTEM_RKDIAGDASS_H
#define STORAGEDIAGTYPES_SYSTEM_RKDIAGDASS_H

#include "StorageDiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagDass.h"
#include "System/RkDiagnostic.h"

#include <map>
#include <string>
#include <vector>

class XMLElement;

/// One direct-attached storage unit: current and previous state, the name
/// of its pool and its index in its chain. The first state given to a unit
/// never set is also its previous one; every later one, even the same,
/// moves the current state into the previous. Whether the unit was ever
/// set is kept apart from the states, so that a unit that moved into 2 is
/// not mistaken for one never set. `Clear` resets the states only.
class STORAGEDIAGTYPES_EXPORT CRkDiagDas {
 public:
  CRkDiagDas() = default;
  CRkDiagDas(const CRkDiagDas& other) { operator=(other); }
  virtual ~CRkDiagDas() {}

  CRkDiagDas& operator=(const CRkDiagDas& other);
  int operator==(const CRkDiagDas& other) const;
  int operator!=(const CRkDiagDas& other) const { return operator==(other) ? 0 : 1; }
  /// Returns the current state before the call. Setting 2 on a unit never
  /// set leaves it never set.
  RK_DIAG::DAS_STATE StateSet(RK_DIAG::DAS_STATE state);
  RK_DIAG::DAS_STATE StateGetCur() const { return m_cur; }
  RK_DIAG::DAS_STATE StateGetPrev() const { return m_prev; }
  bool NeverSet() const { return !m_set; }
  void Clear();
  const std::string& GetFriendlyPoolName() const { return m_poolName; }
  void SetFriendlyPoolName(const char* name);
  const std::string& GetIndex() const { return m_chainIndex; }
  void SetIndex(const char* chainIndex);
  /// "stateCur", "statePrev", "friendlyPoolName", "chainIndex", always.
  int ToXmlAux(XMLElement& entry) const;
  int ToXML(XMLElement& entry) const;
  /// A state with anything after its number clears the unit and gives 0.
  int FromXmlAux(XMLElement& entry);
  int FromXML(XMLElement& entry);

 private:
  RK_DIAG::DAS_STATE m_cur = RK_DIAG::DAS_STATE_UNSET;
  RK_DIAG::DAS_STATE m_prev = RK_DIAG::DAS_STATE_UNSET;
  bool m_set = false;
  std::string m_poolName;
  std::string m_chainIndex;
};

/// The direct-attached storage units of a device by id (ordered by bytes).
/// A report is due when a unit moves into an alarm state it was not in; a
/// unit never set is never reported. A state outside 0 to 2 counts as an
/// alarm, any change to or from it reports and it has no report text.
///
/// Failures: `SetState` with a null id throws -7 (0x23007530 of
/// "System/MsgSystemGen"); the other setters throw std::logic_error for a
/// null id, -7 for a null text (after the unit was made) and -21
/// (0x03007532) for a text that cannot be stored.
class STORAGEDIAGTYPES_EXPORT CRkDiagDass : public CRkDiagnostic, public IRkDiagAlarm, public IRkDiagDass {
 public:
  using CRkDiagnostic::Delete;
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagDass();
  CRkDiagDass(const CRkDiagDass& other);
  ~CRkDiagDass() override;

  /// 0883cc4b-d503-42f6-9ca3-045ec8c72313
  static CRkGuid Guid() { return CRkGuid(0x0883CC4Bu, 0xD503, 0x42F6, 0x9CA3045EC8C72313ull); }

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  /// Units in state 0 first, then 2; otherwise the all-clear text.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  /// Every unit's previous state becomes its current one.
  void OnReported() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagDass& operator=(const CRkDiagDass& other);
  virtual int operator==(const CRkDiagDass& other) const;
  virtual int operator!=(const CRkDiagDass& other) const;
  virtual int InAlarm() const;
  virtual void GetIds(std::vector<std::string>& ids) const;
  virtual RK_DIAG::DAS_STATE SetState(const char* id, RK_DIAG::DAS_STATE state);
  /// 2 for a null or absent id.
  virtual RK_DIAG::DAS_STATE GetState(const char* id) const;
  virtual void SetFriendlyPoolName(const char* id, const char* name);
  virtual std::string GetFriendlyPoolName(const char* id) const;
  virtual void SetIndex(const char* id, const char* chainIndex);
  virtual std::string GetIndex(const char* id) const;
  virtual RK_DIAG::DAS_STATE GetPrevState(const char* id) const;
  virtual int Exists(const char* id) const;
  virtual void Delete(const char* id);
  virtual unsigned int GetCount() const;

  int DaInAlarm() const override;
  void DDasGetIds(std::vector<std::string>& ids) const override;
  RK_DIAG::DAS_STATE DDasGetState(const char* id) const override;
  RK_DIAG::DAS_STATE DDasGetPrevState(const char* id) const override;
  unsigned int DDasGetCount() const override;
  std::string DDasGetFriendlyName() const override;
  std::string DDasGetFriendlyPoolName(const char* id) const override;
  std::string DDasGetIndex(const char* id) const override;

  int DasInAlarm(RK_DIAG::DAS_STATE state) const;
  int DasReportNeeded(const CRkDiagDas& stored, const CRkDiagDas& updated) const;
  int FromXmlEntries(XMLElement& entries);

 private:
  std::map<std::string, CRkDiagDas> m_entries;
};

#endif
