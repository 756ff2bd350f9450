// The HID reader's thread over the simulated HID bus: the node filter, the change test, repeats, the
// life cycle with racing registrations, unplugged nodes and descriptors above the select limit.
#include "System/QuietDevice.h"
#include "System/LinuxHIDReader.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kKeys = PATH_TO_KEYBOARD;
const char* const kShuttle = PATH_TO_SHUTTLE;
const char* const kJoystick = PATH_TO_JOYSTICK;
const char* const kPanel = "/dev/varno/dvr-ctrl";

struct Seen {
  ZTDEVICEHANDLE handle;
  uint32_t hid;
  int32_t value;
  std::thread::id thread;
};

// Records what the reader notifies and answers per usage (1 unless told otherwise).
class RecordingDevice : public QuietDevice {
 public:
  E_RESULT Notify(const ZtRawHIDEvent* event) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_held; });
    m_seen.push_back({event->DeviceHandle(), event->ID(), event->Value(), std::this_thread::get_id()});
    const auto it = m_answers.find({event->ID(), event->Value()});
    m_changed.notify_all();
    return it != m_answers.end() ? it->second : 1;
  }

  // While held, a notification waits in Notify (the reader thread with it).
  void Hold(bool held) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_held = held;
    }
    m_changed.notify_all();
  }
  void Answer(uint32_t hid, int32_t value, E_RESULT result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[{hid, value}] = result;
  }
  // Waits (bounded) until at least `count` notifications came.
  std::vector<Seen> WaitFor(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, limit, [&] { return m_seen.size() >= count; });
    return m_seen;
  }
  std::vector<Seen> Seen_() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Seen> m_seen;
  std::map<std::pair<uint32_t, int32_t>, E_RESULT> m_answers;
  bool m_held = false;
};

int Threads() {
  int count = 0;
  DIR* dir = opendir("/proc/self/task");
  while (dir != nullptr && readdir(dir) != nullptr) ++count;
  if (dir != nullptr) closedir(dir);
  return count;
}

// The count once threads that have just been joined are gone from the list (bounded).
int SettledThreads() {
  int last = Threads();
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int now = Threads();
    if (now == last) return now;
    last = now;
  }
  return last;
}

template <class F>
bool Eventually(F condition, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class ZtHidReader : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* path : {kKeys, kShuttle, kJoystick, kPanel}) m_bus.AddHidNode(path, 0x20F);
    ZtHidSetSystem(&m_bus.ZtHid());
    ASSERT_EQ(OstrelCreateHIDReader(&m_reader), 1);
  }
  void TearDown() override {
    if (m_reader != nullptr) {
      EXPECT_EQ(OstrelDestroyHIDReader(m_reader), 1);
    }
    ZtHidSetSystem(nullptr);
  }

  hidsim::FakeHidBus m_bus;
  LinuxHIDReader* m_reader = nullptr;
  RecordingDevice m_device;
};

TEST_F(ZtHidReader, KeyboardNodePassesOnlyItsKeysAndOnlyChangesOnTheReaderThread) {
  ZTDEVICEHANDLE keys = -1;
  ASSERT_EQ(m_reader->AddDevice(kKeys, &m_device, &keys), 1);
  EXPECT_EQ(ZtHidKeyboardHandle(), keys);
  EXPECT_TRUE(m_reader->IsRunning());
  // A first 0 is no change; a repeated value is none; the joystick's button is not the keyboard's.
  m_bus.Feed(kKeys, {{0x90002, 0}, {0x90001, 1}, {0x90001, 1}, {0x9001A, 1}, {0x90011, 1}});
  m_bus.Feed(kKeys, {{0x90010, 1}, {0x90001, 0}});
  const auto seen = m_device.WaitFor(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].hid, 0x90001u);
  EXPECT_EQ(seen[0].value, 1);
  EXPECT_EQ(seen[1].hid, 0x90010u);
  EXPECT_EQ(seen[2].hid, 0x90001u);
  EXPECT_EQ(seen[2].value, 0);
  EXPECT_EQ(seen[0].handle, keys);
  EXPECT_NE(seen[0].thread, std::this_thread::get_id());
  EXPECT_EQ(m_reader->RemoveDevice(keys), 1);
  EXPECT_EQ(ZtHidKeyboardHandle(), -1);
  EXPECT_EQ(m_device.Seen_().size(), 3u);
}

