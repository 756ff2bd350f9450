// StreamCatalog.h: one page of the streams that answer a stream query.
#ifndef ZT_AVTYPES_STREAMCATALOG_H
#define ZT_AVTYPES_STREAMCATALOG_H

#include "System/SerializableList.h"
#include "System/StreamParameters.h"

class PageHeader;

/// A page of StreamParameters entries (shared, not copied), the paging
/// values of a PageHeader that the loader makes (object id 1220) and the
/// source URI as base and last segment. XML: "pageHeader", "sourceURI" (when
/// both parts are set), "entries" of "streamParameters". `GetEntry` beyond
/// the entries throws CRkException -7; the XML, text and file forms answer 0
/// instead of throwing. Not locked.
class ZTAVTYPES_EXPORT StreamCatalog : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// Makes the page header through the loader; its failure leaves the
  /// constructor.
  StreamCatalog();
  ~StreamCatalog() override;

  /// 3BDFA2FA-A305-4861-8361-9AD691117E7B
  static CRkGuid Guid() { return CRkGuid(0x3BDFA2FAu, 0xA305, 0x4861, 0x83619AD691117E7Bull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetSourceURI(const char* base, const char* segment);
  virtual void GetSourceURI(std::string& base, std::string& segment);
  virtual void AddEntry(StreamParameters* entry);
  /// Entry `i` into `*entry` with a reference for the caller, also returned.
  virtual StreamParameters* GetEntry(unsigned int i, StreamParameters** entry);
  virtual unsigned int GetNumberOfEntries();
  virtual void SetQueryId(const char* id, unsigned int number);
  virtual void GetQueryId(std::string& id, unsigned int* number);
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry();
  virtual void SetTotalEntries(unsigned int total);
  virtual unsigned int GetTotalEntries();
  virtual void SetTruncated(int truncated);
  virtual int GetTruncated();
  virtual void SetResultURI(const char* uri);
  virtual std::string GetResultURI();
  virtual void SetPageHeader(PageHeader* header);
  virtual PageHeader* GetPageHeader();
  /// Releases every entry and clears the page header; the source URI stays.
  virtual void ClearEntries();
  virtual void GetSubCatalog(StreamCatalog* out, unsigned int first, unsigned int count);
  virtual void GetSubCatalog(StreamCatalog* out, PageHeader* request);
  virtual int ToFile(const char* path, const char* root);
  virtual int FromFile(const char* path, const char* root);
  virtual int ToStr(const char* root, std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  friend XMLElement& operator<<(XMLElement& element, StreamCatalog& catalog);
  friend XMLElement& operator>>(XMLElement& element, StreamCatalog& catalog);

 private:
  StreamCatalog(const StreamCatalog&) = delete;
  StreamCatalog& operator=(const StreamCatalog&) = delete;

  CZtAutoRef<PageHeader> m_pageHeader;
  std::string m_sourceBase;
  std::string m_sourceSegment;
  SerializableList<StreamParameters> m_entries;
};

ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, StreamCatalog& catalog);
ZTAVTYPES_EXPORT XMLElement& operator>>(XMLElement& element, StreamCatalog& catalog);

#endif
