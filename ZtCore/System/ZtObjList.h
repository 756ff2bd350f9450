// ZtObjList.h: a counted, XML-serialisable list of framework value objects and its allocator policies.
#ifndef ZT_SYSTEM_ZTOBJLIST_H
#define ZT_SYSTEM_ZTOBJLIST_H

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtTypesLibAlloc.h"

#include <deque>
#include <exception>
#include <string>

namespace ZT_OBJ_LIST {

/// Element name of one item in a list's XML form, unless the list says otherwise.
inline constexpr const char* XML_ELEM_ITEM_TAG = "item";

namespace Detail {
inline constexpr const char* kThrowFile = "System/ZtObjList";
}  // namespace Detail

/// Creates `T` by its class GUID through the types library that the library
/// map names for `T::Guid()`. The allocator loads a factory of its own on the
/// first call (not the loader's shared one) and keeps it until it is
/// destroyed. Failures: CRkException -5 (0x23007533) with the loader's or the
/// factory's exception as cause.
template <class T>
class COlLoadClassAlloc {
 public:
  typedef T ObjType;

  T* New() {
    try {
      if (m_arFactory.IsEmpty()) {
        const std::string lib = ZentorrLoader::GetLibraryName(T::Guid(), 1);
        m_arFactory = ZentorrLoader::LoadFactory(lib.c_str(), 1);
      }
      Zentorr<DynamicRef<MultiLock>>* object = nullptr;
      m_arFactory->CreateObject(T::Guid(), &object);
      return static_cast<T*>(object);
    } catch (const CRkException& e) {
      RkThrowAllocFailed(e, sizeof(T), "COlLoadClassAlloc<TpObj>::New()", __LINE__, Detail::kThrowFile);
    }
  }

  CZtAutoRef<ZentorrFactory> m_arFactory;
};

/// Creates `T` by its object id `id` through the value types library
/// ("libZtValueTypes.so"), whose factory it loads on the first call and keeps.
/// Failures: CRkException -5 (0x23007533) with the cause attached.
template <int id, class T>
class COlTypesLibAlloc : public CZtTypesLibAlloc<id, T> {
 public:
  T* New() {
    try {
      return this->Create();
    } catch (const CRkException& e) {
      RkThrowAllocFailed(e, sizeof(T), "COlTypesLibAlloc<TpObj>::New()", __LINE__, Detail::kThrowFile);
    }
  }
};

/// Creates `T` with a plain `new T()`, for lists of classes that the user's
/// own library defines. Failures: CRkException -5 (0x23007533); the spelling
/// of the name in the message without a cause is the one peers already log.
template <class T>
class COlAlloc {
 public:
  typedef T ObjType;

  T* New() {
    try {
      return new T();
    } catch (const CRkException& e) {
      RkThrowAllocFailed(e, sizeof(T), "COlAlloc<TpObj>::New()", __LINE__, Detail::kThrowFile);
    } catch (...) {
      RkThrowAllocFailed(sizeof(T), "COleAlloc<TpObj>::New()", __LINE__, Detail::kThrowFile);
    }
  }
};

}  // namespace ZT_OBJ_LIST

