// Collection.h: the SDK's collections over media objects and over media-type records.
#ifndef MPF_SDK_COLLECTION_H
#define MPF_SDK_COLLECTION_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/MediaTypes.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <vector>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdCollection = MakeUuid("286F5824-624D-42D5-8195-158B3B21F884");

template <class T>
class Collection;

/// The list the SDK hands out for objects (descriptions, devices, parameters, links):
/// items in insertion order, each holding one reference, under the collection's own
/// recursive mutex, so that it may be read from several threads. Named
/// "MPF_SDK::Collection".
template <>
class MEDIAFLOWSDK_EXPORT Collection<RK_BASE::IRkUnknown> : public BaseObject,
                                                            public MPF::ICollection<RK_BASE::IRkUnknown> {
 public:
  Collection();
  /// Releases every item.
  ~Collection() override;

  int AddRef() override;
  int Release() override;
  /// Answers ICollection<RK_BASE::IRkUnknown>; a null `out` raises -2 (module id "/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// The item with a reference for the caller. An index at or past the count raises -31
  /// "Index out-of-range"; an empty slot raises -36.
  RK_BASE::IRkUnknown* Item(unsigned index) override;
  int Count() override;
  /// Appends `item` with a reference of its own and returns its index. A null item
  /// raises -2, a failure to grow -35.
  virtual int Add(RK_BASE::IRkUnknown* item);

  /// Appends every item of `other` in order, skipping its empty slots (-36); other
  /// failures pass on. A null `other` raises -2 (module id "/MPF/SDK").
  void Merge(MPF::ICollection<RK_BASE::IRkUnknown>* other);
  /// Releases every item and leaves an empty slot in its place: Count() stays, and Item
  /// on those slots raises -36.
  void RemoveAll();

 private:
  std::vector<RK_BASE::IRkUnknown*> m_items;
  ACE_Recursive_Thread_Mutex m_mutex;
};

/// The media types a link accepts: copies of the records in insertion order, duplicates
/// allowed, under the collection's own recursive mutex. Named "MPF_SDK::Collection".
template <>
class MEDIAFLOWSDK_EXPORT Collection<MPF::_MEDIA_TYPE> : public BaseObject,
                                                         public MPF::ICollection<MPF::_MEDIA_TYPE> {
 public:
  Collection();
  ~Collection() override;

  int AddRef() override;
  int Release() override;
  /// Answers ICollection<MPF::_MEDIA_TYPE>; a null `out` raises -2 (module id "/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// Points at the stored record, which moves when the collection grows; an index at or
  /// past the count raises -31 "Index out-of-range".
  MPF::_MEDIA_TYPE* Item(unsigned index) override;
  int Count() override;
  /// Appends a copy of `*type` and returns its index. A null record raises -2, a failure
  /// to grow -35.
  virtual int Add(MPF::_MEDIA_TYPE* type);

  /// A copy of record `index`, taken under the mutex (Item's pointer may move once the
  /// mutex is released); the same -31 failure as Item.
  MPF::_MEDIA_TYPE Get(unsigned index);

 private:
  std::vector<MPF::_MEDIA_TYPE> m_types;
  ACE_Recursive_Thread_Mutex m_mutex;
};

}  // namespace MPF_SDK

#endif
