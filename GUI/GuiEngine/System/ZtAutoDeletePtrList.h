// ZtAutoDeletePtrList.h: a ZtPtrList that owns its items.
#ifndef ZT_GUIENGINE_ZTAUTODELETEPTRLIST_H
#define ZT_GUIENGINE_ZTAUTODELETEPTRLIST_H

#include "System/ZtPtrList.h"

/// An ordered list of owned pointers: `append` takes an item over, `remove` and `clear` delete,
/// and so does the list's end; `take` hands the item back to the caller without deleting it.
/// Positions outside the list give null (`at`, `take`) or false (`remove`). A copy copies the
/// items (`T` must be copy-constructible). Iterators are the ZtPtrList's (`Items()`), which
/// follow removals. GUI-thread container: not guarded.
template <class T>
class ZtAutoDeletePtrList {
 public:
  ZtAutoDeletePtrList() = default;
  ZtAutoDeletePtrList(const ZtAutoDeletePtrList& other) { CopyFrom(other); }
  ZtAutoDeletePtrList& operator=(const ZtAutoDeletePtrList& other) {
    if (this != &other) {
      clear();
      CopyFrom(other);
    }
    return *this;
  }
  ~ZtAutoDeletePtrList() { clear(); }

  int count() const { return m_items.count(); }
  bool isEmpty() const { return m_items.isEmpty(); }
  T* at(int index) const { return m_items.at(index); }
  int findRef(const T* item) const { return m_items.findRef(item); }
  /// Takes `item` over; a null item is not listed.
  void append(T* item) {
    if (item != nullptr) m_items.append(item);
  }
  /// Takes `item` over before `index`; false, and the item stays the caller's, outside
  /// 0..count() or for a null item.
  bool insert(int index, T* item) { return item != nullptr && m_items.insert(index, item); }
  /// Deletes the item at `index`; false outside the list.
  bool remove(int index) {
    T* item = m_items.take(index);
    delete item;
    return item != nullptr;
  }
  /// The item at `index`, now the caller's; null outside the list.
  T* take(int index) { return m_items.take(index); }
  void clear() {
    while (!m_items.isEmpty()) delete m_items.take(m_items.count() - 1);
  }
  /// The borrowed pointers, for iterating.
  const ZtPtrList<T>& Items() const { return m_items; }

 private:
  void CopyFrom(const ZtAutoDeletePtrList& other) {
    for (int i = 0; i < other.count(); ++i) m_items.append(new T(*other.at(i)));
  }

  ZtPtrList<T> m_items;
};

#endif
