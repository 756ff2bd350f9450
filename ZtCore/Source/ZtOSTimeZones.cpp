// ZtOSTimeZones.cpp: the OS layer's reading of the system's zone table and compiled zone files.
#include "System/ZtOS.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZentorrLoader.h"
#include "System/ZtResult.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Throws of the zone listing carry the OS layer's name.
const char* const kSrc = "Source/ZtOS";
const char* const kGen = "System/MsgSystemGen";
const RK_UINT32 kTableNotOpened = 0x130075D5;
const RK_UINT32 kTableReadFailed = 0x130075C3;
const RK_UINT32 kZonesFailed = 0x030075D6;

const int kTimeZoneId = 1310;
const int kDstTransitionId = 1320;

// A zone file's counts are taken up to this; larger files are refused.
const std::int32_t kMaxCount = 65535;
// The header of the first block of a compiled zone file.
const std::size_t kHeaderSize = 44;
// One type record: UT offset (4 bytes), daylight flag, abbreviation index.
const std::size_t kTypeSize = 6;

typedef Zentorr<DynamicRef<MultiLock>> Object;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
typedef std::unique_ptr<std::FILE, FileCloser> File;

// A new object of class T made through the loader by object id, with one
// reference for the caller. The library map decides which class an id
// makes: only a T may be used as one.
template <class T>
T* NewObject(int objectId) {
  Object* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  CZtAutoRef<Object> held(object, 0);
  if (object == nullptr || !object->ObjGuid().IsEqual(T::Guid())) RkThrowUnexpected(__LINE__, kSrc);
  held.Raw() = nullptr;
  return static_cast<T*>(object);
}

bool ReadAll(std::FILE* file, void* buffer, std::size_t size) {
  return size == 0 || std::fread(buffer, 1, size, file) == size;
}

