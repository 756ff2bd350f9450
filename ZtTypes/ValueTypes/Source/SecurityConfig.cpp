// SecurityConfig.cpp: the device's security state and its "security" XML form.
#include "System/SecurityConfig.h"

#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/SecurityConfig";

// Throw points of the refused arguments; peers and support tools know them.
const unsigned kLineSetUuid = 54;
const unsigned kLineSetServerUdn = 74;
const unsigned kLineSetLocatorUdn = 88;
const unsigned kLineSetPublicKey = 120;
const unsigned kLineSetPrivateKey = 153;
const unsigned kLineSetLocatorPublicKey = 186;
const unsigned kLineSetServerPublicKey = 219;

const int kPublicKeyId = 40;
const int kPrivateKeyId = 50;

// A new key object of the value types library, created by object id through
// the loader (which throws on failure), with the caller's one reference.
template <class T>
T* NewKey(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> held(object, 0);
  // The library map decides which class an id makes: only the expected one
  // may be used as a key.
  if (object == nullptr || !object->ObjGuid().IsEqual(T::Guid())) RkThrowUnexpected(__LINE__, kSrc);
  held.Raw() = nullptr;
  return static_cast<T*>(object);
}

// Appends an element `name` into which `key` writes itself; with `always`
// the element is appended also when the key writes nothing.
template <class Key>
void AppendKey(XMLDocument& doc, XMLElement& parent, const char* name, Key& key, bool always) {
  XMLElement child;
  child.Create(doc, name, nullptr);
  if (key.ToXML(child) == 1 || always) parent.AppendElement(child);
}

}  // namespace

SecurityConfig::SecurityConfig() : m_registered(0), m_mode(2) {}

SecurityConfig::~SecurityConfig() {}

E_RESULT SecurityConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

std::string SecurityConfig::GetUuid() const { return m_uuid; }

void SecurityConfig::SetUuid(const char* uuid) {
  if (uuid == nullptr) RkThrowInvalidArg("uuid", "SecurityConfig::SetUuid", kLineSetUuid, kSrc);
  m_uuid = uuid;
}

void SecurityConfig::ResetUuid() {}

std::string SecurityConfig::GetServerUdn() const { return m_serverUdn; }

void SecurityConfig::SetServerUdn(const char* udn) {
  if (udn == nullptr) RkThrowInvalidArg("serverUdn", "SecurityConfig::SetServerUdn", kLineSetServerUdn, kSrc);
  m_serverUdn = udn;
}

std::string SecurityConfig::GetLocatorUdn() const { return m_locatorUdn; }

void SecurityConfig::SetLocatorUdn(const char* udn) {
  if (udn == nullptr)
    RkThrowInvalidArg("locatorUdn", "SecurityConfig::SetLocatorUdn", kLineSetLocatorUdn, kSrc);
  m_locatorUdn = udn;
}

int SecurityConfig::IsRegistered() const { return m_registered; }
void SecurityConfig::SetRegistered(int registered) { m_registered = registered; }
unsigned int SecurityConfig::GetMode() const { return m_mode; }
void SecurityConfig::SetMode(unsigned int mode) { m_mode = mode; }

int SecurityConfig::SetPublicKey(ExportedPublicKey* key) {
  if (key == nullptr) RkThrowInvalidArg("pKey", "SecurityConfig::SetPublicKey", kLineSetPublicKey, kSrc);
  m_publicKey.Free();
  return key->ToAutoSExp(m_publicKey);
}

int SecurityConfig::GetPublicKey(ExportedPublicKey* key) {
  if (key == nullptr) return 0;
  return key->FromAutoSExp(m_publicKey);
}

void SecurityConfig::SetPrivateKey(ExportedPrivateKey* key) {
  if (key == nullptr) RkThrowInvalidArg("pKey", "SecurityConfig::SetPrivateKey", kLineSetPrivateKey, kSrc);
  m_privateKey.Free();
  try {
    key->ToAutoSExp(m_privateKey);
  } catch (...) {
    // A key that cannot be converted leaves the configuration without one.
  }
}

int SecurityConfig::GetPrivateKey(ExportedPrivateKey* key) {
  if (key == nullptr) return 0;
  try {
    return key->FromAutoSExp(m_privateKey);
  } catch (...) {
    return 0;
  }
}

int SecurityConfig::SetLocatorPublicKey(ExportedPublicKey* key) {
  if (key == nullptr)
    RkThrowInvalidArg("pKey", "SecurityConfig::SetLocatorPublicKey", kLineSetLocatorPublicKey, kSrc);
  m_locatorKey.Free();
  return key->ToAutoSExp(m_locatorKey);
}

int SecurityConfig::GetLocatorPublicKey(ExportedPublicKey* key) {
  if (key == nullptr) return 0;
  return key->FromAutoSExp(m_locatorKey);
}

