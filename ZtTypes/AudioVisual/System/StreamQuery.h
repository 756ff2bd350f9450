// StreamQuery.h: which streams a client asks a media service for, with selection flags and paging.
#ifndef ZT_AVTYPES_STREAMQUERY_H
#define ZT_AVTYPES_STREAMQUERY_H

#include "System/MediaQuality.h"
#include "System/ZtAutoRef.h"

#include <map>

class PageHeader;
class IStringList;

/// The streams asked for: source, output and event URIs (UDN and service
/// id), event URN, formats and resolutions (lists that the loader makes, ids
/// 330), bit-rate and frame-rate ranges, time span, deletion priority (5: not
/// asked), a page header (id 1220) and selection flags by field name ("*" for
/// the whole query), which travel as select="true" attributes.
///
/// The reader does not reset: absent fields keep their values and list
/// entries are appended. Numbers are read as signed decimals saturated at the
/// 32-bit bounds. Setters and the XML operations throw CRkException (-7 for
/// null arguments, -21 or -6 for foreign failures); ToStr and IsSelected
/// answer 0 instead. Not locked.
class ZTAVTYPES_EXPORT StreamQuery : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// Makes the two lists and the page header through the loader; its
  /// failure leaves the constructor.
  StreamQuery();
  ~StreamQuery() override;

  /// DC0C4F84-0493-44f2-A4CD-BF87F9D3731D
  static CRkGuid Guid() { return CRkGuid(0xDC0C4F84u, 0x0493, 0x44F2, 0xA4CDBF87F9D3731Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetSourceURI(const char* udn, const char* serviceId);
  virtual void GetSourceURI(std::string& udn, std::string& serviceId);
  virtual void SetOutputURI(const char* udn, const char* serviceId);
  virtual void GetOutputURI(std::string& udn, std::string& serviceId);
  virtual void SetEventURI(const char* udn, const char* serviceId);
  virtual void GetEventURI(std::string& udn, std::string& serviceId);
  virtual void SetEventURN(const char* urn);
  virtual std::string GetEventURN();
  virtual void AddFormat(const char* format);
  /// The list (a StringList) with a reference for the caller.
  virtual IStringList* GetFormats();
  virtual void AddResolution(const char* resolution);
  virtual IStringList* GetResolutions();
  virtual void SetBitrateRange(unsigned int minimum, unsigned int maximum);
  virtual void GetBitrateRange(unsigned int* minimum, unsigned int* maximum);
  virtual void SetFramerateRange(unsigned int minimum, unsigned int maximum);
  virtual void GetFramerateRange(unsigned int* minimum, unsigned int* maximum);
  virtual void SetStartTime(const char* time);
  virtual std::string GetStartTime();
  virtual void SetEndTime(const char* time);
  virtual std::string GetEndTime();
  virtual void SetSelected(const char* name, int selected);
  virtual int IsSelected(const char* name);
  virtual void SetQueryId(const char* id);
  virtual std::string GetQueryId();
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry();
  virtual void SetMaxEntries(unsigned int max);
  virtual unsigned int GetMaxEntries();
  virtual void SetPageHeader(PageHeader* header);
  /// The header with a reference for the caller.
  virtual PageHeader* GetPageHeader();
  virtual void SetDeletionPriority(MEDIA::DELETION_PRIORITY priority);
  virtual MEDIA::DELETION_PRIORITY GetDeletionPriority();
  virtual int ToStr(const char* root, std::string& text);
  /// 1; failures are thrown.
  RK_BOOL ToXML(XMLElement& element) override;
  /// 1; failures are thrown, with what was read before them in place.
  RK_BOOL FromXML(XMLElement& element) override;

  friend XMLElement& operator<<(XMLElement& element, StreamQuery& query);
  friend XMLElement& operator>>(XMLElement& element, StreamQuery& query);

 private:
  StreamQuery(const StreamQuery&) = delete;
  StreamQuery& operator=(const StreamQuery&) = delete;

  std::string m_sourceUdn;
  std::string m_sourceServiceId;
  std::string m_outputUdn;
  std::string m_outputServiceId;
  std::string m_eventUdn;
  std::string m_eventServiceId;
  std::string m_eventURN;
  CZtAutoRef<IStringList> m_formats;
  CZtAutoRef<IStringList> m_resolutions;
  std::map<std::string, int> m_selected;
  RK_UINT32 m_bitrateMin;
  RK_UINT32 m_bitrateMax;
  RK_UINT32 m_framerateMin;
  RK_UINT32 m_framerateMax;
  std::string m_startTime;
  std::string m_endTime;
  CZtAutoRef<PageHeader> m_pageHeader;
  MEDIA::DELETION_PRIORITY m_deletionPriority;
};

/// The writer behind ToXML and ToStr; throws on failure.
ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, StreamQuery& query);
/// The reader behind FromXML; throws on failure.
ZTAVTYPES_EXPORT XMLElement& operator>>(XMLElement& element, StreamQuery& query);

#endif
