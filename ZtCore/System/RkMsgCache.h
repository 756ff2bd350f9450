// RkMsgCache.h: cache of message catalogues loaded on demand, with language fall-back and limits.
#ifndef ZT_SYSTEM_RKMSGCACHE_H
#define ZT_SYSTEM_RKMSGCACHE_H

#include "System/RkMsgSet.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "System/ZtResult.h"
#include "ZtRuntimeExport.h"

#include <map>
#include <pthread.h>
#include <string>

class CRkTextMf;

/// One held catalogue of type `Set` with its size, load id and lookup count;
/// shared by the nodes of both catalogue caches, which differ only in the
/// catalogue class.
template <typename Set>
class CRkMsgCacheNodeBase {
 public:
  CRkMsgCacheNodeBase() : m_size(0), m_loadId(0), m_lookups(0) {}
  /// Copies set, size and load id; the copy's lookup count starts at 0.
  CRkMsgCacheNodeBase(const CRkMsgCacheNodeBase& other)
      : m_set(other.m_set), m_size(other.m_size), m_loadId(other.m_loadId), m_lookups(0) {}
  CRkMsgCacheNodeBase& operator=(const CRkMsgCacheNodeBase& other) {
    if (this != &other) {
      m_set = other.m_set;
      m_size = other.m_size;
      m_loadId = other.m_loadId;
      m_lookups = 0;
    }
    return *this;
  }

  void IncLookups() const { ++m_lookups; }
  RK_UINT32 GetLookups() const { return m_lookups; }
  RK_UINT32 GetSize() const { return m_size; }
  RK_UINT32 GetLoadId() const { return m_loadId; }
  /// Loads the catalogue file: 1, -7 for an empty path, or the failure of
  /// the catalogue reader.
  int Init(std::string const& path, unsigned int loadId) {
    Clear();
    if (path.empty()) return ZT_RESULT::kInvalidArgument;
    int result = m_set.FromFile(path.c_str());
    if (result < 0) return result;
    m_loadId = loadId;
    int size = m_set.GetMemSize();
    m_size = size > 0 ? static_cast<RK_UINT32>(size) : 0;
    m_lookups = 1;
    return 1;
  }
  void Clear() {
    m_set.Clear();
    m_size = 0;
    m_loadId = 0;
    m_lookups = 0;
  }

 protected:
  Set m_set;

 private:
  RK_UINT32 m_size;
  RK_UINT32 m_loadId;
  mutable RK_UINT32 m_lookups;
};

/// One held catalogue of CRkMsgCache.
class ZTRUNTIME_EXPORT CRkMsgCacheNode : public CRkMsgCacheNodeBase<CRkMsgSet> {
 public:
  const CRkMsgSet& GetSet() const { return m_set; }
};

/// What both catalogue caches hold, with nodes of type `Node`: where the
/// catalogues are read from, the language, the limits, and the held
/// catalogues by "<file id>.<language>". A copy holds the same catalogues,
/// their lookup counts starting at 0.
template <typename Node>
struct CRkMsgCacheState {
  typedef std::map<std::string, Node> NodeMap;

  /// The state of a new or cleared cache: no location, no limits, nothing
  /// held, missing-data texts allowed.
  void ResetFields() {
    m_basePath.clear();
    m_languageId.clear();
    m_maxMsgSetCount = 0;
    m_maxMsgSetMemory = 0;
    m_msgSetMemory = 0;
    m_allowMissingData = 1;
    m_loadCounter = 0;
    m_msgSets.clear();
  }

  // Read-only views for diagnostics and tests.
  unsigned int GetMsgSetMemory() const { return m_msgSetMemory; }
  unsigned int GetMsgSetCount() const { return static_cast<unsigned int>(m_msgSets.size()); }
  int IsHeld(std::string const& key) const { return m_msgSets.count(key) ? 1 : 0; }

