// ZtOSTest.cpp: logging destinations and texts, exception-chain text form, and the file and process helpers.
#include "System/ZtOS.h"

#include "CatalogueFixture.h"
#include "System/RkException.h"
#include "System/RkMsgCache.h"
#include "System/RkText.h"
#include "System/ZtAutoRef.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtMsgCache.h"
#include "System/ZtMsgDeprecated.h"
#include "UpnpSdk.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points both process-wide caches at a fixture directory and back.
class GlobalCataloguesAt {
 public:
  explicit GlobalCataloguesAt(const std::string& path) {
    ZtOS::RkGetMsgCache()->Init(path.c_str(), nullptr);
    ZtOS::ZtGetMsgCache()->Init(path.c_str(), nullptr);
  }
  ~GlobalCataloguesAt() {
    ZtOS::RkGetMsgCache()->Init("Messages", nullptr);
    ZtOS::ZtGetMsgCache()->Init("Messages", nullptr);
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether a system logger may take lines here (its socket exists); without one the logger
// writes to standard error.
bool SystemLoggerListens() {
  struct stat info;
  return ::stat("/dev/log", &info) == 0 && S_ISSOCK(info.st_mode);
}

// What this test program writes to standard error at its start with `soft` as its current
// descriptor limit; it runs one quick case only.
std::string StartupStderrWithDescriptorLimit(unsigned soft) {
  const std::string command = "ulimit -Sn " + std::to_string(soft) + " && exec /proc/" +
                              std::to_string(::getpid()) +
                              "/exe --gtest_filter=ZtOSTest.GetEnvVariable 2>&1 >/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}  // namespace

TEST(ZtOSTest, PrintSwitchSendsPrefixedLinesToStandardOutputOnly) {
  zttest::LogCapture capture;
  ASSERT_EQ(ZtOS::SetZtWriteLogUsePrintf(1), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZtOS::ZtWriteLog(6, "value %d", 42), 1);
  std::string printed = testing::internal::GetCapturedStdout();
  ZtOS::SetZtWriteLogUsePrintf(0);
  EXPECT_EQ(printed, "ZtOS::value 42\n");
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(ZtOSTest, WithoutASystemLoggerLinesGoToStandardErrorWithTheirLevel) {
  if (SystemLoggerListens()) GTEST_SKIP() << "a system logger listens on /dev/log here";
  testing::internal::CaptureStderr();
  ZtOS::ZtWriteLog(3, "alpha %d", 1);
  ZtOS::ZtWriteLog(4, "beta");
  ZtOS::ZtWriteLog(6, "gamma\n");  // one line, not two
  ZtOS::ZtWriteLog(7, "100%% sure");
  const std::string written = testing::internal::GetCapturedStderr();
  const std::string who =
      std::string(program_invocation_short_name) + "[" + std::to_string(::getpid()) + "] ";
  EXPECT_EQ(written, who + "err: alpha 1\n" + who + "warning: beta\n" + who + "info: gamma\n" + who +
                         "debug: 100% sure\n");
}

// The descriptor note tells of the limit the process runs with, above 4096 only, and at debug
// level: nothing in the framework waits with select(), so a high limit is no fault.
TEST(ZtOSTest, TheDescriptorNoteFollowsTheCurrentLimitAtDebugLevel) {
  if (SystemLoggerListens()) GTEST_SKIP() << "a system logger listens on /dev/log here";
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max < 4097) GTEST_SKIP() << "the hard limit is below 4097";
  EXPECT_EQ(StartupStderrWithDescriptorLimit(4096).find("FD_SETSIZE"), std::string::npos);
  const std::string above = StartupStderrWithDescriptorLimit(4097);
  EXPECT_NE(above.find("] debug: Max file descriptors is greater than FD_SETSIZE.\n Max file descriptors is "
                       "4097 FD_SETSIZE is 4096."),
            std::string::npos)
      << above;
  EXPECT_EQ(above.find("] err: "), std::string::npos) << above;
  EXPECT_EQ(above.find("] warning: "), std::string::npos) << above;
}

TEST(ZtOSTest, SyslogGetsFormattedTextCutAt65535) {
  zttest::LogCapture capture;
  std::string longText(70000, 'x');
  EXPECT_EQ(ZtOS::ZtWriteLog(3, "%s", longText.c_str()), 1);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].first, 3);
  EXPECT_EQ(capture.Lines()[0].second.size(), 65535u);
}

TEST(ZtOSTest, PercentSignsReachTheLogUnchangedThroughEveryOverload) {
  zttest::TempDir dir;
  dir.Write("Gen.en_us", CatalogueXml({{"5", "rate 100%% of %1"}}));
  GlobalCataloguesAt global(dir.Path());
  zttest::LogCapture capture;

  CZtAutoRef<CRkTextCs> constant(CRkTextCs::NewInst("50%s %n done"), 0);
  EXPECT_EQ(ZtOS::ZtWriteLog(4, *constant), 1);
  CZtMsgDeprecated message("Gen", 0x10000005u, "%s");
  EXPECT_EQ(ZtOS::ZtWriteLog(4, message), 1);
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].second, "50%s %n done");
  EXPECT_EQ(capture.Lines()[1].second, "rate 100% of %s");
}

