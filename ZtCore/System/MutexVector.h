// MutexVector.h: a growable array that carries the recursive mutex its sharers lock.
#ifndef ZT_SYSTEM_MUTEXVECTOR_H
#define ZT_SYSTEM_MUTEXVECTOR_H

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

/// A growable array with a recursive mutex of its own. The operations do NOT
/// take the mutex: code that shares a vector holds GetLock() around every
/// consistent sequence (an Empty() test with the Pop or PopFront after it,
/// walks from First() to Last()). It never frees what its elements point to.
///
/// Pop, PopFront and operator[] on a missing element throw -7 (0x23007530)
/// instead of reading out of bounds; storage failures are thrown as
/// CRkException (-21 for a std::exception, -6 for anything else).
/// Uncounted object owned by whatever contains it; a copy gets its own mutex.
template <class T>
class MutexVector : public Zentorr<StaticRef<MultiLock>> {
 public:
  typedef typename std::vector<T>::iterator iterator;

  MutexVector() { InitMutex(); }
  MutexVector(const MutexVector& other) : Zentorr<StaticRef<MultiLock>>(other), list(other.list) {
    InitMutex();
  }
  MutexVector& operator=(const MutexVector& other) {
    if (this != &other) list = other.list;
    return *this;
  }
  ~MutexVector() override {
    list.clear();
    pthread_mutex_destroy(&m);
    pthread_mutexattr_destroy(&m_attr);
  }

  /// Appends at the end.
  virtual void Push(T value) {
    RkGuardForeign("System/MutexVector", kLinePushStd, kLinePushOther, [&] { list.push_back(value); });
  }

  /// Removes the last element and returns it.
  virtual T Pop() {
    if (list.empty()) RkThrowInvalidArg("list", "MutexVector::Pop", __LINE__, "System/MutexVector");
    T value = list.back();
    list.pop_back();
    return value;
  }

  /// Returns the first element and removes every element equal to it.
  virtual T PopFront() {
    if (list.empty()) RkThrowInvalidArg("list", "MutexVector::PopFront", __LINE__, "System/MutexVector");
    return RkGuardForeign("System/MutexVector", kLinePopFrontStd, kLinePopFrontOther, [&] {
      T value = list.front();
      Remove(value);
      return value;
    });
  }

  /// Removes every element equal to `value`, keeping the order of the rest.
  virtual void Remove(T value) { list.erase(std::remove(list.begin(), list.end(), value), list.end()); }
  virtual void Clear() { list.clear(); }
  virtual size_t Size() { return list.size(); }
  virtual RK_BOOL HasValue(T value) {
    return std::find(list.begin(), list.end(), value) != list.end() ? 1 : 0;
  }
  virtual RK_BOOL Empty() { return list.empty() ? 1 : 0; }
  virtual void Reverse() { std::reverse(list.begin(), list.end()); }
  /// The first element; Last() is one past the last element.
  virtual iterator First() { return list.begin(); }
  virtual iterator Last() { return list.end(); }
  virtual void Lock() { pthread_mutex_lock(&m); }
  virtual void Unlock() { pthread_mutex_unlock(&m); }
  virtual pthread_mutex_t* GetLock() { return &m; }

  virtual T operator[](unsigned index) {
    if (index >= list.size())
      RkThrowInvalidArg("index", "MutexVector::operator[]", __LINE__, "System/MutexVector");
    return list[index];
  }

 protected:
  pthread_mutex_t m;
  pthread_mutexattr_t m_attr;
  std::vector<T> list;

 private:
  void InitMutex() {
    pthread_mutexattr_init(&m_attr);
    pthread_mutexattr_settype(&m_attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m, &m_attr);
  }

  // Throw points of the failures above; peers and support tools know them.
  static constexpr unsigned kLinePushStd = 80;
  static constexpr unsigned kLinePushOther = 84;
  static constexpr unsigned kLinePopFrontStd = 121;
  static constexpr unsigned kLinePopFrontOther = 125;
};

#endif
