// ZtCompressionTest.cpp: extraction of plain and gzip tar archives built by the test, and refusal of unsafe
// entries.
#include "System/ZtCompression.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kNoLimit = UINT64_MAX;

// One ustar entry as the test wants it, including what a hostile package would carry.
struct Entry {
  std::string name;
  char type;  // '0' file, '1' hard link, '2' symlink, '5' directory, '6' FIFO, '3' char device
  std::string content;
  std::string link;
  unsigned mode;
};

void Octal(char* field, size_t size, unsigned long value) {
  char digits[32];
  std::snprintf(digits, sizeof(digits), "%0*lo", static_cast<int>(size - 1), value);
  std::memcpy(field, digits, size);
}

std::string TarOf(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) {
    char h[512];
    std::memset(h, 0, sizeof(h));
    std::strncpy(h, e.name.c_str(), 100);
    Octal(h + 100, 8, e.mode);
    Octal(h + 108, 8, 0);
    Octal(h + 116, 8, 0);
    Octal(h + 124, 12, e.type == '0' ? e.content.size() : 0);
    Octal(h + 136, 12, 1700000000);
    h[156] = e.type;
    std::strncpy(h + 157, e.link.c_str(), 100);
    std::memcpy(h + 257,
                "ustar\0"
                "00",
                8);
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : std::string(h, 512)) sum += c;
    char checksum[16];
    std::snprintf(checksum, sizeof(checksum), "%06o", sum & 0777777u);
    std::memcpy(h + 148, checksum, 7);
    out.append(h, 512);
    if (e.type == '0') {
      out += e.content;
      out.append((512 - e.content.size() % 512) % 512, '\0');
    }
  }
  out.append(1024, '\0');
  return out;
}

class ZtCompressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_dir.Path().empty());
    Mkdir("out");
  }

  std::string Path(const std::string& name) const { return m_dir.Path(name); }
  void Mkdir(const std::string& name) { ::mkdir(Path(name).c_str(), 0755); }

  std::string Write(const std::string& name, const std::vector<Entry>& entries, bool gzip) {
    const std::string tar = TarOf(entries);
    std::string path = Path(name);
    if (gzip) {
      gzFile gz = gzopen(path.c_str(), "wb");
      EXPECT_NE(gz, nullptr);
      EXPECT_EQ(gzwrite(gz, tar.data(), static_cast<unsigned>(tar.size())), static_cast<int>(tar.size()));
      gzclose(gz);
    } else {
      std::ofstream(path, std::ios::binary) << tar;
    }
    return path;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const {
    struct stat st;
    return lstat(Path(name).c_str(), &st) == 0;
  }

  zttest::TempDir m_dir;
};

const std::vector<Entry> kPackage = {
    {"dir", '5', "", "", 0755},
    {"dir/a.txt", '0', "alpha", "", 0644},
    {"b.txt", '0', std::string(700, 'b'), "", 0600},
    {"dir/link", '2', "", "a.txt", 0777},
};

TEST_F(ZtCompressionTest, PlainAndGzipArchivesGiveTheSameFiles) {
  for (bool gzip : {false, true}) {
    SCOPED_TRACE(gzip);
    const std::string out = gzip ? "out/gz" : "out/plain";
    Mkdir(out);
    EXPECT_EQ(
        ZtCompression::Extract(Write("p.tar", kPackage, gzip).c_str(), Path(out).c_str(), nullptr, kNoLimit),
        1);
    EXPECT_EQ(Read(out + "/dir/a.txt"), "alpha");
    EXPECT_EQ(Read(out + "/b.txt"), std::string(700, 'b'));
    EXPECT_EQ(Read(out + "/dir/link"), "alpha");
  }
}

TEST_F(ZtCompressionTest, MemberExtractionTakesTheLastEntryOfThatName) {
  std::vector<Entry> entries = kPackage;
  entries.push_back({"b.txt", '0', "second", "", 0644});
  const std::string archive = Write("p.tgz", entries, true);
  EXPECT_EQ(ZtCompression::Extract(archive.c_str(), Path("out").c_str(), "b.txt", kNoLimit), 1);
  EXPECT_EQ(Read("out/b.txt"), "second");
  EXPECT_FALSE(Exists("out/dir"));
  // A member that isn't there is no error and creates nothing.
  EXPECT_EQ(ZtCompression::Extract(archive.c_str(), Path("out").c_str(), "missing.txt", kNoLimit), 1);
  EXPECT_FALSE(Exists("out/missing.txt"));
}

TEST_F(ZtCompressionTest, NullDestinationWritesBelowWorkingDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  const std::string archive = Write("p.tar", {{"here.txt", '0', "x", "", 0644}}, false);
  ASSERT_EQ(chdir(Path("out").c_str()), 0);
  EXPECT_EQ(ZtCompression::Extract(archive.c_str(), nullptr, nullptr, kNoLimit), 1);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(Read("out/here.txt"), "x");
}

