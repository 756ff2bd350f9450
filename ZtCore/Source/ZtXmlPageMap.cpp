// ZtXmlPageMap.cpp: the registry of a service's page files: ids, paths, locks, time-outs and reading state.
#include "System/ZtXmlPageMap.h"

#include "System/RkThrow.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <dirent.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <vector>

namespace {
constexpr const char* kSrc = "Source/ZtXmlPageMap";
constexpr const char* kMsg = "System/MsgZtXmlPageMap";
constexpr RK_UINT32 kDefTimeout = 300;

RK_INT32 Now() { return static_cast<RK_INT32>(std::time(nullptr)); }

/// Closes a directory stream on every way out of the scan.
class DirCloser {
 public:
  explicit DirCloser(DIR* dir) : m_dir(dir) {}
  ~DirCloser() { ::closedir(m_dir); }

 private:
  DIR* m_dir;
};
}  // namespace

CZtXmlPageMap::CZtXmlPageMap()
    : m_defTimeout(kDefTimeout), m_idCounter(0), m_heldBytes(0), m_contentLimit(kDefContentLimit) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

CZtXmlPageMap::~CZtXmlPageMap() { pthread_mutex_destroy(&m_mutex); }

E_RESULT CZtXmlPageMap::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  if (iid.IsEqual(IZtXmlPageMap::Guid())) {
    *out = static_cast<IZtXmlPageMap*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

void CZtXmlPageMap::Init(const char* pDirPath, const char* pUrlPath, unsigned timeout, const char* pFileExt) {
  if (pDirPath == nullptr || *pDirPath == '\0') {
    RkThrowInvalidArg("pDirPath", "CZtXmlPageMap::Init()", __LINE__, kSrc);
  }
  if (pUrlPath == nullptr || *pUrlPath == '\0') {
    RkThrowInvalidArg("pUrlPath", "CZtXmlPageMap::Init()", __LINE__, kSrc);
  }
  if (pFileExt != nullptr && *pFileExt == '\0') {
    RkThrowInvalidArg("pFileExt", "CZtXmlPageMap::Init()", __LINE__, kSrc);
  }
  CZtMutexAutoLock lock(&m_mutex);
  m_defTimeout = timeout != 0 ? timeout : kDefTimeout;
  m_dirPath = pDirPath;
  if (m_dirPath.back() != '/') m_dirPath += '/';
  m_urlPath = pUrlPath;
  if (m_urlPath.back() != '/') m_urlPath += '/';
  m_fileExt = pFileExt != nullptr ? pFileExt : DEF_FILE_EXT;
  if (m_fileExt[0] != '.') m_fileExt.insert(0, ".");
  ClearPageFiles();
  // Page files carry replies meant for their requester only: the directory
  // is the map's own and stays closed to other accounts.
  struct stat st;
  if (::stat(m_dirPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 07777) != 0700) {
    ::chmod(m_dirPath.c_str(), 0700);
  }
}

void CZtXmlPageMap::ClearPageFiles() {
  CZtMutexAutoLock lock(&m_mutex);
  DIR* dir = ::opendir(m_dirPath.c_str());
  if (dir == nullptr) RkThrow<0x13000BB8u>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, m_dirPath.c_str());
  std::vector<std::string> doomed;
  try {
    DirCloser closer(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      const std::string path = m_dirPath + name;
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      const std::string::size_type dot = name.rfind('.');
      if (dot == std::string::npos || name.compare(dot, std::string::npos, m_fileExt) != 0) continue;
      doomed.push_back(path);
    }
  } catch (const CRkException& e) {
    RkThrowWithCause<0x23000BB9u>(e, ZT_RESULT::kWrapped, kMsg, __LINE__, kSrc, m_fileExt.c_str(),
                                  m_dirPath.c_str());
  } catch (...) {
    RkThrow<0x23000BB9u>(ZT_RESULT::kUnexpected, kMsg, __LINE__, kSrc, m_fileExt.c_str(), m_dirPath.c_str());
  }
  for (const std::string& path : doomed) ::unlink(path.c_str());
}

