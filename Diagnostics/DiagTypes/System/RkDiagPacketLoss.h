// RkDiagPacketLoss.h: the measured packet loss of a device against its maximum.
#ifndef DIAGTYPES_SYSTEM_RKDIAGPACKETLOSS_H
#define DIAGTYPES_SYSTEM_RKDIAGPACKETLOSS_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagThresholds.h"
#include "System/RkDiagnostic.h"

/// Packet loss, a real number in the producer's unit, in alarm while a
/// present reading is strictly above a present maximum. Values are compared
/// in hundredths (rounded half up; a NaN on either side differs), so that
/// noise below them is no news: a change is reported when the maximum
/// changes or the reading crosses it. Threshold indices: 2 the reading, 4
/// the maximum. XML: "max", then "cur", each only while present, with four
/// decimals and a point whatever the process locale.
class DIAGTYPES_EXPORT CRkDiagPacketLoss : public CRkDiagnostic,
                                           public IRkDiagThresholds,
                                           public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  enum : unsigned int { CUR = 2, MAX = 4 };

  CRkDiagPacketLoss();
  /// `Clear`, then `SetMax(max)`.
  explicit CRkDiagPacketLoss(double max);
  CRkDiagPacketLoss(const CRkDiagPacketLoss& other);
  ~CRkDiagPacketLoss() override;

  /// DDFA09D6-64F1-4b39-A7E7-DE0C5F7780CC
  static CRkGuid Guid() { return CRkGuid(0xDDFA09D6u, 0x64F1, 0x4B39, 0xA7E7DE0C5F7780CCull); }

  /// -9 for a null `out`; the thresholds, then the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20080; }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// The base decision; then a maximum that differs in hundredths, present
  /// or not; then whether the alarm state differs.
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  /// None without a reading.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  /// "max" and "cur" in any order, a repeated one taking the later value; a
  /// malformed number clears the object and gives 0.
  int FromXmlAux(XMLElement& element) override;

  /// `Assign` with every exception swallowed.
  virtual CRkDiagPacketLoss& operator=(const CRkDiagPacketLoss& other);
  /// The base equality, equal presence bits and values equal in hundredths.
  virtual int operator==(const CRkDiagPacketLoss& other) const;
  virtual int operator!=(const CRkDiagPacketLoss& other) const;
  virtual void SetMax(double max);
  /// The stored number, present or not.
  virtual double GetMax() const;
  virtual void SetCur(double cur);
  virtual double GetCur() const;
  /// Both present and the reading strictly above the maximum (the stored
  /// numbers, not the hundredths).
  virtual int InAlarm() const;

  int DaInAlarm() const override;
  int DthGet(unsigned int which, double* value) const override;

 private:
  unsigned int m_flags;
  double m_max;
  double m_cur;
};

#endif
