// WXRConfigurationAgentNetworkTest.cpp: the decoder-display configuration agent against the bench's scripted
// decoder, which fetches the published copy from the control point's web server during the action.
#include "System/TXRConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/DeviceAgent.h"
#include "TxrSink.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <chrono>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

constexpr std::time_t kPinned = 1300000000;

std::time_t PinnedClock(std::time_t* out) {
  if (out != nullptr) *out = kPinned;
  return kPinned;
}

// "1300000000", 32 lower-case hexadecimal digits, "txr.xml".
bool IsCopyName(const std::string& name) {
  const std::string seconds = std::to_string(kPinned);
  const std::string suffix = "txr.xml";
  if (name.size() != seconds.size() + 32 + suffix.size()) return false;
  if (name.compare(0, seconds.size(), seconds) != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  return name.find_first_not_of("0123456789abcdef", seconds.size()) == name.size() - suffix.size();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The bench with the decoder-display configuration agent its device agent
/// loaded and started, on the pinned clock.
class WxrNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kWxrType);
    ASSERT_NE(service.ptr, nullptr);
    wxr = static_cast<TXRConfigurationAgent*>(service.ptr);
    wxr->SetClock(&PinnedClock);
    publicDir = bench.ControlPoint()->GetPublicDir();
    ASSERT_FALSE(files.Path().empty());
  }

  /// The names in the public directory.
  std::set<std::string> Published() const {
    std::set<std::string> names;
    DIR* dir = opendir(publicDir.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
    closedir(dir);
    return names;
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  TXRConfigurationAgent* wxr = nullptr;
  std::string publicDir;
  zttest::TempDir files{"wxr"};
};

const char* const kCallerBytes =
    "<?xml version=\"1.0\"?>\n<config   mode=\"wall\" >\n\n  <layout>4</layout>\n</config>\n";

}  // namespace

TEST_F(WxrNetworkTest, TheDecoderFetchesTheOwnerOnlyCopyByItsUrlAndTheCopyIsGoneAfterwards) {
  // An outside client (curl) signs nothing: the web server serves it only
  // while incoming messages are not checked.
  ZentorrControlPoint::security.Disable();
  const std::string file = files.Write("wall.xml", kCallerBytes);
  const std::set<std::string> before = Published();
  ScriptBoard& board = ScriptBoard::Instance();
  Row held;
  held.hold = true;
  board.Script("SetConfiguration", held);
  std::future<zttest::Fault> call = std::async(std::launch::async, [&] {
    return zttest::FaultFrom([&] { wxr->SetConfigurationSync(file.c_str()); });
  });
  // The decoder has fetched the copy and holds the action: the copy is there.
  for (int i = 0; i < 500 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(board.Holding(), 1);
  std::vector<std::string> added;
  for (const std::string& name : Published())
    if (before.count(name) == 0) added.push_back(name);
  ASSERT_EQ(added.size(), 1u);
  const std::string name = added[0];
  EXPECT_TRUE(IsCopyName(name)) << name;
  struct stat st;
  ASSERT_EQ(stat((publicDir + "/" + name).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string copy = ReadAll(publicDir + "/" + name);
  board.Release();
  EXPECT_EQ(call.get().code, 999);

  // The document as the agent wrote it, not the caller's bytes.
  EXPECT_NE(copy, kCallerBytes);
  EXPECT_NE(copy.find("<layout>4</layout>"), std::string::npos);
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].action, "SetConfiguration");
  EXPECT_EQ(seen[0].args, (Arguments{{"configURI", bench.ControlPoint()->GetURLBase() + "/" + name}}));
  ASSERT_FALSE(seen[0].fetched.empty());
  EXPECT_EQ(seen[0].fetched[0], "sdk 200 " + copy);
  if (access("/usr/bin/curl", X_OK) == 0) {
    ASSERT_EQ(seen[0].fetched.size(), 2u);
    EXPECT_EQ(seen[0].fetched[1], "curl 0 " + copy);
  } else {
    std::cout << "curl is not installed: the outside client's fetch is not tried\n";
  }
  EXPECT_EQ(Published(), before);
}

TEST_F(WxrNetworkTest, EveryOutcomeRemovesTheCopyAndNoTwoCallsShareAName) {
  const std::string file = files.Write("wall.xml", kCallerBytes);
  const std::set<std::string> before = Published();
  ScriptBoard& board = ScriptBoard::Instance();
  struct Outcome {
    Row row;
    int code;  // 999: no failure
  };
  Row fault;
  fault.upnpError = 501;
  Row deviceException = fault;
  deviceException.exceptionCode = -33;
  const std::vector<Outcome> outcomes = {{Row(), 999}, {fault, -19}, {deviceException, -33}, {Row(), 999}};
  std::set<std::string> urls;
  for (const Outcome& o : outcomes) {
    board.Clear();
    board.Script("SetConfiguration", o.row);
    EXPECT_EQ(zttest::FaultFrom([&] { wxr->SetConfigurationSync(file.c_str()); }).code, o.code);
    const std::vector<Recorded> seen = board.Records();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_FALSE(seen[0].fetched.empty());
    EXPECT_EQ(seen[0].fetched[0].rfind("sdk 200 <", 0), 0u) << seen[0].fetched[0];
    urls.insert(ArgOf(seen[0], "configURI"));
    EXPECT_EQ(Published(), before) << o.code;
  }
  // All within the one pinned second.
  EXPECT_EQ(urls.size(), outcomes.size());
}

TEST_F(WxrNetworkTest, AFileThatDoesNotLoadSendsNothingAndABackupStandsIn) {
  const std::set<std::string> before = Published();
  ScriptBoard& board = ScriptBoard::Instance();
  const std::string notXml = files.Write("notxml.xml", "layout=4\n");
  const std::string missing = files.Path("missing.xml");
  for (const std::string& path : {notXml, missing}) {
    const zttest::Fault f = zttest::FaultFrom([&] { wxr->SetConfigurationSync(path.c_str()); });
    EXPECT_EQ(f.msg, 0x13007D07u) << path;
    EXPECT_EQ(f.throwFile, "XMLDocument") << path;
  }
  EXPECT_EQ(zttest::FaultFrom([&] { wxr->SetConfigurationSync(nullptr); }).code, -7);
  EXPECT_TRUE(board.Records().empty());
  EXPECT_EQ(Published(), before);

  // A file that does not load but has a ".bak" is read from it, and the
  // backup is put back in the caller's file.
  const std::string torn = files.Write("torn.xml", "<config><lay");
  files.Write("torn.xml.bak", kCallerBytes);
  wxr->SetConfigurationSync(torn.c_str());
  ASSERT_EQ(board.Records().size(), 1u);
  EXPECT_EQ(ReadAll(torn), kCallerBytes);
  EXPECT_EQ(Published(), before);
}
