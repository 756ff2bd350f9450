// ZtCompression.cpp: tar extraction through zlib's gzip reader, with entries checked before they are written.
#include "System/ZtCompression.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace {
const char* const kSrc = "Source/ZtCompression";
const char* const kCatalogue = "System/MsgZtCommon";

// libtar hands its I/O functions int descriptors while zlib works on gzFile
// pointers: each open archive is the descriptor of its file, mapped to the
// gzip stream read from it.
// Each stream also counts what it has expanded to against its caller's limit.
struct GzStream {
  gzFile gz = nullptr;
  std::uint64_t limit = UINT64_MAX;
  std::uint64_t read = 0;
  bool over = false;
};

std::mutex g_gzLock;
std::map<int, GzStream> g_gzFiles;

gzFile GzOf(int fd) {
  std::lock_guard<std::mutex> lock(g_gzLock);
  auto it = g_gzFiles.find(fd);
  return it != g_gzFiles.end() ? it->second.gz : nullptr;
}

void SetLimit(int fd, std::uint64_t limit) {
  std::lock_guard<std::mutex> lock(g_gzLock);
  auto it = g_gzFiles.find(fd);
  if (it != g_gzFiles.end()) it->second.limit = limit;
}

bool PassedLimit(int fd) {
  std::lock_guard<std::mutex> lock(g_gzLock);
  auto it = g_gzFiles.find(fd);
  return it != g_gzFiles.end() && it->second.over;
}

int GzOpen(const char* path, int flags, ...) {
  if ((flags & O_ACCMODE) != O_RDONLY) {
    errno = EINVAL;
    return -1;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  gzFile gz = gzdopen(fd, "rb");
  if (gz == nullptr) {
    close(fd);
    errno = ENOMEM;
    return -1;
  }
  try {
    std::lock_guard<std::mutex> lock(g_gzLock);
    GzStream stream;
    stream.gz = gz;
    g_gzFiles[fd] = stream;
  } catch (...) {
    gzclose(gz);
    errno = ENOMEM;
    return -1;
  }
  return fd;
}

int GzClose(int fd) {
  gzFile gz = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_gzLock);
    auto it = g_gzFiles.find(fd);
    if (it == g_gzFiles.end()) {
      errno = EBADF;
      return -1;
    }
    gz = it->second.gz;
    // Forgotten before the descriptor is closed, so that a descriptor
    // number reused by another thread never meets a stale entry.
    g_gzFiles.erase(it);
  }
  return gzclose(gz) == Z_OK ? 0 : -1;
}

ssize_t GzRead(int fd, void* buffer, size_t length) {
  gzFile gz = GzOf(fd);
  if (gz == nullptr) {
    errno = EBADF;
    return -1;
  }
  const int got = gzread(gz, buffer, static_cast<unsigned>(length));
  if (got <= 0) return got;
  std::lock_guard<std::mutex> lock(g_gzLock);
  auto it = g_gzFiles.find(fd);
  if (it == g_gzFiles.end()) return got;
  GzStream& stream = it->second;
  stream.read += static_cast<std::uint64_t>(got);
  if (stream.over || stream.read > stream.limit) {
    // A stream that expands past its limit (a gzip bomb, say) is cut here,
    // before its entries fill the disk.
    stream.over = true;
    errno = EFBIG;
    return -1;
  }
  return got;
}

ssize_t GzWrite(int fd, const void* buffer, size_t length) {
  errno = EBADF;
  return -1;
}

tartype_t g_gzType = {&GzOpen, &GzClose, &GzRead, &GzWrite};

// A path is kept inside the destination when it is relative and has no ".."
// component.
bool IsContained(const char* path) {
  if (path == nullptr || path[0] == '\0' || path[0] == '/') return false;
  const char* p = path;
  while (*p != '\0') {
    const char* end = std::strchr(p, '/');
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length == 2 && p[0] == '.' && p[1] == '.') return false;
    if (end == nullptr) break;
    p = end + 1;
  }
  return true;
}

// The raw header fields, before libtar's own cleaning of the names.
std::string RawName(const TAR* t) {
  if (t->th_buf.gnu_longname != nullptr) return t->th_buf.gnu_longname;
  std::string name(t->th_buf.name, strnlen(t->th_buf.name, sizeof(t->th_buf.name)));
  const size_t prefixLength = strnlen(t->th_buf.prefix, sizeof(t->th_buf.prefix));
  if (prefixLength > 0 && t->th_buf.version[0] != ' ')
    name = std::string(t->th_buf.prefix, prefixLength) + "/" + name;
  return name;
}

std::string RawLinkName(const TAR* t) {
  if (t->th_buf.gnu_longlink != nullptr) return t->th_buf.gnu_longlink;
  return std::string(t->th_buf.linkname, strnlen(t->th_buf.linkname, sizeof(t->th_buf.linkname)));
}

