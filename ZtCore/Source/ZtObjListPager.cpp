// ZtObjListPager.cpp: the server side of paged list replies: one page in memory, the rest in a page file.
#include "System/ZtObjListPager.h"

#include "System/RkThrow.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtResult.h"
#include "System/ZtXmlBlockReader.h"
#include "System/ZtXmlBlockWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr const char* kSrc = "Source/ZtObjListPager";
constexpr const char* kMsg = "System/MsgZtObjListPager";
constexpr const char* kItem = "item";
constexpr const char* kPageResp = "pageResp";

/// The IXMLSerializable face of a framework object. The paging value types
/// answer QueryInterface only for the object base, so the object's own type
/// information is asked next. -1 "IXMLSerializable" when it has none.
IXMLSerializable* XmlFace(IZentorr* object, unsigned line) {
  IXMLSerializable* xml = nullptr;
  if (object->QueryInterface(IXMLSerializable::Guid(), reinterpret_cast<INTERFACE_ZT*>(&xml)) < 0 ||
      xml == nullptr) {
    xml = dynamic_cast<IXMLSerializable*>(object);
  }
  if (xml == nullptr) {
    RkThrow<0x13000BB8u>(ZT_RESULT::kFailed, "System/MsgZtXmlBlockWriter", line, kSrc, "IXMLSerializable");
  }
  return xml;
}

/// A number of the paging value types: they write the signed text of the 32
/// bits; plain unsigned text is read as well.
RK_BOOL ParseUint32(const std::string& text, RK_UINT32& value) {
  if (text.empty()) return 0;
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno != 0 || n < -2147483648LL || n > 4294967295LL) {
    return 0;
  }
  value = static_cast<RK_UINT32>(n);
  return 1;
}

void AppendChild(XMLDocument& doc, XMLElement& parent, const char* name, const std::string& value) {
  XMLElement child;
  child.Create(doc, name, value.empty() ? nullptr : value.c_str());
  parent.AppendElement(child);
}

std::string SignedText(RK_UINT32 value) { return std::to_string(static_cast<RK_INT32>(value)); }
}  // namespace

CZtObjListPager::CZtObjListPager()
    : m_pDoc(nullptr),
      m_pReq(nullptr),
      m_piPageMap(nullptr),
      m_pTypeFactory(nullptr),
      m_pPageResp(nullptr),
      m_budget(0),
      m_itemCount(0),
      m_bytesUsed(0),
      m_pWriter(nullptr) {}

CZtObjListPager::~CZtObjListPager() {
  try {
    Clear();
  } catch (...) {
  }
}

void CZtObjListPager::Init(XMLDocument& doc, const char* root, IZtXmlPageMap* piPageMap, IZentorr* req,
                           unsigned max) {
  Clear();
  m_pDoc = &doc;
  if (piPageMap == nullptr) RkThrowNullArg("piPageMap", "CZtObjListPager::Init()", __LINE__, kSrc);
  m_piPageMap = piPageMap;
  if (req != nullptr) {
    req->AddRef(1);
    m_pReq = req;
    ReadRequest();
  }
  if (max == 0) {
    const unsigned length = doc.GetStrLen();
    m_budget = length <= DEF_REPLY_SIZE - 1 ? DEF_REPLY_SIZE - length : 0;
  } else {
    m_budget = max;
  }
  if (root != nullptr) {
    m_root = root;
    XMLElement rootElem;
    rootElem.Create(doc, root, nullptr);
    m_bytesUsed += rootElem.GetStrLen();
  }
}

void CZtObjListPager::Init(XMLDocument& doc, const char* root, IZtXmlPageMap* piPageMap, IZentorr* req,
                           unsigned max, const std::string& requester) {
  Init(doc, root, piPageMap, req, max);
  m_requester = requester;
}

RK_BOOL CZtObjListPager::IsInitialized() { return m_piPageMap != nullptr ? 1 : 0; }

void CZtObjListPager::Add(IXMLSerializable* piItem) {
  if (piItem == nullptr) RkThrowNullArg("piItem", "CZtObjListPager::Add()", __LINE__, kSrc);
  if (InAddToMode() == 0) RkThrow<0x03000BB9u>(ZT_RESULT::kUnavailable, kMsg, __LINE__, kSrc);
  XMLElement element;
  element.Create(*m_pDoc, kItem, nullptr);
  piItem->ToXML(element);
  if (AddAux(element, 0) == 0) CreatePageFile(element);
}

