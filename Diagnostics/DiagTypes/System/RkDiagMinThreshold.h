// RkDiagMinThreshold.h: an unsigned reading against its minimum, the shape of the storage-time and
// link-speed diagnostics.
#ifndef DIAGTYPES_SYSTEM_RKDIAGMINTHRESHOLD_H
#define DIAGTYPES_SYSTEM_RKDIAGMINTHRESHOLD_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagThresholds.h"
#include "System/RkDiagnostic.h"

/// An unsigned reading in the producer's unit, in alarm while present and
/// strictly below a present minimum. A change is reported when the minimum
/// changes (present or not) or the reading crosses it. Threshold indices: 1
/// the minimum, 2 the reading. XML: "min", then "cur", each only while
/// present, in decimal; a sign or any other malformed number clears the
/// object and fails the read. `Self` is the concrete class: it gives the
/// class GUID (`Guid()`), the object id (`kObjId`) and the two report texts
/// (`kMsgBelow` with reading and minimum, `kMsgReading` with the reading).
template <class Self>
class DIAGTYPES_EXPORT CRkDiagMinThreshold : public CRkDiagnostic,
                                             public IRkDiagThresholds,
                                             public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  enum : unsigned int { MIN = 1, CUR = 2 };

  CRkDiagMinThreshold();
  ~CRkDiagMinThreshold() override;

  /// -9 for a null `out`; the thresholds, then the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return Self::kObjId; }
  CRkGuid ObjGuid() const override { return Self::Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  /// None without a reading.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  /// `Assign` with every exception swallowed.
  virtual Self& operator=(const Self& other);
  /// The base equality and exactly equal presence bits and numbers.
  virtual int operator==(const Self& other) const;
  virtual int operator!=(const Self& other) const;
  virtual void SetMin(unsigned int min);
  /// The stored number, present or not.
  virtual unsigned int GetMin() const;
  virtual void SetCur(unsigned int cur);
  virtual unsigned int GetCur() const;
  virtual int InAlarm() const;

  int DaInAlarm() const override;
  int DthGet(unsigned int which, double* value) const override;

 protected:
  CRkDiagMinThreshold(const CRkDiagMinThreshold&) = delete;

 private:
  unsigned int m_flags;
  unsigned int m_min;
  unsigned int m_cur;
};

#endif
