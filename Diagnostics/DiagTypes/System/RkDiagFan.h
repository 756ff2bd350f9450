// RkDiagFan.h: the alarm flag of a single fan.
#ifndef DIAGTYPES_SYSTEM_RKDIAGFAN_H
#define DIAGTYPES_SYSTEM_RKDIAGFAN_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

/// One fan's alarm flag, stored as given (any value but 0 is an alarm). A
/// change of the stored flag is reported. XML: an empty "inAlarm" while the
/// flag is set; reading sets the flag to 1 at the first "inAlarm".
class DIAGTYPES_EXPORT CRkDiagFan : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagFan();
  CRkDiagFan(const CRkDiagFan& other);
  ~CRkDiagFan() override;

  /// 77FBDAA2-740A-42dc-BF53-E0401038853F
  static CRkGuid Guid() { return CRkGuid(0x77FBDAA2u, 0x740A, 0x42DC, 0xBF53E0401038853Full); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20050; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagFan& operator=(const CRkDiagFan& other);
  virtual int operator==(const CRkDiagFan& other) const;
  virtual int operator!=(const CRkDiagFan& other) const;
  virtual void SetInAlarm(int inAlarm);
  virtual int InAlarm() const;

  int DaInAlarm() const override;

 private:
  int m_inAlarm;
};

#endif
