// RkDiagDriverFailure.h: the event of a failed driver, with its name.
#ifndef DIAGTYPES_SYSTEM_RKDIAGDRIVERFAILURE_H
#define DIAGTYPES_SYSTEM_RKDIAGDRIVERFAILURE_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

#include <string>

/// A driver failed: an event, always in alarm and instantaneous, so every
/// update is reported and the store never lists it. It compares and copies
/// through the base's operators (no class-typed ones). XML: "name", only
/// when not empty; of several, the first counts.
class DIAGTYPES_EXPORT CRkDiagDriverFailure : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;

  CRkDiagDriverFailure();
  /// The source's contexts and name; a name that cannot be copied throws.
  CRkDiagDriverFailure(const CRkDiagDriverFailure& other);
  ~CRkDiagDriverFailure() override;

  /// 94B6D2D3-C68E-4b13-974A-08F69F50CB67
  static CRkGuid Guid() { return CRkGuid(0x94B6D2D3u, 0xC68E, 0x4B13, 0x974A08F69F50CB67ull); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20150; }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// 1.
  int IsInstantaneous() const override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  /// Always 1.
  virtual int InAlarm() const;
  /// Empties the name, then copies `name` unless it is null. A copy that
  /// cannot be made throws -5 (0x3007546) and leaves the name empty.
  virtual void SetName(const char* name);
  virtual const char* GetName() const;

  int DaInAlarm() const override;

 private:
  std::string m_name;
};

#endif
