// BaseObject.h: the base of every reference-counted media object that lives on the ordinary heap.
#ifndef MPF_SDK_BASEOBJECT_H
#define MPF_SDK_BASEOBJECT_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/IRkUnknown.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBaseObject = MakeUuid("7C32D18D-BA80-421B-AB06-209FAAAFD81F");

/// Reference count, interface query and a diagnostic name. Born with one reference,
/// held by its creator. The last Release() calls CleanUp(), while every virtual
/// operation still reaches the derived class, then destroys the object. AddRef and
/// Release may be called from any thread.
///
/// Derived classes that add interfaces answer a null output pointer of QueryInterface
/// with -2 "Null pointer passed to QueryInterface", pass the id of RK_BASE::IRkUnknown
/// and every id they do not know to this class, and forward AddRef and Release here.
class MEDIAFLOWSDK_EXPORT BaseObject : public RK_BASE::IRkUnknown {
 public:
  BaseObject();
  explicit BaseObject(const std::string& name);
  ~BaseObject() override;

  /// Under the object mutex; returns the new count.
  int AddRef() override;
  /// Updates the count under the object mutex; on the last reference calls CleanUp()
  /// once, outside the mutex, and deletes the object. Returns the new count.
  int Release() override;
  /// Answers RK_BASE::IRkUnknown only; a null `out` raises -2 "Null pointer passed to
  /// BaseObject::QueryInterface" (module id "/MPF/SDK").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  /// Runs on the last Release(), before the destructor; does nothing here.
  virtual void CleanUp();

  /// The object as RK_BASE::IRkUnknown, with a reference for the caller.
  RK_BASE::IRkUnknown* GetIRkUnknown();
  /// Not guarded: a class that renames a shared object serialises that itself.
  const std::string& GetBaseObjectName() const { return m_name; }
  /// Raises -35 "Unable to assign to std::string." when the copy fails; the old name stays.
  void SetBaseObjectName(const std::string& name);

 protected:
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;

 private:
  ACE_Recursive_Thread_Mutex m_mutex;
  int m_refCount = 1;
  std::string m_name;
};

}  // namespace MPF_SDK

#endif
