// GCryAutoExp.h: holders that own one libgcrypt S-expression or multi-precision integer.
#ifndef ZT_VALUETYPES_GCRYAUTOEXP_H
#define ZT_VALUETYPES_GCRYAUTOEXP_H

#include "ZtValueTypesExport.h"

#include <gcrypt.h>

/// Owns at most one libgcrypt handle (null when empty) and gives it back to
/// the library when it is freed, replaced or destroyed. Held by value, not
/// counted, not copyable. Not guarded: one thread at a time.
template <class H>
class GCryAutoExp {
 public:
  GCryAutoExp() : m_handle(nullptr) {}
  explicit GCryAutoExp(H handle) : m_handle(handle) {}
  GCryAutoExp(const GCryAutoExp&) = delete;
  GCryAutoExp& operator=(const GCryAutoExp&) = delete;
  virtual ~GCryAutoExp() {}

  /// Releases the held handle, if any; the holder is empty afterwards.
  virtual void Free() = 0;

  H Get() const { return m_handle; }
  /// Frees the held handle and takes over `handle` (null leaves it empty).
  void Reset(H handle) {
    Free();
    m_handle = handle;
  }
  bool IsEmpty() const { return m_handle == nullptr; }

 protected:
  H m_handle;
};

/// Holder of an S-expression, released with gcry_sexp_release.
class ZTVALUETYPES_EXPORT GCryAutoSExp : public GCryAutoExp<gcry_sexp_t> {
 public:
  GCryAutoSExp() {}
  explicit GCryAutoSExp(gcry_sexp_t handle) : GCryAutoExp<gcry_sexp_t>(handle) {}
  ~GCryAutoSExp() override { Free(); }

  void Free() override {
    try {
      if (m_handle != nullptr) gcry_sexp_release(m_handle);
    } catch (...) {
      // Releasing runs from destructors: nothing may leave it.
    }
    m_handle = nullptr;
  }
};

/// Holder of a multi-precision integer, released with gcry_mpi_release.
class ZTVALUETYPES_EXPORT GCryAutoMpi : public GCryAutoExp<gcry_mpi_t> {
 public:
  GCryAutoMpi() {}
  explicit GCryAutoMpi(gcry_mpi_t handle) : GCryAutoExp<gcry_mpi_t>(handle) {}
  ~GCryAutoMpi() override { Free(); }

  void Free() override {
    try {
      if (m_handle != nullptr) gcry_mpi_release(m_handle);
    } catch (...) {
      // Releasing runs from destructors: nothing may leave it.
    }
    m_handle = nullptr;
  }
};

#endif
