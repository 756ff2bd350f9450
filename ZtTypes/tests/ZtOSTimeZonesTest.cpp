// ZtOSTimeZonesTest.cpp: the OS layer's time zones: zone files and tables made here, the host's tzdata, and a
// zone root of the test's own.
//
// Runs in the device directory of the types tests: zones and changes are made
// through the loader (object ids 1310 and 1320). The host's zone files carry
// the full first block of Debian's tzdata, so changes end in 2037.
#include "System/RkException.h"
#include "System/RkTimeZone.h"
#include "System/ZtOS.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ZoneType {
  std::int32_t offset;  // seconds east of Greenwich
  bool daylight;
};

void PutBigEndian(std::string& out, std::int32_t value) {
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

// The first block of a compiled zone file; the counts in the header may be
// given apart from the data that follows.
std::string ZoneData(const std::vector<std::int32_t>& times, const std::vector<unsigned char>& indices,
                     const std::vector<ZoneType>& types, std::int32_t count = -1, std::int32_t typeCount = -1,
                     const char* magic = "TZif") {
  std::string out(magic, 4);
  out.push_back('2');
  out.append(15, '\0');
  for (int i = 0; i < 3; ++i) PutBigEndian(out, 0);
  PutBigEndian(out, count >= 0 ? count : static_cast<std::int32_t>(times.size()));
  PutBigEndian(out, typeCount >= 0 ? typeCount : static_cast<std::int32_t>(types.size()));
  PutBigEndian(out, 0);
  for (std::int32_t time : times) PutBigEndian(out, time);
  for (unsigned char index : indices) out.push_back(static_cast<char>(index));
  for (const ZoneType& type : types) {
    PutBigEndian(out, type.offset);
    out.push_back(type.daylight ? 1 : 0);
    out.push_back(0);
  }
  return out;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
typedef std::unique_ptr<std::FILE, FileCloser> File;

// An open file over `data`, which must outlive it.
File Open(std::string& data) { return File(fmemopen(&data[0], data.size(), "r")); }

// One change as "time gmt/dst".
std::string Text(const CRkDstTransition& change) {
  return std::to_string(change.GetDstChangeTime()) + " " + std::to_string(change.GetGmtOffset()) + "/" +
         std::to_string(change.GetDstOffset());
}

std::vector<std::string> Texts(const ZtOS::DstTransitions& changes) {
  std::vector<std::string> out;
  for (const CZtAutoRef<CRkDstTransition>& change : changes) out.push_back(Text(*change));
  return out;
}

// Reads the changes of `data` around the window; "result: changes".
std::vector<std::string> Changes(std::string data, std::int64_t from, unsigned int range,
                                 int* result = nullptr) {
  File file = Open(data);
  ZtOS::DstTransitions changes;
  const int r = ZtOS::GetDstTransitionTimes(file.get(), from, range, changes);
  if (result != nullptr) *result = r;
  return Texts(changes);
}

// A northern zone five hours west with an hour of daylight saving time:
// spring at 1000 and 3000, autumn at 2000 and 4000.
const std::vector<ZoneType> kEastern = {{-18000, false}, {-14400, true}};
std::string Eastern() { return ZoneData({1000, 2000, 3000, 4000}, {1, 0, 1, 0}, kEastern); }

const char kNewYork[] = "America/New_York";
const std::int64_t kWinter2024 = 1705276800;  // 2024-01-15
const std::int64_t kSpring2024 = 1710054000;  // 2024-03-10 07:00 UTC
const std::int64_t kSummer2024 = 1719792000;  // 2024-07-01
const std::int64_t kAutumn2024 = 1730613600;  // 2024-11-03 06:00 UTC
const std::int64_t kYear2100 = 4102444800;

struct Next {
  int result;
  std::int64_t change;
  int dst;
  int gmt;
};

Next NextOf(const char* name, std::int64_t when) {
  Next next{-9, -9, -9, -9};
  next.result = ZtOS::GetNextDSTTransition(when, &next.change, &next.dst, &next.gmt, name);
  return next;
}

}  // namespace

// --- zone files made here --------------------------------------------------------

TEST(ZtOSZoneFileTest, WindowAroundTheTimeGiven) {
  const struct {
    const char* what;
    std::int64_t from;
    unsigned int range;
    std::vector<std::string> changes;
  } kCases[] = {
      {"winter: autumn change in force, spring next", 2500, 0, {"2000 300/0", "3000 300/60"}},
      {"summer: spring change in force, autumn next", 3500, 0, {"3000 300/60", "4000 300/0"}},
      {"at a change it is in force", 2000, 0, {"2000 300/0", "3000 300/60"}},
      {"a second before it is not", 1999, 0, {"1000 300/60", "2000 300/0"}},
      {"window end included", 2500, 500, {"2000 300/0", "3000 300/60", "4000 300/0"}},
      {"window end one short", 2500, 499, {"2000 300/0", "3000 300/60"}},
      {"window past the end", 2500, 100000, {"2000 300/0", "3000 300/60", "4000 300/0"}},
      {"after the last change", 5000, 0, {"4000 300/0"}},
      {"before the first change: the last change's offset", 500, 0, {"0 300/0"}},
      // 32-bit arithmetic would wrap the window's end to 2499.
      {"window wider than 32 bits", 2500, 0xFFFFFFFFu, {"2000 300/0", "3000 300/60", "4000 300/0"}},
      {"window end held at the largest instant", INT64_MAX - 10, 100, {"4000 300/0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    int result = 0;
    EXPECT_EQ(Changes(Eastern(), c.from, c.range, &result), c.changes);
    EXPECT_EQ(result, 1);
  }
}

TEST(ZtOSZoneFileTest, SingleTypeOrChangeGivesTheOffsetOnly) {
  // A fixed offset of +5:30 and no changes at all.
  EXPECT_EQ(Changes(ZoneData({}, {}, {{19800, false}}), 1000, 0), std::vector<std::string>{"0 -330/0"});
  // Offsets are cut toward zero: 1799 seconds west is 29 minutes.
  EXPECT_EQ(Changes(ZoneData({}, {}, {{-1799, false}}), 1000, 0), std::vector<std::string>{"0 29/0"});
  EXPECT_EQ(Changes(ZoneData({1000}, {1}, kEastern), 5000, 0), std::vector<std::string>{"0 240/0"});
}

// The change before the first one read counts as the one of index 1; a
// daylight type's offset is measured from it.
TEST(ZtOSZoneFileTest, FirstChangeMeasuresFromTheSecond) {
  const std::vector<ZoneType> types = {{-18000, false}, {-14400, true}, {-7200, true}};
  EXPECT_EQ(Changes(ZoneData({1000, 2000, 3000}, {1, 2, 0}, types), 1000, 0),
            (std::vector<std::string>{"1000 360/120", "2000 240/120"}));
}

// Files that are not zone files, or are cut short, give nothing.
TEST(ZtOSZoneFileTest, RefusesWhatIsNoZoneFile) {
  const std::string eastern = Eastern();
  const struct {
    const char* what;
    std::string data;
    std::int64_t from;
  } kCases[] = {
      {"other magic", ZoneData({1000}, {0}, kEastern, -1, -1, "TZix"), 2500},
      {"short header", eastern.substr(0, 43), 2500},
      {"no types", ZoneData({}, {}, {}, 0, 0), 2500},
      {"negative type count", ZoneData({}, {}, {}, 0, -1 - 0x7FFFFFFF), 2500},
      {"times cut short", eastern.substr(0, 44 + 15), 2500},
      {"indices cut short", eastern.substr(0, 44 + 16 + 3), 2500},
      {"types cut short", eastern.substr(0, eastern.size() - 1), 2500},
      // The type of the last change gives the offset when no change is in
      // force yet; the change before the first read gives the measure.
      {"last change of an unknown type", ZoneData({1000, 2000}, {0, 2}, kEastern), 500},
      {"change before the first of an unknown type", ZoneData({1000, 2000, 3000}, {7, 0, 1}, kEastern), 2500},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    int result = 1;
    const std::vector<std::string> changes = Changes(c.data, c.from, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(changes.empty());
  }
  ZtOS::DstTransitions changes;
  EXPECT_EQ(ZtOS::GetDstTransitionTimes(nullptr, 0, 0, changes), 0);
}

// A change of an unknown type stops the walk; the changes before it stay.
TEST(ZtOSZoneFileTest, UnknownTypeStopsTheWalk) {
  int result = 1;
  EXPECT_EQ(Changes(ZoneData({1000, 2000, 3000}, {0, 1, 9}, kEastern), 1500, 5000, &result),
            (std::vector<std::string>{"1000 300/0", "2000 300/60"}));
  EXPECT_EQ(result, 0);
}

// Counts are taken up to 65,535.
TEST(ZtOSZoneFileTest, CountsUpToSixtyFiveThousand) {
  const struct {
    std::int32_t count;
    std::int32_t typeCount;
    int result;
  } kCases[] = {{65535, 1, 1}, {65536, 1, 0}, {0, 65535, 1}, {0, 65536, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.count) + " changes, " + std::to_string(c.typeCount) + " types");
    std::vector<std::int32_t> times(static_cast<std::size_t>(c.count));
    for (std::int32_t i = 0; i < c.count; ++i) times[static_cast<std::size_t>(i)] = i;
    const std::vector<unsigned char> indices(static_cast<std::size_t>(c.count), 0);
    const std::vector<ZoneType> types(static_cast<std::size_t>(c.typeCount), ZoneType{3600, false});
    int result = -1;
    Changes(ZoneData(times, indices, types), 100000, 0, &result);
    EXPECT_EQ(result, c.result);
  }
}

// --- zone tables made here -----------------------------------------------------------

// Lines are read into 256 bytes: one of 254 characters fits with its line
// end, one of 255 does not and is passed over whole, as is a last line
// without a line end.
TEST(ZtOSZoneTableTest, TableLinesAndTheirLimits) {
  const std::string head = "FR\t+4852+00220\tEurope/Paris\t";
  const std::string fits = head + std::string(254 - head.size(), 'c');
  const std::string tooLong = "DE\t+5230+01322\tEurope/Berlin\t" + std::string(255 - 29, 'c');
  std::string table = "# comment\n" + fits + "\n" + tooLong + "\n" +
                      "IT\t+4154+01229\tEurope/Rome   \r\n"
                      "X\n"
                      "\n"
                      "ES\t+4024-00341\n"
                      "\t+4024-00341\tEurope/Madrid\n"
                      "NL\t\tEurope/Amsterdam\n"
                      "XX\t+0000+00000\tNowhere/Land\n"
                      "XX\t+0000+00000\tEurope\n"
                      "XX\t+0000+00000\t../zoneinfo/Europe/Paris\n"
                      "XX\t+0000+00000\t/usr/share/zoneinfo/Europe/Paris\n"
                      "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\tignored\n"
                      "PT\t+3843-00908\tEurope/Lisbon";
  ASSERT_EQ(tooLong.size(), 255u);
  File file = Open(table);
  std::vector<std::string> read;
  while (CRkTimeZone* zone = ZtOS::GetTimeZonesNext(file.get(), 0)) {
    read.push_back(zone->GetCode() + "|" + zone->GetCoord() + "|" + zone->GetName() + "|" +
                   zone->GetComment().substr(0, 20));
    EXPECT_EQ(zone->AddRef(0), 1);
    zone->Release(-1);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"FR|+4852+00220|Europe/Paris|cccccccccccccccccccc",
                                            "IT|+4154+01229|Europe/Rome|",
                                            "US|+404251-0740023|America/New_York|Eastern (most areas)"}));
  EXPECT_EQ(ZtOS::GetTimeZonesNext(nullptr, 0), nullptr);
}

// With a time, each zone carries its next change; a zone whose file cannot
// be read is left out.
TEST(ZtOSZoneTableTest, ZonesCarryTheirNextChange) {
  std::string table =
      "US\t+404251-0740023\tAmerica/New_York\n"
      "IN\t+2232+08822\tAsia/Kolkata\n"
      "XX\t+0000+00000\tzone.tab\n";
  File file = Open(table);
  std::vector<std::string> read;
  while (CRkTimeZone* zone = ZtOS::GetTimeZonesNext(file.get(), kWinter2024)) {
    read.push_back(zone->GetName() + " " + std::to_string(zone->GetDstChangeTime()) + " " +
                   std::to_string(zone->GetGmtOffset()) + "/" + std::to_string(zone->GetDstOffset()));
    zone->Release(-1);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"America/New_York " + std::to_string(kSpring2024) + " 300/60",
                                            "Asia/Kolkata 0 -330/0"}));
}

