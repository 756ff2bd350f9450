// PeerKey.h: a key pair of a test peer (a device manager, a system manager) with the Base64 texts of
// its public part, as a key server hands them out, and the peer's signature of a message.
#ifndef ZT_ZTCLIENT_TESTS_PEERKEY_H
#define ZT_ZTCLIENT_TESTS_PEERKEY_H

#include "System/Base64.h"
#include "System/ExportedPublicKey.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace cptest {

/// A key pair with the Base64 texts of its public part.
struct PeerKey {
  PeerKey() {
    gcry_sexp_t pub = nullptr;
    ZentorrControlPoint::security.GenerateKeyPair(priv, pub);
    ExportedPublicKey* key = new ExportedPublicKey();
    key->FromSExp(pub);
    key->ToBase64(n, e);
    key->Release(-1);
    gcry_sexp_release(pub);
  }
  ~PeerKey() { gcry_sexp_release(priv); }
  PeerKey(const PeerKey&) = delete;
  PeerKey& operator=(const PeerKey&) = delete;

  /// `message` with the PRAGMA line of a token by `uuid`, signed with this key
  /// as peers sign: raw RSA of the SHA-1 digest.
  std::string Sign(const std::string& message, const std::string& uuid) {
    unsigned char digest[20];
    gcry_md_hash_buffer(GCRY_MD_SHA1, digest, message.data(), message.size());
    gcry_mpi_t m = nullptr;
    gcry_mpi_scan(&m, GCRYMPI_FMT_USG, digest, sizeof digest, nullptr);
    gcry_sexp_t data = nullptr;
    gcry_sexp_build(&data, nullptr, "(%m)", m);
    gcry_sexp_t sig = nullptr;
    EXPECT_EQ(gcry_pk_sign(&sig, data, priv), 0u);
    gcry_sexp_t s = gcry_sexp_find_token(sig, "s", 0);
    gcry_mpi_t value = gcry_sexp_nth_mpi(s, 1, GCRYMPI_FMT_USG);
    unsigned char* bytes = nullptr;
    size_t count = 0;
    gcry_mpi_aprint(GCRYMPI_FMT_STD, &bytes, &count, value);
    char* text = nullptr;
    int length = 0;
    Base64::Encode(bytes, static_cast<unsigned>(count), &text, &length);
    const std::string line =
        "PRAGMA: {UUID=" + uuid + ";HASH=SHA1;ENC=RSA;SIG=" + std::string(text, length) + ";}\r\n";
    delete[] text;
    gcry_free(bytes);
    gcry_mpi_release(value);
    gcry_sexp_release(s);
    gcry_sexp_release(sig);
    gcry_sexp_release(data);
    gcry_mpi_release(m);
    const size_t at = message.find("\r\n") + 2;
    return message.substr(0, at) + line + message.substr(at);
  }

  gcry_sexp_t priv = nullptr;
  std::string n;
  std::string e;
};

}  // namespace cptest

#endif
