// SigningKeys.h: a fresh signing identity for the test process, whose key is also held as the
// key of one peer, so that the process's own signed messages check as that peer's.
#ifndef ZT_TESTING_SIGNINGKEYS_H
#define ZT_TESTING_SIGNINGKEYS_H

#include "System/ZentorrSecurity.h"

#include <gcrypt.h>

namespace zttest {

/// Makes `ownUdn` the process's identity with a new key pair, and holds its public key, accepted,
/// as the key of `peerUdn`.
inline void UseOwnKeyAsPeers(ZentorrSecurity& security, const char* ownUdn, const char* peerUdn) {
  security.SetUUID(ownUdn);
  gcry_sexp_t priv = nullptr;
  gcry_sexp_t pub = nullptr;
  security.GenerateKeyPair(priv, pub);
  security.SetLocalKeyPair(priv, pub);
  gcry_sexp_release(priv);
  security.SetPublicKey(peerUdn, pub, 1);
}

}  // namespace zttest

#endif
