// ZtMsgCache.cpp: older catalogues that build their texts from the message's own parameters.
#include "System/ZtMsgCache.h"

#include "Source/MsgCacheCommon.h"
#include "Source/RkTextBound.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtMutex.h"
#include "System/ZtResult.h"

#include <cstring>
#include <sstream>

namespace {

// Holds the cache's lock for one operation and releases it on every exit.
class CacheLock {
 public:
  explicit CacheLock(const CZtMsgCache* cache) : m_cache(cache) {
    if (m_cache) m_cache->Lock();
  }
  ~CacheLock() {
    if (m_cache) m_cache->Unlock();
  }
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;

 private:
  const CZtMsgCache* m_cache;
};

}  // namespace

// --- CZtMsgSet ---------------------------------------------------------------

void CZtMsgSet::AppendParam(unsigned char index, CZtMsgDeprecated const& msg, std::string& out) const {
  const char* param = msg.GetParam(index);
  if (!param) param = "<NULL>";
  RkTextBound::Append(out, param, std::strlen(param));
}

void CZtMsgSet::BuildMsg(char const* pattern, CZtMsgDeprecated const& msg, std::string& out) const {
  out.clear();
  // The parameters are the sender's, each named as often as the catalogue's text says: the words
  // keep to the bound of every evaluated text.
  const auto append = [&out](const char* text, size_t length) {
    return RkTextBound::Append(out, text, length);
  };
  const char* p = pattern;
  bool fits = true;
  while (*p && fits) {
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      fits = append(p, std::strlen(p));
      break;
    }
    fits = append(p, static_cast<size_t>(percent - p));
    char next = percent[1];
    if (!fits || next == '\0') break;
    p = percent + 2;
    if (next == 'n') {
      fits = append("\n", 1);
    } else if (next == 't') {
      fits = append("\t", 1);
    } else if (next >= '0' && next <= '9') {
      // "%0" asks for parameter 255, which no message has.
      const char* param = msg.GetParam(static_cast<unsigned char>(next - '0' - 1));
      if (!param) param = "<NULL>";
      fits = append(param, std::strlen(param));
    } else {
      fits = append(&next, 1);
    }
  }
  if (!fits) RkTextBound::Finish(out, RkTextBound::TooLong());
}

int CZtMsgSet::Get(CZtMsgDeprecated const& msg, std::string& out, int whenMissing) const {
  try {
    out.clear();
    const char* pattern = Lookup(msg.GetId());
    if (!pattern) {
      if (!whenMissing) return ZT_RESULT::kNoMessage;
      GetWhenMissingData(msg, out);
      return ZT_RESULT::kOk;
    }
    BuildMsg(pattern, msg, out);
    return ZT_RESULT::kOk;
  } catch (...) {
    out.clear();
    return ZT_RESULT::kUnexpected;
  }
}

std::string CZtMsgSet::Get(CZtMsgDeprecated const& msg, int whenMissing) const {
  std::string out;
  Get(msg, out, whenMissing);
  return out;
}

int CZtMsgSet::Get(va_list& args, int whenMissing, std::string& out, unsigned int number) const {
  CZtMsgDeprecated msg(args, number);
  return Get(msg, out, whenMissing);
}

int CZtMsgSet::Get(va_list& args, std::string& out, unsigned int number) const {
  return Get(args, 1, out, number);
}

int CZtMsgSet::Get(std::string& out, unsigned int number, ...) const {
  va_list args;
  va_start(args, number);
  int result = Get(args, 1, out, number);
  va_end(args);
  return result;
}

int CZtMsgSet::Get(int whenMissing, std::string& out, unsigned int number, ...) const {
  va_list args;
  va_start(args, number);
  int result = Get(args, whenMissing, out, number);
  va_end(args);
  return result;
}

std::string CZtMsgSet::Get(va_list& args, int whenMissing, unsigned int number) const {
  std::string out;
  Get(args, whenMissing, out, number);
  return out;
}

std::string CZtMsgSet::Get(va_list& args, unsigned int number) const { return Get(args, 1, number); }

