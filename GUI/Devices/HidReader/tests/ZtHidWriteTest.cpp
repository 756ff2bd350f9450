// The write context's requests as the simulated bus records them, and the reader's entry points on
// the real system calls of a machine without console hardware.
#include "System/QuietDevice.h"
#include "System/LinuxHIDReader.h"
#include "System/ZtHIDWriteContext.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"
#include "ZtTesting/TempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kKeys = "/dev/varno/kbd-keyboard";
const char* const kShuttle = "/dev/varno/kbd-shuttle";

// A write context on two nodes of the bus.
class ZtHidWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bus.AddHidNode(kKeys, 0x20F);
    m_bus.AddHidNode(kShuttle, 0x211);
    // The bus has to be installed before the first request, because both the nodes and the write
    // context go through the system set here.
    ZtHidSetSystem(&m_bus.ZtHid());
    m_keys = static_cast<ZTDEVICEHANDLE>(m_bus.ZtHid().Open(kKeys, O_RDWR));
    m_shuttle = static_cast<ZTDEVICEHANDLE>(m_bus.ZtHid().Open(kShuttle, O_RDWR));
    m_context = new ZtHIDWriteContext(m_keys);
  }
  void TearDown() override {
    // The context is given up through Release while the bus is still installed. The bus is a
    // member of the fixture, so the global pointer to it is cleared before the fixture goes.
    m_context->Release(-1);
    ZtHidSetSystem(nullptr);
  }

  struct Seen {
    std::string node;
    unsigned long request;
    std::vector<int32_t> words;
    // Counts across both nodes, which lets All() merge the two lists into one sequence.
    long order;
  };
  // Every request of both nodes in the order they were made.
  std::vector<Seen> All() {
    std::vector<Seen> all;
    for (const char* node : {kKeys, kShuttle}) {
      for (const auto& r : m_bus.Requests(node)) {
        std::vector<int32_t> words(r.arg.size() / 4);
        // An empty argument is skipped because memcpy must not be given a null pointer, even for
        // zero bytes.
        if (!r.arg.empty()) std::memcpy(words.data(), r.arg.data(), r.arg.size());
        all.push_back({node, r.request, words, r.order});
      }
    }
    // The loop gathers all of one node's requests and then the other's. Sorting by order brings
    // back the sequence in which they were sent.
    std::sort(all.begin(), all.end(), [](const Seen& a, const Seen& b) { return a.order < b.order; });
    return all;
  }

  hidsim::FakeHidBus m_bus;
  ZTDEVICEHANDLE m_keys = -1;
  ZTDEVICEHANDLE m_shuttle = -1;
  ZtHIDWriteContext* m_context = nullptr;
};

const std::vector<int32_t> kReport = {2, 0x100, 0};

// Six words, with the field, usage and value at positions 2, 3 and 5. The batch test tells these
// from the three words of kReport by their length.
std::vector<int32_t> Usage(int32_t field, int32_t usage, int32_t value) {
  return {2, 0, field, usage, 0, value};
}

TEST_F(ZtHidWrite, BatchSetsEveryUsageThenSendsEachNodeOneReportAndKeepsTheQueue) {
  // An empty queue counts as success and sends nothing, not even a report.
  EXPECT_EQ(m_context->Execute(), 1);
  EXPECT_TRUE(All().empty());

  // Three arguments queue for the handle the context is bound to, here m_keys. Four arguments name
  // the node first and leave the binding alone.
  m_context->Push(1, 2, 3);
  m_context->Push(m_shuttle, 0, 1, 200);
  m_context->Push(4, 5, 255);
  m_context->Push(m_shuttle, 0, 2, 7);
  m_context->Push(6, 7, 0);
  // Usages go out in the order they were pushed, across both nodes. Then each node gets one
  // report, in the order the nodes first appeared in the queue.
  const std::vector<std::pair<std::string, std::vector<int32_t>>> once = {
      {kKeys, Usage(1, 2, 3)},    {kShuttle, Usage(0, 1, 200)}, {kKeys, Usage(4, 5, 255)},
      {kShuttle, Usage(0, 2, 7)}, {kKeys, Usage(6, 7, 0)},      {kKeys, kReport},
      {kShuttle, kReport}};
  EXPECT_EQ(m_context->Execute(), 1);
  // The queue stays: a second run sends the same again.
  EXPECT_EQ(m_context->Execute(), 1);
  const auto all = All();
  // Two runs of 7 requests make 14, so request 9 is compared with entry 9 % 7 = 2.
  ASSERT_EQ(all.size(), 2 * once.size());
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& want = once[i % once.size()];
    EXPECT_EQ(all[i].node, want.first) << i;
    EXPECT_EQ(all[i].request, want.second.size() == 6 ? HIDIOCSUSAGE : HIDIOCSREPORT) << i;
    EXPECT_EQ(all[i].words, want.second) << i;
  }

  // The second PopAll meets an empty queue and must do no harm. The run after it sends nothing, so
  // the total stays at 14.
  m_context->PopAll();
  m_context->PopAll();
  EXPECT_EQ(m_context->Execute(), 1);
  EXPECT_EQ(All().size(), all.size());
}

