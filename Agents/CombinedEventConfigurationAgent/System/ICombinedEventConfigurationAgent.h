// ICombinedEventConfigurationAgent.h: the interface of the combined event configuration agent.
#ifndef ZT_AGENTS_ICOMBINEDEVENTCONFIGURATIONAGENT_H
#define ZT_AGENTS_ICOMBINEDEVENTCONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"

#include <string>

class CombinedEventCatalog;
class CombinedEventEntry;
class CombinedEventQuery;

/// The combined event configuration agent as QueryInterface hands it out
/// (interface id 3050): SetControlAsync, Start, Stop, GetFactory, then the
/// class's eight operations in the class's order.
class ICombinedEventConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3050 };
  virtual ~ICombinedEventConfigurationAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual ZentorrFactory* GetFactory() = 0;
  virtual void QueryCatalogAsync(CombinedEventQuery* query) = 0;
  virtual void QueryCatalogSync(CombinedEventQuery* query, CombinedEventCatalog* catalog) = 0;
  virtual void AddEventEntryAsync(CombinedEventEntry* entry) = 0;
  virtual std::string AddEventEntrySync(CombinedEventEntry* entry) = 0;
  virtual void DeleteEventEntryAsync(std::string eventURI) = 0;
  virtual void DeleteEventEntrySync(std::string eventURI) = 0;
  virtual void DeleteAllEntriesAsync() = 0;
  virtual void DeleteAllEntriesSync() = 0;

  /// 064A28A7-D41D-481d-A19C-12834906AAD0
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
