// The disk hotplug device as the factory delivers it, with mount and umount programs of the test's
// own that log their arguments: the order of the calls, the mount point's creation, the results.
#include "HotplugTestSupport.h"
#include "System/ConsolePlugins.h"
#include "System/Factory.h"

#include <GuiTesting/GuiTestHost.h>
#include <ZtTesting/Command.h>
#include <ZtTesting/PrivateMounts.h>
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using hotplug_test::Listener;
using hotplug_test::Scratch;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HotplugDiskPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.Dir().empty());
    root = scratch.Path("root");
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    log = scratch.Path("log");
    // Each program logs its name and arguments, one per line, and exits with the status the file
    // "status-<name>" holds (0 without it).
    for (const char* name : {"mount", "umount"}) {
      const std::string path = scratch.Path(std::string("fake-") + name);
      std::ofstream out(path);
      out << "#!/bin/sh\n"
          << "{ echo " << name << "; for a in \"$@\"; do echo \"[$a]\"; done; } >> '" << log << "'\n"
          << "s=$(cat '" << scratch.Path(std::string("status-") + name) << "' 2>/dev/null)\n"
          << "exit ${s:-0}\n";
      out.close();
      chmod(path.c_str(), 0700);
    }
    table = scratch.Path("mountinfo");
    scratch.Script({"hotplug-root " + root, "hotplug-mount " + scratch.Path("fake-mount"),
                    "hotplug-umount " + scratch.Path("fake-umount"), "hotplug-mountinfo " + table});
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_HOTPLUG_CATALOGUE)));
    disk = static_cast<HotplugDisk*>(CFactory::Instance()->GetPlugin("HotplugDisk"));
    ASSERT_NE(disk, nullptr);
  }
  void TearDown() override {
    if (disk != nullptr) disk->Release(-1);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  void Status(const char* program, int status) {
    std::ofstream(scratch.Path(std::string("status-") + program)) << status;
  }
  // The mount table as the kernel writes it, with `points` mounted; the fake mount changes none.
  void MountTable(const std::vector<std::string>& points) {
    std::ofstream out(table);
    out << "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    int id = 30;
    for (const std::string& p : points) {
      std::string escaped;
      for (char c : p) {
        if (c == ' ')
          escaped += "\\040";
        else if (c == '\t')
          escaped += "\\011";
        else if (c == '\\')
          escaped += "\\134";
        else
          escaped += c;
      }
      out << id++ << " 21 7:0 / " << escaped << " rw,nosuid,nodev,noexec - vfat /dev/loop0 rw\n";
    }
  }
  std::string TakeLog() {
    std::string text = Read(log);
    std::remove(log.c_str());
    return text;
  }

  Scratch scratch;
  std::string root;
  std::string log;
  std::string table;
  HotplugDisk* disk = nullptr;
};

