// SecurityConfig.h: a device's key pair, its peers' public keys, registration and mode.
#ifndef ZT_VALUETYPES_SECURITYCONFIG_H
#define ZT_VALUETYPES_SECURITYCONFIG_H

#include "System/GCryAutoExp.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class ExportedPrivateKey;
class ExportedPublicKey;
class XMLElement;

/// The device's own RSA key pair, the public keys of the key server and of
/// the locator with their UDNs, the device's uuid, whether its public key is
/// registered, and the security mode (bit value 1: validate incoming
/// pragmas, 2: sign outgoing messages). Keys are held as S-expressions that
/// the object owns; keys enter and leave only as copies.
///
/// Its XML form is the "security" element of the device's configuration
/// file, which holds the private key: whoever writes that file must create
/// it (and its ".wip" and ".bak") readable by the owner only, and must never
/// log it. `ToXML`/`FromXML` let CRkException through (from the loader that
/// creates the temporary keys); callers must catch. Null arguments of the
/// setters throw CRkException -7. Takes no lock.
class ZTVALUETYPES_EXPORT SecurityConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  SecurityConfig();
  ~SecurityConfig() override;

  /// 3FAFF364-8A2A-4295-8B25-7B3239D48E06
  static CRkGuid Guid() { return CRkGuid(0x3FAFF364u, 0x8A2A, 0x4295, 0x8B257B3239D48E06ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual std::string GetUuid() const;
  virtual void SetUuid(const char* uuid);
  /// Does nothing.
  virtual void ResetUuid();
  virtual std::string GetServerUdn() const;
  virtual void SetServerUdn(const char* udn);
  virtual std::string GetLocatorUdn() const;
  virtual void SetLocatorUdn(const char* udn);
  virtual int IsRegistered() const;
  virtual void SetRegistered(int registered);
  virtual unsigned int GetMode() const;
  /// Stores the mode as given.
  virtual void SetMode(unsigned int mode);
  /// Replaces the held key with a conversion of `key`; its result.
  virtual int SetPublicKey(ExportedPublicKey* key);
  /// Fills `key` from the held key (an empty key when none is held); 0 for
  /// a null `key`.
  virtual int GetPublicKey(ExportedPublicKey* key);
  virtual void SetPrivateKey(ExportedPrivateKey* key);
  virtual int GetPrivateKey(ExportedPrivateKey* key);
  virtual int SetLocatorPublicKey(ExportedPublicKey* key);
  virtual int GetLocatorPublicKey(ExportedPublicKey* key);
  virtual int SetServerPublicKey(ExportedPublicKey* key);
  virtual int GetServerPublicKey(ExportedPublicKey* key);
  /// Frees the four keys, empties both UDNs, registered and mode 0; the
  /// uuid stays.
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  GCryAutoSExp m_privateKey;
  GCryAutoSExp m_publicKey;
  GCryAutoSExp m_serverKey;
  GCryAutoSExp m_locatorKey;
  std::string m_uuid;
  std::string m_serverUdn;
  std::string m_locatorUdn;
  int m_registered;
  unsigned int m_mode;
};

#endif
