// RkDiagNetInfo.h: the addresses of each network interface of a device.
#ifndef DIAGTYPES_SYSTEM_RKDIAGNETINFO_H
#define DIAGTYPES_SYSTEM_RKDIAGNETINFO_H

#include "DiagTypesExport.h"
#include "System/RkDiagEntryList.h"
#include "System/RkDiagnostic.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <string>
#include <vector>

namespace RK_DIAG_NET_INFO {

/// One network interface's IP, network, gateway and MAC address, as texts
/// that are stored unchanged (up to a NUL) and never checked.
class DIAGTYPES_EXPORT CRkNic final : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkNic();
  CRkNic(const CRkNic& other);
  ~CRkNic() override;

  /// -9 for a null `out`, which is nulled first; the serialisation face; -7
  /// for the empty GUID; the entry for IZentorr; else -2.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Copies the set flag and the four texts; when a text cannot be copied
  /// the entry is cleared and -21 (0x3007532 of "System/MsgSystemGen") thrown.
  virtual CRkNic& operator=(const CRkNic& other);
  /// The set flags and the four texts, byte for byte.
  virtual int operator==(const CRkNic& other) const;
  virtual int operator!=(const CRkNic& other) const;
  /// Each setter raises the set flag, then stores the text up to its first
  /// NUL; a text that cannot be stored throws -21 and the field keeps its
  /// former text.
  virtual void SetIpAddr(const std::string& text);
  virtual const std::string& GetIpAddr() const;
  virtual void SetNetAddr(const std::string& text);
  virtual const std::string& GetNetAddr() const;
  virtual void SetGwAddr(const std::string& text);
  virtual const std::string& GetGwAddr() const;
  virtual void SetMacAddr(const std::string& text);
  virtual const std::string& GetMacAddr() const;
  virtual int IsSet() const;
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// "isSet" and each address that is not empty; nothing for an unset entry.
  virtual int ToXmlAux(XMLElement& element);
  virtual int FromXmlAux(XMLElement& element);

 private:
  void Store(std::string& field, const std::string& text, unsigned line);

  RK_UINT32 m_isSet;
  std::string m_ipAddr;
  std::string m_netAddr;
  std::string m_gwAddr;
  std::string m_macAddr;
};

}  // namespace RK_DIAG_NET_INFO

/// The addresses of a device's network interfaces by index: information
/// only, never in alarm, never reported by itself, without a report text.
/// An interface comes into being through its IP or MAC address (or
/// `SetCount`); network and gateway addresses are added to existing ones
/// only. XML: "nics" with one "nic" per interface. No object id.
class DIAGTYPES_EXPORT CRkDiagNetInfo : public CRkDiagEntryList<CRkDiagNetInfo, RK_DIAG_NET_INFO::CRkNic> {
 public:
  using CRkDiagEntryList::operator=;
  using CRkDiagnostic::Delete;

  static constexpr const char* kSrc = "Source/RkDiagNetInfo";
  static constexpr const char* kListName = "nics";
  static constexpr const char* kItemName = "nic";
  static constexpr RK_UINT32 kMsgGrowth = 0x1300754b;

  CRkDiagNetInfo();
  CRkDiagNetInfo(const CRkDiagNetInfo& other);
  ~CRkDiagNetInfo() override;

  /// 5E8688CB-3F27-418a-B8CC-2AAA5B3C45EE
  static CRkGuid Guid() { return CRkGuid(0x5E8688CBu, 0x3F27, 0x418A, 0xB8CC2AAA5B3C45EEull); }

  /// Always 0, without looking at `other`.
  int ReportNeeded(const CRkDiagnostic& other) override;
  /// 0, `text` untouched.
  int GetMsg(CRkTextFm& text) const override;
  /// The class-typed assignment (declared here only so that the implicit
  /// one does not take its slot).
  CRkDiagNetInfo& operator=(const CRkDiagNetInfo& other) override;

  /// Grows the list to `index` + 1 first when needed; true.
  virtual bool SetIpAddr(unsigned int index, const std::string& text);
  /// False, `text` untouched, past the end.
  virtual bool GetIpAddr(unsigned int index, std::string& text);
  /// False and nothing changed past the end: never grows the list.
  virtual bool SetNetAddr(unsigned int index, const std::string& text);
  virtual bool GetNetAddr(unsigned int index, std::string& text);
  /// False and nothing changed past the end: never grows the list.
  virtual bool SetGwAddr(unsigned int index, const std::string& text);
  virtual bool GetGwAddr(unsigned int index, std::string& text);
  /// Grows the list to `index` + 1 first when needed; true.
  virtual bool SetMacAddr(unsigned int index, const std::string& text);
  virtual bool GetMacAddr(unsigned int index, std::string& text);
  /// Removes the interface at `index`, the later ones moving down; nothing past the end.
  virtual void Delete(unsigned int index);
  virtual bool IsSet(unsigned int index) const;

  /// The interface at `index`, valid until the list next changes; null past the end.
  RK_DIAG_NET_INFO::CRkNic* Get(unsigned int index) const;
  /// Appends the interfaces of one "nics" element; false at the first that fails.
  bool FromXmlNics(XMLElement& nics);
};

#endif
