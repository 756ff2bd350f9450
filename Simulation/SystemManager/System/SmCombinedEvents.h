// SmCombinedEvents.h: the event arbiter's stored catalog of combined events and its pages.
#ifndef ZT_SYSTEMMANAGER_SMCOMBINEDEVENTS_H
#define ZT_SYSTEMMANAGER_SMCOMBINEDEVENTS_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sm {

class SmStore;

/// The catalog: one entry's XML text per event URI, in the order added (a
/// replaced entry keeps its place). Nothing here evaluates an entry. Store
/// failures throw CRkException.
class SMCORE_EXPORT SmCombinedEvents {
 public:
  static constexpr std::uint32_t kPageSize = 50;

  /// 8a3f61c4-5e27-4d90-b1a6-7c04e29d5f18
  static CRkGuid Guid() { return CRkGuid(0x8A3F61C4u, 0x5E27, 0x4D90, 0xB1A67C04E29D5F18ull); }

  explicit SmCombinedEvents(std::shared_ptr<SmStore> store);

  /// Adds, or replaces the entry of `uri`.
  void Put(const std::string& uri, const std::string& entryXml);
  /// False when there was no such entry.
  bool Delete(const std::string& uri);
  /// How many were deleted.
  int DeleteAll();
  /// Up to `count` entries (kPageSize for 0) from position `next` on, as
  /// (URI, XML) pairs; `total` is the catalog's size.
  std::vector<std::pair<std::string, std::string>> Page(std::uint32_t next, std::uint32_t count,
                                                        std::uint32_t& total);

 private:
  std::shared_ptr<SmStore> m_store;
};

}  // namespace sm

#endif
