// CombinedEventConfigurationNames.h: the action and argument names of the CombinedEventConfiguration service.
#ifndef ZT_AGENTS_COMBINEDEVENTCONFIGURATIONNAMES_H
#define ZT_AGENTS_COMBINEDEVENTCONFIGURATIONNAMES_H

namespace COMBINED_EVENT_CONFIGURATION {

constexpr const char* SERVICE_TYPE = "CombinedEventConfiguration";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_QUERY_CATALOG = "QueryCatalog";
constexpr const char* ACT_NAME_ADD_EVENT_ENTRY = "AddEventEntry";
constexpr const char* ACT_NAME_DELETE_EVENT_ENTRY = "DeleteEventEntry";
constexpr const char* ACT_NAME_DELETE_ALL_ENTRIES = "DeleteAllEntries";

constexpr const char* PAR_NAME_COMBINED_EVENT_QUERY = "combinedEventQuery";
constexpr const char* PAR_NAME_COMBINED_EVENT_CATALOG = "combinedEventCatalog";
constexpr const char* PAR_NAME_COMBINED_EVENT_ENTRY = "combinedEventEntry";
constexpr const char* PAR_NAME_EVENT_URI = "eventURI";

/// The value type of "combinedEventCatalog" (CombinedEventCatalog) in the
/// types factory.
constexpr int OBJECT_ID_COMBINED_EVENT_CATALOG = 170;

}  // namespace COMBINED_EVENT_CONFIGURATION

#endif