void CZtXmlPageMap::TimeoutScan() {
  CZtMutexAutoLock lock(&m_mutex);
  const RK_INT32 now = Now();
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    const CZtXmlPageMapEntry& entry = it->second;
    if (entry.m_lockCount == 0 && entry.m_expiry <= now) {
      const std::string id = it->first;
      ClearCachedContent(id);
      ZtOS::ZtDeleteFile(GetFileAux(id).c_str());
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

void CZtXmlPageMap::SetPosition(std::string id, unsigned position) {
  CZtMutexAutoLock lock(&m_mutex);
  m_positions[id] = position;
}

unsigned CZtXmlPageMap::GetPosition(std::string id) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_positions.find(id);
  return it != m_positions.end() ? it->second : 0;
}

int CZtXmlPageMap::IsCached(std::string id) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_cached.find(id);
  return it != m_cached.end() ? it->second : 0;
}

void CZtXmlPageMap::SetIsCached(std::string id, int cached) {
  CZtMutexAutoLock lock(&m_mutex);
  m_cached[id] = cached;
}

unsigned CZtXmlPageMap::GetNext(std::string id) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_nexts.find(id);
  return it != m_nexts.end() ? it->second : 0;
}

void CZtXmlPageMap::SetNext(std::string id, unsigned next) {
  CZtMutexAutoLock lock(&m_mutex);
  m_nexts[id] = next;
}

void CZtXmlPageMap::ClearCachedContent(std::string id) {
  CZtMutexAutoLock lock(&m_mutex);
  m_positions.erase(id);
  m_cached.erase(id);
  m_nexts.erase(id);
  DropHeld(id);
}

namespace {
// The state of a file that tells a rewrite: size, change time and inode.
bool FileState(const std::string& path, CZtXmlPageContent& state) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  state.fileSize = static_cast<long long>(st.st_size);
  state.fileTimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  state.fileInode = static_cast<unsigned long long>(st.st_ino);
  return true;
}
}  // namespace

void CZtXmlPageMap::HoldContent(const std::string& id, std::vector<std::string> items,
                                std::vector<unsigned> ends) {
  auto content = std::make_shared<CZtXmlPageContent>();
  for (const std::string& item : items) content->bytes += item.size();
  const bool whole = items.size() == ends.size();
  content->items = std::move(items);
  content->ends = std::move(ends);
  CZtMutexAutoLock lock(&m_mutex);
  DropHeld(id);
  if (!whole || m_entries.count(id) == 0 || content->bytes > m_contentLimit) return;
  if (!FileState(GetFileAux(id), *content)) return;
  FitHeld(m_contentLimit - content->bytes);
  m_heldBytes += content->bytes;
  m_held[id] = std::move(content);
  m_heldOrder.push_back(id);
}

std::shared_ptr<const CZtXmlPageContent> CZtXmlPageMap::GetHeldContent(const std::string& id) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_held.find(id);
  if (it == m_held.end()) return nullptr;
  CZtXmlPageContent now;
  const CZtXmlPageContent& held = *it->second;
  if (!FileState(GetFileAux(id), now) || now.fileSize != held.fileSize || now.fileTimeNs != held.fileTimeNs ||
      now.fileInode != held.fileInode) {
    DropHeld(id);
    return nullptr;
  }
  return it->second;
}

std::size_t CZtXmlPageMap::GetContentLimit() {
  CZtMutexAutoLock lock(&m_mutex);
  return m_contentLimit;
}

void CZtXmlPageMap::SetContentLimit(std::size_t bytes) {
  CZtMutexAutoLock lock(&m_mutex);
  m_contentLimit = bytes;
  FitHeld(bytes);
}

std::size_t CZtXmlPageMap::GetHeldBytes() {
  CZtMutexAutoLock lock(&m_mutex);
  return m_heldBytes;
}

