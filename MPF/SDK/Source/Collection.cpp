// Collection.cpp: the collections over media objects and over media-type records.
#include "MPF/SDK/Collection.h"

#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

namespace MPF_SDK {

namespace {

const char kCollectionName[] = "MPF_SDK::Collection";

[[noreturn]] void ThrowOutOfRange() {
  MPF_THROW_MSG(kSdkModuleId, MPF::F_INDEX_OUT_OF_RANGE, "Index out-of-range");
}

}  // namespace

Collection<RK_BASE::IRkUnknown>::Collection() : BaseObject(kCollectionName) {}

Collection<RK_BASE::IRkUnknown>::~Collection() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  for (RK_BASE::IRkUnknown* item : m_items) {
    if (item) item->Release();
  }
  m_items.clear();
}

int Collection<RK_BASE::IRkUnknown>::AddRef() { return BaseObject::AddRef(); }

int Collection<RK_BASE::IRkUnknown>::Release() { return BaseObject::Release(); }

int Collection<RK_BASE::IRkUnknown>::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == MPF::ICollection<RK_BASE::IRkUnknown>::Uuid()) {
    AddRef();
    *out = static_cast<MPF::ICollection<RK_BASE::IRkUnknown>*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID Collection<RK_BASE::IRkUnknown>::GetClassId() { return kClsIdCollection; }

RK_BASE::IRkUnknown* Collection<RK_BASE::IRkUnknown>::Item(unsigned index) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  if (index >= m_items.size()) ThrowOutOfRange();
  RK_BASE::IRkUnknown* item = m_items[index];
  if (!item) MPF_THROW(kSdkModuleId, MPF::F_OBJECT_REMOVED);
  item->AddRef();
  return item;
}

int Collection<RK_BASE::IRkUnknown>::Count() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  return static_cast<int>(m_items.size());
}

int Collection<RK_BASE::IRkUnknown>::Add(RK_BASE::IRkUnknown* item) {
  if (!item) MPF_THROW(kSdkModuleId, MPF::F_NULL_POINTER);
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  try {
    m_items.push_back(item);
  } catch (const std::exception&) {
    MPF_THROW(kSdkModuleId, MPF::F_STL_EXCEPTION);
  }
  item->AddRef();
  return static_cast<int>(m_items.size() - 1);
}

void Collection<RK_BASE::IRkUnknown>::Merge(MPF::ICollection<RK_BASE::IRkUnknown>* other) {
  if (!other) MPF_THROW(kSdkModuleId, MPF::F_NULL_POINTER);
  const int count = other->Count();
  for (int i = 0; i < count; ++i) {
    RK_BASE::IRkUnknown* item = nullptr;
    try {
      item = other->Item(static_cast<unsigned>(i));
    } catch (const RK_BASE::RkException& e) {
      if (e.GetErrorId() == MPF::F_OBJECT_REMOVED) continue;
      throw;
    }
    // Add takes a reference of its own; the one Item handed out is dropped either way.
    try {
      Add(item);
    } catch (...) {
      item->Release();
      throw;
    }
    item->Release();
  }
}

void Collection<RK_BASE::IRkUnknown>::RemoveAll() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  for (RK_BASE::IRkUnknown*& item : m_items) {
    RK_BASE::IRkUnknown* old = item;
    item = nullptr;
    if (old) old->Release();
  }
}

Collection<MPF::_MEDIA_TYPE>::Collection() : BaseObject(kCollectionName) {}

Collection<MPF::_MEDIA_TYPE>::~Collection() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  m_types.clear();
}

int Collection<MPF::_MEDIA_TYPE>::AddRef() { return BaseObject::AddRef(); }

int Collection<MPF::_MEDIA_TYPE>::Release() { return BaseObject::Release(); }

int Collection<MPF::_MEDIA_TYPE>::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == MPF::ICollection<MPF::_MEDIA_TYPE>::Uuid()) {
    AddRef();
    *out = static_cast<MPF::ICollection<MPF::_MEDIA_TYPE>*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID Collection<MPF::_MEDIA_TYPE>::GetClassId() { return kClsIdCollection; }

MPF::_MEDIA_TYPE* Collection<MPF::_MEDIA_TYPE>::Item(unsigned index) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  if (index >= m_types.size()) ThrowOutOfRange();
  return &m_types[index];
}

int Collection<MPF::_MEDIA_TYPE>::Count() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  return static_cast<int>(m_types.size());
}

int Collection<MPF::_MEDIA_TYPE>::Add(MPF::_MEDIA_TYPE* type) {
  if (!type) MPF_THROW(kSdkModuleId, MPF::F_NULL_POINTER);
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  try {
    m_types.push_back(*type);
  } catch (const std::exception&) {
    MPF_THROW(kSdkModuleId, MPF::F_STL_EXCEPTION);
  }
  return static_cast<int>(m_types.size() - 1);
}

MPF::_MEDIA_TYPE Collection<MPF::_MEDIA_TYPE>::Get(unsigned index) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_mutex);
  if (index >= m_types.size()) ThrowOutOfRange();
  return m_types[index];
}

}  // namespace MPF_SDK