TEST_F(HotplugDiskPlugin, MountUnmountsFirstAndPassesEachPathAsOneArgument) {
  // Blanks, quotes and a dollar would each split or expand under a shell.
  const std::string point = scratch.Path("Export dir '$HOME'");
  const std::string node = root + "/usb/storage/disk1";
  MountTable({});
  ASSERT_TRUE(disk->Mount(point.c_str()));
  EXPECT_EQ(TakeLog(),
            "mount\n[-t]\n[vfat]\n[-o]\n[utf8,nosuid,nodev,noexec]\n[" + node + "]\n[" + point + "]\n");
  struct stat st {};
  ASSERT_EQ(stat(point.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);

  // Mounted again at the same point: unmounted first, the existing directory kept.
  MountTable({point});
  ASSERT_TRUE(disk->Mount(point.c_str()));
  EXPECT_EQ(TakeLog().rfind("umount\n[" + point + "]\nmount\n", 0), 0U);

  disk->Unmount(point.c_str());
  EXPECT_EQ(TakeLog(), "umount\n[" + point + "]\n");
}

TEST_F(HotplugDiskPlugin, MountFailsUnlessTheProgramExitsWithZero) {
  const std::string point = scratch.Path("mnt");
  Status("umount", 32);
  Status("mount", 1);
  EXPECT_FALSE(disk->Mount(point.c_str()));
  Status("mount", 0);
  EXPECT_TRUE(disk->Mount(point.c_str())) << "umount's failure is not looked at";
  TakeLog();

  // A regular file where the mount point should be: no directory is made, the program refuses it.
  const std::string file = scratch.Path("file");
  Scratch::Touch(file);
  Status("mount", 32);
  EXPECT_FALSE(disk->Mount(file.c_str()));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  TakeLog();

  // A mount point that cannot be made: the program is not run.
  EXPECT_FALSE(disk->Mount(scratch.Path("no/such/parent").c_str()));
  EXPECT_EQ(TakeLog().find("mount\n[-t]"), std::string::npos);
  EXPECT_FALSE(disk->Mount(nullptr));
}

// A plain PC's simulated installation announces a folder (a link to it) as the disk: it is mounted
// at its own place already, so neither program runs and only that folder is its mount point.
TEST_F(HotplugDiskPlugin, AFolderDriveMountsOnlyAtItselfAndRunsNoProgram) {
  const std::string folder = scratch.Path("ExportDrive");
  const std::string other = scratch.Path("Elsewhere");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  std::filesystem::create_directories(root + "/usb/storage");
  const std::string node = root + "/usb/storage/disk1";
  ASSERT_EQ(symlink(folder.c_str(), node.c_str()), 0);

  const struct {
    std::string point;
    bool mounted;
  } cases[] = {{folder, true},
               // The same folder by another spelling.
               {scratch.Dir() + "/./Elsewhere/../ExportDrive", true},
               {other, false},
               {scratch.Path("missing"), false},
               // The announcement itself is the folder too.
               {node, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    EXPECT_EQ(disk->Mount(c.point.c_str()), c.mounted);
    disk->Unmount(c.point.c_str());
  }
  EXPECT_EQ(TakeLog(), "") << "no mount or umount for a folder";
  EXPECT_NE(access(scratch.Path("missing").c_str(), F_OK), 0) << "no mount point is made for a folder";

  // Pulled out while mounted: the unmount that follows has nothing to undo either.
  ASSERT_TRUE(disk->Mount(folder.c_str()));
  ASSERT_EQ(unlink(node.c_str()), 0);
  disk->Unmount(folder.c_str());
  EXPECT_EQ(TakeLog(), "");
  // With no drive there at all, the unmount is the program's again.
  MountTable({folder});
  disk->Unmount(folder.c_str());
  EXPECT_EQ(TakeLog(), "umount\n[" + folder + "]\n");
}

// umount with nothing mounted prints its complaint beside the console's log: it runs only where the
// mount table names the place itself, or where the table cannot tell.
TEST_F(HotplugDiskPlugin, UnmountRunsTheProgramOnlyWhereSomethingIsMounted) {
  const std::string point = scratch.Path("Export\tdrive\\x");
  ASSERT_EQ(mkdir(point.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((point + "/inner").c_str(), 0700), 0);
  const std::string link = scratch.Path("link");
  ASSERT_EQ(symlink(point.c_str(), link.c_str()), 0);
  const struct {
    const char* what;
    std::vector<std::string> mounted;
    std::string asked;
    bool runs;
  } cases[] = {
      {"mounted there", {point}, point, true},
      {"reached through a link", {point}, link, true},
      {"spelled with a trailing slash", {point}, point + "/", true},
      {"nothing mounted", {}, point, false},
      {"its parent mounted", {scratch.Dir()}, point, false},
      {"a place inside it mounted", {point + "/inner"}, point, false},
      {"a longer name mounted", {point + "x"}, point, false},
      {"a shorter name mounted", {point.substr(0, point.size() - 1)}, point, false},
      {"a place that does not exist", {scratch.Path("missing")}, scratch.Path("missing"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MountTable(c.mounted);
    disk->Unmount(c.asked.c_str());
    EXPECT_EQ(TakeLog(), c.runs ? "umount\n[" + c.asked + "]\n" : "");
  }
  // A table that cannot be read tells nothing: umount decides.
  std::remove(table.c_str());
  disk->Unmount(point.c_str());
  EXPECT_EQ(TakeLog(), "umount\n[" + point + "]\n");
}

TEST_F(HotplugDiskPlugin, FreeIsTheAvailableBytesOfTheFileSystemThere) {
  struct statvfs fs {};
  ASSERT_EQ(statvfs(scratch.Dir().c_str(), &fs), 0);
  const unsigned long long expected = static_cast<unsigned long long>(fs.f_frsize) * fs.f_bavail;
  const unsigned long long got = disk->Free(scratch.Dir().c_str());
  // Other processes write meanwhile: within a few megabytes.
  EXPECT_NEAR(static_cast<double>(got), static_cast<double>(expected), 64.0 * 1024 * 1024);
  EXPECT_GT(got, 0U);
  EXPECT_EQ(disk->Free(nullptr), 0U);
  EXPECT_EQ(disk->Free(scratch.Path("missing").c_str()), 0U);
}

}  // namespace

namespace {

bool Have(const char* program) {
  bool ran = false;
  const std::string where = zttest::RunCommand(std::string("command -v ") + program, &ran);
  return ran && where.find('/') != std::string::npos;
}

// The real mount and umount programs on a loop-backed FAT image, in a mount namespace of its own.
TEST(HotplugDiskMount, MountsFreesAndUnmountsARealFatImage) {
  if (!zttest::PrivateMountsAvailable()) GTEST_SKIP() << "a private mount namespace needs root";
  if (!Have("mkfs.vfat")) GTEST_SKIP() << "mkfs.vfat (dosfstools) is not installed";
  // A kernel without FAT (built in or loaded) refuses the mount whatever the programs do.
  if (Read("/proc/filesystems").find("\tvfat\n") == std::string::npos)
    GTEST_SKIP() << "this kernel has no vfat file system";
  bool ran = false;
  const std::string loop = zttest::RunCommand("losetup -f 2>/dev/null", &ran);
  if (!ran || loop.rfind("/dev/loop", 0) != 0) GTEST_SKIP() << "no free loop device";
  std::string output;
  EXPECT_TRUE(zttest::RunInPrivateMounts("HotplugDiskMount.Inner", &output)) << output;
}

TEST(HotplugDiskMount, Inner) {
  if (!zttest::InPrivateMounts()) GTEST_SKIP() << "runs inside MountsFreesAndUnmountsARealFatImage";
  Scratch scratch;
  ASSERT_FALSE(scratch.Dir().empty());
  const std::string image = scratch.Path("disk.img");
  bool ran = false;
  zttest::RunCommand("mkfs.vfat -C " + image + " 8192 >/dev/null 2>&1", &ran);
  ASSERT_TRUE(ran);
  std::string loop = zttest::RunCommand("losetup --find --show " + image, &ran);
  while (!loop.empty() && (loop.back() == '\n' || loop.back() == ' ')) loop.pop_back();
  ASSERT_EQ(loop.rfind("/dev/loop", 0), 0U) << loop;
  const std::string root = scratch.Path("varno");
  std::filesystem::create_directories(root + "/usb/storage");
  ASSERT_EQ(symlink(loop.c_str(), (root + "/usb/storage/disk1").c_str()), 0);
  scratch.Script({"hotplug-root " + root});

  bool mountedThere = false;
  unsigned long long freeBytes = 0;
  unsigned long long freeAfter = 1;
  const std::string point = scratch.Path("Export");
  if (GuiTestHost::EnsureApp() &&
      CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_HOTPLUG_CATALOGUE))) {
    auto* disk = static_cast<HotplugDisk*>(CFactory::Instance()->GetPlugin("HotplugDisk"));
    if (disk != nullptr) {
      mountedThere = disk->Mount(point.c_str());
      freeBytes = disk->Free(point.c_str());
      disk->Unmount(point.c_str());
      freeAfter = disk->Free(point.c_str());
      disk->Release(-1);
    }
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  zttest::RunCommand("umount " + point + " 2>/dev/null; losetup -d " + loop, &ran);
  EXPECT_TRUE(mountedThere);
  // An 8 MiB FAT image, nearly empty: most of it is free; the scratch file system differs.
  EXPECT_GT(freeBytes, 6ULL * 1024 * 1024);
  EXPECT_LE(freeBytes, 8ULL * 1024 * 1024);
  EXPECT_NE(freeAfter, freeBytes);
  EXPECT_EQ(Read("/proc/self/mountinfo").find(point), std::string::npos);
}

}  // namespace
