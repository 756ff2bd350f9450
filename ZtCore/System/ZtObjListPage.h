// ZtObjListPage.h: one page of a paged list reply: the items and the page response that asks for more.
#ifndef ZT_SYSTEM_ZTOBJLISTPAGE_H
#define ZT_SYSTEM_ZTOBJLISTPAGE_H

#include "System/ZtObjList.h"

namespace ZT_OBJ_LIST_PAGE {
/// Element name of the items of a page.
inline constexpr const char* XML_ELEM_ITEM = "item";
/// Element name of the page response beside the items.
inline constexpr const char* XML_ELEM_PAGE_RESP = "pageResp";
}  // namespace ZT_OBJ_LIST_PAGE

/// A CZtObjList that also reads the page response of a paged query. The
/// reply element holds the "pageResp" element and the "item" elements in any
/// order; the page keeps the first "pageResp" it finds (null when there is
/// none, which marks the last page). `RespAlloc` creates the response; its
/// `ObjType` is the response class (CZtObjListPageResp in the system).
/// A page is written without its page response: `ToXML` writes the items.
template <class T, class Alloc, class RespAlloc>
class CZtObjListPage : public CZtObjList<T, Alloc> {
 public:
  typedef CZtObjList<T, Alloc> List;
  typedef typename RespAlloc::ObjType Resp;

  CZtObjListPage() : List(ZT_OBJ_LIST_PAGE::XML_ELEM_ITEM), m_pPageResp(nullptr) {}
  /// Shares the other page's items and page response.
  CZtObjListPage(const CZtObjListPage& other) : List(ZT_OBJ_LIST_PAGE::XML_ELEM_ITEM), m_pPageResp(nullptr) {
    operator=(other);
  }
  ~CZtObjListPage() override { ClearThis(); }

  /// Releases every item and the page response.
  void Clear() override {
    List::Clear();
    ReleasePageResp();
  }
  RK_BOOL FromXML(XMLElement& element) override {
    return XmlAnswer([&] { return FromXmlAux(element); });
  }
  List& operator<<(XMLElement& element) override {
    RkGuardForeign("System/ZtObjListPage", __LINE__, __LINE__, [&] { return FromXmlAux(element); });
    return *this;
  }
  XMLElement& operator>>(XMLElement& element) override { return List::operator>>(element); }

  /// The page response read last, without a new reference; null when the
  /// last reply had none.
  virtual Resp* GetPageResp() const { return m_pPageResp; }

  /// A new page response from a fresh allocator, owned by the caller.
  Resp* CreatePageResp() {
    RespAlloc alloc;
    return alloc.New();
  }
  void ClearThis() {
    List::ClearThis();
    ReleasePageResp();
  }
  /// Reads the items (a failing item is dropped, see CZtObjList) and then
  /// the first "pageResp" child; answers what the page response's reader
  /// answers, or 1 without one.
  RK_BOOL FromXmlAux(XMLElement& element) {
    ReleasePageResp();
    XMLElement child;
    if (element.GetFirstElement(child) == 0) return 1;
    List::operator<<(element);
    for (;;) {
      if (child.GetLocalName() == ZT_OBJ_LIST_PAGE::XML_ELEM_PAGE_RESP) {
        m_pPageResp = CreatePageResp();
        if (m_pPageResp == nullptr) return 0;
        return m_pPageResp->FromXML(child);
      }
      XMLElement next;
      if (element.GetNextElement(child, next) == 0) break;
      child = next;
    }
    return 1;
  }

  /// Shares the other page's items and page response.
  CZtObjListPage& operator=(const CZtObjListPage& other) {
    if (this == &other) return *this;
    List::operator=(other);
    Resp* resp = other.m_pPageResp;
    if (resp != nullptr) resp->AddRef(1);
    ReleasePageResp();
    m_pPageResp = resp;
    return *this;
  }
  /// Deep copies of the other page's items and page response.
  CZtObjListPage& Clone(const CZtObjListPage& other) {
    if (this == &other) return *this;
    List::Clone(other);
    ReleasePageResp();
    if (other.m_pPageResp != nullptr) {
      m_pPageResp = CreatePageResp();
      if (m_pPageResp != nullptr) m_pPageResp->Clone(*other.m_pPageResp);
    }
    return *this;
  }

 protected:
  void ReleasePageResp() {
    if (m_pPageResp != nullptr) {
      Resp* resp = m_pPageResp;
      m_pPageResp = nullptr;
      resp->Release(-1);
    }
  }

  Resp* m_pPageResp;
};

#endif
