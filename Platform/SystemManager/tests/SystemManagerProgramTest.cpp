// SystemManagerProgramTest.cpp: the SystemManager program on loopback: ready line, its tree, its directory,
// restarts.
#include "SystemManagerProcess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Uses lstat, so a symbolic link shows its own mode, not its target's. The mask keeps the setuid,
// setgid and sticky bits too, and a missing path gives 0, which matches no expected mode.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0U;
}

TEST(SystemManagerProgramTest, StartsOnAnEmptyDirectoryAndServesItsTree) {
  smtest::SystemManagerProcess sm;
  ASSERT_TRUE(sm.Start()) << sm.Error();
  // The HTTP port is the one after the key port, and the ready line has to state both.
  const int p = sm.KeyPort();
  EXPECT_EQ(sm.ReadyLine(),
            "ready key=" + std::to_string(p) + " http=" + std::to_string(p + 1) + " udn=" + sm.RootUdn());
  EXPECT_EQ(sm.RootUdn().rfind("uuid:", 0), 0U);

  const std::string description = smtest::HttpGet(sm.HttpPort(), "/SystemManagerDevice.xml");
  EXPECT_EQ(description.rfind("HTTP/1.1 200", 0), 0U) << description.substr(0, 200);
  EXPECT_NE(description.find("<UDN>" + sm.RootUdn() + "</UDN>"), std::string::npos);
  // One description has to hold the whole tree, embedded devices included.
  for (const char* part :
       {"urn:schemas-varno-com:device:SystemManagerDevice:1", "urn:schemas-varno-com:device:Varno:1",
        "urn:schemas-varno-com:device:SystemManagerLocatorDevice:1", "urn:schemas-upnp-org:device:Basic:1",
        "urn:schemas-varno-com:device:EventArbiter:1", "urn:schemas-varno-com:device:SystemLogDevice:1",
        "urn:schemas-varno-com:device:EventRouter:1", "urn:schemas-varno-com:device:ScriptManager:1"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(description.find(part), std::string::npos);
  }
  EXPECT_EQ(ModeOf(sm.Dir("Private")), 0700U);
  EXPECT_EQ(ModeOf(sm.Dir("Private/SystemManager.db")), 0600U);

  const int status = sm.Stop();
  // The exit code means something only after a normal exit, so an end by a signal is ruled out
  // first.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SystemManagerProgramTest, KeepsItsUdnWhenTheDescriptionIsLost) {
  smtest::SystemManagerProcess sm;
  ASSERT_TRUE(sm.Start()) << sm.Error();
  const std::string first = sm.RootUdn();
  // The program is stopped before the file goes, and the same object then starts it again on the
  // same directory. The UDN must therefore come from something other than the description.
  sm.Stop();
  ASSERT_EQ(::unlink(sm.Dir("Public/SystemManagerDevice.xml").c_str()), 0);
  ASSERT_TRUE(sm.Start()) << sm.Error();
  EXPECT_EQ(sm.RootUdn(), first);
}

}  // namespace