void CZtXmlPageMap::DropHeld(const std::string& id) {
  const auto it = m_held.find(id);
  if (it == m_held.end()) return;
  m_heldBytes -= it->second->bytes;
  m_held.erase(it);
  m_heldOrder.remove(id);
}

void CZtXmlPageMap::FitHeld(std::size_t limit) {
  while (m_heldBytes > limit && !m_heldOrder.empty()) {
    const std::string oldest = m_heldOrder.front();
    DropHeld(oldest);
  }
}

std::string CZtXmlPageMap::Create(unsigned timeout) {
  CZtMutexAutoLock lock(&m_mutex);
  std::string id = GetPageFileId();
  if (m_entries.count(id) != 0) RkThrow<0x03000BBAu>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc);
  CZtXmlPageMapEntry entry;
  entry.m_lockCount = 1;
  entry.m_timeoutWait = timeout != 0 ? timeout : m_defTimeout;
  entry.m_expiry = Now() + static_cast<RK_INT32>(entry.m_timeoutWait);
  m_entries[id] = entry;
  return id;
}

int CZtXmlPageMap::Lock(const std::string& id) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_entries.find(id);
  if (it == m_entries.end()) return 0;
  ++it->second.m_lockCount;
  return 1;
}

void CZtXmlPageMap::Unlock(const std::string& id, int touch) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_entries.find(id);
  if (it == m_entries.end() || it->second.m_lockCount <= 0) return;
  if (--it->second.m_lockCount == 0 && touch != 0) Touch(id);
}

std::string CZtXmlPageMap::GetFile(const std::string& id) {
  CZtMutexAutoLock lock(&m_mutex);
  if (m_entries.count(id) == 0) return std::string();
  return GetFileAux(id);
}

std::string CZtXmlPageMap::GetUrl(const std::string& id) {
  CZtMutexAutoLock lock(&m_mutex);
  if (m_entries.count(id) == 0) return std::string();
  return m_urlPath + id + m_fileExt;
}

void CZtXmlPageMap::SetTimeout(const std::string& id, unsigned seconds) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_entries.find(id);
  if (it != m_entries.end()) it->second.m_timeoutWait = seconds;
}

unsigned CZtXmlPageMap::GetTimeout(const std::string& id) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_entries.find(id);
  return it != m_entries.end() ? it->second.m_timeoutWait : 0;
}

int CZtXmlPageMap::Touch(const std::string& id) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_entries.find(id);
  if (it == m_entries.end()) return 0;
  it->second.m_expiry = Now() + static_cast<RK_INT32>(it->second.m_timeoutWait);
  return 1;
}

void CZtXmlPageMap::SetOwner(const std::string& id, const std::string& owner) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_entries.find(id);
  if (it != m_entries.end()) it->second.m_owner = owner;
}

std::string CZtXmlPageMap::GetOwner(const std::string& id) {
  CZtMutexAutoLock lock(&m_mutex);
  const auto it = m_entries.find(id);
  return it != m_entries.end() ? it->second.m_owner : std::string();
}

std::string CZtXmlPageMap::GetPageFileId() {
  CZtMutexAutoLock lock(&m_mutex);
  ++m_idCounter;
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", 8, static_cast<unsigned>(m_idCounter));
  return text;
}

std::string CZtXmlPageMap::GetFileAux(const std::string& id) { return m_dirPath + id + m_fileExt; }

CZtXmlPageMapAutoLock::~CZtXmlPageMapAutoLock() { Release(); }

void CZtXmlPageMapAutoLock::Hold(IZtXmlPageMap* map, const std::string& id) {
  Release();
  m_piPageMap = map;
  m_id = id;
}

void CZtXmlPageMapAutoLock::Release() {
  if (m_piPageMap == nullptr || m_id.empty()) {
    m_piPageMap = nullptr;
    m_id.clear();
    return;
  }
  const std::string id = m_id;
  IZtXmlPageMap* map = m_piPageMap;
  m_piPageMap = nullptr;
  m_id.clear();
  map->Unlock(id, 1);
}
