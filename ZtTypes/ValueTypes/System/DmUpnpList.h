// DmUpnpList.h: the frame shared by the nine flat UPnP argument lists and their items.
#ifndef ZT_VALUETYPES_DMUPNPLIST_H
#define ZT_VALUETYPES_DMUPNPLIST_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtQueryInterface.h"
#include "ZtValueTypesExport.h"

#include <string>
#include <vector>

namespace DM_UPNP_LIST {

/// The nine lists; each has one row in the list table, which gives its
/// element names, which fields it writes when, whether reading clears it
/// first and which items its reader accepts.
enum ListKind {
  kAttributes,
  kDbIds,
  kDeviceUdns,
  kRoles,
  kRoleSvcPermissions,
  kRoleUsers,
  kServiceIds,
  kUserRoles,
  kUserSvcPermissions
};

/// The values of one item. Each item class names the slots it uses; the
/// list table maps slots to elements.
struct ZTVALUETYPES_EXPORT ItemData {
  int num[2] = {0, 0};
  std::string text[3];
  unsigned char priority = 255;
  int hasPriority = 0;
};

/// What reading one child of a list's element did.
enum ReadResult {
  kAdded,     ///< an item was read into `out`
  kRejected,  ///< an item element failed the list's acceptance rule
  kSkipped,   ///< not an item of the list, or an item that adds nothing
  kStop       ///< a rejected item that ends the list's reading
};

class ItemBase;

/// Writing and reading driven by the list table. The writers throw what the
/// XML layer throws; the readers never fail by a number's text alone.
class ZTVALUETYPES_EXPORT Engine {
 public:
  static bool ClearsFirst(ListKind kind);
  /// Appends the item's elements (inside its item element, where the list
  /// has one) to `parent`.
  static void WriteItem(ListKind kind, const ItemData& item, XMLElement& parent);
  /// Reads one direct child of the list's element.
  static ReadResult ReadChild(ListKind kind, XMLElement& child, ItemData& out);

  static ItemData& Data(ItemBase& item);
  static const ItemData& Data(const ItemBase& item);
};

/// Storage of an item class; only the list machinery reaches it directly.
class ZTVALUETYPES_EXPORT ItemBase {
 protected:
  ItemData m_data;

 private:
  friend class Engine;
};

inline ItemData& Engine::Data(ItemBase& item) { return item.m_data; }
inline const ItemData& Engine::Data(const ItemBase& item) { return item.m_data; }

}  // namespace DM_UPNP_LIST

/// A flat list of items held by value in the order added, with an XML form
/// of one element (or one element per field) per item under the caller's
/// element. `Self` is the list class (for its GUID), `Item` its item class,
/// `AddArgs` the arguments of its `Add`, which are those of an `Item`
/// constructor.
///
/// Pointers from `Get` stay valid until the next `Add`, `Clear` or
/// `FromXML`. `ToXML` answers 0 only when the XML layer throws; `FromXML`
/// answers 0 when an item was rejected or an exception passed, and keeps
/// the items read before. No lock is taken; nothing is logged.
template <class Self, class Item, DM_UPNP_LIST::ListKind Kind, class... AddArgs>
class CDmUpnpList : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CDmUpnpList() {}
  ~CDmUpnpList() override {}

  CRkGuid ObjGuid() const override { return Self::Guid(); }

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    return ZENTORR::QueryXmlInterface(*this, iid, out);
  }

  /// The item at `index` (0: first added), owned by the list; null past the end.
  virtual Item* Get(unsigned int index) const {
    if (index >= m_items.size()) return nullptr;
    return const_cast<Item*>(&m_items[index]);
  }
  /// Appends an item built from the arguments.
  virtual void Add(AddArgs... args) { m_items.push_back(Item(args...)); }
  virtual void Clear() { m_items.clear(); }
  RK_BOOL ToXML(XMLElement& element) override {
    try {
      return ToXMLAux(element);
    } catch (...) {
      return 0;
    }
  }
  RK_BOOL FromXML(XMLElement& element) override {
    try {
      if (DM_UPNP_LIST::Engine::ClearsFirst(Kind)) Clear();
      return FromXMLAux(element);
    } catch (...) {
      return 0;
    }
  }

  /// The writer; throws what the XML layer throws.
  RK_BOOL ToXMLAux(XMLElement& element) {
    for (const Item& item : m_items)
      DM_UPNP_LIST::Engine::WriteItem(Kind, DM_UPNP_LIST::Engine::Data(item), element);
    return 1;
  }
  /// The reader: every direct child in document order, until a child that
  /// ends the list's reading.
  RK_BOOL FromXMLAux(XMLElement& element) {
    RK_BOOL result = 1;
    XMLElement child;
    for (int more = element.GetFirstElement(child); more != 0;) {
      const DM_UPNP_LIST::ReadResult r = ReadChild(child);
      if (r == DM_UPNP_LIST::kStop) return 0;
      if (r == DM_UPNP_LIST::kRejected) result = 0;
      XMLElement next;
      more = element.GetNextElement(child, next);
      child = next;
    }
    return result;
  }

 protected:
  /// The per-item reader: 1 when the child added an item or added nothing
  /// by the list's rules, 0 when it was rejected.
  int ReadItem(XMLElement& child) {
    const DM_UPNP_LIST::ReadResult r = ReadChild(child);
    return r == DM_UPNP_LIST::kAdded || r == DM_UPNP_LIST::kSkipped ? 1 : 0;
  }

 private:
  DM_UPNP_LIST::ReadResult ReadChild(XMLElement& child) {
    DM_UPNP_LIST::ItemData data;
    const DM_UPNP_LIST::ReadResult r = DM_UPNP_LIST::Engine::ReadChild(Kind, child, data);
    if (r == DM_UPNP_LIST::kAdded) {
      Item item;
      DM_UPNP_LIST::Engine::Data(item) = data;
      m_items.push_back(item);
    }
    return r;
  }

  std::vector<Item> m_items;
};

#endif
