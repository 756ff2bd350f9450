// BaseObject2.cpp: allocator-backed media objects: their allocation, count, query and return of memory.
#include "MPF/SDK/BaseObject2.h"

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

namespace MPF_SDK {

// Gives media objects a life in memory from an IMemoryAllocator instead of the heap. The placement
// operator new takes the block, _AllocInit records the allocator and size, and the last Release
// calls CleanUp and then Delete, which destroys the object and hands the block back. _AllocInit
// has to run before that last Release: with no allocator recorded, Delete still runs the
// destructor but frees nothing.
BaseAlloc::BaseAlloc() = default;

BaseAlloc::~BaseAlloc() = default;

void* BaseAlloc::operator new(std::size_t size, MPF::IMemoryAllocator* allocator, unsigned timeout) {
  if (!allocator)
    MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Allocate: The allocator pointer is NULL.");
  void* block = allocator->Allocate(static_cast<unsigned>(size), timeout, nullptr);
  // A constructor must never run on a null block.
  if (!block) MPF_THROW(kSdkModuleId, MPF::F_MEM_ALLOCATION);
  return block;
}

// The language calls this when a constructor throws after the matching operator new; without it
// that block would leak. No size reaches it, so Free gets 0.
void BaseAlloc::operator delete(void* block, MPF::IMemoryAllocator* allocator, unsigned) noexcept {
  if (!block || !allocator) return;
  try {
    allocator->Free(block, 0);
  } catch (...) {
    // A deallocation function cannot fail; the constructor's exception is the one that counts.
  }
}

void BaseAlloc::_AllocInit(RkAutoRef<MPF::IMemoryAllocator> allocator, unsigned size) {
  m_allocator = std::move(allocator);
  m_allocSize = size;
}

void BaseAlloc::Delete() {
  // Both survive the destructor, which destroys the members that hold them.
  RkAutoRef<MPF::IMemoryAllocator> allocator(m_allocator);
  const unsigned size = m_allocSize;
  // Yields the start of the most derived object, the address Allocate returned; with several
  // bases, this may point further in. It has to be read before the destructor ends the dynamic
  // type.
  void* block = dynamic_cast<void*>(this);
  this->~BaseAlloc();
  if (allocator) allocator->Free(block, size);
}

BaseObject2::BaseObject2() = default;

BaseObject2::~BaseObject2() = default;

int BaseObject2::AddRef() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  return ++m_refCount;
}

int BaseObject2::Release() {
  int count;
  {
    ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
    count = --m_refCount;
  }
  if (count == 0) {
    CleanUp();
    Delete();
  }
  // Returns the local copy: after Delete the member count is gone.
  return count;
}

int BaseObject2::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out)
    MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to BaseObject::QueryInterface");
  if (RK_CORE::RkUuid(iid) == RK_BASE::IRkUnknown::Uuid()) {
    *out = GetIRkUnknown();
    return 1;
  }
  return 0;
}

_RK_UUID BaseObject2::GetClassId() { return kClsIdBaseObject; }

void BaseObject2::CleanUp() {}

RK_BASE::IRkUnknown* BaseObject2::GetIRkUnknown() {
  AddRef();
  return this;
}

void BaseObject2::SetBaseObjectName(const std::string& name) {
  try {
    m_name = name;
  } catch (const std::exception&) {
    MPF_THROW_MSG(kSdkModuleId, MPF::F_STL_EXCEPTION, "Unable to assign to std::string.");
  }
}

void BaseObject2::Initialize(const std::string& name) {
  try {
    m_name = name;
  } catch (const std::exception& e) {
    MPF_THROW_MSG(kSdkModuleId, MPF::F_STL_EXCEPTION,
                  "An exception was thrown while initializing BaseObject. ex.what() = %s", e.what());
  }
}

}  // namespace MPF_SDK
