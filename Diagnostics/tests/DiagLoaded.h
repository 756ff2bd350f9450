// DiagLoaded.h: objects of the diagnostic types library made as its users make them, through the loader.
#ifndef DIAG_TESTS_DIAGLOADED_H
#define DIAG_TESTS_DIAGLOADED_H

#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

namespace diagtest {

/// A new object of class `T`, created by its class GUID through the library
/// map of the types tests' device directory, and released when the holder
/// goes. A class the loader cannot make fails the test.
template <class T>
class Loaded {
 public:
  Loaded() {
    EXPECT_TRUE(zttest::EnsureLibMap());
    m_object = ZentorrLoader::LoadClass<T>(nullptr);
  }
  ~Loaded() {
    if (m_object != nullptr) m_object->Release(-1);
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  T* get() const { return m_object; }

 private:
  T* m_object = nullptr;
};

}  // namespace diagtest

#endif
