// MutexMap.h: an ordered map that carries the recursive mutex its sharers lock.
#ifndef ZT_SYSTEM_MUTEXMAP_H
#define ZT_SYSTEM_MUTEXMAP_H

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "System/ZtMutex.h"

#include <pthread.h>

#include <exception>
#include <map>
#include <utility>

/// An ordered map (by K's less-than) with a recursive mutex of its own. The
/// operations do NOT take the mutex: code that shares a map holds GetLock()
/// (usually through a CZtMutexAutoLock) around every sequence of operations
/// that must stay consistent, walks from First() to Last() included.
///
/// An absent key makes GetKeyValue, GetKeyValueByRef and operator[] throw -7
/// (0x23007530, "key", "MutexMap"); operator[] never inserts. Failures of the
/// storage are thrown as CRkException (-21 for a std::exception, -6 for
/// anything else) and leave the map as it was.
///
/// Uncounted object owned by whatever contains it. A copy shares nothing
/// with its source: it gets a mutex of its own.
template <class K, class V>
class MutexMap : public Zentorr<StaticRef<MultiLock>> {
 public:
  typedef typename std::map<K, V>::iterator iterator;
  typedef typename std::map<K, V>::const_iterator const_iterator;

  MutexMap() { InitMutex(); }
  MutexMap(const MutexMap& other) : Zentorr<StaticRef<MultiLock>>(other), hash(other.hash) { InitMutex(); }
  ~MutexMap() override {
    try {
      hash.clear();
    } catch (...) {
    }
    pthread_mutex_destroy(&m);
  }

  /// Inserts the key, or replaces the value of a present key by assignment.
  virtual void SetKeyValue(K key, V value) {
    RkGuardForeign("System/MutexMap", kLineSetStd, kLineSetOther, [&] { hash.insert_or_assign(key, value); });
  }

  /// Removes the key; an absent key changes nothing.
  virtual void RemoveKey(K key) {
    RkGuardForeign("System/MutexMap", kLineRemoveStd, kLineRemoveOther, [&] { hash.erase(key); });
  }

  /// Removes every entry; never throws.
  virtual void Clear() {
    try {
      hash.clear();
    } catch (...) {
    }
  }

  /// A copy of the value of a present key.
  virtual V GetKeyValue(K key) {
    return RkGuardForeign("System/MutexMap", kLineGetStd, kLineGetOther, [&] {
      iterator it = hash.find(key);
      if (it == hash.end()) RkThrowInvalidArg("key", "MutexMap", kLineGetAbsent, "System/MutexMap");
      return it->second;
    });
  }

  /// The stored value of a present key, valid until its entry is removed.
  virtual V& GetKeyValueByRef(K key) {
    return RkGuardForeign("System/MutexMap", kLineGetByRefStd, kLineGetByRefOther, [&]() -> V& {
      iterator it = hash.find(key);
      if (it == hash.end()) RkThrowInvalidArg("key", "MutexMap", kLineGetByRefAbsent, "System/MutexMap");
      return it->second;
    });
  }

  virtual RK_BOOL HasKey(K key) { return hash.find(key) != hash.end() ? 1 : 0; }

  /// When present, assigns the stored value to `value` and answers 1;
  /// otherwise 0 with `value` unchanged.
  virtual RK_BOOL HasKey(K key, V& value) {
    iterator it = hash.find(key);
    if (it == hash.end()) return 0;
    value = it->second;
    return 1;
  }

  /// The first entry in key order; Last() is one past the last entry.
  virtual iterator First() { return hash.begin(); }
  virtual iterator Last() { return hash.end(); }
  virtual RK_UINT32 Size() { return static_cast<RK_UINT32>(hash.size()); }

  virtual void Lock() { pthread_mutex_lock(&m); }
  virtual void Unlock() { pthread_mutex_unlock(&m); }
  virtual pthread_mutex_t* GetLock() { return &m; }

  /// GetKeyValue: an absent key throws and nothing is inserted.
  virtual V operator[](K key) { return GetKeyValue(key); }

  /// Replaces the entries by copies of the other map's; the mutex stays.
  virtual MutexMap& operator=(const MutexMap& other) {
    if (this == &other) return *this;
    try {
      std::map<K, V> copy(other.hash);
      hash.swap(copy);
    } catch (const CRkException&) {
      throw;
    } catch (const std::exception&) {
      RkThrowStdException(__LINE__, "System/MutexMap");
    } catch (...) {
      RkThrowUnexpected(__LINE__, "System/MutexMap");
    }
    return *this;
  }

 protected:
  pthread_mutex_t m;
  std::map<K, V> hash;

 private:
  void InitMutex() { ZtMutex::InitRecursive(m); }

  // Throw points of the failures above; peers and support tools know them.
  static constexpr unsigned kLineSetStd = 83;
  static constexpr unsigned kLineSetOther = 87;
  static constexpr unsigned kLineRemoveStd = 99;
  static constexpr unsigned kLineRemoveOther = 103;
  static constexpr unsigned kLineGetAbsent = 126;
  static constexpr unsigned kLineGetStd = 140;
  static constexpr unsigned kLineGetOther = 144;
  static constexpr unsigned kLineGetByRefAbsent = 155;
  static constexpr unsigned kLineGetByRefStd = 167;
  static constexpr unsigned kLineGetByRefOther = 171;
};

#endif
