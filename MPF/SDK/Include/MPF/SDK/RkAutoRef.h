// RkAutoRef.h: the holder of one counted reference to a media interface.
#ifndef MPF_SDK_RKAUTOREF_H
#define MPF_SDK_RKAUTOREF_H

#include "MPF/SDK/IRkUnknown.h"

/// Holds one reference to T (an RK_BASE::IRkUnknown-derived interface or class) and
/// releases it when destroyed or replaced. Copies take a reference of their own; moves
/// hand the reference over.
template <class T>
class RkAutoRef {
 public:
  RkAutoRef() noexcept = default;
  /// Holds `p`, taking a reference on it when `addRef` is nonzero (else adopting the
  /// reference the caller had).
  RkAutoRef(T* p, int addRef) { RawPtrAssign(p, addRef); }
  RkAutoRef(const RkAutoRef& other) { RawPtrAssign(other.m_p, 1); }
  RkAutoRef(RkAutoRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
  ~RkAutoRef() { RawPtrRelease(); }

  RkAutoRef& operator=(const RkAutoRef& other) {
    if (this != &other) RawPtrAssign(other.m_p, 1);
    return *this;
  }
  RkAutoRef& operator=(RkAutoRef&& other) noexcept {
    if (this != &other) {
      T* old = m_p;
      m_p = other.m_p;
      other.m_p = nullptr;
      if (old) old->Release();
    }
    return *this;
  }

  /// Takes a reference on `p` when it is not null and `addRef` is nonzero, then releases
  /// the pointer held before and holds `p`.
  void RawPtrAssign(T* p, int addRef) {
    if (p && addRef) p->AddRef();
    T* old = m_p;
    m_p = p;
    if (old) old->Release();
  }
  /// Releases the held pointer, if any, and clears it.
  void RawPtrRelease() {
    T* old = m_p;
    m_p = nullptr;
    if (old) old->Release();
  }
  /// Hands the held reference to the caller and clears the holder.
  T* Detach() noexcept {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  /// Holds the interface T of `object`, with a reference of its own, or raises the
  /// checked-query failure of RK_BASE::IRkUnknown::GetInterface (also for a null object);
  /// the pointer held before is released either way.
  template <class U>
  void Query(U* object) {
    RawPtrRelease();
    void* out = nullptr;
    if (!object || !object->QueryInterface(T::Uuid(), &out)) RK_BASE::IRkUnknown::ThrowMissingInterface();
    m_p = static_cast<T*>(out);
  }

  T* RawPtr() const noexcept { return m_p; }
  T* operator->() const noexcept { return m_p; }
  T& operator*() const noexcept { return *m_p; }
  explicit operator bool() const noexcept { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

#endif