// --- the host's tzdata ---------------------------------------------------------------

TEST(ZtOSTimeZonesTest, NextChangeOfNewYork) {
  const struct {
    const char* what;
    const char* name;
    std::int64_t when;
    Next next;
  } kCases[] = {
      {"winter: spring ahead", kNewYork, kWinter2024, {1, kSpring2024, 60, 300}},
      {"summer: autumn, negated", kNewYork, kSummer2024, {1, -kAutumn2024, 60, 300}},
      {"by path", "/usr/share/zoneinfo/America/New_York", kWinter2024, {1, kSpring2024, 60, 300}},
      {"after 2037 only the offset", kNewYork, kYear2100, {1, 0, 0, 300}},
      {"a zone without daylight saving", "Asia/Kolkata", kWinter2024, {1, 0, 0, -330}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Next next = NextOf(c.name, c.when);
    EXPECT_EQ(next.result, c.next.result);
    EXPECT_EQ(next.change, c.next.change);
    EXPECT_EQ(next.dst, c.next.dst);
    EXPECT_EQ(next.gmt, c.next.gmt);
  }
  std::int64_t change = 0;
  int offset = 0;
  EXPECT_EQ(ZtOS::GetNextDSTTransition(kWinter2024, &change, &offset, nullptr, kNewYork), 0);
  EXPECT_EQ(ZtOS::GetNextDSTTransition(kWinter2024, nullptr, &offset, &offset, kNewYork), 0);
}

// Names from outside become paths only when the zone table lists them; a
// path must be the system's zone or the file of such a name.
TEST(ZtOSTimeZonesTest, OnlyListedZonesBecomePaths) {
  EXPECT_EQ(ZtOS::GetTimeZonePath("Europe/Paris"), "/usr/share/zoneinfo/Europe/Paris");
  for (const char* name : {static_cast<const char*>(nullptr), "", "/etc/localtime"})
    EXPECT_EQ(ZtOS::GetTimeZonePath(name), "/etc/localtime");
  const char* const kRefused[] = {
      "US/Eastern",  // a compiled file, but no line of the table
      "Europe/../Europe/Paris",
      "../../../etc/passwd",
      "/etc/passwd",
      "/usr/share/zoneinfo/../../../etc/passwd",
      "/usr/share/zoneinfo/US/Eastern",
      "/usr/share/zoneinfoEurope/Paris",
      "zone.tab",
  };
  for (const char* name : kRefused) {
    SCOPED_TRACE(name);
    if (name[0] != '/') {
      EXPECT_EQ(ZtOS::GetTimeZonePath(name), "");
    }
    EXPECT_EQ(NextOf(name, kWinter2024).result, 0);
    ZtOS::DstTransitions changes;
    EXPECT_EQ(ZtOS::GetDstTransitionTimesByName(name, kWinter2024, 0, changes), 0);
    EXPECT_TRUE(changes.empty());
  }
  ZtOS::DstTransitions changes;
  EXPECT_EQ(ZtOS::GetDstTransitionTimesByName(kNewYork, kWinter2024, 0, changes), 1);
  EXPECT_EQ(Texts(changes),
            (std::vector<std::string>{"1699164000 300/0", std::to_string(kSpring2024) + " 300/60"}));
  // The system's own zone, when the host has one.
  if (access("/etc/localtime", R_OK) == 0) {
    EXPECT_EQ(ZtOS::GetDstTransitionTimesByName(nullptr, kWinter2024, 0, changes), 1);
    EXPECT_FALSE(changes.empty());
  }
}

TEST(ZtOSTimeZonesTest, ListsTheHostsZones) {
  ZtOS::TimeZones zones;
  ZtOS::GetTimeZones(zones, 0);
  ASSERT_GT(zones.size(), 300u);
  const CRkTimeZone* newYork = nullptr;
  for (const CZtAutoRef<CRkTimeZone>& zone : zones)
    if (zone->GetName() == kNewYork) newYork = zone.Raw();
  ASSERT_NE(newYork, nullptr);
  EXPECT_EQ(newYork->GetCoord(), "+404251-0740023");
  EXPECT_EQ(newYork->GetComment(), "Eastern (most areas)");
  EXPECT_EQ(newYork->GetGmtOffset(), 0);

  ZtOS::GetTimeZones(zones, kSummer2024);
  ASSERT_GT(zones.size(), 300u);
  for (const CZtAutoRef<CRkTimeZone>& zone : zones) {
    if (zone->GetName() != kNewYork) continue;
    EXPECT_EQ(zone->GetDstChangeTime(), -kAutumn2024);
    EXPECT_EQ(zone->GetDstOffset(), 60);
    EXPECT_EQ(zone->GetGmtOffset(), 300);
  }

  EXPECT_EQ(ZtOS::GetTimeZoneNameByCoord("+404251-0740023"), kNewYork);
  EXPECT_EQ(ZtOS::GetTimeZoneNameByCoord("+404251-074002"), "");
  EXPECT_EQ(ZtOS::GetTimeZoneNameByCoord(""), "/etc/localtime");
  ZtOS::DstTransitions changes;
  EXPECT_EQ(ZtOS::GetDstTransitionTimesByCoord("+404251-0740023", kSummer2024, 0, changes), 1);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(ZtOS::GetDstTransitionTimesByCoord("+0000+00000", kSummer2024, 0, changes), 0);
  EXPECT_TRUE(changes.empty());
}

// --- a zone root of the test's own ------------------------------------------------------

namespace {

// Puts this process into a mount namespace of its own (as root, or as root
// of a user namespace of its own) where `dir` is mounted over the zone
// root. False where the process may not; the host's zone root is never
// touched, since the mount is made only inside the new namespace.
bool MountZoneRoot(const std::string& dir) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWNS) != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return mount(dir.c_str(), ZtOS::TIME_ZONE_ROOT_PATH, nullptr, MS_BIND, nullptr) == 0;
}

class ZtOSZoneRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_dir.Path().empty());
    m_eastern = Eastern();
    m_dir.Write("Test/Eastern", m_eastern);
    m_dir.Write("Test/Broken", m_eastern.substr(0, 20));
    m_dir.Write("Evil/Zone", m_eastern);
    ASSERT_EQ(mkfifo(m_dir.Path("Test/Fifo").c_str(), 0600), 0);
    if (!MountZoneRoot(m_dir.Path())) GTEST_SKIP() << "no mount namespace of the test's own";
    m_mounted = true;
  }
  void TearDown() override {
    if (m_mounted) umount2(ZtOS::TIME_ZONE_ROOT_PATH, MNT_DETACH);
  }

  void WriteTable(const std::string& text) {
    std::ofstream(std::string(ZtOS::TIME_ZONE_ROOT_PATH) + "/zone.tab", std::ios::trunc) << text;
  }

  zttest::TempDir m_dir{"ztzoneroot"};
  std::string m_eastern;
  bool m_mounted = false;
};

}  // namespace

TEST_F(ZtOSZoneRootTest, ListingFailuresAreWrapped) {
  ZtOS::TimeZones zones;
  const zttest::Fault missing = zttest::FaultFrom([&] { ZtOS::GetTimeZones(zones, 0); });
  EXPECT_EQ(missing.code, -1);
  EXPECT_EQ(missing.msg, 0x030075D6u);
  EXPECT_EQ(missing.throwFile, "ZtOS");
  ASSERT_TRUE(missing.cause);
  EXPECT_EQ(missing.cause->msg, 0x130075D5u);
  EXPECT_EQ(missing.cause->params, std::vector<std::string>{"/usr/share/zoneinfo/zone.tab"});
  EXPECT_EQ(zttest::FaultFrom([&] { ZtOS::GetTimeZoneNameByCoord("+1"); }).code, -1);

  // A table that cannot be read is a read error, not its end.
  ASSERT_EQ(mkdir((std::string(ZtOS::TIME_ZONE_ROOT_PATH) + "/zone.tab").c_str(), 0700), 0);
  const zttest::Fault unreadable = zttest::FaultFrom([&] { ZtOS::GetTimeZonesAux(zones, 0); });
  EXPECT_EQ(unreadable.code, -1);
  EXPECT_EQ(unreadable.msg, 0x130075C3u);
  EXPECT_TRUE(zones.empty());
}