TEST_F(ZtHidWrite, ANodeThatRefusesAUsageStillGetsItsReportAndTheRunFails) {
  // The bus records refused requests too, which is why two usages and two reports still add up to
  // four.
  m_bus.FailRequest(kShuttle, HIDIOCSUSAGE);
  m_context->Push(m_shuttle, 0, 1, 1);
  m_context->Push(1, 1, 1);
  EXPECT_EQ(m_context->Execute(), 0);
  const auto all = All();
  ASSERT_EQ(all.size(), 4u);
  // The shuttle was pushed first, so its report comes first, although its usage was refused.
  EXPECT_EQ(all[2].node, kShuttle);
  EXPECT_EQ(all[2].request, HIDIOCSREPORT);
  EXPECT_EQ(all[3].node, kKeys);
  EXPECT_EQ(all[3].request, HIDIOCSREPORT);
}

TEST_F(ZtHidWrite, ImmediateWriteSendsTheReportEvenAfterAFailedUsageAndGetReportOnlySends) {
  // Execute with arguments bypasses the queue: it sends one usage and then the report to the bound
  // node.
  EXPECT_EQ(m_context->Execute(3, 4, 9), 1);
  m_bus.FailRequest(kKeys, HIDIOCSUSAGE);
  EXPECT_EQ(m_context->Execute(3, 4, 9), 0);
  EXPECT_EQ(m_context->GetReport(m_shuttle), 1);
  m_bus.FailRequest(kShuttle, HIDIOCSREPORT);
  EXPECT_EQ(m_context->GetReport(m_shuttle), 0);
  const auto all = All();
  // Two requests from each Execute and one from each GetReport make six, the refused ones
  // included.
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].words, Usage(3, 4, 9));
  EXPECT_EQ(all[1].words, kReport);
  EXPECT_EQ(all[3].request, HIDIOCSREPORT);
  EXPECT_EQ(all[3].node, kKeys);
  EXPECT_EQ(all[4].request, HIDIOCSREPORT);
  EXPECT_EQ(all[4].node, kShuttle);
  EXPECT_EQ(all[4].words, kReport);
  hiddev_usage_ref ref;
  EXPECT_EQ(m_context->fillHIDStruct(nullptr, ref), -9);
}

// The count includes the "." and ".." entries and the descriptor opendir itself holds. This
// surplus is the same on each call, so only the difference between two counts means anything.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dir != nullptr && readdir(dir) != nullptr) ++count;
  if (dir != nullptr) closedir(dir);
  return count;
}

TEST(ZtHidRealCalls, MissingNodesAndPlainFilesAreRefusedWithoutADescriptorLeft) {
  ZtHidSetSystem(nullptr);
  LinuxHIDReader* reader = nullptr;
  ASSERT_EQ(OstrelCreateHIDReader(&reader), 1);
  QuietDevice device;
  ZTDEVICEHANDLE handle = -1;
  // Taken after the reader exists, so that descriptors the reader opens for itself do not count
  // against AddDevice.
  const int before = OpenDescriptors();
  EXPECT_EQ(reader->AddDevice(PATH_TO_KEYBOARD, &device, &handle), -30);
  zttest::TempDir dir;
  const std::string plain = dir.Path() + "/plain";
  // The temporary stream closes at the end of this statement and so adds nothing to the later
  // count.
  std::ofstream(plain) << "not a node";
  EXPECT_EQ(reader->AddDevice(plain.c_str(), &device, &handle), -30);
  EXPECT_EQ(OpenDescriptors(), before);
  // A refused AddDevice must leave the caller's handle at -1, the value that LMXKbd takes for a
  // closed unit.
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(ZtHidKeyboardHandle(), -1);
  EXPECT_FALSE(reader->IsRunning());
  EXPECT_EQ(OstrelDestroyHIDReader(reader), 1);
  EXPECT_EQ(OstrelDestroyHIDReader(nullptr), -9);
}

TEST(ZtHidRealCalls, TheDumpSaysWhenThereIsNoSuchNode) {
  struct Case {
    std::string args;
    int status;
    std::string output;
  };
  const std::vector<Case> cases = {{PATH_TO_KEYBOARD, 1, "no such node\n"},
                                   {"", 2, "usage: hid-dump <node>\n"}};
  for (const Case& c : cases) {
    // Error output is folded into the pipe so that messages on either stream are compared. With
    // empty args the shell drops the trailing blank and the tool runs without an argument.
    const std::string command = std::string(ZT_HID_DUMP) + " " + c.args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    // The runtime may note its descriptor limit before.
    ASSERT_GE(output.size(), c.output.size()) << output;
    // Only the tail is compared. The size check above keeps the subtraction from wrapping below
    // zero.
    EXPECT_EQ(output.substr(output.size() - c.output.size()), c.output) << output;
  }
}

}  // namespace
