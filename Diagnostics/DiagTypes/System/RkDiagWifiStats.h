// RkDiagWifiStats.h: packet counters of each radio of a device.
#ifndef DIAGTYPES_SYSTEM_RKDIAGWIFISTATS_H
#define DIAGTYPES_SYSTEM_RKDIAGWIFISTATS_H

#include "DiagTypesExport.h"
#include "System/RkDiagEntryList.h"
#include "System/RkDiagnostic.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <vector>

namespace RK_DIAG_WIFI_STATS {

/// One radio's transmitted and received packets. A counter set or
/// incremented (also by 0) makes the entry set; increments wrap modulo 2^32.
class DIAGTYPES_EXPORT CRkRadio final : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkRadio();
  CRkRadio(const CRkRadio& other);
  ~CRkRadio() override;

  /// -9 for a null `out`, which is nulled first; the serialisation face; -7
  /// for the empty GUID; the entry for IZentorr; else -2.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual CRkRadio& operator=(const CRkRadio& other);
  /// Every field.
  virtual int operator==(const CRkRadio& other) const;
  virtual int operator!=(const CRkRadio& other) const;
  virtual unsigned int GetTxPackets() const;
  virtual void SetTxPackets(unsigned int count);
  virtual void IncTxPackets(unsigned int amount);
  virtual unsigned int GetRxPackets() const;
  virtual void SetRxPackets(unsigned int count);
  virtual void IncRxPackets(unsigned int amount);
  virtual int IsSet() const;
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// "isSet" and the nonzero counters; nothing for an unset entry.
  virtual int ToXmlAux(XMLElement& element);
  /// 0 for a counter that is no plain unsigned 32-bit decimal.
  virtual int FromXmlAux(XMLElement& element);

 private:
  RK_UINT32 m_isSet;
  RK_UINT32 m_txPackets;
  RK_UINT32 m_rxPackets;
};

}  // namespace RK_DIAG_WIFI_STATS

/// Packet counters of a device's radios by index: information only, never
/// in alarm, never reported by itself, without a report text. XML: "radios"
/// with one "radio" per radio. No object id.
class DIAGTYPES_EXPORT CRkDiagWifiStats
    : public CRkDiagEntryList<CRkDiagWifiStats, RK_DIAG_WIFI_STATS::CRkRadio> {
 public:
  using CRkDiagEntryList::operator=;

  static constexpr const char* kSrc = "Source/RkDiagWifiStats";
  static constexpr const char* kListName = "radios";
  static constexpr const char* kItemName = "radio";
  static constexpr RK_UINT32 kMsgGrowth = 0x1300754a;

  CRkDiagWifiStats();
  CRkDiagWifiStats(const CRkDiagWifiStats& other);
  ~CRkDiagWifiStats() override;

  /// 02F05171-8688-4636-B450-62CF03A24E7E
  static CRkGuid Guid() { return CRkGuid(0x02F05171u, 0x8688, 0x4636, 0xB45062CF03A24E7Eull); }

  /// Always 0, without looking at `other`.
  int ReportNeeded(const CRkDiagnostic& other) override;
  /// 0, `text` untouched.
  int GetMsg(CRkTextFm& text) const override;
  /// The class-typed assignment (declared here only so that the implicit
  /// one does not take its slot).
  CRkDiagWifiStats& operator=(const CRkDiagWifiStats& other) override;

  /// The setters and increments grow the list to `index` + 1 first when
  /// needed; the getters answer false, `count` untouched, past the end.
  virtual void SetTxPackets(unsigned int index, unsigned int count);
  virtual void IncTxPackets(unsigned int index, unsigned int amount);
  virtual bool GetTxPackets(unsigned int index, unsigned int& count) const;
  virtual void SetRxPackets(unsigned int index, unsigned int count);
  virtual void IncRxPackets(unsigned int index, unsigned int amount);
  virtual bool GetRxPackets(unsigned int index, unsigned int& count) const;
  virtual bool IsSet(unsigned int index) const;
};

#endif