void CZtObjListPager::GetXml(XMLElement& list) {
  if (InAddToMode() == 0 && m_items.empty() && m_pPageResp == nullptr) PageFileLoad();
  Finalize();
  XMLDocument listDoc;
  list.GetDocument(listDoc);
  if (m_pDoc == nullptr || listDoc.GetDOMObject() != m_pDoc->GetDOMObject()) {
    RkThrow<0x03000BBAu>(ZT_RESULT::kWrongDocument, kMsg, __LINE__, kSrc);
  }
  if (m_pPageResp != nullptr) {
    XMLElement resp;
    resp.Create(*m_pDoc, kPageResp, nullptr);
    WritePageResp(resp);
    list.AppendElement(resp);
  }
  for (CZtObjListPagerItem& item : m_items) list.AppendElement(item.m_element);
}

void CZtObjListPager::Clear() {
  // Whatever Finalize meets, the state below (the page lock above all) is
  // given back: a failed request must not keep its page id locked.
  struct Reset {
    CZtObjListPager* pager;
    ~Reset() {
      CZtObjListPager& p = *pager;
      p.m_pDoc = nullptr;
      p.m_root.clear();
      if (p.m_pReq != nullptr) p.m_pReq->Release(-1);
      p.m_pReq = nullptr;
      if (p.m_pTypeFactory != nullptr) p.m_pTypeFactory->Release(-1);
      p.m_pTypeFactory = nullptr;
      if (p.m_pPageResp != nullptr) p.m_pPageResp->Release(-1);
      p.m_pPageResp = nullptr;
      p.m_piPageMap = nullptr;
      p.m_budget = 0;
      p.m_itemCount = 0;
      p.m_bytesUsed = 0;
      delete p.m_pWriter;
      p.m_pWriter = nullptr;
      p.m_items.clear();
      p.m_spooled.clear();
      p.m_spooledEnds.clear();
      p.m_spooledBytes = 0;
      p.m_spooling = false;
      try {
        p.m_pageLock.Release();
      } catch (...) {
      }
      p.m_reqFields = ReqFields();
      p.m_respFields = RespFields();
      p.m_requester.clear();
    }
  } reset{this};
  Finalize();
}

void CZtObjListPager::Finalize() {
  if (m_piPageMap != nullptr && m_pageLock.IsHeld() && m_reqFields.timeout != 0) {
    m_piPageMap->SetTimeout(m_pageLock.GetId(), m_reqFields.timeout);
  }
  if (InAddToMode() != 0) {
    if (m_pPageResp != nullptr) {
      m_respFields.total = m_itemCount;
      SetPageResp(m_respFields);
    }
    if (m_pWriter != nullptr) {
      CZtXmlBlockWriter* writer = m_pWriter;
      m_pWriter = nullptr;
      try {
        writer->Close();
      } catch (...) {
        delete writer;
        throw;
      }
      delete writer;
      if (m_spooling && m_pageLock.IsHeld() != 0) {
        m_piPageMap->HoldContent(m_pageLock.GetId(), std::move(m_spooled), std::move(m_spooledEnds));
      }
      m_spooled.clear();
      m_spooledEnds.clear();
      m_spooledBytes = 0;
      m_spooling = false;
    }
  }
  m_pageLock.Release();
}

void CZtObjListPager::SetTypeLibFactory(ZentorrFactory* factory) {
  if (m_pTypeFactory != nullptr || factory == nullptr) return;
  factory->AddRef(1);
  m_pTypeFactory = factory;
}

RK_BOOL CZtObjListPager::AddAux(XMLElement& element, RK_UINT32 length) {
  if (m_pWriter != nullptr) return AddToPageFile(element);
  if (m_pPageResp != nullptr) return 0;
  if (length == 0) length = element.GetStrLen();
  return AddToInMemList(element, length);
}

RK_BOOL CZtObjListPager::AddToInMemList(XMLElement& element, RK_UINT32 length) {
  if (static_cast<RK_UINT64>(m_bytesUsed) + length > m_budget) return 0;
  if (WouldBeOverItemCountMax() != 0) return 0;
  m_items.emplace_back(element, length);
  m_bytesUsed += length;
  ++m_itemCount;
  return 1;
}

