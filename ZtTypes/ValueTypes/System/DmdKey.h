// DmdKey.h: the device registry's record of one device's public key.
#ifndef ZT_VALUETYPES_DMDKEY_H
#define ZT_VALUETYPES_DMDKEY_H

#include "System/DmdBase.h"
#include "System/ExportedPublicKey.h"
#include "System/ZtAutoRef.h"
#include "ZtValueTypesExport.h"

#include <string>

namespace ZENTORR {
/// The key record's object id in the value types library.
constexpr int DMD_KEY = 950;
}  // namespace ZENTORR

namespace DMD_KEY_CONST {
/// Accepted states of a key record.
enum : int { AS_NONE = -1, AS_NON_SECURE = 0, AS_SECURE = 1, AS_NON_SECURE_IGNORE = 2 };
}  // namespace DMD_KEY_CONST

/// One device's registration key: its UDN and name, its RSA public key (an
/// ExportedPublicKey the record owns; assignment copies key bytes, never the
/// reference) and whether the key is accepted (1, 0; -1 not set).
///
/// XML form: "deviceUdn", "deviceName" when not empty, "publicKey" when a
/// key is held, "acceptedState" when not -1. A record without any child
/// does not read. The key is created through the types library's factory,
/// whose CRkException passes through the setters, assignment and Clone.
class ZTVALUETYPES_EXPORT CDmdKey : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  /// Flag bits: which fields a change carries.
  static constexpr unsigned int F_DEVICE_UDN = 1;
  static constexpr unsigned int F_DEVICE_NAME = 2;
  static constexpr unsigned int F_ACCEPTED_STATE = 8;

  CDmdKey();
  CDmdKey(const CDmdKey& other);
  ~CDmdKey() override;

  /// 52699182-57D9-40f5-A89E-113C6FC50214
  static CRkGuid Guid() { return CRkGuid(0x52699182u, 0x57D9, 0x40F5, 0xA89E113C6FC50214ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdKey& operator=(const CDmdKey& other);
  virtual CDmdKey& Clone(const CDmdKey& other);
  virtual void SetDeviceUdn(const std::string& udn);
  virtual const std::string& GetDeviceUdn() const;
  virtual void SetDeviceName(const std::string& name);
  virtual const std::string& GetDeviceName() const;
  /// Copies the bytes of `key` into the record's own key.
  virtual void SetPublicKey(const ExportedPublicKey& key);
  /// Reads the record's key from the root of the XML text: the key's
  /// FromXML result, 0 without a root element; a text that does not parse
  /// throws.
  virtual int SetPublicKey(const char* xml);
  /// The key's FromBase64 of the two texts.
  virtual int SetPublicKey(const char* modulus, const char* exponent);
  /// The held key (no reference added) or null.
  virtual ExportedPublicKey* GetPublicKey() const;
  virtual void SetAcceptedState(int state);
  virtual int GetAcceptedState() const;

  /// Creates the record's key (empty) when it holds none.
  void AllocPublicKey();
  void ClearThis();

 private:
  std::string m_deviceUdn;
  std::string m_deviceName;
  CZtAutoRef<ExportedPublicKey> m_publicKey;
  int m_acceptedState;
};

#endif
