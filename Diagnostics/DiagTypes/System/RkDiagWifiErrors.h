// RkDiagWifiErrors.h: error counters of each radio of a device.
#ifndef DIAGTYPES_SYSTEM_RKDIAGWIFIERRORS_H
#define DIAGTYPES_SYSTEM_RKDIAGWIFIERRORS_H

#include "DiagTypesExport.h"
#include "System/RkDiagEntryList.h"
#include "System/RkDiagnostic.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <vector>

namespace RK_DIAG_WIFI_ERRORS {

/// One radio's five error counters. A counter set or incremented (also by
/// 0) makes the entry set; increments wrap modulo 2^32.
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
  virtual void SetCrcErrors(unsigned int count);
  virtual void IncCrcErrors(unsigned int amount);
  virtual unsigned int GetCrcErrors() const;
  virtual void SetPhyErrors(unsigned int count);
  virtual void IncPhyErrors(unsigned int amount);
  virtual unsigned int GetPhyErrors() const;
  virtual void SetChErrors(unsigned int count);
  virtual void IncChErrors(unsigned int amount);
  virtual unsigned int GetChErrors() const;
  virtual void SetBoErrors(unsigned int count);
  virtual void IncBoErrors(unsigned int amount);
  virtual unsigned int GetBoErrors() const;
  virtual void SetResends(unsigned int count);
  virtual void IncResends(unsigned int amount);
  virtual unsigned int GetResends() const;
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
  RK_UINT32 m_crcErrors;
  RK_UINT32 m_phyErrors;
  RK_UINT32 m_chErrors;
  RK_UINT32 m_boErrors;
  RK_UINT32 m_resends;
};

}  // namespace RK_DIAG_WIFI_ERRORS

/// Error counters of a device's radios by index: information only, never in
/// alarm, never reported by itself, without a report text. XML: "radios"
/// with one "radio" per radio. No object id.
class DIAGTYPES_EXPORT CRkDiagWifiErrors
    : public CRkDiagEntryList<CRkDiagWifiErrors, RK_DIAG_WIFI_ERRORS::CRkRadio> {
 public:
  using CRkDiagEntryList::operator=;
  using CRkDiagnostic::Delete;

  static constexpr const char* kSrc = "Source/RkDiagWifiErrors";
  static constexpr const char* kListName = "radios";
  static constexpr const char* kItemName = "radio";
  static constexpr RK_UINT32 kMsgGrowth = 0x13007549;

  CRkDiagWifiErrors();
  CRkDiagWifiErrors(const CRkDiagWifiErrors& other);
  ~CRkDiagWifiErrors() override;

  /// 226EECEF-0836-4e92-994C-BC36D0B1525A
  static CRkGuid Guid() { return CRkGuid(0x226EECEFu, 0x0836, 0x4E92, 0x994CBC36D0B1525Aull); }

  /// Always 0, without looking at `other`.
  int ReportNeeded(const CRkDiagnostic& other) override;
  /// 0, `text` untouched.
  int GetMsg(CRkTextFm& text) const override;
  /// The class-typed assignment (declared here only so that the implicit
  /// one does not take its slot).
  CRkDiagWifiErrors& operator=(const CRkDiagWifiErrors& other) override;

  /// The setters and increments grow the list to `index` + 1 first when
  /// needed; the getters answer false, `count` untouched, past the end.
  virtual void SetCrcErrors(unsigned int index, unsigned int count);
  virtual void IncCrcErrors(unsigned int index, unsigned int amount);
  virtual bool GetCrcErrors(unsigned int index, unsigned int& count) const;
  virtual void SetPhyErrors(unsigned int index, unsigned int count);
  virtual void IncPhyErrors(unsigned int index, unsigned int amount);
  virtual bool GetPhyErrors(unsigned int index, unsigned int& count) const;
  virtual void SetChErrors(unsigned int index, unsigned int count);
  virtual void IncChErrors(unsigned int index, unsigned int amount);
  virtual bool GetChErrors(unsigned int index, unsigned int& count) const;
  virtual void SetBoErrors(unsigned int index, unsigned int count);
  virtual void IncBoErrors(unsigned int index, unsigned int amount);
  virtual bool GetBoErrors(unsigned int index, unsigned int& count) const;
  virtual void SetResends(unsigned int index, unsigned int count);
  virtual void IncResends(unsigned int index, unsigned int amount);
  virtual bool GetResends(unsigned int index, unsigned int& count) const;
  /// The radio at `index`, valid until the list next changes; null past the end.
  virtual RK_DIAG_WIFI_ERRORS::CRkRadio* Get(unsigned int index) const;
  /// Removes the radio at `index`, the later ones moving down; nothing past the end.
  virtual void Delete(unsigned int index);
  virtual bool IsSet(unsigned int index) const;
};

#endif