RK_BOOL CZtObjListPager::AddToPageFile(XMLElement& element) {
  ++m_itemCount;
  SpoolWrite(element);
  return 1;
}

void CZtObjListPager::SpoolWrite(XMLElement& element) {
  std::string text;
  text << element;
  const long offset = m_pWriter->Tell();
  m_pWriter->Write(text.c_str());
  if (!m_spooling) return;
  // A later page reads each item from "<item" to its end tag, without the
  // line end the printing adds. Comments, sections and instructions may hide
  // tags from that reading: a list holding them is only read from its file.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  m_spooledBytes += text.size();
  const long end = offset + static_cast<long>(text.size());
  if (offset < 0 || end > static_cast<long>(0xFFFFFFFFu) || m_spooledBytes > m_piPageMap->GetContentLimit() ||
      text.find("<!") != std::string::npos || text.find("<?") != std::string::npos) {
    m_spooling = false;
    m_spooled.clear();
    m_spooled.shrink_to_fit();
    m_spooledEnds.clear();
    m_spooledEnds.shrink_to_fit();
    return;
  }
  m_spooled.push_back(std::move(text));
  m_spooledEnds.push_back(static_cast<unsigned>(end));
}

RK_BOOL CZtObjListPager::WouldBeOverItemCountMax() {
  return m_reqFields.max != NO_MAX && static_cast<RK_UINT64>(m_itemCount) + 1 > m_reqFields.max ? 1 : 0;
}

RK_BOOL CZtObjListPager::InAddToMode() { return m_pReq == nullptr || m_reqFields.queryId.empty() ? 1 : 0; }

void CZtObjListPager::ShrinkInMemItems() {
  if (m_items.empty()) return;
  while (m_bytesUsed > m_budget && !m_items.empty()) {
    m_bytesUsed -= m_items.back().m_length;
    m_items.pop_back();
  }
  m_respFields.next = static_cast<RK_UINT32>(m_items.size());
  if (m_pPageResp != nullptr) SetPageResp(m_respFields);
}

void CZtObjListPager::CreatePageFile(XMLElement& element) {
  const std::string id = m_piPageMap->Create(0);
  m_pageLock.Hold(m_piPageMap, id);
  m_piPageMap->SetOwner(id, m_requester);
  const RK_UINT32 length = CreatePageFileInitPageResp(id);
  if (length > m_budget) ThrowBudget(length, __LINE__);
  CreatePageFileWriter();
  m_pWriter->Open(m_piPageMap->GetFile(id).c_str(), nullptr);
  m_bytesUsed += length;
  m_spooling = true;
  for (CZtObjListPagerItem& item : m_items) SpoolWrite(item.m_element);
  SpoolWrite(element);
  ++m_itemCount;
  ShrinkInMemItems();
  // A first page without items would make the client ask for the same
  // empty page again and again.
  if (m_items.empty()) ThrowBudget(length, __LINE__);
}

void CZtObjListPager::CreatePageFileWriter() {
  if (m_pWriter != nullptr) return;
  m_pWriter = new (std::nothrow) CZtXmlBlockWriter();
  if (m_pWriter == nullptr)
    RkThrowAllocFailed(sizeof(CZtXmlBlockWriter), "CZtXmlBlockWriter", __LINE__, kSrc);
}

RK_UINT32 CZtObjListPager::CreatePageFileInitPageResp(const std::string& id) {
  if (m_pPageResp == nullptr) m_pPageResp = CreatePageResp();
  RespFields fields;
  fields.next = NO_MAX;
  fields.total = NO_MAX;
  fields.timeout = m_reqFields.timeout;
  fields.queryId = id;
  fields.url = m_piPageMap->GetUrl(id);
  SetPageResp(fields);
  RK_UINT32 length = GetPageRespXmlStrLen();
  // The widest values reserve the room that the final ones may take; the
  // value types write numbers as signed text, where 0x80000000 is widest.
  fields.next = 0x80000000u;
  fields.total = 0x80000000u;
  SetPageResp(fields);
  const RK_UINT32 signedLength = GetPageRespXmlStrLen();
  if (signedLength > length) length = signedLength;
  fields.next = 0;
  fields.total = 0;
  SetPageResp(fields);
  m_respFields = fields;
  return length;
}

