// ZtMemRef.h: a shared, counted array of elements in one allocation with its header.
#ifndef ZT_SYSTEM_ZTMEMREF_H
#define ZT_SYSTEM_ZTMEMREF_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <cstddef>
#include <new>

/// Header in front of the elements of a CZtMemRef block.
struct ZTRUNTIME_EXPORT CZtMemRefHdr {
  RK_UINT16 m_refs;  ///< holders sharing the block, 1 at allocation
  RK_UINT16 m_len;   ///< number of elements
};

/// A shared, counted array of at most 65,535 elements of `T`, allocated in
/// one block behind a CZtMemRefHdr. Elements are value-initialised (zero for
/// plain data). An allocation that fails gives a null result and leaves the
/// holder as it was; nothing here throws. `n` is unused.
/// Not guarded: a block is shared only between holders used by one thread at
/// a time.
template <class T, int n = 0>
class CZtMemRef {
 public:
  CZtMemRef() : m_pMem(nullptr) {}
  /// Allocates `len` elements; the holder stays empty when that fails.
  explicit CZtMemRef(RK_UINT16 len) : m_pMem(nullptr) { AllocWhenEmpty(len); }
  /// A copy shares the other's block.
  CZtMemRef(const CZtMemRef& other) : m_pMem(nullptr) { ShareFrom(other); }
  CZtMemRef& operator=(const CZtMemRef& other) {
    if (this != &other && m_pMem != other.m_pMem) {
      DecRef();
      ShareFrom(other);
    }
    return *this;
  }
  ~CZtMemRef() { DecRef(); }

  /// A block of at least `len` elements. A block that is large enough stays
  /// in place with its length; a smaller one is replaced by a new block of
  /// zeros. `len` 0 drops this holder's share and gives null.
  T* Alloc(RK_UINT16 len) { return m_pMem == nullptr ? AllocWhenEmpty(len) : AllocWhenNotEmpty(len); }

  RK_UINT16 Len() const { return m_pMem == nullptr ? 0 : GetHdr()->m_len; }
  RK_UINT16 Refs() const { return m_pMem == nullptr ? 0 : GetHdr()->m_refs; }

  T* Ptr() const { return m_pMem; }
  T* operator->() const { return m_pMem; }
  operator T*() const { return m_pMem; }
  T& operator*() const { return *m_pMem; }

  /// The block's header; null for an empty holder.
  CZtMemRefHdr* GetHdr() const {
    if (m_pMem == nullptr) return nullptr;
    return reinterpret_cast<CZtMemRefHdr*>(reinterpret_cast<char*>(m_pMem) - kHdrSize);
  }

  T* AllocWhenEmpty(RK_UINT16 len) {
    T* mem = NewBlock(len);
    if (mem != nullptr) m_pMem = mem;
    return mem;
  }

  T* AllocWhenNotEmpty(RK_UINT16 len) {
    if (len == 0) {
      DecRef();
      return nullptr;
    }
    if (GetHdr()->m_len >= len) return m_pMem;
    // Allocate before dropping, so that a failed allocation loses nothing.
    T* mem = NewBlock(len);
    if (mem == nullptr) return nullptr;
    DecRef();
    m_pMem = mem;
    return mem;
  }

  /// Destroys the first `len` elements of the block.
  void Destruct(RK_UINT16 len) {
    for (RK_UINT16 i = 0; i < len; ++i) m_pMem[i].~T();
  }

  /// Takes one more share of the block; false when the 16-bit count is full.
  bool AddRef() {
    if (m_pMem == nullptr || GetHdr()->m_refs == 0xFFFF) return false;
    ++GetHdr()->m_refs;
    return true;
  }

  /// Drops this holder's share and empties it; frees the block with the last
  /// share. Returns the shares left, 0 when the block was freed.
  RK_UINT16 DecRef() {
    if (m_pMem == nullptr) return 0;
    CZtMemRefHdr* hdr = GetHdr();
    if (hdr->m_refs == 0) return 0;
    const RK_UINT16 left = --hdr->m_refs;
    if (left == 0) {
      Destruct(hdr->m_len);
      hdr->~CZtMemRefHdr();
      ::operator delete(static_cast<void*>(hdr));
    }
    m_pMem = nullptr;
    return left;
  }

 private:
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                "CZtMemRef elements must not need more than the default new alignment");

  // The header is padded to the elements' alignment: two 16-bit words
  // followed directly by 8-byte elements would misalign them on x86-64.
  static constexpr std::size_t kAlign = alignof(T) > alignof(CZtMemRefHdr) ? alignof(T)
                                                                           : alignof(CZtMemRefHdr);
  static constexpr std::size_t kHdrSize = (sizeof(CZtMemRefHdr) + kAlign - 1) / kAlign * kAlign;

  static T* NewBlock(RK_UINT16 len) {
    if (len == 0) return nullptr;
    void* block = ::operator new(kHdrSize + sizeof(T) * len, std::nothrow);
    if (block == nullptr) return nullptr;
    T* mem = reinterpret_cast<T*>(static_cast<char*>(block) + kHdrSize);
    RK_UINT16 built = 0;
    try {
      for (; built < len; ++built) new (mem + built) T();
    } catch (...) {
      for (RK_UINT16 i = 0; i < built; ++i) mem[i].~T();
      ::operator delete(block);
      return nullptr;
    }
    CZtMemRefHdr* hdr = new (block) CZtMemRefHdr;
    hdr->m_refs = 1;
    hdr->m_len = len;
    return mem;
  }

  void ShareFrom(const CZtMemRef& other) {
    if (other.m_pMem == nullptr) return;
    m_pMem = other.m_pMem;
    if (AddRef()) return;
    // The share count is full: this holder gets a copy of its own.
    m_pMem = nullptr;
    T* mem = NewBlock(other.Len());
    if (mem == nullptr) return;
    for (RK_UINT16 i = 0; i < other.Len(); ++i) mem[i] = other.m_pMem[i];
    m_pMem = mem;
  }

  T* m_pMem;
};

#endif