// Names the table lists are still refused with a ".." part; a listed file
// that is not a regular file is not read, and never waited on.
TEST_F(ZtOSZoneRootTest, ListedNamesStayBelowTheRootAndFilesMustBeRegular) {
  WriteTable("XX\t+1\tTest/Eastern\nXX\t+2\tTest/Fifo\nXX\t+3\tTest/../Evil/Zone\nXX\t+4\tTest/Broken\n");
  ZtOS::TimeZones zones;
  ZtOS::GetTimeZones(zones, 2500);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->GetName(), "Test/Eastern");
  EXPECT_EQ(zones[0]->GetDstChangeTime(), 3000);
  ZtOS::GetTimeZones(zones, 0);
  EXPECT_EQ(zones.size(), 2u);

  EXPECT_EQ(ZtOS::GetTimeZonePath("Test/../Evil/Zone"), "");
  EXPECT_EQ(NextOf("Test/../Evil/Zone", 2500).result, 0);
  EXPECT_EQ(NextOf("/usr/share/zoneinfo/Test/../Evil/Zone", 2500).result, 0);
  EXPECT_EQ(NextOf("Evil/Zone", 2500).result, 0);
  EXPECT_EQ(NextOf("Test/Eastern", 2500).change, 3000);

  // The pipe holds a whole zone file and has a writer: only the check of
  // the file's kind keeps it from being read.
  const std::string fifo = std::string(ZtOS::TIME_ZONE_ROOT_PATH) + "/Test/Fifo";
  EXPECT_EQ(NextOf("Test/Fifo", 2500).result, 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, m_eastern.data(), m_eastern.size()), static_cast<ssize_t>(m_eastern.size()));
  ZtOS::DstTransitions changes;
  EXPECT_EQ(ZtOS::GetDstTransitionTimesByName("Test/Fifo", 2500, 0, changes), 0);
  EXPECT_TRUE(changes.empty());
  close(writer);
  close(reader);
}
