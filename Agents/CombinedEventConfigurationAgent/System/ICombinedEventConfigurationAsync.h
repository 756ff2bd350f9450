// ICombinedEventConfigurationAsync.h: the result sink of the combined event configuration agent's
// asynchronous actions.
#ifndef ZT_AGENTS_ICOMBINEDEVENTCONFIGURATIONASYNC_H
#define ZT_AGENTS_ICOMBINEDEVENTCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

#include <string>

class CombinedEventCatalog;

/// One callback per action, each with the control URL the answered request
/// went to as its last argument. A sink answers this interface and
/// IControlAsync (failures). Callbacks run on the UPnP SDK's threads while
/// the agent holds its lock.
class ICombinedEventConfigurationAsync {
 public:
  enum : int { kInterfaceId = 340 };
  virtual ~ICombinedEventConfigurationAsync() {}
  /// `catalog` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own.
  virtual void OnQueryCatalogAsync(CombinedEventCatalog* catalog, std::string controlURL) = 0;
  virtual void OnAddEventEntryAsync(std::string eventURI, std::string controlURL) = 0;
  virtual void OnDeleteEventEntryAsync(std::string controlURL) = 0;
  virtual void OnDeleteAllEntriesAsync(std::string controlURL) = 0;

  /// 2171E616-4AF0-484d-BC18-DB6B0186E8E0
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