std::string CZtMsgSet::Get(unsigned int number, ...) const {
  va_list args;
  va_start(args, number);
  std::string out = Get(args, 1, number);
  va_end(args);
  return out;
}

std::string CZtMsgSet::Get(int whenMissing, unsigned int number, ...) const {
  va_list args;
  va_start(args, number);
  std::string out = Get(args, whenMissing, number);
  va_end(args);
  return out;
}

void CZtMsgSet::GetWhenMissingData(CZtMsgDeprecated const& msg, std::string& out) {
  std::ostringstream s;
  s << "MsgId(" << (msg.GetId() & 0x00FFFFFFu) << ")";
  for (unsigned int i = 0; msg.GetParam(i); ++i) s << " P" << i << "(" << msg.GetParam(i) << ")";
  out = s.str();
}

// --- CZtMsgCache -------------------------------------------------------------

CZtMsgCache::CZtMsgCache() { ResetFields(); }

CZtMsgCache::CZtMsgCache(const CZtMsgCache& other) {
  ResetFields();
  *this = other;
}

CZtMsgCache::~CZtMsgCache() {}

CZtMsgCache& CZtMsgCache::operator=(const CZtMsgCache& other) {
  if (this == &other) return *this;
  CacheLock lockThis(this);
  CacheLock lockOther(&other);
  try {
    CRkMsgCacheState::operator=(other);
  } catch (...) {
    ClearAux(0);
    throw;
  }
  return *this;
}

void CZtMsgCache::Lock() const {}

void CZtMsgCache::Unlock() const {}

void CZtMsgCache::SetMaxMsgSetCount(unsigned int count) {
  CacheLock lock(this);
  m_maxMsgSetCount = count;
  Shrink(nullptr);
}

void CZtMsgCache::SetMaxMsgSetMemory(unsigned int bytes) {
  CacheLock lock(this);
  m_maxMsgSetMemory = bytes;
  Shrink(nullptr);
}

void CZtMsgCache::AllowMissingData(int allow) {
  CacheLock lock(this);
  m_allowMissingData = allow;
}

void CZtMsgCache::Clear() { ClearAux(1); }

void CZtMsgCache::ClearAux(int lock) {
  CacheLock guard(lock ? this : nullptr);
  ResetFields();
}

int CZtMsgCache::Init(char const* basePath, char const* languageId) {
  if (!basePath) return ZT_RESULT::kNullArgument;
  if (!*basePath) return ZT_RESULT::kInvalidArgument;
  CacheLock lock(this);
  ClearAux(0);
  try {
    MsgCacheCommon::SetLocation(m_basePath, m_languageId, basePath, languageId);
  } catch (...) {
    ClearAux(0);
    throw;
  }
  return ZT_RESULT::kOk;
}

std::string CZtMsgCache::GetBasePath() const {
  CacheLock lock(this);
  return m_basePath;
}

std::string CZtMsgCache::GetLanguageId() const {
  CacheLock lock(this);
  return m_languageId;
}

int CZtMsgCache::ExtractLanguageId(char const*& language, char const*& end, std::string& out) const {
  return MsgCacheCommon::ExtractLanguageId(language, end, out);
}

int CZtMsgCache::ExtractFileId(char const*& cursor, std::string& fileId) const {
  return MsgCacheCommon::ExtractFileId(cursor, fileId);
}

int CZtMsgCache::Get(std::string& out, CZtMsgDeprecated const& msg) {
  out.clear();
  CacheLock lock(this);
  int result = ZT_RESULT::kNoCatalogue;
  std::string text;
  auto lookUp = [&](const std::string& fileId, const std::string& languageId) {
    const CZtMsgSet* set = nullptr;
    result = GetMsgSet(fileId, languageId, set);
    if (result < 0) return false;
    result = set->Get(msg, text, 0);
    return result >= 0;
  };
  if (MsgCacheCommon::ForEachCatalogue(*this, m_languageId, msg.GetFileId(), lookUp)) {
    out = text;
    return 1;
  }
  if (m_allowMissingData) {
    GetWhenMissingData(msg, out);
    return 0;
  }
  return result;
}

