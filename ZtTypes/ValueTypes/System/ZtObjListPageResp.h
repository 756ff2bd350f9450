// ZtObjListPageResp.h: the page response that a paged reply carries ahead of its items.
#ifndef ZT_VALUETYPES_ZTOBJLISTPAGERESP_H
#define ZT_VALUETYPES_ZTOBJLISTPAGERESP_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// Paging state of a reply: the position of the next item, the list's total,
/// how long the cached rest stays, and the id and URL of that cache.
/// Numbers are written as the signed text of their 32 bits ("-2" for
/// 4294967294) and read back to the same bits. The reader does not clear
/// first: fields whose elements are absent keep their values. ToXML,
/// PageStateToXml and FromXML answer 0 on failure and let nothing out.
/// QueryInterface is the object base's (no IXMLSerializable by GUID).
class ZTVALUETYPES_EXPORT CZtObjListPageResp : public Zentorr<DynamicRef<MultiLock>>,
                                               public IXMLSerializable {
 public:
  CZtObjListPageResp();
  CZtObjListPageResp(const CZtObjListPageResp& other);
  ~CZtObjListPageResp() override;

  /// FF2D7CB1-0788-4985-A617-868768A73C4E
  static CRkGuid Guid() { return CRkGuid(0xFF2D7CB1u, 0x0788, 0x4985, 0xA617868768A73C4Eull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual CZtObjListPageResp& operator=(const CZtObjListPageResp& other);
  virtual CZtObjListPageResp& Clone(const CZtObjListPageResp& other);
  virtual void SetNext(unsigned int next);
  virtual unsigned int GetNext() const;
  virtual void SetTotal(unsigned int total);
  virtual unsigned int GetTotal() const;
  virtual void SetTimeout(unsigned int timeout);
  virtual unsigned int GetTimeout() const;
  virtual void SetQueryId(const std::string& queryId);
  virtual const std::string& GetQueryId() const;
  virtual void SetUrl(const std::string& url);
  virtual const std::string& GetUrl() const;
  /// Every field that is set (non-zero, non-empty).
  RK_BOOL ToXML(XMLElement& element) override;
  /// The responder's page state: with next 0 "total", "timeout" when set,
  /// and "queryId" and "url" always; otherwise "next" and "timeout" when set.
  virtual RK_BOOL PageStateToXml(XMLElement& element);
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Clear();

  /// Throws CRkException from the XML layer.
  RK_BOOL ToXmlAux(XMLElement& element, int pageState);
  /// 0 at the first malformed number, the elements before it applied.
  RK_BOOL FromXmlAux(XMLElement& element);
  /// As CDmdBase::StrToNum: a whole signed decimal, clamped to 32 bits.
  RK_BOOL StrToNum(const std::string& text, unsigned int& out) const;

 private:
  unsigned int m_next;
  unsigned int m_total;
  unsigned int m_timeout;
  std::string m_queryId;
  std::string m_url;
};

#endif