/// A counted list of `T*` with an XML form: one element per item, named by
/// the object tag ("item" by default), appended to an element the caller
/// gives. The list holds one reference to each item and never a null item.
///
/// Reference rules: `operator=` shares the items of the other list (one more
/// reference each), `Clone` makes deep copies; `operator[]` hands out an item
/// WITHOUT a new reference (unlike SerializableList).
///
/// A reader drops an item that fails to read, keeps the others and answers 0.
/// `ToXML`/`FromXML` answer 0 on any exception; `operator<<`/`operator>>` let
/// CRkException through and turn other exceptions into CRkException -21/-6.
/// Not guarded: one thread at a time.
template <class T, class Alloc = ZT_OBJ_LIST::COlAlloc<T>>
class CZtObjList : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::Delete;
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  explicit CZtObjList(const char* tag = nullptr)
      : m_objTag(tag != nullptr ? tag : ZT_OBJ_LIST::XML_ELEM_ITEM_TAG) {}
  CZtObjList(const CZtObjList& other)
      : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(), m_objTag(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG) {
    operator=(other);
  }
  ~CZtObjList() override { ClearThis(); }

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    return ZENTORR::QueryXmlInterface(*this, iid, out);
  }

  /// A new item from the allocator, owned by the caller; not added.
  virtual T* CreateItem() { return m_allocator.New(); }

  /// Appends `item` with a reference of the list's own, or, for null, a
  /// new item whose creator's reference goes to the list. Returns the item.
  virtual T* Push(T* item) {
    return Insert(item, [this](T* adopted) { m_objects.push_back(adopted); });
  }
  /// As Push, at the front.
  virtual T* PushFront(T* item) {
    return Insert(item, [this](T* adopted) { m_objects.push_front(adopted); });
  }
  /// The last item with the list's reference; null when empty.
  virtual T* Pop() {
    if (m_objects.empty()) return nullptr;
    T* item = m_objects.back();
    m_objects.pop_back();
    return item;
  }
  virtual T* PopFront() {
    if (m_objects.empty()) return nullptr;
    T* item = m_objects.front();
    m_objects.pop_front();
    return item;
  }
  /// Item `i` with the list's reference; null past the end.
  virtual T* Remove(unsigned int i) {
    if (i >= m_objects.size()) return nullptr;
    T* item = m_objects[i];
    m_objects.erase(m_objects.begin() + i);
    return item;
  }
  /// Releases item `i`; 0 when there is none.
  virtual RK_BOOL Delete(unsigned int i) {
    T* item = Remove(i);
    if (item == nullptr) return 0;
    item->Release(-1);
    return 1;
  }
  virtual unsigned int Size() const { return static_cast<unsigned int>(m_objects.size()); }
  virtual RK_BOOL Empty() const { return m_objects.empty() ? 1 : 0; }
  virtual void Clear() {
    while (Delete(0) != 0) {
    }
  }
  virtual void SetObjTag(const char* tag) {
    m_objTag = tag != nullptr ? tag : ZT_OBJ_LIST::XML_ELEM_ITEM_TAG;
  }
  virtual const std::string& GetObjTag() const { return m_objTag; }

  RK_BOOL ToXML(XMLElement& element) override {
    return XmlAnswer([&] { return ToXmlAux(element); });
  }
  RK_BOOL FromXML(XMLElement& element) override {
    return XmlAnswer([&] { return FromXmlAux(element); });
  }

  /// Item `i` without a new reference; null past the end.
  virtual T* operator[](unsigned int i) const { return i < m_objects.size() ? m_objects[i] : nullptr; }
  /// Reads the items (see FromXmlAux); the result is not reported.
  virtual CZtObjList& operator<<(XMLElement& element) {
    RkGuardForeign(ZT_OBJ_LIST::Detail::kThrowFile, __LINE__, __LINE__, [&] { return FromXmlAux(element); });
    return *this;
  }
  /// Writes the items (see ToXmlAux); the result is not reported.
  virtual XMLElement& operator>>(XMLElement& element) {
    RkGuardForeign(ZT_OBJ_LIST::Detail::kThrowFile, __LINE__, __LINE__, [&] { return ToXmlAux(element); });
    return element;
  }

  /// Shares the other list's items (one more reference each) and its tag.
  CZtObjList& operator=(const CZtObjList& other) {
    if (this == &other) return *this;
    ClearItems();
    m_objTag = other.m_objTag;
    for (T* item : other.m_objects) Push(item);
    return *this;
  }
  /// Deep copies of the other list's items (`T::Clone`) and its tag.
  CZtObjList& Clone(const CZtObjList& other) {
    if (this == &other) return *this;
    ClearItems();
    m_objTag = other.m_objTag;
    for (T* item : other.m_objects) Push(nullptr)->Clone(*item);
    return *this;
  }

  /// Appends one element per item to `element`; an item whose ToXML answers
  /// 0 is left out and makes the answer 0.
  RK_BOOL ToXmlAux(XMLElement& element) {
    if (m_objects.empty()) return 1;
    XMLDocument doc;
    element.GetDocument(doc);
    RK_BOOL ok = 1;
    for (T* item : m_objects) {
      XMLElement child;
      child.Create(doc, m_objTag.c_str(), nullptr);
      if (item->ToXML(child) == 1) {
        element.AppendElement(child);
      } else {
        ok = 0;
      }
    }
    return ok;
  }
  /// Replaces the items with one item per child named by the tag, in
  /// document order; other children are skipped. An item that fails to read
  /// is dropped and makes the answer 0.
  RK_BOOL FromXmlAux(XMLElement& element) {
    ClearItems();
    XMLElement child;
    if (element.GetFirstElement(child) == 0) return 1;
    RK_BOOL ok = 1;
    for (;;) {
      if (child.GetLocalName() == m_objTag) {
        T* item = Push(nullptr);
        if (item->FromXML(child) == 0) {
          Pop()->Release(-1);
          ok = 0;
        }
      }
      XMLElement next;
      if (element.GetNextElement(child, next) == 0) break;
      child = next;
    }
    return ok;
  }
  /// Releases every item.
  void ClearThis() { ClearItems(); }
  /// Moves every item of `other` to the end of this list; `other` is left
  /// empty. References move with the items.
  void Transfer(CZtObjList& other) {
    if (this == &other) return;
    while (!other.m_objects.empty()) {
      m_objects.push_back(other.m_objects.front());
      other.m_objects.pop_front();
    }
  }
  /// The list as a whole document whose root element is named `root`
  /// ("list" for null or empty).
  std::string ToStr(const char* root) {
    XMLDocument doc;
    doc.Create();
    XMLElement rootElem;
    rootElem.Create(doc, (root != nullptr && *root != '\0') ? root : "list", nullptr);
    doc.AppendElement(rootElem);
    ToXmlAux(rootElem);
    std::string text;
    text << doc;
    return text;
  }
  /// Reads the items from the root element of the document `text`; 0 for a
  /// null text or one that does not parse.
  RK_BOOL FromStr(const char* text) {
    if (text == nullptr) return 0;
    try {
      XMLDocument doc;
      doc.CreateFromString(text);
      XMLElement rootElem;
      if (doc.GetFirstElement(rootElem) == 0) return 0;
      return FromXmlAux(rootElem);
    } catch (...) {
      return 0;
    }
  }

 protected:
  void ClearItems() {
    while (!m_objects.empty()) {
      T* item = m_objects.back();
      m_objects.pop_back();
      item->Release(-1);
    }
  }

  Alloc m_allocator;
  std::string m_objTag;
  std::deque<T*> m_objects;

 private:
  // Adopts `item` (see Push) and hands it to `place`; the list's reference
  // goes again when placing fails.
  template <class Place>
  T* Insert(T* item, Place place) {
    item = Adopt(item);
    try {
      place(item);
    } catch (...) {
      item->Release(-1);
      throw;
    }
    return item;
  }
  T* Adopt(T* item) {
    if (item != nullptr) {
      item->AddRef(1);
      return item;
    }
    item = CreateItem();
    if (item == nullptr) {
      RkThrowAllocFailed(sizeof(T), "CZtObjList<TpObj>::CreateItem()", __LINE__,
                         ZT_OBJ_LIST::Detail::kThrowFile);
    }
    return item;
  }
};

#endif
