// ZtAutoRef.h: a holder that owns one reference to a counted framework object.
#ifndef ZT_SYSTEM_ZTAUTOREF_H
#define ZT_SYSTEM_ZTAUTOREF_H

#include "System/RkTypes.h"

/// Owns exactly one reference to its pointee while it is not empty and gives
/// it back with `Release(-1)` when it is cleared, reassigned or destroyed.
/// Built with `bAddRef` 0 it adopts a reference the caller already owns (the
/// usual form right after a creation); `operator=(T*)` adopts as well.
/// Not guarded: one holder is used by one thread at a time.
template <class T>
class CZtAutoRef {
 public:
  CZtAutoRef() : m_pPtr(nullptr) {}
  CZtAutoRef(T* p, int bAddRef) : m_pPtr(p) {
    if (p != nullptr && bAddRef != 0) p->AddRef(1);
  }
  CZtAutoRef(const CZtAutoRef& other) : m_pPtr(other.m_pPtr) {
    if (m_pPtr != nullptr) m_pPtr->AddRef(1);
  }
  ~CZtAutoRef() { RawPtrRelease(); }

  /// Adopts the caller's reference to `p`.
  CZtAutoRef& operator=(T* p) {
    RawPtrRelease();
    m_pPtr = p;
    return *this;
  }
  CZtAutoRef& operator=(const CZtAutoRef& other) {
    if (this == &other) return *this;
    // Take the new reference first: both holders may share one pointee.
    T* p = other.m_pPtr;
    if (p != nullptr) p->AddRef(1);
    RawPtrRelease();
    m_pPtr = p;
    return *this;
  }

  T& operator*() { return *m_pPtr; }
  const T& operator*() const { return *m_pPtr; }
  T* operator->() { return m_pPtr; }
  const T* operator->() const { return m_pPtr; }
  T*& Raw() { return m_pPtr; }
  const T* Raw() const { return m_pPtr; }

  RK_BOOL IsEmpty() const { return m_pPtr == nullptr ? 1 : 0; }
  CZtAutoRef& Clear() {
    RawPtrRelease();
    return *this;
  }

  void RawPtrRelease() {
    if (m_pPtr != nullptr) {
      // Empty the holder before the release: a last release may destroy an
      // object that owns this holder.
      T* p = m_pPtr;
      m_pPtr = nullptr;
      p->Release(-1);
    }
  }
  void RawPtrAssign(T* p, int bAddRef) {
    // Take the new reference first: `p` may be the pointee held now.
    if (p != nullptr && bAddRef != 0) p->AddRef(1);
    RawPtrRelease();
    m_pPtr = p;
  }

 private:
  T* m_pPtr;
};

#endif