std::int32_t BigEndian32(const unsigned char* bytes) {
  const std::uint32_t value =
      (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
      (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
  return static_cast<std::int32_t>(value);
}

// `from` + `range`, held at the largest instant instead of wrapping.
std::int64_t WindowEnd(std::int64_t from, unsigned int range) {
  if (from > std::numeric_limits<std::int64_t>::max() - static_cast<std::int64_t>(range))
    return std::numeric_limits<std::int64_t>::max();
  return from + static_cast<std::int64_t>(range);
}

// A name that may be put below the zone root: not empty, not absolute and
// without a ".." part.
bool SafeZoneName(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = name.find('/', start);
    if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
      return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string ZonePath(const std::string& name) { return std::string(ZtOS::TIME_ZONE_ROOT_PATH) + "/" + name; }

std::string TablePath() { return ZonePath(ZtOS::TIME_ZONE_TAB_FILE); }

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The fields of one line of the zone table.
struct TableLine {
  std::string code;
  std::string coord;
  std::string name;
  std::string comment;
};

// Splits a trimmed line at its tabs; false for fewer than three fields or
// an empty one of the first three.
bool SplitTableLine(const std::string& text, TableLine& line) {
  const std::string::size_type tab1 = text.find('\t');
  if (tab1 == std::string::npos) return false;
  const std::string::size_type tab2 = text.find('\t', tab1 + 1);
  if (tab2 == std::string::npos) return false;
  const std::string::size_type tab3 = text.find('\t', tab2 + 1);
  line.code = text.substr(0, tab1);
  line.coord = text.substr(tab1 + 1, tab2 - tab1 - 1);
  line.name = text.substr(tab2 + 1, tab3 == std::string::npos ? std::string::npos : tab3 - tab2 - 1);
  line.comment.clear();
  if (tab3 != std::string::npos) {
    const std::string::size_type tab4 = text.find('\t', tab3 + 1);
    line.comment = text.substr(tab3 + 1, tab4 == std::string::npos ? std::string::npos : tab4 - tab3 - 1);
  }
  return !line.code.empty() && !line.coord.empty() && !line.name.empty();
}

// The next line of the table that splits into a zone; false at the end of
// the table or on a read error. Lines are read into a buffer of 256 bytes:
// one that does not fit with its line end (255 characters or more), and a
// last line without one, are passed over whole.
bool NextTableLine(std::FILE* table, TableLine& line) {
  char buffer[256];
  for (;;) {
    // Cleared so that the line end is looked for only among the bytes of
    // this read, whatever a zero byte in the line hides from strlen.
    std::memset(buffer, 0, sizeof buffer);
    if (std::fgets(buffer, sizeof buffer, table) == nullptr) return false;
    if (std::memchr(buffer, '\n', sizeof buffer) == nullptr) {
      for (;;) {
        std::memset(buffer, 0, sizeof buffer);
        if (std::fgets(buffer, sizeof buffer, table) == nullptr) return false;
        if (std::memchr(buffer, '\n', sizeof buffer) != nullptr) break;
      }
      continue;
    }
    std::string text(buffer);
    // Trailing white space goes, up to the last tab or other character.
    while (!text.empty() && text.back() != '\t' && std::isspace(static_cast<unsigned char>(text.back())) != 0)
      text.pop_back();
    if (text.size() <= 1 || text[0] == '#') continue;
    if (SplitTableLine(text, line)) return true;
  }
}

// Whether the zone table lists `name` as a zone.
bool IsListedZone(const std::string& name) {
  if (!SafeZoneName(name)) return false;
  File table(std::fopen(TablePath().c_str(), "re"));
  if (!table) return false;
  TableLine line;
  while (NextTableLine(table.get(), line))
    if (line.name == name) return true;
  return false;
}

// The file of a zone name or path that may come from a peer (see ZtOS.h);
// "" when it names no file that may be read.
std::string ZoneFileOf(const char* nameOrPath) {
  if (nameOrPath == nullptr || *nameOrPath != '/') return ZtOS::GetTimeZonePath(nameOrPath);
  std::string path(nameOrPath);
  if (path == ZtOS::TIME_ZONE_OS_DEFAULT) return path;
  const std::string root = std::string(ZtOS::TIME_ZONE_ROOT_PATH) + "/";
  if (path.compare(0, root.size(), root) != 0 || !IsListedZone(path.substr(root.size()))) return "";
  return path;
}

// Opens a zone file for reading without blocking on it; null unless it is
// a regular file.
File OpenZoneFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return File();
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return File();
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return File(file);
}

// The next change of the zone file at `path` (already checked) after
// `when`; see ZtOS::GetNextDSTTransition.
int NextTransitionOfFile(const std::string& path, std::int64_t when, std::int64_t* changeTime, int* dstOffset,
                         int* gmtOffset) {
  File file = OpenZoneFile(path);
  if (!file) return 0;
  ZtOS::DstTransitions changes;
  if (ZtOS::GetDstTransitionTimes(file.get(), when, 0, changes) != 1 || changes.empty()) return 0;
  const CRkDstTransition& next = *changes.back();
  *gmtOffset = next.GetGmtOffset();
  if (changes.size() == 1) return 1;
  *changeTime = next.GetDstChangeTime();
  if (next.GetDstOffset() != 0) {
    *dstOffset = next.GetDstOffset();
  } else {
    // Daylight saving time ends: the offset it added comes from the change
    // that began it, and the time is negated to tell so.
    *dstOffset = changes[changes.size() - 2]->GetDstOffset();
    *changeTime = -*changeTime;
  }
  return 1;
}

}  // namespace

// --- zone files ----------------------------------------------------------------

int ZtOS::GetDstTransitionTimesAux(std::FILE* file, std::int64_t from, unsigned int range,
                                   DstTransitions& out) {
  out.clear();
  if (file == nullptr) return 0;
  unsigned char header[kHeaderSize];
  if (!ReadAll(file, header, sizeof header) || std::memcmp(header, "TZif", 4) != 0) return 0;
  const std::int32_t count = BigEndian32(header + 32);
  const std::int32_t typeCount = BigEndian32(header + 36);
  if (typeCount <= 0 || typeCount > kMaxCount || count > kMaxCount) return 0;

  std::vector<std::int32_t> times;
  std::vector<unsigned char> types;
  long first = -1;
  long last = -1;
  if (count >= 1) {
    std::vector<unsigned char> raw(static_cast<std::size_t>(count) * 4);
    types.resize(static_cast<std::size_t>(count));
    if (!ReadAll(file, raw.data(), raw.size()) || !ReadAll(file, types.data(), types.size())) return 0;
    times.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) times[i] = BigEndian32(&raw[static_cast<std::size_t>(i) * 4]);
    const std::int64_t end = WindowEnd(from, range);
    for (std::int32_t i = 0; i < count; ++i) {
      if (times[i] <= from) first = i;
      if (last < 0 && times[i] > end) last = i;
    }
    if (last < 0) last = count - 1;
  }
  std::vector<unsigned char> info(static_cast<std::size_t>(typeCount) * kTypeSize);
  if (!ReadAll(file, info.data(), info.size())) return 0;
  const auto offsetOf = [&](unsigned char type) { return BigEndian32(&info[type * kTypeSize]); };
  const auto isDaylight = [&](unsigned char type) { return info[type * kTypeSize + 4] != 0; };

  if (first < 0 || typeCount == 1 || count == 1) {
    // No change to walk from: the offset of the file's last change (of type
    // 0 without changes) is all there is to say.
    const unsigned char type = count >= 1 ? types[static_cast<std::size_t>(count) - 1] : 0;
    if (type >= typeCount) return 0;
    CZtAutoRef<CRkDstTransition> only(NewObject<CRkDstTransition>(kDstTransitionId), 0);
    only->SetGmtOffset(-(offsetOf(type) / 60));
    out.push_back(only);
    return 1;
  }
  // The change before the first one counts as that of index 1.
  unsigned char previous = types[static_cast<std::size_t>(first == 0 ? 1 : first - 1)];
  if (previous >= typeCount) return 0;
  for (long i = first; i <= last; ++i) {
    const unsigned char type = types[static_cast<std::size_t>(i)];
    if (type >= typeCount) return 0;
    CZtAutoRef<CRkDstTransition> change(NewObject<CRkDstTransition>(kDstTransitionId), 0);
    change->SetDstChangeTime(times[static_cast<std::size_t>(i)]);
    change->SetGmtOffset(-(offsetOf(type) / 60));
    if (isDaylight(type)) {
      const std::int64_t added = static_cast<std::int64_t>(offsetOf(type)) - offsetOf(previous);
      change->SetDstOffset(static_cast<int>((added < 0 ? -added : added) / 60));
      // The GMT offset is the standard one, without what daylight saving
      // time adds.
      change->SetGmtOffset(change->GetGmtOffset() + change->GetDstOffset());
    }
    out.push_back(change);
    previous = type;
  }
  return 1;
}

