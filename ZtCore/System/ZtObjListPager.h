// ZtObjListPager.h: the server side of paged list replies: one page in memory, the rest in a page file.
#ifndef ZT_SYSTEM_ZTOBJLISTPAGER_H
#define ZT_SYSTEM_ZTOBJLISTPAGER_H

#include "System/RkTypes.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZtXmlPageMap.h"
#include "ZtRuntimeExport.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class CZtXmlBlockWriter;
class IXMLSerializable;
class IZentorr;
class ZentorrFactory;

/// One item kept in memory: its element in the reply document and the bytes
/// its text takes.
class ZTRUNTIME_EXPORT CZtObjListPagerItem {
 public:
  CZtObjListPagerItem() : m_length(0) {}
  CZtObjListPagerItem(const XMLElement& element, RK_UINT32 length) : m_element(element), m_length(length) {}

  XMLElement m_element;
  RK_UINT32 m_length;
};

/// Builds the reply of one list request of a paged query. A new query adds
/// its objects; the pager keeps what fits into one reply (the byte budget and
/// the request's item maximum) and, at the first object that does not fit,
/// writes the whole list to a page file under a new id of the page map. A
/// later request (one carrying that id as its query id) adds nothing: the
/// pager reads its page from the file. `GetXml` appends an optional
/// "pageResp" element and one "item" per object of the page.
///
/// The page request and response are value types of the value types library:
/// the request is read through its XML form, and the response (object id 670)
/// is created by the types factory and filled and written through its XML
/// form. Each page id belongs to the requester named at `Init`; a later page
/// for anyone else is refused like an expired id (-30).
///
/// A page that could hold no item raises the budget error (-1) rather than
/// answer an empty page that would never end. Failures throw CRkException
/// ("System/MsgZtObjListPager"); the page lock is released by Clear and the
/// destructor on every path.
class ZTRUNTIME_EXPORT CZtObjListPager {
 public:
  static constexpr RK_UINT32 DEF_REPLY_SIZE = 0x3F800;
  static constexpr RK_UINT32 NO_MAX = 0xFFFFFFFFu;
  static constexpr int PAGE_RESP_OBJ_ID = 670;

  CZtObjListPager();
  virtual ~CZtObjListPager();

  /// Starts a reply in `doc` for the list element named `root` (may be
  /// null), with the service's page map and the request's paging part (a
  /// CZtObjListPageReq, or null); `max` is the byte budget (0: the default
  /// reply size minus the document's length).
  virtual void Init(XMLDocument& doc, const char* root, IZtXmlPageMap* piPageMap, IZentorr* req,
                    unsigned max);
  virtual RK_BOOL IsInitialized();
  /// Adds one object of a new query.
  virtual void Add(IXMLSerializable* piItem);
  /// Completes the reply and appends it to `list` (an element of the
  /// pager's document).
  virtual void GetXml(XMLElement& list);
  virtual void Clear();
  virtual void Finalize();

  /// Init, naming who asks (the user id, or the peer when there is none).
  void Init(XMLDocument& doc, const char* root, IZtXmlPageMap* piPageMap, IZentorr* req, unsigned max,
            const std::string& requester);
  /// Names who asks; call after Init.
  void SetRequester(const std::string& requester) { m_requester = requester; }
  /// Sets the types factory (one reference) when none is set and `factory`
  /// is not null.
  void SetTypeLibFactory(ZentorrFactory* factory);

  RK_UINT32 GetItemCount() const { return m_itemCount; }
  RK_UINT32 GetBudget() const { return m_budget; }
  RK_UINT32 GetBytesUsed() const { return m_bytesUsed; }

 protected:
  RK_BOOL AddAux(XMLElement& element, RK_UINT32 length);
  RK_BOOL AddToInMemList(XMLElement& element, RK_UINT32 length);
  RK_BOOL AddToPageFile(XMLElement& element);
  RK_BOOL WouldBeOverItemCountMax();
  RK_BOOL InAddToMode();
  void ShrinkInMemItems();
  void CreatePageFile(XMLElement& element);
  void CreatePageFileWriter();
  RK_UINT32 CreatePageFileInitPageResp(const std::string& id);
  void PageFileLoad();
  // PageFileLoad from the items the page map keeps of the page file.
  void HeldContentLoad(const CZtXmlPageContent& content, const std::string& queryId, RK_UINT32 next);
  // Writes one item to the page file, keeping its text for the page map.
  void SpoolWrite(XMLElement& element);
  RK_UINT32 PageFileLoadInitPageResp();
  IZentorr* CreatePageResp();
  RK_UINT32 GetPageRespXmlStrLen();
  ZentorrFactory* GetTypeFactory();

 private:
  CZtObjListPager(const CZtObjListPager&) = delete;
  CZtObjListPager& operator=(const CZtObjListPager&) = delete;

  /// The paging fields of the request, read from its XML form.
  struct ReqFields {
    RK_UINT32 next = 0;
    RK_UINT32 max = NO_MAX;
    RK_UINT32 timeout = 0;
    std::string queryId;
  };
  /// The page response's fields, set through its XML form.
  struct RespFields {
    RK_UINT32 next = 0;
    RK_UINT32 total = 0;
    RK_UINT32 timeout = 0;
    std::string queryId;
    std::string url;
  };
  void ReadRequest();
  void SetPageResp(const RespFields& fields);
  void WritePageResp(XMLElement& target);
  [[noreturn]] void ThrowBudget(RK_UINT32 length, unsigned line);

  XMLDocument* m_pDoc;
  std::string m_root;
  IZentorr* m_pReq;
  IZtXmlPageMap* m_piPageMap;
  ZentorrFactory* m_pTypeFactory;
  IZentorr* m_pPageResp;
  RK_UINT32 m_budget;
  RK_UINT32 m_itemCount;
  RK_UINT32 m_bytesUsed;
  CZtXmlBlockWriter* m_pWriter;
  CZtXmlPageMapAutoLock m_pageLock;
  std::deque<CZtObjListPagerItem> m_items;
  // The items written to the page file, handed to the page map once it is
  // closed; given up once they pass the map's limit.
  std::vector<std::string> m_spooled;
  std::vector<unsigned> m_spooledEnds;
  std::size_t m_spooledBytes = 0;
  bool m_spooling = false;

  ReqFields m_reqFields;
  RespFields m_respFields;
  std::string m_requester;
};

#endif
