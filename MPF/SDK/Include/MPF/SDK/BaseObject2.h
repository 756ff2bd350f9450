// BaseObject2.h: the base of reference-counted media objects whose memory comes from the framework's
// allocator.
#ifndef MPF_SDK_BASEOBJECT2_H
#define MPF_SDK_BASEOBJECT2_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <cstddef>
#include <string>

namespace MPF_SDK {

/// The allocation mix-in: objects are built with `new (allocator, timeout) T(...)`, then
/// `_AllocInit(allocator, sizeof(T))`, and give their memory back only through Delete().
/// A plain `new T` does not compile, and neither does `delete`.
class MEDIAFLOWSDK_EXPORT BaseAlloc {
 public:
  BaseAlloc();
  virtual ~BaseAlloc();

  /// The allocator's Allocate(size, timeout, no block size). Failures of the allocator
  /// pass through; a null block raises -20.
  static void* operator new(std::size_t size, MPF::IMemoryAllocator* allocator, unsigned timeout);
  /// Runs only when a constructor fails inside such a new-expression: the allocator's
  /// Free(block, 0), which finds the block's pool itself.
  static void operator delete(void* block, MPF::IMemoryAllocator* allocator, unsigned timeout) noexcept;

  /// Holds a reference on `allocator` (releasing one held before) and records the size
  /// that was allocated for the object.
  void _AllocInit(RkAutoRef<MPF::IMemoryAllocator> allocator, unsigned size);
  /// Destroys the object, then returns its memory with the allocator's Free(address,
  /// recorded size); the allocator stays referenced until then.
  void Delete();

 protected:
  // The deleting destructor needs a usual deallocation function to exist; it is never
  // called, since Release() returns the memory through Delete().
  static void operator delete(void*) noexcept {}

 private:
  BaseAlloc(const BaseAlloc&) = delete;
  BaseAlloc& operator=(const BaseAlloc&) = delete;

  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  unsigned m_allocSize = 0;
};

/// BaseObject for allocator-backed objects: the same count, query, name and clean-up
/// hook, and the same class id; the last Release() calls CleanUp() and then Delete().
class MEDIAFLOWSDK_EXPORT BaseObject2 : public BaseAlloc, public RK_BASE::IRkUnknown {
 public:
  BaseObject2();
  ~BaseObject2() override;

  int AddRef() override;
  int Release() override;
  /// Answers RK_BASE::IRkUnknown only; a null `out` raises -2 "Null pointer passed to
  /// BaseObject::QueryInterface" (module id "/MPF/SDK").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  virtual void CleanUp();

  /// The RK_BASE::IRkUnknown part, with a reference for the caller.
  RK_BASE::IRkUnknown* GetIRkUnknown();
  const std::string& GetBaseObjectName() const { return m_name; }
  /// Raises -35 "Unable to assign to std::string." when the copy fails.
  void SetBaseObjectName(const std::string& name);
  /// Sets the name; raises -35 "An exception was thrown while initializing BaseObject.
  /// ex.what() = %s" when the copy fails.
  void Initialize(const std::string& name);

 private:
  ACE_Recursive_Thread_Mutex m_mutex;
  int m_refCount = 1;
  std::string m_name;
};

}  // namespace MPF_SDK

#endif
