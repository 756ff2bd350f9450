// EventReportingConfig.h: how a device reports loggable events: queue size, timeouts and routers.
#ifndef ZT_VALUETYPES_EVENTREPORTINGCONFIG_H
#define ZT_VALUETYPES_EVENTREPORTINGCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// The reporting side of a device: the size of its event queue (1024), a
/// search timeout (5), the longest poll interval (10), the event router to
/// prefer and the one to ignore. The setters turn a queue size or search
/// timeout of 0 into the default; a document's 0 is stored as it is.
///
/// XML form: "eventQSize", "searchTimeout", "maxPollInterval",
/// "preferedEventRouter" (spelled so), "ignoredEventRouter", always. The
/// reader clears first and reads numbers as the C library does (the leading
/// number; a negative one wraps). Nothing throws of its own; `ToXML`,
/// `FromXML`, `ToStr` and `FromStr` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT EventReportingConfig : public Zentorr<DynamicRef<MultiLock>>,
                                                 public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  EventReportingConfig();
  EventReportingConfig(const EventReportingConfig&) = delete;
  EventReportingConfig& operator=(const EventReportingConfig&) = delete;
  ~EventReportingConfig() override;

  /// c27e5139-d1b9-4219-b416-cdd26e8fc88e
  static CRkGuid Guid() { return CRkGuid(0xC27E5139u, 0xD1B9, 0x4219, 0xB416CDD26E8FC88Eull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void Clear();
  /// Copies the other configuration's values into this one.
  virtual void Clone(const EventReportingConfig& other);
  virtual unsigned int GetEventQSize();
  virtual void SetEventQSize(unsigned int size);
  virtual unsigned int GetSearchTimeout();
  virtual void SetSearchTimeout(unsigned int timeout);
  virtual unsigned int GetMaxPollInterval();
  virtual void SetMaxPollInterval(unsigned int interval);
  virtual std::string GetPreferedEventRouter();
  /// Null stores the empty text.
  virtual void SetPreferedEventRouter(const char* router);
  virtual std::string GetIgnoredEventRouter();
  virtual void SetIgnoredEventRouter(const char* router);
  virtual int ToStr(const char* rootName, std::string& out);
  virtual int FromStr(const char* rootName, std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, EventReportingConfig& config);
  friend XMLElement& operator>>(XMLElement& element, EventReportingConfig& config);

  unsigned int m_eventQSize;
  unsigned int m_searchTimeout;
  unsigned int m_maxPollInterval;
  std::string m_preferedRouter;
  std::string m_ignoredRouter;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, EventReportingConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, EventReportingConfig& config);

#endif
