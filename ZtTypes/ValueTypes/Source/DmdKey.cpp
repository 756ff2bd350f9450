// DmdKey.cpp: the device registry's key record.
#include "System/DmdKey.h"

#include "System/XML.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "TypesXml.h"

namespace {
const int kPublicKeyId = 40;
}  // namespace

CDmdKey::CDmdKey() : m_acceptedState(-1) { Clear(); }

CDmdKey::CDmdKey(const CDmdKey& other) : CDmdBase(), m_acceptedState(-1) {
  Clear();
  operator=(other);
}

CDmdKey::~CDmdKey() {}

CDmdKey& CDmdKey::operator=(const CDmdKey& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_deviceUdn = other.m_deviceUdn;
    m_deviceName = other.m_deviceName;
    m_acceptedState = other.m_acceptedState;
    if (other.m_publicKey.IsEmpty()) {
      m_publicKey.Clear();
    } else {
      AllocPublicKey();
      // The bytes are copied into this record's own key: records never
      // share a key object.
      *m_publicKey = *other.m_publicKey;
    }
  }
  return *this;
}

CDmdKey& CDmdKey::Clone(const CDmdKey& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    AllocPublicKey();
    m_deviceUdn = other.m_deviceUdn.c_str();
    m_deviceName = other.m_deviceName.c_str();
    m_acceptedState = other.m_acceptedState;
    if (other.m_publicKey.IsEmpty()) {
      m_publicKey.Clear();
    } else {
      // The text form of an empty key does not read back: a fresh key makes
      // sure nothing of the key held before survives in the copy.
      m_publicKey.Clear();
      AllocPublicKey();
      std::string text;
      const_cast<ExportedPublicKey&>(*other.m_publicKey).ToStr("publicKey", text);
      m_publicKey->FromStr("publicKey", text.c_str());
    }
  }
  return *this;
}

void CDmdKey::SetDeviceUdn(const std::string& udn) { m_deviceUdn = udn; }
const std::string& CDmdKey::GetDeviceUdn() const { return m_deviceUdn; }
void CDmdKey::SetDeviceName(const std::string& name) { m_deviceName = name; }
const std::string& CDmdKey::GetDeviceName() const { return m_deviceName; }

void CDmdKey::SetPublicKey(const ExportedPublicKey& key) {
  AllocPublicKey();
  *m_publicKey = key;
}

int CDmdKey::SetPublicKey(const char* xml) {
  AllocPublicKey();
  XMLDocument doc;
  doc.CreateFromString(xml);
  XMLElement root;
  if (doc.GetFirstElement(root) == 0) return 0;
  return m_publicKey->FromXML(root);
}

int CDmdKey::SetPublicKey(const char* modulus, const char* exponent) {
  AllocPublicKey();
  return m_publicKey->FromBase64(modulus, exponent);
}

ExportedPublicKey* CDmdKey::GetPublicKey() const { return const_cast<ExportedPublicKey*>(m_publicKey.Raw()); }

void CDmdKey::SetAcceptedState(int state) { m_acceptedState = state; }
int CDmdKey::GetAcceptedState() const { return m_acceptedState; }

void CDmdKey::AllocPublicKey() {
  if (!m_publicKey.IsEmpty()) return;
  // The key comes from the value types library's own factory, loaded by
  // name, so that it is the library's class whoever holds the record.
  CZtAutoRef<ZentorrFactory> factory(ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1), 0);
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory->CreateObject(kPublicKeyId, &object);
  m_publicKey = static_cast<ExportedPublicKey*>(object);
}

void CDmdKey::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdKey::ClearThis() {
  m_deviceUdn.clear();
  m_deviceName.clear();
  m_publicKey.Clear();
  m_acceptedState = -1;
}

RK_BOOL CDmdKey::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (!m_deviceUdn.empty()) AppendChild(element, "deviceUdn", m_deviceUdn.c_str());
  if (!m_deviceName.empty()) AppendChild(element, "deviceName", m_deviceName.c_str());
  if (!m_publicKey.IsEmpty()) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement key;
    key.Create(doc, "publicKey", nullptr);
    if (m_publicKey->ToXML(key) == 0) return 0;
    element.AppendElement(key);
  }
  if (m_acceptedState != -1) AppendChild(element, "acceptedState", std::to_string(m_acceptedState).c_str());
  return 1;
}

RK_BOOL CDmdKey::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  // A key record without any child element is refused.
  XMLElement first;
  if (element.GetFirstElement(first) == 0) return 0;
  const bool read = TYPES_XML::ReadFields(element, {{"deviceUdn", m_deviceUdn},
                                                    {"deviceName", m_deviceName},
                                                    {"publicKey",
                                                     [this](XMLElement& child) {
                                                       AllocPublicKey();
                                                       return m_publicKey->FromXML(child) != 0;
                                                     }},
                                                    {"acceptedState", m_acceptedState}});
  return read ? 1 : 0;
}