int CZtMsgCache::Get(CZtExceptionDeprecated const& exception, std::vector<std::string>& texts) {
  texts.clear();
  CacheLock lock(this);
  std::string currentFileId;
  for (const CZtExceptionDeprecated* e = &exception; e; e = e->GetNext()) {
    CZtMsgDeprecated copy(e->GetMsg());
    if (copy.GetFileId())
      currentFileId = copy.GetFileId();
    else
      copy.SetFileId(currentFileId.c_str(), 0);
    std::string text;
    int result = Get(text, copy);
    if (result < 0) return result;
    texts.push_back(text);
  }
  return 1;
}

int CZtMsgCache::Get(va_list& args, std::string& out, char const* fileId, unsigned int number) {
  CZtMsgDeprecated msg(args, number);
  msg.SetFileId(fileId, 0);
  return Get(out, msg);
}

int CZtMsgCache::Get(std::string& out, char const* fileId, unsigned int number, ...) {
  va_list args;
  va_start(args, number);
  int result = Get(args, out, fileId, number);
  va_end(args);
  return result;
}

std::string CZtMsgCache::Get(CZtMsgDeprecated const& msg) {
  std::string out;
  if (Get(out, msg) < 0) out.clear();
  return out;
}

std::string CZtMsgCache::Get(va_list& args, char const* fileId, unsigned int number) {
  std::string out;
  if (Get(args, out, fileId, number) < 0) out.clear();
  return out;
}

std::string CZtMsgCache::Get(char const* fileId, unsigned int number, ...) {
  va_list args;
  va_start(args, number);
  std::string out = Get(args, fileId, number);
  va_end(args);
  return out;
}

int CZtMsgCache::GetMsgSet(std::string const& fileId, std::string const& languageId, CZtMsgSet const*& set) {
  CacheLock lock(this);
  return MsgCacheCommon::GetMsgSet(*this, *this, fileId, languageId, set);
}

int CZtMsgCache::LoadMsgSet(std::string const& key, CZtMsgSet const*& set) {
  CacheLock lock(this);
  return MsgCacheCommon::LoadMsgSet(*this, *this, key, set);
}

int CZtMsgCache::ShrinkOnMemBytes(CZtMsgCacheNode* keep) {
  return MsgCacheCommon::ShrinkOnMemBytes(*this, keep);
}

int CZtMsgCache::ShrinkOnCount(CZtMsgCacheNode* keep) { return MsgCacheCommon::ShrinkOnCount(*this, keep); }

int CZtMsgCache::Shrink(CZtMsgCacheNode* keep) {
  MsgCacheCommon::Shrink(*this, keep);
  return 1;
}

int CZtMsgCache::ClearSet(char const* fileIds) {
  if (!fileIds) return 0;
  CacheLock lock(this);
  return MsgCacheCommon::ClearFirstHeld(*this, *this, fileIds);
}

void CZtMsgCache::GetWhenMissingData(CZtMsgDeprecated const& msg, std::string& out) {
  std::string rest;
  CZtMsgSet::GetWhenMissingData(msg, rest);
  const char* fileId = msg.GetFileId();
  out = std::string("FileId(") + (fileId ? fileId : "(NULL)") + ") " + rest;
}

// --- CZtMsgCacheMt -----------------------------------------------------------

CZtMsgCacheMt::CZtMsgCacheMt() : CZtMsgCache() { InitLock(); }

CZtMsgCacheMt::CZtMsgCacheMt(const CZtMsgCacheMt& other) : CZtMsgCache() {
  InitLock();
  CZtMsgCache::operator=(other);
}

CZtMsgCacheMt& CZtMsgCacheMt::operator=(const CZtMsgCacheMt& other) {
  CZtMsgCache::operator=(other);
  return *this;
}

CZtMsgCacheMt::~CZtMsgCacheMt() { pthread_mutex_destroy(&m_lock); }

void CZtMsgCacheMt::InitLock() { ZtMutex::InitRecursive(m_lock); }

void CZtMsgCacheMt::Lock() const { pthread_mutex_lock(&m_lock); }

void CZtMsgCacheMt::Unlock() const { pthread_mutex_unlock(&m_lock); }
