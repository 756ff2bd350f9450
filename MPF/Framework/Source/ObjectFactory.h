// ObjectFactory.h: the factory of the framework's own objects: the system clock, the pipeline and the sync
// group.
#ifndef MPF_FRAMEWORK_SOURCE_OBJECTFACTORY_H
#define MPF_FRAMEWORK_SOURCE_OBJECTFACTORY_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/ObjectTypes.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPF {

class Framework;

inline constexpr _RK_UUID kClsIdObjectFactory = MPF_SDK::MakeUuid("80FBE2BE-D938-4C71-8681-64D8CA9119DB");

/// Makes one object of one class.
class _AllocBase {
 public:
  virtual ~_AllocBase() = default;
  /// A new object with one reference for the caller; -20 when it cannot be allocated.
  virtual RK_BASE::IRkUnknown* New() = 0;
};

/// The allocator of one framework class, once per process, made on the first Instance.
template <class T>
class _Allocator : public _AllocBase {
 public:
  static _Allocator& Instance(const char* name) {
    static _Allocator allocator(name);
    return allocator;
  }
  RK_BASE::IRkUnknown* New() override;
  const std::string& Name() const { return m_name; }

 private:
  explicit _Allocator(const char* name) : m_name(name) {}
  std::string m_name;
};

/// Counted like the framework (AddRef and Release answer 1) and deleted by it. Creation
/// takes no lock: the table of classes never changes.
class ObjectFactory : public MPF_SDK::BaseObject, public IFactory {
 public:
  ObjectFactory();
  ~ObjectFactory() override;

  /// Builds the three object infos; a second call raises -32.
  void Initialize(Framework* framework);
  void Reset();

  int AddRef() override { return 1; }
  int Release() override { return 1; }
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override;
  /// Null for a class it does not know.
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override;
  int CanCreateObject(const _RK_UUID& classId) override;

 private:
  ACE_Recursive_Thread_Mutex m_lock;
  int m_initialized = 0;
  Framework* m_framework = nullptr;
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> m_objectInfos;
};

}  // namespace MPF

#endif