TEST_F(ZtCompressionTest, MissingArchiveThrowsOpenFailure) {
  try {
    ZtCompression::Extract(Path("none.tar").c_str(), Path("out").c_str(), nullptr, kNoLimit);
    FAIL() << "no exception";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -1);
    EXPECT_EQ(zttest::MsgIdOf(e), 0x13000BB8u);
  }
}

TEST_F(ZtCompressionTest, UnsafeEntriesAreRefused) {
  const struct {
    const char* what;
    Entry entry;
    const char* escaped;  // a path, relative to the test directory, that must not appear
  } kCases[] = {
      {"absolute name", {"", '0', "evil", "", 0644}, "abs.txt"},
      {"parent name", {"../up.txt", '0', "evil", "", 0644}, "up.txt"},
      {"parent inside name", {"dir/../../up2.txt", '0', "evil", "", 0644}, "up2.txt"},
      {"symlink to parent", {"sl", '2', "", "../../etc", 0777}, "out/sl"},
      {"absolute symlink", {"sl2", '2', "", "/etc", 0777}, "out/sl2"},
      {"hard link outside", {"hl", '1', "", "etc/passwd", 0644}, "out/hl"},
      {"fifo", {"fifo", '6', "", "", 0644}, "out/fifo"},
      {"device", {"dev", '3', "", "", 0644}, "out/dev"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Entry entry = c.entry;
    if (entry.name.empty()) entry.name = Path("abs.txt");
    for (const char* member : {static_cast<const char*>(nullptr), entry.name.c_str()}) {
      const std::string archive = Write("bad.tar", {entry}, false);
      bool threw = false;
      try {
        ZtCompression::Extract(archive.c_str(), Path("out").c_str(), member, kNoLimit);
      } catch (CRkException& e) {
        threw = true;
        EXPECT_EQ(e.GetEResult(), -1);
        EXPECT_EQ(zttest::MsgIdOf(e), member != nullptr ? 0x33000BB9u : 0x23000BBAu);
      }
      // A member name that libtar's own cleaning changed never matches;
      // the whole-archive run must fail.
      if (member == nullptr) {
        EXPECT_TRUE(threw);
      }
      EXPECT_FALSE(Exists(c.escaped));
    }
  }
}

TEST_F(ZtCompressionTest, HardLinkToEarlierEntryAndSetIdBitsCleared) {
  const std::string archive =
      Write("p.tar", {{"tool", '0', "bin", "", 06755}, {"tool2", '1', "", "tool", 06755}}, true);
  ASSERT_EQ(ZtCompression::Extract(archive.c_str(), Path("out").c_str(), nullptr, kNoLimit), 1);
  struct stat a, b;
  ASSERT_EQ(stat(Path("out/tool").c_str(), &a), 0);
  ASSERT_EQ(stat(Path("out/tool2").c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_mode & (S_ISUID | S_ISGID), 0u);
  EXPECT_EQ(a.st_mode & 0777, 0755u);
}

// The limit is on what the tar stream expands to, all of it read: the
// archive's own size passes, one byte less stops it, said in the log.
TEST_F(ZtCompressionTest, AStreamExpandingPastItsLimitIsStoppedAndLogged) {
  const std::uint64_t size = TarOf(kPackage).size();
  for (bool gzip : {false, true}) {
    SCOPED_TRACE(gzip);
    const std::string archive = Write("p.tar", kPackage, gzip);
    {
      zttest::LogCapture log;
      EXPECT_EQ(ZtCompression::Extract(archive.c_str(), Path("out").c_str(), nullptr, size), 1);
      EXPECT_TRUE(log.Lines().empty());
    }
    zttest::LogCapture log;
    const zttest::Fault fault = zttest::FaultFrom(
        [&] { ZtCompression::Extract(archive.c_str(), Path("out").c_str(), nullptr, size - 1); });
    EXPECT_EQ(fault.msg, 0x23000BBAu);
    EXPECT_TRUE(log.Has(3, "ZtCompression: " + archive + " expands to more than its limit of " +
                               std::to_string(size - 1) + " bytes; extraction stopped"));
  }
  // A gzip bomb: 8 MiB of zeros in a file of a few kilobytes,
  // stopped at a 1 MiB limit with no more than that on the disk.
  const std::string bomb = Write("bomb.tgz", {{"zeros", '0', std::string(8u << 20, '\0'), "", 0644}}, true);
  struct stat st;
  ASSERT_EQ(stat(bomb.c_str(), &st), 0);
  EXPECT_LT(st.st_size, 1 << 20);
  zttest::LogCapture log;
  EXPECT_EQ(zttest::FaultFrom([&] {
              ZtCompression::Extract(bomb.c_str(), Path("out").c_str(), nullptr, 1u << 20);
            }).msg,
            0x23000BBAu);
  EXPECT_TRUE(
      log.HasPrefix(3, "ZtCompression: " + bomb + " expands to more than its limit of 1048576 bytes"));
  if (stat(Path("out/zeros").c_str(), &st) == 0) {
    EXPECT_LE(st.st_size, 1 << 20);
  }
}

}  // namespace