int SecurityConfig::SetServerPublicKey(ExportedPublicKey* key) {
  if (key == nullptr)
    RkThrowInvalidArg("pKey", "SecurityConfig::SetServerPublicKey", kLineSetServerPublicKey, kSrc);
  m_serverKey.Free();
  return key->ToAutoSExp(m_serverKey);
}

int SecurityConfig::GetServerPublicKey(ExportedPublicKey* key) {
  if (key == nullptr) return 0;
  return key->FromAutoSExp(m_serverKey);
}

void SecurityConfig::Clear() {
  m_privateKey.Free();
  m_publicKey.Free();
  m_serverKey.Free();
  m_locatorKey.Free();
  m_serverUdn.clear();
  m_locatorUdn.clear();
  m_registered = 0;
  m_mode = 0;
}

RK_BOOL SecurityConfig::ToXML(XMLElement& element) {
  try {
    CZtAutoRef<ExportedPublicKey> publicKey(NewKey<ExportedPublicKey>(kPublicKeyId), 0);
    CZtAutoRef<ExportedPrivateKey> privateKey(NewKey<ExportedPrivateKey>(kPrivateKeyId), 0);
    CZtAutoRef<ExportedPublicKey> serverKey(NewKey<ExportedPublicKey>(kPublicKeyId), 0);
    CZtAutoRef<ExportedPublicKey> locatorKey(NewKey<ExportedPublicKey>(kPublicKeyId), 0);

    XMLDocument doc;
    element.GetDocument(doc);
    publicKey->FromAutoSExp(m_publicKey);
    AppendKey(doc, element, "publicKey", *publicKey, false);
    privateKey->FromAutoSExp(m_privateKey);
    AppendKey(doc, element, "privateKey", *privateKey, false);
    TYPES_XML::Append(element, "mode", std::to_string(m_mode));
    if (!m_serverUdn.empty()) {
      TYPES_XML::Append(element, "serverUdn", m_serverUdn);
      serverKey->FromAutoSExp(m_serverKey);
      AppendKey(doc, element, "serverKey", *serverKey, true);
    }
    if (!m_locatorUdn.empty()) {
      TYPES_XML::Append(element, "locatorUdn", m_locatorUdn);
      locatorKey->FromAutoSExp(m_locatorKey);
      AppendKey(doc, element, "locatorKey", *locatorKey, true);
    }
    TYPES_XML::Append(element, "isRegistered", std::to_string(m_registered));
    return 1;
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    return 0;
  }
}

RK_BOOL SecurityConfig::FromXML(XMLElement& element) {
  try {
    CZtAutoRef<ExportedPublicKey> publicKey(NewKey<ExportedPublicKey>(kPublicKeyId), 0);
    CZtAutoRef<ExportedPrivateKey> privateKey(NewKey<ExportedPrivateKey>(kPrivateKeyId), 0);
    CZtAutoRef<ExportedPublicKey> serverKey(NewKey<ExportedPublicKey>(kPublicKeyId), 0);
    CZtAutoRef<ExportedPublicKey> locatorKey(NewKey<ExportedPublicKey>(kPublicKeyId), 0);

    // The required part, in order; what was stored before a failure stays.
    XMLElement child;
    if (!TYPES_XML::FindFirst(element, "publicKey", child)) return 0;
    if (publicKey->FromXML(child) == 0) return 0;
    if (publicKey->ToAutoSExp(m_publicKey) == 0) return 0;
    if (!TYPES_XML::FindFirst(element, "privateKey", child)) return 0;
    if (privateKey->FromXML(child) == 0) return 0;
    if (privateKey->ToAutoSExp(m_privateKey) == 0) return 0;
    if (!TYPES_XML::FindFirst(element, "mode", child)) return 0;
    // Outgoing messages are always signed once a configuration is read.
    m_mode = TYPES_XML::Uint32(child) | 2u;

    if (TYPES_XML::FindFirst(element, "serverUdn", child)) m_serverUdn = child.GetElementValue();
    if (TYPES_XML::FindFirst(element, "serverKey", child) && serverKey->FromXML(child) == 1)
      serverKey->ToAutoSExp(m_serverKey);
    if (TYPES_XML::FindFirst(element, "locatorUdn", child)) m_locatorUdn = child.GetElementValue();
    if (TYPES_XML::FindFirst(element, "locatorKey", child) && locatorKey->FromXML(child) == 1)
      locatorKey->ToAutoSExp(m_locatorKey);
    if (TYPES_XML::FindFirst(element, "isRegistered", child)) {
      int status = 1;
      m_registered = child.GetElementValueBool(&status);
    }
    if (TYPES_XML::FindFirst(element, "uuid", child)) m_uuid = child.GetElementValue();
    return 1;
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    return 0;
  }
}