  std::string m_basePath;
  std::string m_languageId;
  RK_UINT32 m_maxMsgSetCount;
  RK_UINT32 m_maxMsgSetMemory;
  RK_UINT32 m_msgSetMemory;
  int m_allowMissingData;
  RK_UINT32 m_loadCounter;
  NodeMap m_msgSets;
};

/// Catalogues of message texts, read from "<base path><file id>.<language>"
/// on first use and held until evicted or cleared. A lookup tries every file
/// id of a "|"-separated list in the most specific language first, then the
/// shorter languages and finally "en_us" and "en". Not thread-safe: see
/// CRkMsgCacheMt. Results: 1 success, 0 not found (missing-data text made),
/// negative codes for failures (-5 no memory, -7 empty path or null text,
/// -9 null path, -1028 message not in the catalogue with missing data not
/// allowed, -1035 no catalogue tried, and the catalogue reader's codes).
class ZTRUNTIME_EXPORT CRkMsgCache : public Zentorr<DynamicRef<MultiLock>>,
                                     protected CRkMsgCacheState<CRkMsgCacheNode> {
 public:
  typedef CRkMsgCacheState<CRkMsgCacheNode>::NodeMap NodeMap;

  CRkMsgCache();
  CRkMsgCache(const CRkMsgCache& other);
  CRkMsgCache& operator=(const CRkMsgCache& other);
  ~CRkMsgCache() override;

  virtual int SetMaxMsgSetCount(unsigned int count);
  virtual int SetMaxMsgSetMemory(unsigned int bytes);
  virtual int AllowMissingData(int allow);
  /// The catalogue text of a message-file text, placeholders unexpanded.
  virtual int Get(CRkTextMf const* text, std::string& out);
  virtual int Clear();
  virtual int Lock(int block) const;
  virtual int Unlock() const;
  /// Hands out a catalogue, loading it when needed. The pointer is valid
  /// only while the caller holds the cache's lock.
  virtual int LoadMsgSet(std::string const& key, CRkMsgSet const*& set);
  virtual int GetMsgSet(std::string const& fileId, std::string const& languageId, CRkMsgSet const*& set);
  /// Next id of a "|"-separated list: 1, or 0 at the end.
  virtual int ExtractFileId(char const*& cursor, std::string& fileId) const;
  virtual int ShrinkOnMemBytes(CRkMsgCacheNode* keep);
  virtual int ShrinkOnCount(CRkMsgCacheNode* keep);
  virtual int Shrink(CRkMsgCacheNode* keep);
  virtual int ClearAux(int lock);

  /// Drops every catalogue and sets the base path ("/" appended) and the
  /// lower-cased language ("en_us" when null or empty).
  int Init(char const* basePath, char const* languageId);
  /// Drops the first held catalogue of the list in lookup order: 1, or 0.
  int ClearSet(char const* fileIds);
  /// Next language of the fall-back chain: 1, or 0 when exhausted. Start
  /// with `language` at the cache's language and `end` null.
  int ExtractLanguageId(char const*& language, char const*& end, std::string& out) const;
  std::string GetBasePath() const;
  std::string GetLanguageId() const;
  /// Readable stand-in for a message that no catalogue holds, with
  /// "%1"... placeholders for its parameters.
  static void GetWhenMissingData(CRkTextMf const* text, std::string& out);

  using CRkMsgCacheState::GetMsgSetCount;
  using CRkMsgCacheState::GetMsgSetMemory;
  using CRkMsgCacheState::IsHeld;
};

/// The thread-safe cache: every public operation holds a recursive mutex for
/// its whole run, reading of catalogue files included.
class ZTRUNTIME_EXPORT CRkMsgCacheMt : public CRkMsgCache {
 public:
  CRkMsgCacheMt();
  CRkMsgCacheMt(const CRkMsgCacheMt& other);
  CRkMsgCacheMt& operator=(const CRkMsgCacheMt& other);
  ~CRkMsgCacheMt() override;

  int Lock(int block) const override;
  int Unlock() const override;
  virtual void InitLock();

 private:
  mutable pthread_mutex_t m_lock;
};

#endif
