// RkDiagWifiRssi.h: The received signal strength of each radio of a device, against a minimum per radio.
#ifndef DIAGTYPES_SYSTEM_RKDIAGWIFIRSSI_H
#define DIAGTYPES_SYSTEM_RKDIAGWIFIRSSI_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagThresholds.h"
#include "System/RkDiagEntryList.h"
#include "System/RkDiagLinkValue.h"
#include "System/RkDiagnostic.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <vector>

namespace RK_DIAG_WIFI_RSSI {

/// One radio: the signal strength and its minimum, each present or not, and
/// whether the last value set flipped the alarm. Entries are never created
/// through the factory and travel only inside their diagnostic.
class DIAGTYPES_EXPORT CRkRadio final : public Zentorr<DynamicRef<MultiLock>>,
                                        public IXMLSerializable,
                                        public IRkDiagAlarm,
                                        public IRkDiagThresholds {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkRadio();
  CRkRadio(const CRkRadio& other);
  ~CRkRadio() override;

  /// -9 for a null `out`, which is nulled first; the serialisation face, the alarm and
  /// the thresholds faces;
  /// -7 for the empty GUID; the entry for IZentorr; else -2.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Copies all five fields.
  virtual CRkRadio& operator=(const CRkRadio& other) {
    m_value = other.m_value;
    return *this;
  }
  /// Set flag and value only.
  virtual int operator==(const CRkRadio& other) const;
  virtual int operator!=(const CRkRadio& other) const;
  virtual void SetRssi(double value);
  virtual double GetRssi() const;
  virtual void SetMin(double min);
  virtual double GetMin() const;
  virtual int InAlarm() const;
  virtual int AlarmStateChanged() const;
  /// Whether `other` is news against this entry.
  virtual int ReportNeeded(const CRkRadio& other);
  virtual int IsSet() const;
  /// All fields zero.
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  /// `Clear`, then `FromXmlAux`; 0 for a malformed number or any failure.
  RK_BOOL FromXML(XMLElement& element) override;
  /// Kind 1 the minimum, 2 the value.
  int DthGet(unsigned int which, double* value) const override;
  int DaInAlarm() const override;
  virtual int ToXmlAux(XMLElement& element);
  virtual int FromXmlAux(XMLElement& element);

  /// The entry's numbers, for the list's own loops.
  const RK_DIAG_LINK::CRkLinkValue& Value() const { return m_value; }

 private:
  RK_DIAG_LINK::CRkLinkValue m_value;
};

}  // namespace RK_DIAG_WIFI_RSSI

/// The received signal strength of a device's radios by index, each in alarm while its value is
/// strictly below its minimum; the diagnostic is in alarm while one radio
/// is. A change is reported when the radio count or the alarm changes, or a
/// radio's minimum or alarm state does; values that stay on their side of
/// the minimum are no news. XML: "radios" with one "radio" per radio. No
/// object id.
class DIAGTYPES_EXPORT CRkDiagWifiRssi
    : public CRkDiagEntryList<CRkDiagWifiRssi, RK_DIAG_WIFI_RSSI::CRkRadio, IRkDiagAlarm> {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagEntryList::operator=;
  using CRkDiagnostic::Delete;

  static constexpr const char* kSrc = "Source/RkDiagWifiRssi";
  static constexpr const char* kListName = "radios";
  static constexpr const char* kItemName = "radio";
  static constexpr RK_UINT32 kMsgGrowth = 0x13007547;

  CRkDiagWifiRssi();
  CRkDiagWifiRssi(const CRkDiagWifiRssi& other);
  ~CRkDiagWifiRssi() override;

  /// E32319DD-2694-4492-A3BA-7A84525BD4DF
  static CRkGuid Guid() { return CRkGuid(0xE32319DDu, 0x2694, 0x4492, 0xA3BA7A84525BD4DFull); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// The base decision, the counts, the alarm, then each radio.
  int ReportNeeded(const CRkDiagnostic& other) override;
  /// Whether in alarm, without parameters; `text` is replaced, not emptied first.
  int GetMsg(CRkTextFm& text) const override;
  /// The class-typed assignment (declared here only so that the implicit
  /// one does not take its slot).
  CRkDiagWifiRssi& operator=(const CRkDiagWifiRssi& other) override;

  /// Grows the list to `index` + 1 first when needed (through `SetCount`;
  /// index 4294967295 throws its growth failure).
  virtual void SetRssi(unsigned int index, double value);
  /// False, `value` untouched, past the end.
  virtual bool GetRssi(unsigned int index, double& value) const;
  virtual void SetMin(unsigned int index, double min);
  virtual bool GetMin(unsigned int index, double& min) const;
  /// The radio at `index`, valid until the list next changes; null past the end.
  virtual RK_DIAG_WIFI_RSSI::CRkRadio* Get(unsigned int index) const;
  /// Removes the radio at `index`, the later ones moving down; nothing past the end.
  virtual void Delete(unsigned int index);
  virtual int InAlarm() const;
  virtual bool AlarmStateChanged(unsigned int index) const;
  virtual bool IsSet(unsigned int index) const;

  int DaInAlarm() const override;

  /// Appends the radios of one "radios" element; false at the first that fails.
  bool FromXmlRadios(XMLElement& radios);
};

#endif
