// RkDiagMvss.h: the states of the storage managers of a storage system.
#ifndef STORAGEDIAGTYPES_SYSTEM_RKDIAGMVSS_H
#define STORAGEDIAGTYPES_SYSTEM_RKDIAGMVSS_H

#include "StorageDiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagMvss.h"
#include "System/RkDiagnostic.h"

#include <map>
#include <string>
#include <vector>

class XMLElement;

/// One storage manager: its current state, the state before its last real
/// change (setting the same state again changes nothing), its name and the
/// name of its pool. A new entry holds (2, 2) and empty names; `Clear`
/// resets the states only.
class STORAGEDIAGTYPES_EXPORT CRkDiagMvs {
 public:
  CRkDiagMvs() = default;
  CRkDiagMvs(const CRkDiagMvs& other) { operator=(other); }
  virtual ~CRkDiagMvs() {}

  virtual CRkDiagMvs& operator=(const CRkDiagMvs& other);
  virtual int operator==(const CRkDiagMvs& other) const;
  virtual int operator!=(const CRkDiagMvs& other) const;
  /// Returns the current state before the call.
  virtual RK_DIAG::MVS_STATE SetState(RK_DIAG::MVS_STATE state);
  virtual RK_DIAG::MVS_STATE GetState() const { return m_cur; }
  virtual RK_DIAG::MVS_STATE GetPrevState() const { return m_prev; }
  /// "stateCur", "statePrev", "friendlyName", "friendlyPoolName", always.
  virtual int ToXmlAux(XMLElement& entry) const;
  /// A state that is no whole signed 32-bit number clears the entry and
  /// gives 0.
  virtual int FromXmlAux(XMLElement& entry);

  void Clear();
  const std::string& GetFriendlyName() const { return m_name; }
  void SetFriendlyName(const char* name);
  const std::string& GetFriendlyPoolName() const { return m_poolName; }
  void SetFriendlyPoolName(const char* name);
  int ToXML(XMLElement& entry) const;
  int FromXML(XMLElement& entry);

 private:
  RK_DIAG::MVS_STATE m_cur = RK_DIAG::MVS_STATE_UNSET;
  RK_DIAG::MVS_STATE m_prev = RK_DIAG::MVS_STATE_UNSET;
  std::string m_name;
  std::string m_poolName;
};

/// The storage managers of a storage system by id (ordered by bytes). A
/// report is due when a manager moves into an alarm state it was not in; a
/// manager never given a state (2, 2) is never reported. A state outside 0
/// to 2 counts as an alarm, any change to or from it reports and it has no
/// report text.
///
/// Failures: a null id given to a setter throws std::logic_error; a null
/// name -7 (0x23007530 of "System/MsgSystemGen") after the entry was made; a
/// name that cannot be stored -21 (0x03007532).
class STORAGEDIAGTYPES_EXPORT CRkDiagMvss : public CRkDiagnostic, public IRkDiagAlarm, public IRkDiagMvss {
 public:
  using CRkDiagnostic::Delete;
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagMvss();
  CRkDiagMvss(const CRkDiagMvss& other);
  ~CRkDiagMvss() override;

  /// 36cbf7a8-29fc-4f59-b483-fcdc9cee27fb
  static CRkGuid Guid() { return CRkGuid(0x36CBF7A8u, 0x29FC, 0x4F59, 0xB483FCDC9CEE27FBull); }

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  /// Managers in state 0 first, then 2; otherwise the all-clear text.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  /// Sets each manager's state to itself, which changes nothing.
  void OnReported() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagMvss& operator=(const CRkDiagMvss& other);
  virtual int operator==(const CRkDiagMvss& other) const;
  virtual int operator!=(const CRkDiagMvss& other) const;
  virtual int InAlarm() const;
  virtual void GetIds(std::vector<std::string>& ids) const;
  /// Makes the entry when absent; returns its state before the call.
  virtual RK_DIAG::MVS_STATE SetState(const char* id, RK_DIAG::MVS_STATE state);
  /// 2 for a null or absent id.
  virtual RK_DIAG::MVS_STATE GetState(const char* id) const;
  virtual void SetFriendlyName(const char* id, const char* name);
  virtual std::string GetFriendlyName(const char* id) const;
  virtual void SetFriendlyPoolName(const char* id, const char* name);
  virtual std::string GetFriendlyPoolName(const char* id) const;
  virtual RK_DIAG::MVS_STATE GetPrevState(const char* id) const;
  virtual int Exists(const char* id) const;
  virtual void Delete(const char* id);
  virtual unsigned int GetCount() const;

  int DaInAlarm() const override;
  void DMvssGetIds(std::vector<std::string>& ids) const override;
  RK_DIAG::MVS_STATE DMvssGetState(const char* id) const override;
  RK_DIAG::MVS_STATE DMvssGetPrevState(const char* id) const override;
  unsigned int DMvssGetCount() const override;
  std::string DMvssGetFriendlyName(const char* id) const override;
  std::string DMvssGetFriendlyPoolName(const char* id) const override;

  int MvsInAlarm(RK_DIAG::MVS_STATE state) const;
  int MvssReportNeeded(const CRkDiagMvs& stored, const CRkDiagMvs& updated) const;
  int FromXmlEntries(XMLElement& entries);

 private:
  /// The entry of `id`, made when absent; a null id throws std::logic_error.
  CRkDiagMvs& Entry(const char* id);

  std::map<std::string, CRkDiagMvs> m_entries;
};

#endif