TEST_F(ZtHidReader, EachNodeFilterAtItsBoundsAndOtherNodesPassEverything) {
  ZTDEVICEHANDLE shuttle = -1, joystick = -1, panel = -1;
  ASSERT_EQ(m_reader->AddDevice(kShuttle, &m_device, &shuttle), 1);
  ASSERT_EQ(m_reader->AddDevice(kJoystick, &m_device, &joystick), 1);
  ASSERT_EQ(m_reader->AddDevice(kPanel, &m_device, &panel), 1);
  m_bus.Feed(kShuttle, {{0x90010, 1},
                        {0x90011, 1},
                        {0x90019, 1},
                        {0x9001A, 1},
                        {0x10036, 1},
                        {0x10037, 1},
                        {0x10038, 1},
                        {0x10039, 1}});
  m_bus.Feed(kJoystick, {{0x90019, 2},
                         {0x9001A, 2},
                         {0x9001E, 2},
                         {0x9001F, 2},
                         {0x1002F, 2},
                         {0x10030, 2},
                         {0x10032, 2},
                         {0x10033, 2}});
  m_bus.Feed(kPanel, {{0x10043, 3}, {0x10044, 3}});
  const auto seen = m_device.WaitFor(10);
  std::map<ZTDEVICEHANDLE, std::vector<uint32_t>> by;
  for (const auto& s : seen) by[s.handle].push_back(s.hid);
  EXPECT_EQ(by[shuttle], (std::vector<uint32_t>{0x90011, 0x90019, 0x10037, 0x10038}));
  EXPECT_EQ(by[joystick], (std::vector<uint32_t>{0x9001A, 0x9001E, 0x10030, 0x10032}));
  EXPECT_EQ(by[panel], (std::vector<uint32_t>{0x10043, 0x10044}));
}

// Each node remembers its own last values: the same report from a second node is news, and a node
// added again starts afresh.
TEST_F(ZtHidReader, EachNodeHasItsOwnLastValuesGoneWithIt) {
  ZTDEVICEHANDLE panel = -1, joystick = -1;
  ASSERT_EQ(m_reader->AddDevice(kPanel, &m_device, &panel), 1);
  ASSERT_EQ(m_reader->AddDevice(kJoystick, &m_device, &joystick), 1);
  m_bus.Feed(kPanel, {{0x10030, 3}});
  ASSERT_EQ(m_device.WaitFor(1).size(), 1u);
  m_bus.Feed(kJoystick, {{0x10030, 3}});
  const auto both = m_device.WaitFor(2);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1].handle, joystick);
  EXPECT_EQ(m_reader->RemoveDevice(panel), 1);
  ASSERT_EQ(m_reader->AddDevice(kPanel, &m_device, &panel), 1);
  m_bus.Feed(kPanel, {{0x10030, 3}});
  const auto again = m_device.WaitFor(3);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[2].handle, panel);
  EXPECT_EQ(again[2].value, 3);
}

// A node keeps at most 1,024 usages with a value other than 0; one past them is passed on each time
// it comes, the ones inside are still told only when they change, and a usage back at 0 frees its
// place.
TEST_F(ZtHidReader, ANodeRemembersAtMost1024Usages) {
  ZTDEVICEHANDLE panel = -1;
  ASSERT_EQ(m_reader->AddDevice(kPanel, &m_device, &panel), 1);
  constexpr uint32_t kFirst = 0x20000;
  std::vector<std::pair<uint32_t, int32_t>> chunk;
  for (uint32_t n = 0; n < LinuxHIDReaderDevice::kMaxControls; ++n) {
    chunk.push_back({kFirst + n, 1});
    if (chunk.size() == 32) {
      m_bus.Feed(kPanel, chunk);
      chunk.clear();
    }
  }
  ASSERT_EQ(m_device.WaitFor(1024).size(), 1024u);
  const uint32_t last = kFirst + 1023;
  const uint32_t past = kFirst + 1024;
  m_bus.Feed(kPanel, {{last, 1}, {past, 1}, {past, 1}, {kFirst, 1}});
  auto seen = m_device.WaitFor(1026);
  ASSERT_EQ(seen.size(), 1026u);
  EXPECT_EQ(seen[1024].hid, past);
  EXPECT_EQ(seen[1025].hid, past);
  // kFirst back at 0 makes room: the usage past the others is remembered from then on.
  m_bus.Feed(kPanel, {{kFirst, 0}, {past, 1}, {past, 1}, {kFirst + 1, 1}});
  seen = m_device.WaitFor(1028, std::chrono::milliseconds(5000));
  ASSERT_EQ(seen.size(), 1028u);
  EXPECT_EQ(seen[1026].hid, kFirst);
  EXPECT_EQ(seen[1027].hid, past);
  // Nothing more comes: the repeats and the unchanged usage were not news.
  m_bus.Feed(kPanel, {{0x30000, 5}});
  seen = m_device.WaitFor(1029);
  ASSERT_EQ(seen.size(), 1029u);
  EXPECT_EQ(seen.back().hid, 0x30000u);
}