int ZtOS::GetDstTransitionTimes(std::FILE* file, std::int64_t from, unsigned int range, DstTransitions& out) {
  try {
    return GetDstTransitionTimesAux(file, from, range, out);
  } catch (...) {
    out.clear();
    return 0;
  }
}

int ZtOS::GetDstTransitionTimesByName(const char* name, std::int64_t from, unsigned int range,
                                      DstTransitions& out) {
  try {
    const std::string path = ZoneFileOf(name);
    File file;
    if (!path.empty()) file = OpenZoneFile(path);
    if (!file) {
      out.clear();
      return 0;
    }
    return GetDstTransitionTimes(file.get(), from, range, out);
  } catch (...) {
    out.clear();
    return 0;
  }
}

int ZtOS::GetDstTransitionTimesByCoord(const char* coord, std::int64_t from, unsigned int range,
                                       DstTransitions& out) {
  try {
    const std::string name = GetTimeZoneNameByCoord(coord);
    if (!name.empty()) return GetDstTransitionTimesByName(name.c_str(), from, range, out);
  } catch (...) {
  }
  out.clear();
  return 0;
}

int ZtOS::GetNextDSTTransition(std::int64_t when, std::int64_t* changeTime, int* dstOffset, int* gmtOffset,
                               const char* name) {
  if (changeTime == nullptr || dstOffset == nullptr || gmtOffset == nullptr) return 0;
  *changeTime = 0;
  *dstOffset = 0;
  *gmtOffset = 0;
  try {
    const std::string path = ZoneFileOf(name);
    return path.empty() ? 0 : NextTransitionOfFile(path, when, changeTime, dstOffset, gmtOffset);
  } catch (...) {
    return 0;
  }
}

