// PageHeader.h: the paging state of a query answered in pages, with its XML form.
#ifndef ZT_CORETYPES_PAGEHEADER_H
#define ZT_CORETYPES_PAGEHEADER_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtCoreTypesExport.h"

#include <string>

class XMLElement;

/// The query id with its number ("ttl"), the next entry, the total and
/// maximum number of entries, a result URI and a truncation flag. Its XML
/// form writes only fields that are set, in a fixed order; reading looks each
/// field up by name and stores what the typed getters give (0 for malformed
/// numbers). The setters of texts throw CRkException -7 for null; ToXML,
/// FromXML and ToStr answer 0 instead of throwing. Not locked.
class ZTCORETYPES_EXPORT PageHeader : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  PageHeader();
  ~PageHeader() override;

  /// 21C266CE-E93C-45a9-8529-AB45F81E6C61
  static CRkGuid Guid() { return CRkGuid(0x21C266CEu, 0xE93C, 0x45A9, 0x8529AB45F81E6C61ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// Also answers IXMLSerializable with that face. No reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetQueryId(const char* id, unsigned number);
  /// Stores the query number in `*number` unless it is null.
  virtual std::string GetQueryId(unsigned* number);
  virtual void SetNextEntry(unsigned value);
  virtual unsigned GetNextEntry();
  virtual void SetMaxEntries(unsigned value);
  virtual unsigned GetMaxEntries();
  virtual void SetTotalEntries(unsigned value);
  virtual unsigned GetTotalEntries();
  virtual void SetResultURI(const char* uri);
  virtual std::string GetResultURI();
  virtual void SetTruncated(int value);
  virtual int GetTruncated();
  /// Zeroes every field but the query id text.
  virtual void Clear();
  /// The XML text of an element named `root` holding this header.
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  /// `Clear()`, then reads; fields read before a failure keep their values.
  RK_BOOL FromXML(XMLElement& element) override;

  friend XMLElement& operator<<(XMLElement& element, PageHeader& header);
  friend XMLElement& operator>>(XMLElement& element, PageHeader& header);

 private:
  PageHeader(const PageHeader&) = delete;
  PageHeader& operator=(const PageHeader&) = delete;

  std::string m_queryId;
  RK_UINT32 m_nextEntry;
  RK_UINT32 m_maxEntries;
  RK_UINT32 m_totalEntries;
  std::string m_resultURI;
  RK_UINT32 m_queryNumber;
  int m_truncated;
};

/// Appends the header's XML form to `element`; throws CRkException on failure.
ZTCORETYPES_EXPORT XMLElement& operator<<(XMLElement& element, PageHeader& header);
/// Reads the header's XML form from `element`; throws CRkException on failure.
ZTCORETYPES_EXPORT XMLElement& operator>>(XMLElement& element, PageHeader& header);

#endif