TEST_F(ZtHidReader, HeldEventRepeatsWhileQuietUntilAnsweredHandled) {
  ZTDEVICEHANDLE keys = -1;
  m_device.Answer(0x90003, 1, 5);
  ASSERT_EQ(m_reader->AddDevice(kKeys, &m_device, &keys), 1);
  const auto start = Clock::now();
  m_bus.Feed(kKeys, {{0x90003, 1}});
  auto seen = m_device.WaitFor(4);
  ASSERT_EQ(seen.size(), 4u);
  // The first copy comes one wait after the last wake-up, the next ones a wait apart.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(3 * 300));
  for (const auto& s : seen) EXPECT_EQ(s.hid, 0x90003u);
  m_bus.Feed(kKeys, {{0x90003, 0}});
  ASSERT_TRUE(Eventually([&] { return m_device.Seen_().back().value == 0; }));
  const size_t settled = m_device.Seen_().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  EXPECT_EQ(m_device.Seen_().size(), settled);
}

TEST_F(ZtHidReader, ASecondHeldEventOfTheNodeReplacesTheFirst) {
  ZTDEVICEHANDLE keys = -1;
  m_device.Answer(0x90003, 1, 5);
  m_device.Answer(0x90008, 1, 5);
  ASSERT_EQ(m_reader->AddDevice(kKeys, &m_device, &keys), 1);
  m_bus.Feed(kKeys, {{0x90003, 1}, {0x90008, 1}});
  const auto seen = m_device.WaitFor(4);
  ASSERT_EQ(seen.size(), 4u);
  for (size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(seen[i].hid, 0x90008u) << i;
}

TEST_F(ZtHidReader, StopDropsThePendingRepeat) {
  ZTDEVICEHANDLE keys = -1;
  m_device.Answer(0x90004, 1, 5);
  ASSERT_EQ(m_reader->AddDevice(kKeys, &m_device, &keys), 1);
  m_bus.Feed(kKeys, {{0x90004, 1}});
  ASSERT_EQ(m_device.WaitFor(2).size(), 2u);
  EXPECT_EQ(m_reader->Stop(), 1);
  EXPECT_FALSE(m_reader->IsRunning());
  EXPECT_EQ(m_reader->Stop(), -8);
  const size_t stopped = m_device.Seen_().size();
  ASSERT_EQ(m_reader->Initialize(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  EXPECT_EQ(m_device.Seen_().size(), stopped);
}

TEST_F(ZtHidReader, ACommandReadyBesideANodeGoesFirst) {
  ZTDEVICEHANDLE keys = -1;
  ASSERT_EQ(m_reader->AddDevice(kKeys, &m_device, &keys), 1);
  m_device.Hold(true);
  m_bus.Feed(kKeys, {{0x90006, 1}});
  ASSERT_TRUE(Eventually([&] { return m_bus.InputReads(kKeys) == 1; }));
  // The thread waits in Notify while the next record and the stop command both arrive.
  m_bus.Feed(kKeys, {{0x90007, 1}});
  const int written = m_bus.PipeWrites();
  std::thread stopper([&] { EXPECT_EQ(m_reader->Stop(), 1); });
  ASSERT_TRUE(Eventually([&] { return m_bus.PipeWrites() > written; }));
  m_device.Hold(false);
  stopper.join();
  const auto seen = m_device.Seen_();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].hid, 0x90006u);
  EXPECT_EQ(m_bus.InputReads(kKeys), 1);
}

TEST_F(ZtHidReader, RegistrationErrorsStartNoThreadAndLeaveNoDescriptor) {
  ZTDEVICEHANDLE handle = -1;
  std::thread([] {}).join();
  const int threads = SettledThreads();
  EXPECT_EQ(m_reader->AddDevice(nullptr, &m_device, &handle), -9);
  EXPECT_EQ(m_reader->AddDevice(kKeys, nullptr, &handle), -9);
  EXPECT_EQ(m_reader->AddDevice(1, 2, nullptr, &handle), -9);
  EXPECT_EQ(m_reader->AddDevice("/dev/varno/none", &m_device, &handle), -30);
  m_bus.FailRequest(kKeys, HIDIOCGDEVINFO);
  EXPECT_EQ(m_reader->AddDevice(kKeys, &m_device, &handle), -30);
  EXPECT_EQ(m_bus.OpenFiles(), 0u);
  EXPECT_EQ(ZtHidKeyboardHandle(), -1);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(m_reader->RemoveDevice(42), 1);
  EXPECT_FALSE(m_reader->IsRunning());
  EXPECT_EQ(m_reader->Stop(), -8);
  EXPECT_EQ(SettledThreads(), threads);
}

TEST_F(ZtHidReader, NumberedNodesAreTriedInOrderUpToTheLast) {
  ZTDEVICEHANDLE handle = -1;
  EXPECT_EQ(m_reader->AddDevice(0x136A, 0x207, &m_device, &handle), -30);
  std::vector<std::string> tried = m_bus.OpenAttempts();
  ASSERT_EQ(tried.size(), 30u);
  EXPECT_EQ(tried.front(), "/dev/usb/hiddev0");
  EXPECT_EQ(tried.back(), "/dev/usb/hiddev29");
  m_bus.AddHidNode("/dev/usb/hiddev29", 0x207);
  EXPECT_EQ(m_reader->AddDevice(0x136A, 0x207, &m_device, &handle), 1);
  EXPECT_EQ(m_bus.OpenAttempts().size(), 60u);
  EXPECT_TRUE(m_reader->IsRunning());
}

TEST_F(ZtHidReader, ThreeRacingRegistrationsMakeOneThreadAndTheLastRemovalStopsIt) {
  // The race checker starts a thread of its own with the first thread of the process.
  std::thread([] {}).join();
  const int before = SettledThreads();
  for (int round = 0; round < 2; ++round) {
    ZTDEVICEHANDLE handles[3] = {-1, -1, -1};
    const char* paths[3] = {kKeys, kShuttle, kJoystick};
    std::mutex gate;
    std::condition_variable open;
    bool go = false;
    std::vector<std::thread> racers;
    for (int i = 0; i < 3; ++i) {
      racers.emplace_back([&, i] {
        std::unique_lock<std::mutex> lock(gate);
        open.wait(lock, [&] { return go; });
        lock.unlock();
        EXPECT_EQ(m_reader->AddDevice(paths[i], &m_device, &handles[i]), 1);
      });
    }
    {
      std::lock_guard<std::mutex> lock(gate);
      go = true;
    }
    open.notify_all();
    for (auto& t : racers) t.join();
    EXPECT_TRUE(m_reader->IsRunning());
    // A joined thread can stay listed for a moment; a second reader thread would stay for good.
    EXPECT_TRUE(Eventually([&] { return Threads() == before + 1; })) << Threads() - before;
    std::vector<std::thread> removers;
    for (int i = 0; i < 3; ++i)
      removers.emplace_back([&, i] { EXPECT_EQ(m_reader->RemoveDevice(handles[i]), 1); });
    for (auto& t : removers) t.join();
    EXPECT_FALSE(m_reader->IsRunning());
    EXPECT_TRUE(Eventually([&] { return Threads() == before; })) << Threads() - before;
  }
}

TEST_F(ZtHidReader, AnUnpluggedNodeIsReadAtTheIdlePaceAndAShortReadIsData) {
  ZTDEVICEHANDLE keys = -1, shuttle = -1;
  ASSERT_EQ(m_reader->AddDevice(kShuttle, &m_device, &shuttle), 1);
  m_bus.FeedBytes(kShuttle, {0x01, 0x02, 0x03});
  ASSERT_TRUE(Eventually([&] { return m_bus.InputReads(kShuttle) == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(m_bus.HidSleeps().empty());
  EXPECT_TRUE(m_device.Seen_().empty());

  ASSERT_EQ(m_reader->AddDevice(kKeys, &m_device, &keys), 1);
  m_bus.Unplug(kKeys);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const int reads = m_bus.InputReads(kKeys);
  EXPECT_GE(reads, 2);
  EXPECT_LE(reads, 4);
  const auto sleeps = m_bus.HidSleeps();
  ASSERT_FALSE(sleeps.empty());
  EXPECT_EQ(sleeps.front(), 500000);
  EXPECT_EQ(m_reader->RemoveDevice(keys), 1);
  EXPECT_TRUE(m_reader->IsRunning());
}

// hiddev hands its records over in the host's order, the usage before the value; this host is
// little-endian. A read takes at most 37 records, and only whole ones.
TEST_F(ZtHidReader, RecordsAreDecodedInHostOrderAndReadWholeUpToAReadsWorth) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the records below are written little-endian");
  m_bus.FeedBytes(kPanel, {0x44, 0x00, 0x01, 0x00, 0x02, 0x01, 0x00, 0x00,    // 0x10044 = 0x102
                           0x34, 0x12, 0x0C, 0x00, 0xFE, 0xFF, 0xFF, 0xFF});  // 0xC1234 = -2
  std::vector<std::pair<uint32_t, int32_t>> full;
  for (uint32_t n = 0; n < 37; ++n) full.push_back({0x20000 + n, static_cast<int32_t>(n + 1)});
  m_bus.Feed(kPanel, full);
  m_bus.Feed(kPanel, {{0x30000, 7}});
  ZTDEVICEHANDLE panel = -1;
  ASSERT_EQ(m_reader->AddDevice(kPanel, &m_device, &panel), 1);
  const auto seen = m_device.WaitFor(2 + 37 + 1);
  ASSERT_EQ(seen.size(), 2u + 37u + 1u);
  EXPECT_EQ(seen[0].hid, 0x10044u);
  EXPECT_EQ(seen[0].value, 0x102);
  EXPECT_EQ(seen[1].hid, 0xC1234u);
  EXPECT_EQ(seen[1].value, -2);
  for (uint32_t n = 0; n < 37; ++n) {
    EXPECT_EQ(seen[2 + n].hid, 0x20000 + n) << n;
    EXPECT_EQ(seen[2 + n].value, static_cast<int32_t>(n + 1)) << n;
  }
  EXPECT_EQ(seen.back().hid, 0x30000u);
  // The chunks fit the reads one each: a larger read would take two at once, a smaller one lose
  // the tail of the full one.
  EXPECT_EQ(m_bus.InputReads(kPanel), 3);

  // The half record after a whole one is no record, whatever the buffer held before.
  m_bus.FeedBytes(kPanel, {0x01, 0x00, 0x03, 0x00, 0x09, 0x00, 0x00, 0x00, 0x45, 0x00, 0x01, 0x00});
  const auto more = m_device.WaitFor(seen.size() + 2, std::chrono::milliseconds(300));
  ASSERT_EQ(more.size(), seen.size() + 1);
  EXPECT_EQ(more.back().hid, 0x30001u);
  EXPECT_EQ(more.back().value, 9);
}

TEST_F(ZtHidReader, NodesAboveTheSelectLimitAreServed) {
  std::vector<int> filler;
  while (filler.empty() || filler.back() < FD_SETSIZE + 8) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    filler.push_back(fd);
  }
  ZTDEVICEHANDLE keys = -1;
  ASSERT_EQ(m_reader->AddDevice(kKeys, &m_device, &keys), 1);
  EXPECT_GT(keys, FD_SETSIZE);
  m_bus.Feed(kKeys, {{0x90005, 1}});
  const auto seen = m_device.WaitFor(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].handle, keys);
  EXPECT_EQ(m_reader->RemoveDevice(keys), 1);
  for (int fd : filler) ::close(fd);
}

}  // namespace
