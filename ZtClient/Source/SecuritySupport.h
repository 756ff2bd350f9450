// SecuritySupport.h: scope holders and value-object helpers of the message security and key store.
#ifndef ZT_ZTCLIENT_SOURCE_SECURITYSUPPORT_H
#define ZT_ZTCLIENT_SOURCE_SECURITYSUPPORT_H

#include "Source/ClientSupport.h"
#include "Source/RsaRoot.h"
#include "System/RkThrow.h"
#include "System/ZentorrSecurity.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "UpnpSdkBuffer.h"

#include <gcrypt.h>

#include <string>

/// The signing key in parsed form and the identity written into tokens:
/// made whole, swapped whole, never changed while in use.
namespace ZtClientDetail {
struct SigningContext {
  SigningContext() = default;
  SigningContext(const SigningContext&) = delete;
  SigningContext& operator=(const SigningContext&) = delete;
  ~SigningContext() {
    for (gcry_mpi_t* mpi : {&n, &e, &d, &p, &q, &u}) {
      if (*mpi != nullptr) gcry_mpi_release(*mpi);
      *mpi = nullptr;
    }
  }
  bool HasKey() const { return n != nullptr && d != nullptr; }
  bool HasFactors() const { return e != nullptr && p != nullptr && q != nullptr && u != nullptr; }
  /// Takes the key's numbers from `other`'s copies.
  void CopyKeyFrom(const SigningContext& other) {
    const auto copy = [](gcry_mpi_t from) { return from != nullptr ? gcry_mpi_copy(from) : nullptr; };
    n = copy(other.n);
    e = copy(other.e);
    d = copy(other.d);
    p = copy(other.p);
    q = copy(other.q);
    u = copy(other.u);
    PrepareRoot();
  }
  /// The key in Nettle's form, once its numbers are in place; a key whose
  /// numbers do not agree leaves the root unusable, `why` naming the first
  /// relation that fails.
  void PrepareRoot(const char** why = nullptr) {
    if (!HasKey() || !HasFactors()) return;
    root.Set(n, e, d, p, q, u, why);
  }

  std::string uuid;
  gcry_mpi_t n = nullptr;
  gcry_mpi_t e = nullptr;
  gcry_mpi_t d = nullptr;
  gcry_mpi_t p = nullptr;
  gcry_mpi_t q = nullptr;
  /// p^-1 mod q, as libgcrypt keeps it.
  gcry_mpi_t u = nullptr;
  RsaRoot root;
};
}  // namespace ZtClientDetail

namespace SECURITY_SUPPORT {
// Object ids of the value types the security creates.
constexpr int kPublicKeyId = 40;
constexpr int kPrivateKeyId = 50;
constexpr int kSecurityTokenId = 650;
constexpr int kZentorrConfigId = 870;
constexpr int kDmdKeyId = 950;
constexpr int kSecurityConfigId = 1060;
}  // namespace SECURITY_SUPPORT

namespace ZtClientDetail {

/// A new object of `objectId` from `factory`, one reference for the caller;
/// -5 when the factory is missing or answers nothing.
template <class T>
T* CreateValueObject(ZentorrFactory* factory, int objectId) {
  if (factory == nullptr) RkThrowAllocFailed(sizeof(T), "ZentorrFactory", __LINE__, "Source/ZentorrSecurity");
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory->CreateObject(objectId, &object);
  if (object == nullptr) RkThrowAllocFailed(sizeof(T), "CreateObject", __LINE__, "Source/ZentorrSecurity");
  return static_cast<T*>(object);
}

template <class T>
void ReleaseValueObject(T* object) {
  if (object != nullptr) object->Release(-1);
}

/// Holds one reference to a value object made by a factory.
template <class T>
class ValueRef {
 public:
  explicit ValueRef(T* object) : m_object(object) {}
  ValueRef(const ValueRef&) = delete;
  ValueRef& operator=(const ValueRef&) = delete;
  ~ValueRef() { ReleaseValueObject(m_object); }
  T* operator->() const { return m_object; }
  T* Get() const { return m_object; }

 private:
  T* m_object;
};

/// -1, 0x030075C5: a key that cannot be made, converted or parsed.
[[noreturn]] inline void ThrowKeyFailure(unsigned line, const char* src) {
  RkThrow<0x030075C5>(ZT_RESULT::kFailed, kMsgGen, line, src);
}

struct SexpHolder {
  SexpHolder() : sexp(nullptr) {}
  explicit SexpHolder(gcry_sexp_t held) : sexp(held) {}
  SexpHolder(const SexpHolder&) = delete;
  SexpHolder& operator=(const SexpHolder&) = delete;
  ~SexpHolder() {
    if (sexp != nullptr) gcry_sexp_release(sexp);
  }
  gcry_sexp_t Take() {
    gcry_sexp_t out = sexp;
    sexp = nullptr;
    return out;
  }
  gcry_sexp_t sexp;
};

struct MpiHolder {
  MpiHolder() : mpi(nullptr) {}
  explicit MpiHolder(gcry_mpi_t held) : mpi(held) {}
  MpiHolder(const MpiHolder&) = delete;
  MpiHolder& operator=(const MpiHolder&) = delete;
  ~MpiHolder() {
    if (mpi != nullptr) gcry_mpi_release(mpi);
  }
  gcry_mpi_t mpi;
};

struct BufferHolder {
  BufferHolder() { membuffer_init(&m); }
  BufferHolder(const BufferHolder&) = delete;
  BufferHolder& operator=(const BufferHolder&) = delete;
  ~BufferHolder() { membuffer_destroy(&m); }
  membuffer m;
};

}  // namespace ZtClientDetail

#endif
