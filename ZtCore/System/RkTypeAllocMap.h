// RkTypeAllocMap.h: the GUID-keyed allocator table of a types library and its allocator entries.
#ifndef ZT_SYSTEM_RKTYPEALLOCMAP_H
#define ZT_SYSTEM_RKTYPEALLOCMAP_H

#include "System/RkException.h"
#include "System/RkGuid.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "System/ZtAutoRef.h"
#include "System/ZtResult.h"
#include "ZtRuntimeExport.h"

#include <map>
#include <string>

namespace RK_TYPE_ALLOC_MAP {

// Throw point of a failed construction; peers and support tools know it.
constexpr unsigned kLineNewFailed = 191;

/// One allocator of a types table: `New()` makes a fresh default object of
/// its class, holding one reference for the caller, or throws CRkException.
class ZTRUNTIME_EXPORT CRkEntry : public Zentorr<DynamicRef<MultiLock>> {
 public:
  virtual Zentorr<DynamicRef<MultiLock>>* New() const = 0;
};

/// The allocator of class `T`, which gives its class GUID as the static
/// `T::Guid()`. A failed construction throws -5 (catalogue
/// "System/MsgZtCommon", the size of a T and T's GUID), with a framework
/// exception from the constructor as its cause.
template <class T>
class CRkAllocator : public CRkEntry {
 public:
  Zentorr<DynamicRef<MultiLock>>* New() const override {
    try {
      return new T();
    } catch (const CRkException& cause) {
      const std::string size = std::to_string(sizeof(T));
      const std::string guid = T::Guid().ToStr();
      RkThrowWithCause<0x23000BBE>(cause, ZT_RESULT::kAllocFailed, "System/MsgZtCommon", kLineNewFailed,
                                   "System/RkTypeAllocMap", size.c_str(), guid.c_str());
    } catch (...) {
      const std::string size = std::to_string(sizeof(T));
      const std::string guid = T::Guid().ToStr();
      RkThrow<0x23000BBE>(ZT_RESULT::kAllocFailed, "System/MsgZtCommon", kLineNewFailed,
                          "System/RkTypeAllocMap", size.c_str(), guid.c_str());
    }
  }
};

/// The mappings of one table: class GUID to allocator, one reference each.
typedef std::map<CRkGuid, CZtAutoRef<CRkEntry>> Mappings;

/// Registers the allocator of `T` under `T::Guid()`; for use inside a table
/// initializer. A GUID that is already registered throws the int -20, which
/// ends the fill with that status.
template <class T>
void Register(Mappings& map) {
  CZtAutoRef<CRkEntry> entry(new CRkAllocator<T>(), 0);
  const bool added = map.insert(Mappings::value_type(T::Guid(), entry)).second;
  if (!added) throw ZT_RESULT::kDuplicate;
}

}  // namespace RK_TYPE_ALLOC_MAP

/// A types library's table from class GUID to allocator, filled once by its
/// constructor from an initializer function and read-only afterwards (read
/// without a lock by any number of threads). The constructor never throws:
/// the outcome of the fill is its status, 1 when complete, otherwise -7 for a
/// null initializer, the int it threw, a framework exception's code, or -6;
/// entries inserted before a failure stay.
class ZTRUNTIME_EXPORT CRkTypeAllocMap {
 public:
  typedef RK_TYPE_ALLOC_MAP::Mappings MappingsType;
  typedef void (*Initializer)(MappingsType& mappings);

  explicit CRkTypeAllocMap(Initializer initializer);
  ~CRkTypeAllocMap();

  CRkTypeAllocMap(const CRkTypeAllocMap&) = delete;
  CRkTypeAllocMap& operator=(const CRkTypeAllocMap&) = delete;

  E_RESULT GetEResult() const { return m_status; }
  const MappingsType& Mappings() const { return m_mappings; }

  /// A new object of the class registered for `guid`, with one reference for
  /// the caller. An unknown GUID throws -5 (0x13000BBD of
  /// "System/MsgZtCommon" with the GUID's text); the allocator's own
  /// exceptions pass unchanged.
  Zentorr<DynamicRef<MultiLock>>* New(const CRkGuid& guid) const;

 private:
  E_RESULT m_status;
  MappingsType m_mappings;
};

#endif
