// RkDiagStorageFull.h: whether a device's storage is full.
#ifndef DIAGTYPES_SYSTEM_RKDIAGSTORAGEFULL_H
#define DIAGTYPES_SYSTEM_RKDIAGSTORAGEFULL_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

/// The storage-full flag: any nonzero value means full and is the alarm. A
/// change of the flag (compared as stored) is reported. XML: an empty
/// "inAlarm" while full; its presence alone reads as 1, whatever it holds.
class DIAGTYPES_EXPORT CRkDiagStorageFull : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagStorageFull();
  CRkDiagStorageFull(const CRkDiagStorageFull& other);
  ~CRkDiagStorageFull() override;

  /// 3DF223EE-8041-4c1a-BE77-2D140E5588AA
  static CRkGuid Guid() { return CRkGuid(0x3DF223EEu, 0x8041, 0x4C1A, 0xBE772D140E5588AAull); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20190; }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// The base decision, then whether the stored flags differ.
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  /// `Assign` with every exception swallowed.
  virtual CRkDiagStorageFull& operator=(const CRkDiagStorageFull& other);
  virtual int operator==(const CRkDiagStorageFull& other) const;
  virtual int operator!=(const CRkDiagStorageFull& other) const;
  /// Stores the value unchanged.
  virtual void SetInAlarm(int inAlarm);
  /// The value as stored.
  virtual int InAlarm() const;

  int DaInAlarm() const override;

 private:
  int m_inAlarm;
};

#endif
