// RkDiagPowerSupply.h: the alarm flag of a device's power supply.
#ifndef DIAGTYPES_SYSTEM_RKDIAGPOWERSUPPLY_H
#define DIAGTYPES_SYSTEM_RKDIAGPOWERSUPPLY_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

/// The power supply's alarm flag, stored as given (any value but 0 is an alarm). A
/// change of the stored flag is reported. XML: an empty "inAlarm" while the
/// flag is set; reading sets the flag to 1 at the first "inAlarm".
class DIAGTYPES_EXPORT CRkDiagPowerSupply : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagPowerSupply();
  CRkDiagPowerSupply(const CRkDiagPowerSupply& other);
  ~CRkDiagPowerSupply() override;

  /// 26F051AA-009B-4a5d-AB20-09B064A07A52
  static CRkGuid Guid() { return CRkGuid(0x26F051AAu, 0x009B, 0x4A5D, 0xAB2009B064A07A52ull); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20120; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagPowerSupply& operator=(const CRkDiagPowerSupply& other);
  virtual int operator==(const CRkDiagPowerSupply& other) const;
  virtual int operator!=(const CRkDiagPowerSupply& other) const;
  virtual void SetInAlarm(int inAlarm);
  virtual int InAlarm() const;

  int DaInAlarm() const override;

 private:
  int m_inAlarm;
};

#endif
