// MsgCacheCommon.h: language chain, lookup order, loading and eviction shared by both catalogue caches.
#ifndef ZT_SOURCE_MSGCACHECOMMON_H
#define ZT_SOURCE_MSGCACHECOMMON_H

#include "System/RkMsgCache.h"
#include "System/RkTypes.h"

#include <cstring>
#include <string>

// The steps below that take a cache take it twice: as the cache, for the
// steps a subclass may override, and as its state, which only the cache
// itself can hand out.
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
/// lookup order and takes its size off the held memory; 1, or 0 when none
/// is held.
template <typename Cache, typename Node>
int ClearFirstHeld(const Cache& cache, CRkMsgCacheState<Node>& state, char const* fileIds) {
  typedef typename CRkMsgCacheState<Node>::NodeMap Map;
  Map& sets = state.m_msgSets;
  return ForEachCatalogue(cache, state.m_languageId, fileIds,
                          [&](const std::string& fileId, const std::string& languageId) {
                            typename Map::iterator it = sets.find(fileId + "." + languageId);
                            if (it == sets.end()) return false;
                            state.m_msgSetMemory -= it->second.GetSize();
                            sets.erase(it);
                            return true;
                          });
}

/// GetMsgSet of both caches, the lock held: the held catalogue of `fileId`
/// in `languageId`, else what the cache's (overridable) LoadMsgSet gives.
/// A hit does not count as a lookup.
template <typename Cache, typename Node, typename Set>
int GetMsgSet(Cache& cache, CRkMsgCacheState<Node>& state, std::string const& fileId,
              std::string const& languageId, Set const*& set) {
  set = nullptr;
  std::string key = fileId + "." + languageId;
  typename CRkMsgCacheState<Node>::NodeMap::iterator it = state.m_msgSets.find(key);
  if (it != state.m_msgSets.end()) {
    set = &it->second.GetSet();
    return 1;
  }
  return cache.LoadMsgSet(key, set);
}

/// LoadMsgSet of both caches, the lock held: a held catalogue counts one
/// more lookup; otherwise "<base path><key>" is read and the cache shrunk to
/// its limits through its own Shrink, never evicting the new catalogue. A
/// failed read, or an exception while reading, leaves no node behind, so
/// that the next lookup tries the file again; the exception goes on.
template <typename Cache, typename Node, typename Set>
int LoadMsgSet(Cache& cache, CRkMsgCacheState<Node>& state, std::string const& key, Set const*& set) {
  typedef typename CRkMsgCacheState<Node>::NodeMap Map;
  set = nullptr;
  std::pair<typename Map::iterator, bool> inserted = state.m_msgSets.emplace(key, Node());
  if (!inserted.second) {
    inserted.first->second.IncLookups();
    set = &inserted.first->second.GetSet();
    return 1;
  }
  typename Map::iterator it = inserted.first;
  int result;
  try {
    ++state.m_loadCounter;
    result = it->second.Init(state.m_basePath + key, state.m_loadCounter);
  } catch (...) {
    state.m_msgSets.erase(it);
    throw;
  }
  if (result < 0) {
    state.m_msgSets.erase(it);
    return result;
  }
  state.m_msgSetMemory += it->second.GetSize();
  set = &it->second.GetSet();
  cache.Shrink(&it->second);
  return 1;
}

/// Shrink of both caches: evicts by memory, then by count, each step
/// through the cache's own (overridable) one, until neither removes more.
template <typename Cache, typename Node>
void Shrink(Cache& cache, Node* keep) {
  while (cache.ShrinkOnMemBytes(keep)) {
  }
  while (cache.ShrinkOnCount(keep)) {
  }
}

/// Removes the held catalogue with the fewest lookups (earliest load id among
/// equals) when more than the count limit are held; never `keep`.
template <typename Node>
int ShrinkOnCount(CRkMsgCacheState<Node>& state, const Node* keep) {
  typedef typename CRkMsgCacheState<Node>::NodeMap Map;
  Map& sets = state.m_msgSets;
  if (state.m_maxMsgSetCount == 0 || sets.size() <= state.m_maxMsgSetCount) return 0;
  typename Map::iterator victim = sets.end();
  for (typename Map::iterator it = sets.begin(); it != sets.end(); ++it) {
    if (&it->second == keep) continue;
    if (victim == sets.end() || it->second.GetLookups() < victim->second.GetLookups() ||
        (it->second.GetLookups() == victim->second.GetLookups() &&
         it->second.GetLoadId() < victim->second.GetLoadId()))
      victim = it;
  }
  if (victim == sets.end()) return 0;
  state.m_msgSetMemory -= victim->second.GetSize();
  sets.erase(victim);
  return 1;
}

/// Removes one catalogue while more than the memory limit is held: one
/// large enough to cover the excess with fewer lookups than the first,
/// else the largest; never `keep`.
template <typename Node>
int ShrinkOnMemBytes(CRkMsgCacheState<Node>& state, const Node* keep) {
  typedef typename CRkMsgCacheState<Node>::NodeMap Map;
  Map& sets = state.m_msgSets;
  if (state.m_maxMsgSetMemory == 0 || state.m_msgSetMemory <= state.m_maxMsgSetMemory) return 0;
  RK_UINT32 excess = state.m_msgSetMemory - state.m_maxMsgSetMemory;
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
  state.m_msgSetMemory -= candidate->second.GetSize();
  sets.erase(candidate);
  return 1;
}

}  // namespace MsgCacheCommon

#endif
