// SmKeyQuery.h: the device security's key look-up over the system manager's own key table.
#ifndef ZT_SYSTEMMANAGER_SMKEYQUERY_H
#define ZT_SYSTEMMANAGER_SMKEYQUERY_H

#include "SmDeviceExport.h"
#include "System/IKeyQuery.h"
#include "System/Zentorr.h"

#include <memory>

namespace sm {

class SmKeyStore;

/// Answers the security's look-up of a signer's key from the store, so that
/// no look-up of the system manager goes over the network: only an accepted
/// key is answered, and a signer without one is unverified.
class SMDEVICE_EXPORT SmKeyQuery : public Zentorr<DynamicRef<MultiLock>>, public IKeyQuery {
 public:
  explicit SmKeyQuery(std::shared_ptr<SmKeyStore> keys);

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  int GetPublicKey(const char* udn, gcry_sexp_t* key) override;

 private:
  std::shared_ptr<SmKeyStore> m_keys;
};

}  // namespace sm

#endif