// Decides whether the current entry may be written and clears its set-uid and
// set-gid bits. `extracted` holds the names written so far by this call:
// a hard link may only point at one of them.
bool AcceptEntry(TAR* t, const char* name, const std::set<std::string>& extracted) {
  if (TH_ISCHR(t) || TH_ISBLK(t) || TH_ISFIFO(t)) return false;
  if (!IsContained(name) || !IsContained(RawName(t).c_str())) return false;
  if (TH_ISSYM(t) || TH_ISLNK(t)) {
    const std::string link = RawLinkName(t);
    const char* cleaned = th_get_linkname(t);
    if (!IsContained(link.c_str()) || !IsContained(cleaned)) return false;
    if (TH_ISLNK(t) && extracted.count(cleaned) == 0) return false;
  }
  const mode_t mode = static_cast<mode_t>(oct_to_int(t->th_buf.mode));
  if ((mode & (S_ISUID | S_ISGID)) != 0)
    int_to_oct(static_cast<int>(mode & ~static_cast<mode_t>(S_ISUID | S_ISGID) & 07777), t->th_buf.mode, 8);
  return true;
}

// Extracts the current entry at prefix/name; -1 when refused or failed.
int ExtractEntry(TAR* t, const char* prefix, std::set<std::string>& extracted) {
  const char* pathname = th_get_pathname(t);
  if (pathname == nullptr) return -1;
  // Copied: the handle owns the text and may replace it while extracting.
  const std::string name(pathname);
  if (!AcceptEntry(t, name.c_str(), extracted)) return -1;
  char target[4096];
  const int length = prefix != nullptr ? std::snprintf(target, sizeof(target), "%s/%s", prefix, name.c_str())
                                       : std::snprintf(target, sizeof(target), "%s", name.c_str());
  // A cut path would write somewhere else than the entry says.
  if (length < 0 || static_cast<size_t>(length) >= sizeof(target)) return -1;
  if (tar_extract_file(t, target) != 0) return -1;
  extracted.insert(name);
  return 0;
}

// Walks every entry; with a member name only the entries of that name are
// written. 0 at the end of the archive, -1 on an error or a refused entry.
int ExtractEntries(TAR* t, const char* prefix, const char* member) {
  std::set<std::string> extracted;
  for (;;) {
    const int read = th_read(t);
    if (read == 1) return 0;
    if (read != 0) return -1;
    const char* name = th_get_pathname(t);
    if (member != nullptr && (name == nullptr || std::strcmp(name, member) != 0)) {
      if (TH_ISREG(t) && tar_skip_regfile(t) != 0) return -1;
      continue;
    }
    if ((t->options & TAR_VERBOSE) != 0) th_print_long_ls(t);
    if (ExtractEntry(t, prefix, extracted) != 0) return -1;
  }
}
}  // namespace

extern "C" int tar_extract_single(TAR* t, const char* prefix, const char* member) {
  if (t == nullptr || member == nullptr) return -1;
  try {
    return ExtractEntries(t, prefix, member);
  } catch (...) {
    return -1;
  }
}

int ZtCompression::Extract(const char* archive, const char* destination, const char* member,
                           std::uint64_t limit) {
  if (archive == nullptr) RkThrowNullArg("archive", "ZtCompression::Extract", __LINE__, kSrc);
  try {
    // libtar loses its name table when its open function fails, so an
    // archive that can't be opened is caught before libtar sees it.
    const int probe = open(archive, O_RDONLY | O_CLOEXEC);
    if (probe < 0) RkThrow<0x13000BB8>(ZT_RESULT::kFailed, kCatalogue, __LINE__, kSrc, archive);
    close(probe);
    TAR* t = nullptr;
    if (tar_open(&t, archive, &g_gzType, O_RDONLY, 0, 0) != 0)
      RkThrow<0x13000BB8>(ZT_RESULT::kFailed, kCatalogue, __LINE__, kSrc, archive);
    SetLimit(tar_fd(t), limit);
    int result;
    try {
      result = member != nullptr ? tar_extract_single(t, destination, member)
                                 : ExtractEntries(t, destination, nullptr);
    } catch (...) {
      result = -1;
    }
    if (result != 0) {
      if (PassedLimit(tar_fd(t)))
        ZtOS::ZtWriteLog(3,
                         "ZtCompression: %s expands to more than its limit of %llu bytes; extraction stopped",
                         archive, static_cast<unsigned long long>(limit));
      tar_close(t);
      if (member != nullptr)
        RkThrow<0x33000BB9>(ZT_RESULT::kFailed, kCatalogue, __LINE__, kSrc, archive, member,
                            destination != nullptr ? destination : "");
      RkThrow<0x23000BBA>(ZT_RESULT::kFailed, kCatalogue, __LINE__, kSrc, archive,
                          destination != nullptr ? destination : "");
    }
    if (tar_close(t) != 0) RkThrow<0x13000BBB>(ZT_RESULT::kFailed, kCatalogue, __LINE__, kSrc, archive);
    return 1;
  } catch (CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(__LINE__, kSrc);
  }
}
