// SmKeyQuery.cpp: the security's key look-up over the key table.
#include "System/SmKeyQuery.h"

#include "System/ExportedPublicKey.h"
#include "System/RkException.h"
#include "System/SmKeyStore.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrFactory.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <utility>

namespace sm {

namespace {}  // namespace

// Answers one question for the security layer: which public key belongs to a device's UDN. The UDN
// goes to the shared SmKeyStore, and the two Base64 parts of an accepted record are turned into a
// libgcrypt S-expression by a short-lived key object from the security factory. Failures,
// exceptions included, come back as 0.
SmKeyQuery::SmKeyQuery(std::shared_ptr<SmKeyStore> keys) : m_keys(std::move(keys)) {}

E_RESULT SmKeyQuery::QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) {
  if (id == IKeyQuery::kInterfaceId && out != nullptr) {
    *out = static_cast<IKeyQuery*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(id, out);
}

E_RESULT SmKeyQuery::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (iid.IsEqual(IKeyQuery::Guid()) && out != nullptr) {
    *out = static_cast<IKeyQuery*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

int SmKeyQuery::GetPublicKey(const char* udn, gcry_sexp_t* key) {
  if (udn == nullptr || key == nullptr) return 0;
  try {
    SmKeyRecord record;
    // A pending record is treated like a missing one: the caller gets 0.
    if (!m_keys->FindAccepted(udn, record)) return 0;
    ZentorrFactory* factory = ZentorrControlPoint::security.GetFactory();
    if (factory == nullptr) return 0;
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    factory->CreateObject(SmKeyStore::kPublicKeyObjectId, &object);
    factory->Release(-1);
    if (object == nullptr) return 0;
    // The cast holds only as long as kPublicKeyObjectId makes the factory build an
    // ExportedPublicKey.
    auto* exported = static_cast<ExportedPublicKey*>(object);
    // ToSExp is skipped when FromBase64 fails, and the caller's key is looked at only after both
    // succeeded.
    const int ok =
        exported->FromBase64(record.n.c_str(), record.e.c_str()) != 0 && exported->ToSExp(*key) != 0;
    exported->Release(-1);
    return ok != 0 && *key != nullptr ? 1 : 0;
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

}  // namespace sm