TEST(ZtOSTest, ExceptionChainTextForm) {
  zttest::TempDir dir;
  dir.Write("Gen.en_us", CatalogueXml({{"1", "outer %1"}, {"2", "inner"}}));
  GlobalCataloguesAt global(dir.Path());

  // outer -> middle (log id, no text) -> inner, in chain order.
  CRkException inner("Gen", -9, 0x00000002u);
  CRkException middle;
  middle.SetLogId("L-7", 0);
  CRkException outer(middle, "Gen", -7, 0x10000001u, "50%");
  outer.SetThrowPoint(12, "Source/Thing.cpp");
  ASSERT_EQ(outer.Chain(inner, 0), 1);
  EXPECT_EQ(ZtOS::ZtGetMsg(outer), "[[\n(12,Thing.cpp) ER(-7) outer 50%\nLID(L-7)\nER(-9) inner\n]]\n");

  CRkException single("Gen", -5, 0x00000002u);
  EXPECT_EQ(ZtOS::ZtGetMsg(single), "[[\nER(-5) inner\n]]\n");

  zttest::LogCapture capture;
  EXPECT_EQ(ZtOS::ZtWriteLog(3, single), 1);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].second, "[[\nER(-5) inner\n]]\n");
}

TEST(ZtOSTest, OlderExceptionChainTextForm) {
  zttest::TempDir dir;
  dir.Write("Gen.en_us", CatalogueXml({{"1", "outer %1"}, {"2", "inner"}}));
  GlobalCataloguesAt global(dir.Path());
  zttest::LogCapture capture;

  CZtExceptionDeprecated cause("Gen", -9, 0x00000002u);
  CZtExceptionDeprecated head(cause, "Gen", -7, 0x10000001u, "x");
  head.SetThrowPoint(3, "a/b.cpp");
  EXPECT_EQ(ZtOS::ZtWriteLog(6, head), 1);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].second, "[[\n(3,b.cpp) ER(-7) outer x\nER(-9) inner\n]] ");
}

TEST(ZtOSTest, ZtGetMsgOfOlderMessageUsesTheOlderCache) {
  zttest::TempDir dir;
  GlobalCataloguesAt global(dir.Path());
  CZtMsgDeprecated message("System/MsgSystemGen", 587232560u, "a", "b");
  std::string out;
  EXPECT_EQ(ZtOS::ZtGetMsg(out, message), 0);
  EXPECT_EQ(out, "FileId(System/MsgSystemGen) MsgId(30000) P0(a) P1(b)");
}

