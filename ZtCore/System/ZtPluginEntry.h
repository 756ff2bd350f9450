// ZtPluginEntry.h: the entries that loaders look up in types libraries and plug-ins.
#ifndef ZT_SYSTEM_ZTPLUGINENTRY_H
#define ZT_SYSTEM_ZTPLUGINENTRY_H

/// Declares an entry that a loader finds with dlsym: C linkage, so its name
/// is the plain function name, and default visibility, as everything else of
/// a library stays hidden. Put it before the definition:
///
///   ZT_PLUGIN_ENTRY int NewLensAgent(void* owner, const char* urn, void** out) { ... }
#define ZT_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

/// Defines the "NewZentorrFactory" entry of a types library: hands out a
/// `TFactory` over the library's object and comparator allocator maps
/// (`comparators` may be null), as ZENTORR::NewTypesFactory describes. Needs
/// System/ZentorrFactory.h.
///
///   ZT_TYPES_FACTORY_ENTRY(ZentorrTypesFactory, &g_typeAllocMap, &g_cmpTypeAllocMap)
#define ZT_TYPES_FACTORY_ENTRY(TFactory, objects, comparators)                \
  ZT_PLUGIN_ENTRY int NewZentorrFactory(ZentorrFactory** out) {               \
    return ZENTORR::NewTypesFactory<TFactory>(out, (objects), (comparators)); \
  }

#endif
