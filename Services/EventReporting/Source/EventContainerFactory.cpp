// EventContainerFactory.cpp: the library's types factory, its type map and the factory entry.
#include "EventContainer.h"
#include "System/ZentorrFactory.h"
#include "System/ZtPluginEntry.h"

namespace {

/// Creates the one class of the library by its GUID; no object ids, no
/// comparators.
class EventContainerFactory : public ZentorrFactory {
 public:
  EventContainerFactory(const CRkTypeAllocMap* objects, const CRkTypeAllocMap* comparators)
      : ZentorrFactory(objects, comparators) {}
};

}  // namespace

// Hidden, as every types library's: none may bind to another's of the same
// name.
__attribute__((visibility("hidden"))) void __RkTypeAllocMapInitializer__(RK_TYPE_ALLOC_MAP::Mappings& map) {
  const ZT_TYPES::TypeTable table = eventreporting::EventReportingTypeTable();
  for (std::size_t i = 0; i < table.count; ++i) table.rows[i].registerIn(map);
}

__attribute__((visibility("hidden"))) CRkTypeAllocMap g_typeAllocMap(&__RkTypeAllocMapInitializer__);

ZT_TYPES_FACTORY_ENTRY(EventContainerFactory, &g_typeAllocMap, nullptr)