TEST(ZtOSTest, ChmodWalksRegularFilesAndDirectoriesButNotLinks) {
  zttest::TempDir dir;
  std::string file = dir.Write("top/file", "x");
  std::string nested = dir.Write("top/sub/deep", "y");
  std::string outside = dir.Write("outside", "z");
  chmod(outside.c_str(), 0600);
  ASSERT_EQ(symlink(outside.c_str(), (dir.Path() + "/top/link").c_str()), 0);
  std::string top = dir.Path() + "/top";
  EXPECT_EQ(ZtOS::ZtChmod(top.c_str(), 0750, 1), 0);
  EXPECT_EQ(ModeOf(top), 0750u);
  EXPECT_EQ(ModeOf(file), 0750u);
  EXPECT_EQ(ModeOf(dir.Path() + "/top/sub"), 0750u);
  EXPECT_EQ(ModeOf(nested), 0750u);
  EXPECT_EQ(ModeOf(outside), 0600u);

  EXPECT_EQ(ZtOS::ZtChmod(file.c_str(), 0640, 1), 0);
  EXPECT_EQ(ModeOf(file), 0640u);
  EXPECT_EQ(ZtOS::ZtChmod((dir.Path() + "/none").c_str(), 0640, 1), -1);
  chmod(top.c_str(), 0755);
}

TEST(ZtOSTest, CopyTextFile) {
  zttest::TempDir dir;
  std::string source = dir.Write("source", "line 1\nline 2\n");
  std::string target = dir.Write("target", "keep me");
  EXPECT_EQ(ZtOS::ZtCopyTextFile(source.c_str(), target.c_str(), 0), 0);
  EXPECT_EQ(ReadFile(target), "keep me");
  // A missing source never empties the destination.
  EXPECT_EQ(ZtOS::ZtCopyTextFile((dir.Path() + "/none").c_str(), target.c_str(), 1), 0);
  EXPECT_EQ(ReadFile(target), "keep me");
  EXPECT_EQ(ZtOS::ZtCopyTextFile(source.c_str(), target.c_str(), 1), 1);
  EXPECT_EQ(ReadFile(target), "line 1\nline 2\n");
}

