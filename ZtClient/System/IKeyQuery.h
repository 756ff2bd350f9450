// IKeyQuery.h: an outside look-up of peers' public keys, put in front of the security's own.
#ifndef ZT_ZTCLIENT_IKEYQUERY_H
#define ZT_ZTCLIENT_IKEYQUERY_H

#include "System/RkGuid.h"
#include "ZtClientExport.h"

#include <gcrypt.h>

/// Answers the public key of a peer by UDN (integer interface id 770, which
/// the framework's id table does not hold: an object registered with the
/// security under 770 answers that id in its own `QueryInterface`). Called on
/// the UPnP SDK's threads while the security's key-cache lock is held.
class ZTCLIENT_EXPORT IKeyQuery {
 public:
  enum : int { kInterfaceId = 770 };
  virtual ~IKeyQuery() {}
  /// Non-zero with a new public-key S-expression in `*key`, which then
  /// belongs to the caller; 0 when the key is not known.
  virtual int GetPublicKey(const char* udn, gcry_sexp_t* key) = 0;

  /// 69317B23-60AD-4fff-8A55-6D9136D9F93E
  static CRkGuid Guid() { return CRkGuid(0x69317B23u, 0x60AD, 0x4FFF, 0x8A556D9136D9F93Eull); }
};

#endif
