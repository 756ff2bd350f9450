// MutexFixedMap.h: a MutexMap that keeps at most a given number of entries.
#ifndef ZT_SYSTEM_MUTEXFIXEDMAP_H
#define ZT_SYSTEM_MUTEXFIXEDMAP_H

#include "System/MutexMap.h"

#include <iterator>

/// A MutexMap limited to GetSize() entries (DEFAULT_SIZE at first). A new
/// key set at the limit drops the entry with the smallest key; updating a
/// present key drops nothing. Like the map, no operation takes the mutex.
/// SetSize(0) throws -7 (0x23007530, "size", "MrSwFixedMap").
template <class K, class V>
class MutexFixedMap : public MutexMap<K, V> {
 public:
  static constexpr RK_UINT32 DEFAULT_SIZE = 32;

  MutexFixedMap() : m_maxSize(DEFAULT_SIZE) {}
  MutexFixedMap(const MutexFixedMap& other) : MutexMap<K, V>(other), m_maxSize(other.m_maxSize) {}
  MutexFixedMap& operator=(const MutexFixedMap& other) {
    if (this != &other) {
      MutexMap<K, V>::operator=(other);
      m_maxSize = other.m_maxSize;
    }
    return *this;
  }

  void SetKeyValue(K key, V value) override {
    typedef typename MutexMap<K, V>::iterator iterator;
    RkGuardForeign("System/MutexFixedMap", kLineSetStd, kLineSetOther, [&] {
      iterator found = this->hash.find(key);
      if (found != this->hash.end()) {
        // An update must not cost an unrelated entry.
        found->second = value;
        return;
      }
      const bool full = this->hash.size() >= m_maxSize;
      // Insert before evicting, so that a failed insert loses nothing.
      iterator added = this->hash.emplace(key, value).first;
      if (full) {
        iterator smallest = this->hash.begin();
        if (smallest == added) smallest = std::next(smallest);
        this->hash.erase(smallest);
      }
    });
  }

  virtual void SetSize(unsigned size) {
    if (size == 0) RkThrowInvalidArg("size", "MrSwFixedMap", kLineSetSizeZero, "System/MutexFixedMap");
    m_maxSize = size;
  }

  virtual RK_UINT32 GetSize() { return m_maxSize; }

 private:
  RK_UINT32 m_maxSize;

  // Throw points of the failures above; peers and support tools know them.
  static constexpr unsigned kLineSetStd = 45;
  static constexpr unsigned kLineSetOther = 49;
  static constexpr unsigned kLineSetSizeZero = 56;
};

#endif