void CZtObjListPager::PageFileLoad() {
  m_pageLock.Release();
  const std::string queryId = m_reqFields.queryId;
  if (m_piPageMap->Lock(queryId) != 0) {
    // A page id answers only the requester who started its query; anyone
    // else learns no more than from an expired id (and prolongs nothing).
    if (m_piPageMap->GetOwner(queryId) != m_requester) {
      m_piPageMap->Unlock(queryId, 0);
    } else {
      m_pageLock.Hold(m_piPageMap, queryId);
    }
  }
  if (m_pageLock.IsHeld() == 0)
    RkThrow<0x13000BBBu>(ZT_RESULT::kMissing, kMsg, __LINE__, kSrc, queryId.c_str());

  const RK_UINT32 next = m_reqFields.next;
  if (m_piPageMap->GetNext(queryId) != next) m_piPageMap->SetIsCached(queryId, 0);
  const int cached = m_piPageMap->IsCached(queryId);
  if (cached == 0) m_piPageMap->SetNext(queryId, next);
  if (const std::shared_ptr<const CZtXmlPageContent> held = m_piPageMap->GetHeldContent(queryId)) {
    HeldContentLoad(*held, queryId, next);
    return;
  }

  // A request that does not continue where the last page stopped (a client
  // that restarted or jumps) counts `next` from the list's start.
  CZtXmlBlockReader reader;
  reader.SetPosition(cached != 0 ? m_piPageMap->GetPosition(queryId) : 0);
  reader.Open(m_piPageMap->GetFile(queryId).c_str());
  if (cached == 0) {
    for (RK_UINT32 i = 0; i < next; ++i) {
      if (reader.ElemScanBeg(kItem) == 0 || reader.ElemScanEnd(kItem) == 0) {
        const std::string nextText = std::to_string(next);
        RkThrow<0x23000BBCu>(ZT_RESULT::kInvalidArgument, kMsg, __LINE__, kSrc, nextText.c_str(),
                             queryId.c_str());
      }
    }
    m_piPageMap->SetIsCached(queryId, 1);
  }
  std::vector<RK_UINT32> ends;
  bool full = false;
  for (;;) {
    reader.MarkClear();
    if (reader.ElemScanBeg(kItem) == 0) break;
    reader.MarkSet();
    if (reader.ElemScanEnd(kItem) == 0) break;
    const char* text = reader.MarkLock();
    XMLElement element;
    element.CreateByXmlStr(*m_pDoc, text);
    const RK_UINT32 length = static_cast<RK_UINT32>(std::strlen(text));
    if (AddAux(element, length) != 0) {
      reader.MarkUnlock();
      ends.push_back(static_cast<RK_UINT32>(reader.GetPosition() + 1));
      continue;
    }
    reader.MarkClear();
    full = true;
    break;
  }
  if (!full) {
    if (reader.MarkIsSet() != 0) {
      const std::string index = std::to_string(static_cast<RK_UINT64>(m_items.size()) + next);
      RkThrow<0x23000BBDu>(ZT_RESULT::kNotFound, kMsg, __LINE__, kSrc, queryId.c_str(), index.c_str());
    }
    return;
  }
  const RK_UINT32 length = PageFileLoadInitPageResp();
  if (length > m_budget) ThrowBudget(length, __LINE__);
  m_bytesUsed += length;
  ShrinkInMemItems();
  if (m_items.empty()) ThrowBudget(length, __LINE__);
  m_piPageMap->SetPosition(queryId, ends[m_items.size() - 1]);
  m_respFields.next = next;
  SetPageResp(m_respFields);
}

