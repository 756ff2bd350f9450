// ZtXmlPageMap.h: the registry of a service's page files: ids, paths, locks, time-outs and reading state.
#ifndef ZT_SYSTEM_ZTXMLPAGEMAP_H
#define ZT_SYSTEM_ZTXMLPAGEMAP_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// The items of one page file as they were written, each its XML text from
/// "<item" to its end tag and the file offset just past that, and the file's
/// state when they were: a page file that changed since (it was rewritten,
/// cut or replaced) no longer answers from them.
struct ZTRUNTIME_EXPORT CZtXmlPageContent {
  std::vector<std::string> items;
  std::vector<unsigned> ends;
  std::size_t bytes = 0;
  long long fileSize = -1;
  long long fileTimeNs = -1;
  unsigned long long fileInode = 0;
};

/// What a page-map user needs: page ids with their files, locks, time-outs,
/// the reading state of the next page and the requester each id belongs to.
/// Integer interface id 620.
class ZTRUNTIME_EXPORT IZtXmlPageMap {
 public:
  virtual ~IZtXmlPageMap() {}
  /// A new page id, locked once, with the time-out wait `timeout` (the
  /// map's default for 0).
  virtual std::string Create(unsigned timeout) = 0;
  /// 1 and one more lock, or 0 for an id without an entry.
  virtual int Lock(const std::string& id) = 0;
  /// One lock less; at count 0 with `touch` the time-out restarts.
  virtual void Unlock(const std::string& id, int touch) = 0;
  virtual std::string GetFile(const std::string& id) = 0;
  virtual std::string GetUrl(const std::string& id) = 0;
  virtual void SetTimeout(const std::string& id, unsigned seconds) = 0;
  virtual unsigned GetTimeout(const std::string& id) = 0;
  virtual int Touch(const std::string& id) = 0;
  virtual void SetPosition(std::string id, unsigned position) = 0;
  virtual unsigned GetPosition(std::string id) = 0;
  virtual int IsCached(std::string id) = 0;
  virtual void SetIsCached(std::string id, int cached) = 0;
  virtual unsigned GetNext(std::string id) = 0;
  virtual void SetNext(std::string id, unsigned next) = 0;
  virtual void ClearCachedContent(std::string id) = 0;
  /// Records who asked for the query of `id` (a user id, or the peer when
  /// there is no user); ids without an entry are ignored.
  virtual void SetOwner(const std::string& id, const std::string& owner) = 0;
  /// The recorded requester of `id`; empty for an id without an entry.
  virtual std::string GetOwner(const std::string& id) = 0;
  /// Keeps the items just written to the page file of `id` in memory, so
  /// that its later pages are not read and scanned from the file again;
  /// ignored for an id without an entry or items beyond the map's bound.
  virtual void HoldContent(const std::string& id, std::vector<std::string> items,
                           std::vector<unsigned> ends) = 0;
  /// The items kept for `id`, or null when none are or its page file has
  /// changed since they were written (they are dropped then).
  virtual std::shared_ptr<const CZtXmlPageContent> GetHeldContent(const std::string& id) = 0;
  /// The bytes of item text the map keeps at most, over all its ids.
  virtual std::size_t GetContentLimit() = 0;

  /// 657FF5E9-DA11-42cd-9D50-B1BEC58D6DF5
  static CRkGuid Guid() { return CRkGuid(0x657FF5E9u, 0xDA11, 0x42CD, 0x9D50B1BEC58D6DF5ull); }
};

/// One page id's entry: time-out wait, expiry time, lock count and requester.
class ZTRUNTIME_EXPORT CZtXmlPageMapEntry {
 public:
  CZtXmlPageMapEntry() : m_timeoutWait(0), m_expiry(0), m_lockCount(0) {}

  RK_UINT32 m_timeoutWait;
  RK_INT32 m_expiry;
  RK_INT32 m_lockCount;
  std::string m_owner;
};

/// The page files of one service: it owns a directory (kept at mode 0700),
/// hands out ids "00000001", "00000002", ... and turns them into file paths
/// and URL paths. A locked id never expires; an idle one is removed with its
/// file (and its items kept in memory) by the first TimeoutScan at or after
/// its expiry. The items kept take at most the content limit's bytes: a new
/// query's items push out those kept longest, and a query larger than the
/// limit is read from its file. Every operation holds
/// the map's recursive mutex, so any thread may call it. Failures throw
/// CRkException ("System/MsgZtXmlPageMap").
class ZTRUNTIME_EXPORT CZtXmlPageMap : public Zentorr<DynamicRef<MultiLock>>, public IZtXmlPageMap {
 public:
  static constexpr const char* DEF_FILE_EXT = ".psf";

