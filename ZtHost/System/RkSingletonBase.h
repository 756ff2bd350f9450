// RkSingletonBase.h: the base of a framework object that exists once per process and lives until it exits.
#ifndef ZT_ZTHOST_RKSINGLETONBASE_H
#define ZT_ZTHOST_RKSINGLETONBASE_H

#include "System/Zentorr.h"
#include "System/ZtMutex.h"

#include <memory>

/// Counting does nothing: the one instance, made on first use by
/// `Instance()`, belongs to `m_instance` and is destroyed at process exit.
template <class T>
class CRkSingletonBase : public Zentorr<DynamicRef<MultiLock>> {
 public:
  RK_INT32 AddRef(RK_INT32 /*delta*/) override { return 1; }
  RK_INT32 Release(RK_INT32 /*delta*/) override { return 1; }
  void Delete() override {}

  /// The instance, made under `m_singletonMutex` the first time.
  static T* Instance() {
    CZtMutexAutoLock lock(&m_singletonMutex);
    if (!m_instance) m_instance.reset(new T());
    return m_instance.get();
  }

 protected:
  static std::unique_ptr<T> m_instance;
  static ZtMutex m_singletonMutex;
};

template <class T>
std::unique_ptr<T> CRkSingletonBase<T>::m_instance;
template <class T>
ZtMutex CRkSingletonBase<T>::m_singletonMutex(1);

#endif