TEST(ZtOSTest, ResolveSymlink) {
  zttest::TempDir dir;
  std::string real = dir.Write("d/real", "r");
  const std::string d = dir.Path() + "/d";
  ASSERT_EQ(symlink("real", (d + "/rel").c_str()), 0);
  std::string out;
  EXPECT_EQ(ZtOS::ResolveSymlink(d + "/rel", out), 1);
  EXPECT_EQ(out, real);
  EXPECT_EQ(ZtOS::ResolveSymlink(d + "/", out), 1);
  EXPECT_EQ(out, d);
  EXPECT_EQ(ZtOS::ResolveSymlink(d + "/missing", out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ZtOS::ResolveSymlink("", out), 1);

  // l1 -> l2 -> ... -> l6 -> real: six links are followed; one more is too many.
  for (int i = 1; i <= 6; ++i) {
    std::string target = i == 6 ? "real" : "l" + std::to_string(i + 1);
    ASSERT_EQ(symlink(target.c_str(), (d + "/l" + std::to_string(i)).c_str()), 0);
  }
  EXPECT_EQ(ZtOS::ResolveSymlink(d + "/l1", out), 1);
  EXPECT_EQ(out, real);
  ASSERT_EQ(symlink("l1", (d + "/l0").c_str()), 0);
  EXPECT_EQ(ZtOS::ResolveSymlink(d + "/l0", out), 0);
  EXPECT_EQ(out, "");
}

TEST(ZtOSTest, FileHelpers) {
  zttest::TempDir dir;
  std::string made = dir.Path() + "/made";
  EXPECT_EQ(ZtOS::ZtCreateDirectory(made.c_str()), 0);
  EXPECT_EQ(ModeOf(made), 0u);
  EXPECT_EQ(ZtOS::ZtCreateDirectory(made.c_str()), -1);
  EXPECT_EQ(ZtOS::ZtFileExists(made.c_str()), 1);
  std::string file = dir.Write("f", "x");
  EXPECT_EQ(ZtOS::ZtRenameFile(file.c_str(), (file + "2").c_str()), 1);
  EXPECT_EQ(ZtOS::ZtFileExists(file.c_str()), 0);
  EXPECT_EQ(ZtOS::ZtDeleteFile((file + "2").c_str()), 1);
  EXPECT_EQ(ZtOS::ZtDeleteFile((file + "2").c_str()), 0);
  EXPECT_EQ(ZtOS::ZtFileExists(nullptr), 0);
}

// The test changes the environment while no other thread of the process runs.
// NOLINTBEGIN(concurrency-mt-unsafe)
TEST(ZtOSTest, GetEnvVariable) {
  int exists = 7;
  EXPECT_EQ(ZtOS::GetEnvVariable(nullptr, &exists), "");
  EXPECT_EQ(exists, 0);
  setenv("ZT_OS_TEST_EMPTY", "", 1);
  EXPECT_EQ(ZtOS::GetEnvVariable("ZT_OS_TEST_EMPTY", &exists), "");
  EXPECT_EQ(exists, 1);
  setenv("ZT_OS_TEST_VALUE", "v", 1);
  EXPECT_EQ(ZtOS::GetEnvVariable("ZT_OS_TEST_VALUE", nullptr), "v");
  unsetenv("ZT_OS_TEST_EMPTY");
  unsetenv("ZT_OS_TEST_VALUE");
  EXPECT_EQ(ZtOS::GetEnvVariable("ZT_OS_TEST_VALUE", &exists), "");
  EXPECT_EQ(exists, 0);
}
// NOLINTEND(concurrency-mt-unsafe)

namespace {
void PlainHandler(int) {}
void OtherHandler(int) {}
void InfoHandler(int, siginfo_t*, void*) {}
}  // namespace

TEST(ZtOSTest, SetSignalHandler) {
  const int sig = SIGUSR2;
  struct sigaction saved;
  sigaction(sig, nullptr, &saved);

  ZtOS::SetSignalHandler(sig, &PlainHandler);
  EXPECT_EQ(ZtOS::SetSignalHandler(sig, &OtherHandler), &PlainHandler);
  struct sigaction now;
  sigaction(sig, nullptr, &now);
  EXPECT_EQ(now.sa_flags & SA_RESTART, 0);
  EXPECT_EQ(sigismember(&now.sa_mask, SIGINT), 1);

  struct sigaction info;
  std::memset(&info, 0, sizeof(info));
  info.sa_sigaction = &InfoHandler;
  info.sa_flags = SA_SIGINFO;
  sigaction(sig, &info, nullptr);
  EXPECT_EQ(ZtOS::SetSignalHandler(sig, &PlainHandler), SIG_ERR);
  sigaction(sig, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &PlainHandler);
  EXPECT_EQ(ZtOS::SetSignalHandler(-1, &PlainHandler), SIG_ERR);

  sigaction(sig, &saved, nullptr);
}

TEST(ZtOSTest, GetMACOfTheInterfaceCarryingTheUpnpAddress) {
  char address[180] = {0};
  char name[100] = {0};
  std::string expected;
  if (getlocalhostname(nullptr, address, sizeof(address)) == 0 &&
      getinterfacename(address, name, sizeof(name)) == 0) {
    std::string sysfs = ReadFile(std::string("/sys/class/net/") + name + "/address");
    for (char c : sysfs) {
      if (c != '\n') expected += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (expected.empty()) GTEST_SKIP() << "the host has no interface for its UPnP address";
  std::string mac = ZtOS::GetMAC();
  EXPECT_EQ(mac, expected);
  ASSERT_EQ(mac.size(), 17u);
  int sum = 0;
  for (char c : mac) sum += c;
  ZtOS::SetRandomSeed();
  int first = std::rand();
  std::srand(static_cast<unsigned int>(sum));
  EXPECT_EQ(std::rand(), first);
}

TEST(ZtOSTest, ProcessWideCachesStartOnMessagesInTheDefaultLanguage) {
  ASSERT_NE(ZtOS::RkGetMsgCache(), nullptr);
  EXPECT_EQ(ZtOS::RkGetMsgCache(), ZtOS::RkGetMsgCache());
  EXPECT_EQ(ZtOS::RkGetMsgCache()->GetBasePath(), "Messages/");
  EXPECT_EQ(ZtOS::RkGetMsgCache()->GetLanguageId(), "en_us");
  EXPECT_EQ(ZtOS::ZtGetMsgCache()->GetBasePath(), "Messages/");
  EXPECT_EQ(ZtOS::ZtGetMsgCache()->GetLanguageId(), "en_us");
}
