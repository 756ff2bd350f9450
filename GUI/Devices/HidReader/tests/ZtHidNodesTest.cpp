// The simulated console panel's nodes behind the reader's system calls: which paths open which
// FIFO, what a node answers, and what it refuses.
#include "System/ZtHidEvents.h"
#include "System/ZtHidSys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose request macros it uses.
#include <linux/hiddev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <string>
#include <vector>

namespace {

class SimulatedNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zthidnodes.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    m_dir = m_top + "/hid";
    ASSERT_EQ(mkdir(m_dir.c_str(), 0700), 0);
    m_sys = ZtHidMakeSimulatedNodes(m_dir, ZtHidSystem());
  }
  void TearDown() override {
    for (const std::string& name : m_made) std::remove(name.c_str());
    rmdir(m_dir.c_str());
    rmdir(m_top.c_str());
  }
  void Fifo(const std::string& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    m_made.push_back(path);
  }
  void Plain(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    m_made.insert(m_made.begin(), path);
  }
  void Link(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    m_made.insert(m_made.begin(), path);
  }

  std::string m_top;
  std::string m_dir;
  std::vector<std::string> m_made;
  std::unique_ptr<ZtHidSys> m_sys;
};

TEST_F(SimulatedNodes, AUnitsNodeIsItsFifoWithTheConsolesIdsNoLampsAndNoWrites) {
  Fifo(m_dir + "/kbd-shuttle");
  const int fd = m_sys->Open("/dev/varno/kbd-shuttle", O_RDWR);
  ASSERT_GE(fd, 0) << std::error_code(errno, std::generic_category()).message();
  hiddev_devinfo info = {};
  ASSERT_EQ(m_sys->Ioctl(fd, HIDIOCGDEVINFO, &info), 0);
  EXPECT_EQ(info.vendor, 0x136A);
  EXPECT_EQ(info.product, 0x211);
  hiddev_usage_ref usage = {};
  hiddev_report_info report = {};
  EXPECT_EQ(m_sys->Ioctl(fd, HIDIOCSUSAGE, &usage), 0) << "a lamp is dropped";
  EXPECT_EQ(m_sys->Ioctl(fd, HIDIOCSREPORT, &report), 0) << "a brightness report is dropped";
  EXPECT_LT(m_sys->Ioctl(fd, HIDIOCGVERSION, &report), 0);
  const HIDDEVEVENT record = {0x90011, 1};
  errno = 0;
  EXPECT_EQ(m_sys->Write(fd, &record, sizeof record), -1);
  EXPECT_EQ(errno, EBADF);
  // What the panel writes is what the reader reads.
  const int panel = open((m_dir + "/kbd-shuttle").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(panel, 0);
  ASSERT_EQ(write(panel, &record, sizeof record), static_cast<ssize_t>(sizeof record));
  HIDDEVEVENT got = {};
  EXPECT_EQ(m_sys->Read(fd, &got, sizeof got), static_cast<ssize_t>(sizeof got));
  EXPECT_EQ(got.hid, record.hid);
  EXPECT_EQ(got.value, 1);
  close(panel);
  EXPECT_EQ(m_sys->Close(fd), 0);
  // Another descriptor of the same number is not a node once closed: its writes go through.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  EXPECT_EQ(m_sys->Write(pipeFds[1], "x", 1), 1);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// The recorder's front panel is a unit of the simulated panel too, told apart by its own product.
TEST_F(SimulatedNodes, TheFrontPanelsNodeAnswersWithTheFrontPanelsProduct) {
  Fifo(m_dir + "/dvr-ctrl");
  const int fd = m_sys->Open("/dev/varno/dvr-ctrl", O_RDWR);
  ASSERT_GE(fd, 0) << std::error_code(errno, std::generic_category()).message();
  hiddev_devinfo info = {};
  ASSERT_EQ(m_sys->Ioctl(fd, HIDIOCGDEVINFO, &info), 0);
  EXPECT_EQ(info.vendor, 0x136A);
  EXPECT_EQ(info.product, 0x207);
  m_sys->Close(fd);
}

TEST_F(SimulatedNodes, OnlyAPlainNameOfAFifoReachedWithoutALinkOpens) {
  // Each refused path would reach a FIFO without its check.
  Fifo(m_top + "/kbd-keyboard");
  Fifo(m_dir + "/kbd-joystick");
  ASSERT_EQ(mkdir((m_dir + "/sub").c_str(), 0700), 0);
  Fifo(m_dir + "/sub/kbd-keyboard");
  m_made.push_back(m_dir + "/sub");
  Plain(m_dir + "/plain");
  Link(m_dir + "/kbd-joystick", m_dir + "/linked");
  const struct {
    const char* path;
    bool opens;
  } cases[] = {
      {"/dev/varno/kbd-joystick", true},
      {"/dev/varno/../kbd-keyboard", false},
      {"/dev/varno/sub/kbd-keyboard", false},
      {"/dev/varno/..", false},
      {"/dev/varno/.", false},
      {"/dev/varno/", false},
      {"/dev/varno/plain", false},
      {"/dev/varno/linked", false},
      {"/dev/varno/missing", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const int fd = m_sys->Open(c.path, O_RDWR);
    EXPECT_EQ(fd >= 0, c.opens);
    if (fd >= 0) {
      hiddev_devinfo info = {};
      EXPECT_EQ(m_sys->Ioctl(fd, HIDIOCGDEVINFO, &info), 0);
      EXPECT_EQ(info.product, 0x210);
      m_sys->Close(fd);
    }
  }
  // Paths outside the panel's are the system's own.
  const int null = m_sys->Open("/dev/null", O_RDWR);
  EXPECT_GE(null, 0);
  hiddev_devinfo info = {};
  EXPECT_LT(m_sys->Ioctl(null, HIDIOCGDEVINFO, &info), 0) << "the real call answers for a real file";
  m_sys->Close(null);
}

}  // namespace