  CZtXmlPageMap();
  ~CZtXmlPageMap() override;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Sets the directory, URL path, default time-out (300 for 0) and file
  /// extension (".psf" for null), then deletes the page files left in the
  /// directory. Earlier entries stay.
  virtual void Init(const char* pDirPath, const char* pUrlPath, unsigned timeout, const char* pFileExt);
  /// Removes every idle entry whose expiry has come, with its file and records.
  virtual void TimeoutScan();

  void SetPosition(std::string id, unsigned position) override;
  unsigned GetPosition(std::string id) override;
  int IsCached(std::string id) override;
  void SetIsCached(std::string id, int cached) override;
  unsigned GetNext(std::string id) override;
  void SetNext(std::string id, unsigned next) override;
  void ClearCachedContent(std::string id) override;
  std::string Create(unsigned timeout) override;
  int Lock(const std::string& id) override;
  void Unlock(const std::string& id, int touch) override;
  std::string GetFile(const std::string& id) override;
  std::string GetUrl(const std::string& id) override;
  void SetTimeout(const std::string& id, unsigned seconds) override;
  unsigned GetTimeout(const std::string& id) override;
  int Touch(const std::string& id) override;
  void SetOwner(const std::string& id, const std::string& owner) override;
  std::string GetOwner(const std::string& id) override;
  void HoldContent(const std::string& id, std::vector<std::string> items,
                   std::vector<unsigned> ends) override;
  std::shared_ptr<const CZtXmlPageContent> GetHeldContent(const std::string& id) override;
  std::size_t GetContentLimit() override;
  /// Sets the content limit (kDefContentLimit at first) and drops what no
  /// longer fits, kept longest first.
  void SetContentLimit(std::size_t bytes);
  /// The bytes of item text kept now.
  std::size_t GetHeldBytes();

  // A system-log query of 10,000 entries (about 5 MB) fits three times over; a device keeps a few
  // maps, each holding its items for its queries' timeout, so the bound stays small beside a
  // recorder's memory.
  static constexpr std::size_t kDefContentLimit = 16u * 1024u * 1024u;

  /// Deletes the regular files of the directory whose extension is exactly
  /// the map's (symbolic links, directories and other names stay).
  void ClearPageFiles();
  std::string GetPageFileId();
  std::string GetFileAux(const std::string& id);

 private:
  CZtXmlPageMap(const CZtXmlPageMap&) = delete;
  CZtXmlPageMap& operator=(const CZtXmlPageMap&) = delete;

  pthread_mutex_t m_mutex;
  std::string m_dirPath;
  std::string m_urlPath;
  std::string m_fileExt;
  RK_UINT32 m_defTimeout;
  std::map<std::string, CZtXmlPageMapEntry> m_entries;
  RK_INT32 m_idCounter;
  std::map<std::string, RK_UINT32> m_positions;
  std::map<std::string, RK_INT32> m_cached;
  std::map<std::string, RK_UINT32> m_nexts;
  std::map<std::string, std::shared_ptr<const CZtXmlPageContent>> m_held;
  // The ids of m_held, kept longest first.
  std::list<std::string> m_heldOrder;
  std::size_t m_heldBytes;
  std::size_t m_contentLimit;

  void DropHeld(const std::string& id);
  void FitHeld(std::size_t limit);
};

/// Holds at most one lock of a page map and gives it back (Unlock with touch)
/// when released or destroyed.
class ZTRUNTIME_EXPORT CZtXmlPageMapAutoLock {
 public:
  CZtXmlPageMapAutoLock() : m_piPageMap(nullptr) {}
  ~CZtXmlPageMapAutoLock();

  /// Releases what is held, then holds `id` of `map` (already locked).
  void Hold(IZtXmlPageMap* map, const std::string& id);
  void Release();
  RK_BOOL IsHeld() const { return m_piPageMap != nullptr && !m_id.empty() ? 1 : 0; }
  const std::string& GetId() const { return m_id; }

 private:
  CZtXmlPageMapAutoLock(const CZtXmlPageMapAutoLock&) = delete;
  CZtXmlPageMapAutoLock& operator=(const CZtXmlPageMapAutoLock&) = delete;

  IZtXmlPageMap* m_piPageMap;
  std::string m_id;
};

#endif
