// StringList.h: an ordered list of texts that travels as one element per text.
#ifndef ZT_VALUETYPES_STRINGLIST_H
#define ZT_VALUETYPES_STRINGLIST_H

#include "System/IStringList.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>
#include <vector>

class XMLElement;

/// A growable array of byte strings (any content, empty and repeated texts
/// allowed) with an item tag, "string" by default. Holders may use the
/// array's own operations through the public vector base.
///
/// XML form: one element per text, named by the item tag, appended to the
/// holder's element; nothing else. The reader appends the text of every
/// element bearing the item tag in the subtree of the given element (that
/// element included), in document order, without clearing first. `ToXML`,
/// `FromXML` and `ToStr` answer 0 for any failure; `SetItemTag` and `Push`
/// throw CRkException (-7 for a null text, -21 when the text cannot be
/// stored, -6 otherwise). Takes no lock. Libraries that may not link this
/// one reach it as IStringList.
class ZTVALUETYPES_EXPORT StringList : public Zentorr<DynamicRef<MultiLock>>,
                                       public std::vector<std::string>,
                                       public IXMLSerializable,
                                       public IStringList {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  StringList();
  /// A null tag keeps "string".
  explicit StringList(const char* itemTag);
  ~StringList() override;

  /// 9A42430A-FCF5-485f-9523-DD523E6CBE7B
  static CRkGuid Guid() { return CRkGuid(0x9A42430Au, 0xFCF5, 0x485F, 0x9523DD523E6CBE7Bull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// The object's counting, for both of its roots.
  RK_INT32 AddRef(RK_INT32 delta) override;
  RK_INT32 Release(RK_INT32 delta) override;

  void SetItemTag(const char* tag) override;
  std::string GetItemTag() override;
  int GetLength() override;
  /// A copy of the text at `index`; an empty text for an index at or past
  /// the end.
  std::string GetItem(unsigned int index) override;
  void Push(const char* text) override;
  /// Takes the last text out and returns it; an empty text, the list
  /// unchanged, when it is empty or the copy fails.
  std::string Pop() override;
  /// Removes every text equal to `text`, keeping the order of the rest.
  void Remove(const char* text) override;
  /// Removes every text; the item tag stays.
  void Clear() override;
  RK_BOOL ToXML(XMLElement& element) override;
  /// Appends; items read before a failure stay.
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int ToStr(const char* rootName, std::string& out) const;

 private:
  friend XMLElement& operator<<(XMLElement& element, const StringList& list);

  std::string m_itemTag;
};

/// Appends one element per text; lets the XML layer's exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, const StringList& list);
/// Appends the texts found (see StringList); lets exceptions through.
ZTVALUETYPES_EXPORT const XMLElement& operator>>(const XMLElement& element, StringList& list);

#endif
