// ZtMsgCache.h: catalogues and catalogue cache of the older message and exception forms.
#ifndef ZT_SYSTEM_ZTMSGCACHE_H
#define ZT_SYSTEM_ZTMSGCACHE_H

#include "System/RkMsgCache.h"
#include "System/RkMsgSet.h"
#include "System/RkTypes.h"
#include "System/ZtResult.h"
#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <map>
#include <pthread.h>
#include <string>
#include <vector>

class CZtExceptionDeprecated;
class CZtMsgDeprecated;

/// A catalogue that builds the final text of an older message itself: "%d"
/// takes the message's parameter d - 1 ("<NULL>" when it has none, so "%0"
/// always gives "<NULL>"). Loads as CRkMsgSet does, except that running out
/// of memory gives -6.
class ZTRUNTIME_EXPORT CZtMsgSet : public CRkMsgSet {
 public:
  /// Expands `pattern` (not null) with the message's parameters; words longer than
  /// CRkTextEvaluator::kMaxLength are cut as an evaluated text is.
  void BuildMsg(char const* pattern, CZtMsgDeprecated const& msg, std::string& out) const;
  /// Appends parameter `index` ("<NULL>" when it has none) within the same bound.
  void AppendParam(unsigned char index, CZtMsgDeprecated const& msg, std::string& out) const;
  /// 1 with the built text; a number not in the catalogue gives the
  /// missing-data text and 1 with `whenMissing`, else -1028; -6 on any
  /// exception.
  int Get(CZtMsgDeprecated const& msg, std::string& out, int whenMissing) const;
  std::string Get(CZtMsgDeprecated const& msg, int whenMissing) const;
  std::string Get(va_list& args, unsigned int number) const;
  std::string Get(va_list& args, int whenMissing, unsigned int number) const;
  std::string Get(unsigned int number, ...) const;
  std::string Get(int whenMissing, unsigned int number, ...) const;
  int Get(va_list& args, std::string& out, unsigned int number) const;
  int Get(va_list& args, int whenMissing, std::string& out, unsigned int number) const;
  int Get(std::string& out, unsigned int number, ...) const;
  int Get(int whenMissing, std::string& out, unsigned int number, ...) const;
  /// "MsgId(<low 24 bits>)" followed by " P<i>(<parameter>)" for each
  /// parameter; no trailing space.
  static void GetWhenMissingData(CZtMsgDeprecated const& msg, std::string& out);

 protected:
  int NoMemoryResult() const override { return ZT_RESULT::kUnexpected; }
};

/// One held older catalogue (see CRkMsgCacheNodeBase).
class ZTRUNTIME_EXPORT CZtMsgCacheNode : public CRkMsgCacheNodeBase<CZtMsgSet> {
 public:
  CZtMsgSet& GetSet() { return m_set; }
};

/// Cache of catalogues for the older forms, with the file names, language
/// chain and eviction rules of CRkMsgCache. Lookups answer 1 found, 0
/// missing-data text ("FileId(<id>) MsgId(<n>) P0(a) ..."), or a negative
/// code (-1028 number not in the last catalogue tried, -1035 no catalogue
/// tried, the catalogue reader's codes). Allocation failures propagate as
/// exceptions. Not thread-safe: see CZtMsgCacheMt.
class ZTRUNTIME_EXPORT CZtMsgCache : protected CRkMsgCacheState<CZtMsgCacheNode> {
 public:
  typedef CRkMsgCacheState<CZtMsgCacheNode>::NodeMap NodeMap;

  CZtMsgCache();
  CZtMsgCache(const CZtMsgCache& other);
  CZtMsgCache& operator=(const CZtMsgCache& other);
  virtual ~CZtMsgCache();

  virtual void SetMaxMsgSetCount(unsigned int count);
  virtual void SetMaxMsgSetMemory(unsigned int bytes);
  virtual void AllowMissingData(int allow);
  /// One text per exception of the chain, in chain order; a message
  /// without catalogue id is looked up in the nearest earlier one's.
  virtual int Get(CZtExceptionDeprecated const& exception, std::vector<std::string>& texts);
  virtual int Get(std::string& out, CZtMsgDeprecated const& msg);
  virtual int Get(va_list& args, std::string& out, char const* fileId, unsigned int number);
  virtual int Get(std::string& out, char const* fileId, unsigned int number, ...);
  virtual std::string Get(CZtMsgDeprecated const& msg);
  virtual std::string Get(va_list& args, char const* fileId, unsigned int number);
  virtual std::string Get(char const* fileId, unsigned int number, ...);
  virtual void Clear();
  virtual void Lock() const;
  virtual void Unlock() const;
  virtual int LoadMsgSet(std::string const& key, CZtMsgSet const*& set);
  virtual int GetMsgSet(std::string const& fileId, std::string const& languageId, CZtMsgSet const*& set);
  virtual int ExtractFileId(char const*& cursor, std::string& fileId) const;
  virtual int ShrinkOnMemBytes(CZtMsgCacheNode* keep);
  virtual int ShrinkOnCount(CZtMsgCacheNode* keep);
  virtual int Shrink(CZtMsgCacheNode* keep);
  virtual void ClearAux(int lock);

  int Init(char const* basePath, char const* languageId);
  int ClearSet(char const* fileIds);
  int ExtractLanguageId(char const*& language, char const*& end, std::string& out) const;
  std::string GetBasePath() const;
  std::string GetLanguageId() const;
  /// "FileId(<id or (NULL)>) " followed by the catalogue's missing-data text.
  static void GetWhenMissingData(CZtMsgDeprecated const& msg, std::string& out);

  using CRkMsgCacheState::GetMsgSetCount;
  using CRkMsgCacheState::GetMsgSetMemory;
  using CRkMsgCacheState::IsHeld;
};

/// The thread-safe older cache: a recursive mutex held for each public
/// operation's whole run, file reads included.
class ZTRUNTIME_EXPORT CZtMsgCacheMt : public CZtMsgCache {
 public:
  CZtMsgCacheMt();
  CZtMsgCacheMt(const CZtMsgCacheMt& other);
  CZtMsgCacheMt& operator=(const CZtMsgCacheMt& other);
  ~CZtMsgCacheMt() override;

  void Lock() const override;
  void Unlock() const override;
  virtual void InitLock();

 private:
  mutable pthread_mutex_t m_lock;
};

#endif
