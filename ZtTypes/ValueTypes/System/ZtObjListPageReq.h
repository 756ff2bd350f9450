// ZtObjListPageReq.h: the page request that a requester sends with a list query.
#ifndef ZT_VALUETYPES_ZTOBJLISTPAGEREQ_H
#define ZT_VALUETYPES_ZTOBJLISTPAGEREQ_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class CZtObjListPageResp;
class XMLElement;

/// What a requester asks of a paged list: from which position (next), how
/// many items per reply at most (max, 4294967295 = no limit), how long the
/// responder keeps the rest (timeout) and which cached list a follow-up
/// continues (queryId). Total and queryId come only from a page response or
/// from XML. Numbers are written as the signed text of their 32 bits; the
/// reader does not clear first. ToXML, ToXmlFull and FromXML answer 0 on
/// failure and let nothing out. QueryInterface is the object base's.
class ZTVALUETYPES_EXPORT CZtObjListPageReq : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  /// The maximum of a request that takes every entry.
  static constexpr unsigned int ALL_ENTRIES = 0xFFFFFFFFu;

  CZtObjListPageReq();
  CZtObjListPageReq(const CZtObjListPageReq& other);
  ~CZtObjListPageReq() override;

  /// C217DBE5-C835-475e-A4A7-7DF832F4E302
  static CRkGuid Guid() { return CRkGuid(0xC217DBE5u, 0xC835, 0x475E, 0xA4A77DF832F4E302ull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual CZtObjListPageReq& operator=(const CZtObjListPageReq& other);
  /// Prepares the follow-up request: takes the response's next, total and
  /// queryId where they are set (non-zero, non-empty); max and timeout stay.
  virtual CZtObjListPageReq& operator=(const CZtObjListPageResp& resp);
  virtual CZtObjListPageReq& Clone(const CZtObjListPageReq& other);
  /// Refused (next unchanged) for n != 0 while there is no query id: a new
  /// query always starts from the beginning.
  virtual void SetNext(unsigned int next);
  virtual unsigned int GetNext() const;
  virtual void SetMax(unsigned int max);
  virtual unsigned int GetMax() const;
  virtual unsigned int GetTotal() const;
  virtual void SetTimeout(unsigned int timeout);
  virtual unsigned int GetTimeout() const;
  virtual const std::string& GetQueryId() const;
  /// The form without "total".
  RK_BOOL ToXML(XMLElement& element) override;
  /// The form with "total".
  virtual RK_BOOL ToXmlFull(XMLElement& element);
  RK_BOOL FromXML(XMLElement& element) override;
  /// The whole rendered document holding `root` with the ToXML form; empty
  /// for a null or empty root. Exceptions of the XML layer pass.
  virtual std::string ToStr(const char* root);
  virtual void Clear();

  /// Throws CRkException from the XML layer.
  RK_BOOL ToXmlAux(XMLElement& element, int omitTotal);
  /// 0 at the first malformed number, the elements before it applied.
  RK_BOOL FromXmlAux(XMLElement& element);
  /// As CDmdBase::StrToNum: a whole signed decimal, clamped to 32 bits.
  RK_BOOL StrToNum(const std::string& text, unsigned int& out) const;

 private:
  unsigned int m_next;
  unsigned int m_max;
  unsigned int m_total;
  unsigned int m_timeout;
  std::string m_queryId;
};

#endif
