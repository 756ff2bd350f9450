// SerializableList.h: an uncounted list of counted value objects that value types hold as members.
#ifndef ZT_SYSTEM_SERIALIZABLELIST_H
#define ZT_SYSTEM_SERIALIZABLELIST_H

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLObjectList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <exception>
#include <string>
#include <vector>

/// A list of `T*` (each holding one reference of the list's) with an XML
/// form: one element per item, named by the item tag ("object" by default).
/// It lives as a member of its owner and has no count of its own.
///
/// Reference rules: `operator[]` hands out the item WITH a new reference that
/// the caller releases (unlike CZtObjList); `operator=` shares the items.
/// The reader collects the elements named by the tag at any depth below the
/// given element and APPENDS them to the items already held.
///
/// `T` must be default-constructible, counted, and answer QueryInterface(220)
/// with its IXMLSerializable face. Storage failures throw CRkException -21 or
/// -6; not guarded: one thread at a time.
template <class T>
class SerializableList : public Zentorr<StaticRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<StaticRef<MultiLock>>::Delete;

  SerializableList() {
    Guard([&] { m_itemTag = "object"; });
  }
  /// Shares the other list's items and takes its tag.
  SerializableList(const SerializableList& other) : Zentorr<StaticRef<MultiLock>>(), IXMLSerializable() {
    Guard([&] { m_itemTag = other.m_itemTag; });
    operator=(other);
  }
  ~SerializableList() override {
    for (T* item : m_items) item->Release(-1);
    m_items.clear();
  }

  /// Appends `item` with a reference of the list's own; null is refused (-9).
  virtual void Push(T* item) {
    if (item == nullptr) RkThrowNullArg("item", "SerializableList::Push()", __LINE__, kThrowFile);
    Guard([&] { m_items.push_back(item); });
    item->AddRef(1);
  }
  /// The last item with the list's reference; null when empty.
  virtual T* Pop() {
    if (m_items.empty()) return nullptr;
    T* item = m_items.back();
    m_items.pop_back();
    return item;
  }
  /// Inserts `item` before position `i` (0 to Size()) with a reference of
  /// the list's own; a position outside gives -7 and a null item -9.
  virtual void Insert(int i, T* item) {
    if (item == nullptr) RkThrowNullArg("item", "SerializableList::Insert()", __LINE__, kThrowFile);
    if (i < 0 || i > Size()) RkThrowInvalidArg("i", "SerializableList::Insert()", __LINE__, kThrowFile);
    Guard([&] { m_items.insert(m_items.begin() + i, item); });
    item->AddRef(1);
  }
  /// Releases and removes item `i`; nothing for a position outside.
  virtual void Delete(int i) {
    T* item = Remove(i);
    if (item != nullptr) item->Release(-1);
  }
  /// Item `i` with the list's reference; null for a position outside.
  virtual T* Remove(int i) {
    if (i < 0 || i >= Size()) return nullptr;
    T* item = m_items[i];
    m_items.erase(m_items.begin() + i);
    return item;
  }
  virtual int Size() const { return static_cast<int>(m_items.size()); }
  virtual RK_BOOL Empty() { return m_items.empty() ? 1 : 0; }
  virtual void Clear() {
    while (T* item = Pop()) item->Release(-1);
  }
  /// `tag` must not be null (-9).
  virtual void SetItemTag(const char* tag) {
    if (tag == nullptr) RkThrowNullArg("tag", "SerializableList::SetItemTag()", __LINE__, kThrowFile);
    Guard([&] { m_itemTag = tag; });
  }
  virtual std::string GetItemTag() const { return m_itemTag; }

  RK_BOOL ToXML(XMLElement& element) override {
    try {
      operator>>(element);
      return 1;
    } catch (...) {
      return 0;
    }
  }
  RK_BOOL FromXML(XMLElement& element) override {
    try {
      operator<<(element);
      return 1;
    } catch (...) {
      return 0;
    }
  }

  /// Item `i` with a NEW reference for the caller; null outside 0..Size()-1.
  virtual T* operator[](int i) const {
    if (i < 0 || i >= Size()) return nullptr;
    T* item = m_items[i];
    item->AddRef(1);
    return item;
  }
  /// Replaces the items with the other list's (shared); answers the new size.
  virtual int operator=(const SerializableList& other) {
    if (this == &other) return Size();
    Clear();
    for (T* item : other.m_items) Push(item);
    return Size();
  }

  /// Reader: appends one new item per element named by the tag at any depth
  /// below `element`; the items' own answers are not looked at.
  SerializableList& operator<<(XMLElement& element) {
    try {
      XMLObjectList found;
      element.GetElementsByName(m_itemTag.c_str(), found);
      const unsigned n = found.GetLength();
      for (unsigned i = 0; i < n; ++i) {
        XMLElement child;
        if (found.GetItem(i, child) == 0) continue;
        T* item = new T();
        try {
          IXMLSerializable* xml = nullptr;
          if (item->QueryInterface(220, reinterpret_cast<INTERFACE_ZT*>(&xml)) >= 0 && xml != nullptr) {
            xml->FromXML(child);
          }
          Push(item);
        } catch (...) {
          item->Release(-1);
          throw;
        }
        item->Release(-1);
      }
    } catch (const CRkException&) {
      throw;
    } catch (const std::exception&) {
      RkThrowStdException(__LINE__, kThrowFile);
    } catch (...) {
      RkThrowUnexpected(__LINE__, kThrowFile);
    }
    return *this;
  }
  /// Writer: one element per item, appended to `element`; any exception ends
  /// the writing quietly with what was appended so far.
  XMLElement& operator>>(XMLElement& element) {
    try {
      XMLDocument doc;
      element.GetDocument(doc);
      for (int i = 0; i < Size(); ++i) {
        XMLElement child;
        child.Create(doc, m_itemTag.c_str(), nullptr);
        T* item = operator[](i);
        try {
          IXMLSerializable* xml = nullptr;
          if (item->QueryInterface(220, reinterpret_cast<INTERFACE_ZT*>(&xml)) >= 0 && xml != nullptr) {
            xml->ToXML(child);
          }
          element.AppendElement(child);
        } catch (...) {
          item->Release(-1);
          throw;
        }
        item->Release(-1);
      }
    } catch (...) {
    }
    return element;
  }

 private:
  static constexpr const char* kThrowFile = "System/SerializableList";

  /// Runs a storage step, turning foreign exceptions into CRkException.
  template <class F>
  static void Guard(F&& step) {
    try {
      step();
    } catch (const CRkException&) {
      throw;
    } catch (const std::exception&) {
      RkThrowStdException(__LINE__, kThrowFile);
    } catch (...) {
      RkThrowUnexpected(__LINE__, kThrowFile);
    }
  }

  std::vector<T*> m_items;
  std::string m_itemTag;
};

#endif
