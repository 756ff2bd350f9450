// RkDiagManager.h: a change of the manager of a storage pool.
#ifndef STORAGEDIAGTYPES_SYSTEM_RKDIAGMANAGER_H
#define STORAGEDIAGTYPES_SYSTEM_RKDIAGMANAGER_H

#include "StorageDiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

#include <string>

/// The new and the former manager of a storage pool, why it changed and the
/// pool's name. Every update is reported (the class is instantaneous); it
/// is in alarm while the reason is 0. `Clear` resets the reason only, so a
/// form read without an id or the pool name keeps the one held.
///
/// Failures: a null text throws -7 (0x23007530 of "System/MsgSystemGen"
/// with the argument's and the operation's names), a text that cannot be
/// stored -21 (0x03007532).
class STORAGEDIAGTYPES_EXPORT CRkDiagManager : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagManager();
  CRkDiagManager(const CRkDiagManager& other);
  ~CRkDiagManager() override;

  /// 64282503-3e0f-44f0-8dd4-e5e0b65f700c
  static CRkGuid Guid() { return CRkGuid(0x64282503u, 0x3E0F, 0x44F0, 0x8DD4E5E0B65F700Cull); }

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }
  int IsInstantaneous() const override { return 1; }
  void Assign(const CRkDiagnostic& other) override;
  CRkDiagnostic* Clone() override { return CRkDiagnostic::Clone(); }
  /// 0x33007540 (pool, old id, new id) for a new manager while the reason
  /// is 0, 0x21007541 (pool, new id) otherwise; message 0 alone without a
  /// new id.
  int GetMsg(CRkTextFm& text) const override;
  /// The base's, then reason 0; ids and the pool name stay.
  void Clear() override;
  /// Base elements, then "newId", "oldId", "reason" ("1" or "0") and
  /// "friendlyPoolName", always.
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagManager& operator=(const CRkDiagManager& other);
  virtual int operator==(const CRkDiagManager& other) const;
  virtual int operator!=(const CRkDiagManager& other) const;
  virtual int InAlarm() const;
  /// A different id moves the new id to the old one; the same id changes
  /// nothing.
  virtual void SetNew(const char* id);
  virtual void SetOld(const char* id);
  virtual std::string GetNew() const;
  virtual std::string GetOld() const;
  virtual std::string GetFriendlyPoolName() const;
  virtual void SetFriendlyPoolName(const char* name);
  virtual int GetReason() const;
  virtual void SetReason(int reason);
  int DaInAlarm() const override;

 private:
  std::string m_new;
  std::string m_old;
  int m_reason = 0;
  std::string m_poolName;
};

#endif
