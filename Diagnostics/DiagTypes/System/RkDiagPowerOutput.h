// RkDiagPowerOutput.h: one output of a device's power supply: its alarm flag and voltage reading.
#ifndef DIAGTYPES_SYSTEM_RKDIAGPOWEROUTPUT_H
#define DIAGTYPES_SYSTEM_RKDIAGPOWEROUTPUT_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

/// A supply output: an alarm flag stored as given (any value but 0 is an
/// alarm) and a voltage reading as a whole number. Only a change of the
/// stored flag is reported, never a new reading alone. A fresh output is not
/// in alarm and reads 0 V, so a caller checks in only outputs it could read.
/// XML: an empty "inAlarm" while the flag is set, then always "volts"; a
/// malformed "volts" clears the object and fails the read.
class DIAGTYPES_EXPORT CRkDiagPowerOutput : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagPowerOutput();
  CRkDiagPowerOutput(const CRkDiagPowerOutput& other);
  ~CRkDiagPowerOutput() override;

  /// D50A7880-0724-455a-940E-CA0BA84CC1A2
  static CRkGuid Guid() { return CRkGuid(0xD50A7880u, 0x0724, 0x455A, 0x940ECA0BA84CC1A2ull); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20090; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagPowerOutput& operator=(const CRkDiagPowerOutput& other);
  virtual int operator==(const CRkDiagPowerOutput& other) const;
  virtual int operator!=(const CRkDiagPowerOutput& other) const;
  virtual void SetInAlarm(int inAlarm);
  virtual int InAlarm() const;
  virtual void SetVolts(unsigned int volts);
  virtual unsigned int GetVolts() const;

  int DaInAlarm() const override;

 private:
  int m_inAlarm;
  unsigned int m_volts;
};

#endif
