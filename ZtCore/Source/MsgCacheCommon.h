// MsgCacheCommon.h: language chain, lookup order, file-id list and eviction shared by both catalogue caches.
#ifndef ZT_SOURCE_MSGCACHECOMMON_H
#define ZT_SOURCE_MSGCACHECOMMON_H

#include "System/RkTypes.h"

#include <cstring>
#include <string>

namespace MsgCacheCommon {

/// The language every chain ends with.
extern const char* const kDefaultLanguage;

int ExtractLanguageId(char const*& language, char const*& end, std::string& out);
int ExtractFileId(char const*& cursor, std::string& out);

/// Sets a cache's base path ("/" appended when missing) and its lower-cased
/// language (the default when null or empty). `base` is not empty.
void SetLocation(std::string& basePath, std::string& languageId, char const* base, char const* language);

/// Calls `visit(fileId, languageId)` for each catalogue of the "|"-separated
/// `fileIds` in lookup order: every id in the cache's own language first, then
/// in each shorter language of the chain. Stops with 1 when `visit` answers
/// true; 0 when every catalogue was visited. The cache's own extractors are
/// called, so that a subclass's ExtractFileId applies.
template <typename Cache, typename Visit>
int ForEachCatalogue(const Cache& cache, const std::string& cacheLanguage, char const* fileIds, Visit visit) {
  const char* language = cacheLanguage.c_str();
  const char* end = nullptr;
  std::string languageId;
  while (cache.ExtractLanguageId(language, end, languageId)) {
    const char* cursor = fileIds;
    std::string fileId;
    while (cache.ExtractFileId(cursor, fileId)) {
      if (visit(fileId, languageId)) return 1;
    }
  }
  return 0;
}

/// ClearSet of both caches: drops the first held catalogue of `fileIds` in
/// lookup order and takes its size off `memory`; 1, or 0 when none is held.
template <typename Cache, typename Map>
int ClearFirstHeld(const Cache& cache, Map& sets, RK_UINT32& memory, const std::string& cacheLanguage,
                   char const* fileIds) {
  return ForEachCatalogue(cache, cacheLanguage, fileIds,
                          [&](const std::string& fileId, const std::string& languageId) {
                            typename Map::iterator it = sets.find(fileId + "." + languageId);
                            if (it == sets.end()) return false;
                            memory -= it->second.GetSize();
                            sets.erase(it);
                            return true;
                          });
}

/// Removes the held catalogue with the fewest lookups (earliest load id among
/// equals) when more than `maxCount` are held; never `keep`.
template <typename Map, typename Node>
int ShrinkOnCount(Map& sets, RK_UINT32 maxCount, RK_UINT32& memory, const Node* keep) {
  if (maxCount == 0 || sets.size() <= maxCount) return 0;
  typename Map::iterator victim = sets.end();
  for (typename Map::iterator it = sets.begin(); it != sets.end(); ++it) {
    if (&it->second == keep) continue;
    if (victim == sets.end() || it->second.GetLookups() < victim->second.GetLookups() ||
        (it->second.GetLookups() == victim->second.GetLookups() &&
         it->second.GetLoadId() < victim->second.GetLoadId()))
      victim = it;
  }
  if (victim == sets.end()) return 0;
  memory -= victim->second.GetSize();
  sets.erase(victim);
  return 1;
}

/// Removes one catalogue while more than `maxMemory` bytes are held: one
/// large enough to cover the excess with fewer lookups than the first,
/// else the largest; never `keep`.
template <typename Map, typename Node>
int ShrinkOnMemBytes(Map& sets, RK_UINT32 maxMemory, RK_UINT32& memory, const Node* keep) {
  if (maxMemory == 0 || memory <= maxMemory) return 0;
  RK_UINT32 excess = memory - maxMemory;
  typename Map::iterator candidate = sets.end();
  typename Map::iterator largest = sets.end();
  for (typename Map::iterator it = sets.begin(); it != sets.end(); ++it) {
    if (&it->second == keep) continue;
    if (candidate == sets.end()) {
      candidate = largest = it;
      continue;
    }
    if (it->second.GetSize() >= excess && it->second.GetLookups() < candidate->second.GetLookups())
      candidate = it;
    if (it->second.GetSize() > largest->second.GetSize()) largest = it;
  }
  if (candidate == sets.end()) return 0;
  if (candidate->second.GetSize() < excess) candidate = largest;
  memory -= candidate->second.GetSize();
  sets.erase(candidate);
  return 1;
}

}  // namespace MsgCacheCommon

#endif
