// ZtPtrList.h: a list of pointers whose iterators stay valid while the list changes under them.
#ifndef ZT_QTCOMPAT_ZTPTRLIST_H
#define ZT_QTCOMPAT_ZTPTRLIST_H

#include <QList>

#include <algorithm>
#include <vector>

template <class T>
class ZtPtrListIterator;

/// An ordered list of borrowed pointers (it never deletes them) whose iterators
/// are registered with it: an insert never invalidates an iterator (it keeps
/// its item), removing the item an iterator stands on moves that iterator to
/// the next item, and `clear()` moves every iterator to the end. GUI-thread
/// container: not guarded.
template <class T>
class ZtPtrList {
 public:
  ZtPtrList() = default;
  /// Copies the items; the iterators stay with the list they were made on.
  ZtPtrList(const ZtPtrList& other) : m_items(other.m_items) {}
  ZtPtrList& operator=(const ZtPtrList& other) {
    if (this != &other) {
      clear();
      m_items = other.m_items;
    }
    return *this;
  }
  ~ZtPtrList() {
    for (ZtPtrListIterator<T>* it : m_iterators) it->Detach();
  }

  int count() const { return static_cast<int>(m_items.size()); }
  bool isEmpty() const { return m_items.isEmpty(); }
  /// The item at `index`, or null outside the list.
  T* at(int index) const { return index >= 0 && index < count() ? m_items.at(index) : nullptr; }
  T* first() const { return at(0); }
  T* last() const { return at(count() - 1); }
  /// Position of the first `item`, or -1.
  int findRef(const T* item) const { return static_cast<int>(m_items.indexOf(const_cast<T*>(item))); }
  bool containsRef(const T* item) const { return findRef(item) >= 0; }

  void append(T* item) { insert(count(), item); }
  void prepend(T* item) { insert(0, item); }
  /// Inserts before `index`; false (nothing inserted) outside 0..count().
  bool insert(int index, T* item) {
    if (index < 0 || index > count()) return false;
    m_items.insert(index, item);
    // Every iterator keeps its item; one at the end stays at the end.
    for (ZtPtrListIterator<T>* it : m_iterators) {
      if (it->m_index >= index) ++it->m_index;
    }
    return true;
  }
  /// Removes the item at `index`; false outside the list.
  bool remove(int index) {
    if (index < 0 || index >= count()) return false;
    m_items.removeAt(index);
    // An iterator on the removed item now stands on its successor at the same
    // position; iterators behind it move up by one.
    for (ZtPtrListIterator<T>* it : m_iterators) {
      if (it->m_index > index) --it->m_index;
    }
    return true;
  }
  /// Removes the first occurrence of `item`; false when it is not listed.
  bool removeRef(const T* item) { return remove(findRef(item)); }
  /// Removes and returns the item at `index`, or null outside the list.
  T* take(int index) {
    T* item = at(index);
    remove(index);
    return item;
  }
  void clear() {
    m_items.clear();
    for (ZtPtrListIterator<T>* it : m_iterators) it->m_index = 0;
  }

 private:
  friend class ZtPtrListIterator<T>;
  void Register(ZtPtrListIterator<T>* it) { m_iterators.push_back(it); }
  void Unregister(ZtPtrListIterator<T>* it) {
    m_iterators.erase(std::remove(m_iterators.begin(), m_iterators.end(), it), m_iterators.end());
  }

  QList<T*> m_items;
  std::vector<ZtPtrListIterator<T>*> m_iterators;
};

/// A position in a ZtPtrList that follows the list's changes (see ZtPtrList).
/// `current()` is null at the end, on an empty list and once the list is gone.
template <class T>
class ZtPtrListIterator {
 public:
  explicit ZtPtrListIterator(const ZtPtrList<T>& list) : m_list(const_cast<ZtPtrList<T>*>(&list)) {
    m_list->Register(this);
  }
  ZtPtrListIterator(const ZtPtrListIterator& other) : m_list(other.m_list), m_index(other.m_index) {
    if (m_list != nullptr) m_list->Register(this);
  }
  ZtPtrListIterator& operator=(const ZtPtrListIterator& other) {
    if (this == &other) return *this;
    if (m_list != nullptr) m_list->Unregister(this);
    m_list = other.m_list;
    m_index = other.m_index;
    if (m_list != nullptr) m_list->Register(this);
    return *this;
  }
  ~ZtPtrListIterator() {
    if (m_list != nullptr) m_list->Unregister(this);
  }

  T* current() const { return m_list != nullptr ? m_list->at(m_index) : nullptr; }
  T* operator*() const { return current(); }
  bool atEnd() const { return current() == nullptr; }
  int index() const { return atEnd() ? -1 : m_index; }
  T* toFirst() {
    m_index = 0;
    return current();
  }
  T* toLast() {
    m_index = m_list != nullptr && m_list->count() > 0 ? m_list->count() - 1 : 0;
    return current();
  }
  /// Steps to the next item and returns it (null past the last).
  T* operator++() {
    if (m_list != nullptr && m_index < m_list->count()) ++m_index;
    return current();
  }

 private:
  friend class ZtPtrList<T>;
  void Detach() {
    m_list = nullptr;
    m_index = 0;
  }

  ZtPtrList<T>* m_list;
  int m_index = 0;
};

#endif