// --- zone table ----------------------------------------------------------------

std::string ZtOS::GetTimeZonePath(const char* name) {
  if (name == nullptr || *name == '\0' || std::strcmp(name, TIME_ZONE_OS_DEFAULT) == 0)
    return TIME_ZONE_OS_DEFAULT;
  return IsListedZone(name) ? ZonePath(name) : std::string();
}

CRkTimeZone* ZtOS::GetTimeZonesNext(std::FILE* table, std::int64_t when) {
  if (table == nullptr) return nullptr;
  TableLine line;
  while (NextTableLine(table, line)) {
    if (!SafeZoneName(line.name)) continue;
    const std::string path = ZonePath(line.name);
    if (!IsRegularFile(path)) continue;
    std::int64_t changeTime = 0;
    int dstOffset = 0;
    int gmtOffset = 0;
    if (when != 0 && NextTransitionOfFile(path, when, &changeTime, &dstOffset, &gmtOffset) != 1) continue;
    CZtAutoRef<CRkTimeZone> zone(NewObject<CRkTimeZone>(kTimeZoneId), 0);
    zone->SetCode(line.code.c_str());
    zone->SetCoord(line.coord.c_str());
    zone->SetName(line.name.c_str());
    if (!line.comment.empty()) zone->SetComment(line.comment.c_str());
    if (when != 0) {
      zone->SetGmtOffset(gmtOffset);
      zone->SetDstOffset(dstOffset);
      zone->SetDstChangeTime(changeTime);
    }
    CRkTimeZone* result = zone.Raw();
    zone.Raw() = nullptr;
    return result;
  }
  return nullptr;
}

void ZtOS::GetTimeZonesAux(TimeZones& zones, std::int64_t when) {
  zones.clear();
  const std::string path = TablePath();
  File table(std::fopen(path.c_str(), "re"));
  if (!table) RkThrow<kTableNotOpened>(ZT_RESULT::kFailed, kGen, __LINE__, kSrc, path.c_str());
  try {
    while (CRkTimeZone* zone = GetTimeZonesNext(table.get(), when)) {
      CZtAutoRef<CRkTimeZone> held(zone, 0);
      zones.push_back(held);
    }
    if (std::feof(table.get()) == 0)
      RkThrow<kTableReadFailed>(ZT_RESULT::kFailed, kGen, __LINE__, kSrc, path.c_str());
  } catch (...) {
    zones.clear();
    throw;
  }
}

void ZtOS::GetTimeZones(TimeZones& zones, std::int64_t when) {
  try {
    GetTimeZonesAux(zones, when);
  } catch (const CRkException& cause) {
    zones.clear();
    RkThrowWithCause<kZonesFailed>(cause, ZT_RESULT::kWrapped, kGen, __LINE__, kSrc);
  } catch (...) {
    zones.clear();
    RkThrow<kZonesFailed>(ZT_RESULT::kStdException, kGen, __LINE__, kSrc);
  }
}

std::string ZtOS::GetTimeZoneNameByCoord(const char* coord) {
  if (coord == nullptr || *coord == '\0') return TIME_ZONE_OS_DEFAULT;
  TimeZones zones;
  GetTimeZones(zones, 0);
  for (const CZtAutoRef<CRkTimeZone>& zone : zones)
    if (zone->GetCoord() == coord) return zone->GetName();
  return std::string();
}
