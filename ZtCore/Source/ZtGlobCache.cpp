// ZtGlobCache.cpp: process-wide directory of framework objects by name.
#include "System/ZtGlobCache.h"

#include "System/ZtMutex.h"
#include "System/ZtResult.h"

MutexMap<std::string, CZtAutoRef<IZentorr>> CZtGlobCache::m_container;

E_RESULT CZtGlobCache::AddEntry(const char* name, IZentorr* object) {
  if (name == nullptr || object == nullptr) return ZT_RESULT::kInvalidArgument;
  // A lock that can't be taken must not stop the operation.
  CZtMutexAutoLock lock(m_container.GetLock());
  try {
    m_container.SetKeyValue(name, CZtAutoRef<IZentorr>(object, 1));
    return ZT_RESULT::kOk;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

E_RESULT CZtGlobCache::GetEntry(const char* name, IZentorr** out) {
  if (name == nullptr) return ZT_RESULT::kInvalidArgument;
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  CZtMutexAutoLock lock(m_container.GetLock());
  try {
    CZtAutoRef<IZentorr> found;
    if (m_container.HasKey(name, found) == 0) return ZT_RESULT::kFailed;
    // The caller's reference to the new object is taken before its old one
    // is given back: both may be the same object.
    IZentorr* object = found.Raw();
    object->AddRef(1);
    if (*out != nullptr) (*out)->Release(-1);
    *out = object;
    return ZT_RESULT::kOk;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

pthread_mutex_t* CZtGlobCache::GetLock() { return m_container.GetLock(); }