void CZtObjListPager::HeldContentLoad(const CZtXmlPageContent& content, const std::string& queryId,
                                      RK_UINT32 next) {
  // The same reading state as the file's, offsets included, so that the
  // file answers alike should the items be given up between two pages.
  std::size_t first = 0;
  if (m_piPageMap->IsCached(queryId) != 0) {
    const unsigned position = m_piPageMap->GetPosition(queryId);
    first = static_cast<std::size_t>(std::upper_bound(content.ends.begin(), content.ends.end(), position) -
                                     content.ends.begin());
  } else {
    if (next > content.items.size()) {
      const std::string nextText = std::to_string(next);
      RkThrow<0x23000BBCu>(ZT_RESULT::kInvalidArgument, kMsg, __LINE__, kSrc, nextText.c_str(),
                           queryId.c_str());
    }
    first = next;
    m_piPageMap->SetIsCached(queryId, 1);
  }
  bool full = false;
  for (std::size_t i = first; i < content.items.size(); ++i) {
    const std::string& text = content.items[i];
    XMLElement element;
    element.CreateByXmlStr(*m_pDoc, text.c_str());
    if (AddAux(element, static_cast<RK_UINT32>(text.size())) == 0) {
      full = true;
      break;
    }
  }
  if (!full) return;
  const RK_UINT32 length = PageFileLoadInitPageResp();
  if (length > m_budget) ThrowBudget(length, __LINE__);
  m_bytesUsed += length;
  ShrinkInMemItems();
  if (m_items.empty()) ThrowBudget(length, __LINE__);
  m_piPageMap->SetPosition(queryId, content.ends[first + m_items.size() - 1]);
  m_respFields.next = next;
  SetPageResp(m_respFields);
}

RK_UINT32 CZtObjListPager::PageFileLoadInitPageResp() {
  if (m_pPageResp == nullptr) m_pPageResp = CreatePageResp();
  RespFields fields;
  fields.next = NO_MAX;
  SetPageResp(fields);
  RK_UINT32 length = GetPageRespXmlStrLen();
  fields.next = 0x80000000u;
  SetPageResp(fields);
  const RK_UINT32 signedLength = GetPageRespXmlStrLen();
  if (signedLength > length) length = signedLength;
  fields.next = 0;
  SetPageResp(fields);
  m_respFields = fields;
  return length;
}

IZentorr* CZtObjListPager::CreatePageResp() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  GetTypeFactory()->CreateObject(PAGE_RESP_OBJ_ID, &object);
  if (object == nullptr) RkThrowAllocFailed(0, "CZtObjListPageResp", __LINE__, kSrc);
  return object;
}

RK_UINT32 CZtObjListPager::GetPageRespXmlStrLen() {
  XMLElement resp;
  resp.Create(*m_pDoc, kPageResp, nullptr);
  WritePageResp(resp);
  return resp.GetStrLen();
}

ZentorrFactory* CZtObjListPager::GetTypeFactory() {
  if (m_pTypeFactory == nullptr) m_pTypeFactory = ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1);
  return m_pTypeFactory;
}

void CZtObjListPager::ReadRequest() {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "pageReq", nullptr);
  doc.AppendElement(root);
  XmlFace(m_pReq, __LINE__)->ToXML(root);
  XMLElement child;
  if (root.GetFirstElement(child) == 0) return;
  for (;;) {
    const std::string name = child.GetLocalName();
    if (name == "next") {
      ParseUint32(child.GetElementValue(), m_reqFields.next);
    } else if (name == "max") {
      ParseUint32(child.GetElementValue(), m_reqFields.max);
    } else if (name == "timeout") {
      ParseUint32(child.GetElementValue(), m_reqFields.timeout);
    } else if (name == "queryId") {
      m_reqFields.queryId = child.GetElementValue();
    }
    XMLElement next;
    if (root.GetNextElement(child, next) == 0) break;
    child = next;
  }
}

void CZtObjListPager::SetPageResp(const RespFields& fields) {
  // The response's reader keeps what a document leaves out, so every field
  // is given.
  XMLDocument doc;
  doc.Create();
  XMLElement state;
  state.Create(doc, kPageResp, nullptr);
  doc.AppendElement(state);
  AppendChild(doc, state, "next", SignedText(fields.next));
  AppendChild(doc, state, "total", SignedText(fields.total));
  AppendChild(doc, state, "timeout", SignedText(fields.timeout));
  AppendChild(doc, state, "queryId", fields.queryId);
  AppendChild(doc, state, "url", fields.url);
  XmlFace(m_pPageResp, __LINE__)->FromXML(state);
}

void CZtObjListPager::WritePageResp(XMLElement& target) { XmlFace(m_pPageResp, __LINE__)->ToXML(target); }

void CZtObjListPager::ThrowBudget(RK_UINT32 length, unsigned line) {
  const std::string budget = std::to_string(m_budget);
  const std::string lengthText = std::to_string(length);
  RkThrow<0x23000BB8u>(ZT_RESULT::kFailed, kMsg, line, kSrc, budget.c_str(), lengthText.c_str());
}
