// RkMsgCache.cpp: catalogue cache with language fall-back, eviction and missing-data texts.
#include "System/RkMsgCache.h"

#include "Source/MsgCacheCommon.h"
#include "System/RkText.h"
#include "System/ZtMutex.h"
#include "System/ZtResult.h"

#include <cctype>
#include <new>
#include <sstream>

const char* const MsgCacheCommon::kDefaultLanguage = "en_us";

int MsgCacheCommon::ExtractLanguageId(char const*& language, char const*& end, std::string& out) {
  for (;;) {
    out.clear();
    if (!language) return 0;
    if (!end) {
      out = language;
      end = language + std::strlen(language);
      return 1;
    }
    // Each step cuts the previous result at its last underscore. An
    // underscore in the first place would leave an empty prefix that
    // names no language, so the chain moves on to the default instead.
    const char* p = end;
    while (p != language && *p != '_') --p;
    if (*p == '_' && p != language) {
      out.assign(language, static_cast<size_t>(p - language));
      end = p - 1;
      return 1;
    }
    if (std::strcmp(language, kDefaultLanguage) == 0) return 0;
    language = kDefaultLanguage;
    end = nullptr;
  }
}

void MsgCacheCommon::SetLocation(std::string& basePath, std::string& languageId, char const* base,
                                 char const* language) {
  basePath = base;
  if (basePath.back() != '/') basePath += '/';
  languageId = (language && *language) ? language : kDefaultLanguage;
  for (char& c : languageId) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

int MsgCacheCommon::ExtractFileId(char const*& cursor, std::string& out) {
  out.clear();
  if (!cursor || !*cursor) return 0;
  const char* bar = std::strchr(cursor, '|');
  if (bar) {
    out.assign(cursor, static_cast<size_t>(bar - cursor));
    cursor = bar + 1;
  } else {
    out = cursor;
    cursor += out.size();
  }
  return 1;
}

CRkMsgCache::CRkMsgCache() { ResetFields(); }

CRkMsgCache::CRkMsgCache(const CRkMsgCache& other) : Zentorr<DynamicRef<MultiLock>>() {
  ResetFields();
  *this = other;
}

CRkMsgCache::~CRkMsgCache() {}

CRkMsgCache& CRkMsgCache::operator=(const CRkMsgCache& other) {
  if (this == &other) return *this;
  CZtGenAutoLock<CRkMsgCache> lockThis(this);
  CZtGenAutoLock<CRkMsgCache> lockOther(&other);
  try {
    CRkMsgCacheState::operator=(other);
  } catch (...) {
    ClearAux(0);
  }
  return *this;
}

int CRkMsgCache::Lock(int block) const { return 1; }

int CRkMsgCache::Unlock() const { return 1; }

int CRkMsgCache::SetMaxMsgSetCount(unsigned int count) {
  CZtGenAutoLock<CRkMsgCache> lock(this);
  m_maxMsgSetCount = count;
  Shrink(nullptr);
  return 1;
}

int CRkMsgCache::SetMaxMsgSetMemory(unsigned int bytes) {
  CZtGenAutoLock<CRkMsgCache> lock(this);
  m_maxMsgSetMemory = bytes;
  Shrink(nullptr);
  return 1;
}

int CRkMsgCache::AllowMissingData(int allow) {
  CZtGenAutoLock<CRkMsgCache> lock(this);
  m_allowMissingData = allow;
  return 1;
}

int CRkMsgCache::Clear() {
  ClearAux(1);
  return 1;
}

int CRkMsgCache::ClearAux(int lock) {
  CZtGenAutoLock<CRkMsgCache> guard(lock ? this : nullptr);
  ResetFields();
  return 1;
}

int CRkMsgCache::Init(char const* basePath, char const* languageId) {
  if (!basePath) return ZT_RESULT::kNullArgument;
  if (!*basePath) return ZT_RESULT::kInvalidArgument;
  CZtGenAutoLock<CRkMsgCache> lock(this);
  ClearAux(0);
  try {
    MsgCacheCommon::SetLocation(m_basePath, m_languageId, basePath, languageId);
  } catch (...) {
    ClearAux(0);
    return ZT_RESULT::kAllocFailed;
  }
  return ZT_RESULT::kOk;
}

std::string CRkMsgCache::GetBasePath() const {
  CZtGenAutoLock<CRkMsgCache> lock(this);
  return m_basePath;
}

std::string CRkMsgCache::GetLanguageId() const {
  CZtGenAutoLock<CRkMsgCache> lock(this);
  return m_languageId;
}

int CRkMsgCache::ExtractLanguageId(char const*& language, char const*& end, std::string& out) const {
  return MsgCacheCommon::ExtractLanguageId(language, end, out);
}

int CRkMsgCache::ExtractFileId(char const*& cursor, std::string& fileId) const {
  return MsgCacheCommon::ExtractFileId(cursor, fileId);
}

int CRkMsgCache::Get(CRkTextMf const* text, std::string& out) {
  out.clear();
  if (!text) return ZT_RESULT::kInvalidArgument;
  CZtGenAutoLock<CRkMsgCache> lock(this);
  int result = ZT_RESULT::kNoCatalogue;
  try {
    auto lookUp = [&](const std::string& fileId, const std::string& languageId) {
      const CRkMsgSet* set = nullptr;
      result = GetMsgSet(fileId, languageId, set);
      if (result < 0) return false;
      if (set->Get(text->GetMsgId(), out) == 1) return true;
      // A catalogue that lacks the number is a failure of its own, so
      // that callers without missing data never take an empty text for
      // a found one.
      result = ZT_RESULT::kNoMessage;
      return false;
    };
    if (MsgCacheCommon::ForEachCatalogue(*this, m_languageId, text->GetMfi(), lookUp)) return ZT_RESULT::kOk;
    if (m_allowMissingData) {
      GetWhenMissingData(text, out);
      return 0;
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return ZT_RESULT::kAllocFailed;
  }
  out.clear();
  return result;
}

int CRkMsgCache::GetMsgSet(std::string const& fileId, std::string const& languageId, CRkMsgSet const*& set) {
  CZtGenAutoLock<CRkMsgCache> lock(this);
  try {
    return MsgCacheCommon::GetMsgSet(*this, *this, fileId, languageId, set);
  } catch (const std::bad_alloc&) {
    return ZT_RESULT::kAllocFailed;
  }
}

int CRkMsgCache::LoadMsgSet(std::string const& key, CRkMsgSet const*& set) {
  CZtGenAutoLock<CRkMsgCache> lock(this);
  try {
    return MsgCacheCommon::LoadMsgSet(*this, *this, key, set);
  } catch (const std::bad_alloc&) {
    set = nullptr;
    return ZT_RESULT::kAllocFailed;
  }
}

int CRkMsgCache::ShrinkOnMemBytes(CRkMsgCacheNode* keep) {
  return MsgCacheCommon::ShrinkOnMemBytes(*this, keep);
}

int CRkMsgCache::ShrinkOnCount(CRkMsgCacheNode* keep) { return MsgCacheCommon::ShrinkOnCount(*this, keep); }

int CRkMsgCache::Shrink(CRkMsgCacheNode* keep) {
  MsgCacheCommon::Shrink(*this, keep);
  return 1;
}

int CRkMsgCache::ClearSet(char const* fileIds) {
  if (!fileIds) return 0;
  CZtGenAutoLock<CRkMsgCache> lock(this);
  return MsgCacheCommon::ClearFirstHeld(*this, *this, fileIds);
}

void CRkMsgCache::GetWhenMissingData(CRkTextMf const* text, std::string& out) {
  out.clear();
  if (!text) return;
  std::ostringstream s;
  const char* mfi = text->GetMfi();
  s << "FileId(" << (mfi ? mfi : "(NULL)") << ") msgId(" << text->GetMsgId() << ") ";
  int count = text->GetParamNum();
  for (int i = 1; i <= count; ++i) s << 'P' << i << "(\"%" << i << "\") ";
  out = s.str();
}

CRkMsgCacheMt::CRkMsgCacheMt() : CRkMsgCache() { InitLock(); }

CRkMsgCacheMt::CRkMsgCacheMt(const CRkMsgCacheMt& other) : CRkMsgCache() {
  InitLock();
  CRkMsgCache::operator=(other);
}

CRkMsgCacheMt& CRkMsgCacheMt::operator=(const CRkMsgCacheMt& other) {
  CRkMsgCache::operator=(other);
  return *this;
}

CRkMsgCacheMt::~CRkMsgCacheMt() { pthread_mutex_destroy(&m_lock); }

void CRkMsgCacheMt::InitLock() { ZtMutex::InitRecursive(m_lock); }

int CRkMsgCacheMt::Lock(int block) const {
  pthread_mutex_lock(&m_lock);
  return 1;
}

int CRkMsgCacheMt::Unlock() const {
  pthread_mutex_unlock(&m_lock);
  return 1;
}
