// The hotplug device base with a node of the test's own, and the manager's device list without its
// watcher: who hears what when, and who holds which reference.
#include "HotplugDevice.h"
#include "HotplugManager.h"
#include "HotplugTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

using hotplug_test::Listener;
using hotplug_test::Scratch;

namespace {

class NodeDevice : public ZtHotplugDeviceBase<NodeDevice, ZtHotplugDevice> {
 public:
  QString GetPluginName() override { return QStringLiteral("TestNode"); }
  QString GetPluginType() override { return QStringLiteral("hotplug_interface"); }
  QString GetPluginSubType() override { return QStringLiteral("hotplug_interface"); }
  void InitPlugin() override {}
  void Check() override {
    ++checks;
    ZtHotplugDeviceBase::Check();
  }
  void Name(const std::string& path) { SetDeviceName(path); }
  int checks = 0;
};

class HotplugDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.Dir().empty());
    node = scratch.Path("node");
    device = std::make_unique<NodeDevice>();
    device->Name(node);
  }
  Scratch scratch;
  std::string node;
  std::unique_ptr<NodeDevice> device;
};

TEST_F(HotplugDevice, NewcomerHearsTheStateOfTheLastCheck) {
  struct Case {
    const char* name;
    bool nodeExists;
    bool checkedFirst;
    const char* heard;
  };
  // Until a check has looked, the device counts as unplugged even with its node present.
  const Case cases[] = {
      {"absent, unchecked", false, false, "remove "},
      {"present, unchecked", true, false, "remove "},
      {"absent, checked", false, true, "remove "},
      {"present, checked", true, true, "add "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = std::make_unique<NodeDevice>();
    d->Name(node);
    std::remove(node.c_str());
    if (c.nodeExists) Scratch::Touch(node);
    if (c.checkedFirst) d->Check();
    Listener l;
    d->AddListener(&l);
    EXPECT_EQ(l.Take(), std::vector<std::string>{c.heard + node});
    EXPECT_EQ(l.RefCnt(), 2);
    d.reset();
    EXPECT_EQ(l.RefCnt(), 1);
  }
  // Before a node name is set the path told is empty.
  Listener l;
  NodeDevice unnamed;
  unnamed.AddListener(&l);
  EXPECT_EQ(l.Take(), std::vector<std::string>{"remove "});
}

TEST_F(HotplugDevice, EachChangeReachesEveryListenerOnceInOrder) {
  Listener a;
  Listener b;
  std::vector<std::string> order;
  a.onHeard = [&](const std::string&) { order.push_back("a"); };
  b.onHeard = [&](const std::string&) { order.push_back("b"); };
  device->AddListener(&a);
  device->AddListener(&b);
  a.Take();
  b.Take();
  order.clear();

  device->Check();
  EXPECT_TRUE(a.Take().empty()) << "no change: still absent";
  Scratch::Touch(node);
  device->Check();
  device->Check();
  EXPECT_EQ(a.Take(), std::vector<std::string>{"add " + node});
  EXPECT_EQ(b.Take(), std::vector<std::string>{"add " + node});
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  std::remove(node.c_str());
  device->Check();
  Scratch::Touch(node);
  device->Check();
  EXPECT_EQ(a.Take(), (std::vector<std::string>{"remove " + node, "add " + node}));
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"remove " + node, "add " + node}));
  // The references taken for the walk are all given back.
  EXPECT_EQ(a.RefCnt(), 2);
  device.reset();
}

TEST_F(HotplugDevice, ListenersAreCountedPerEntry) {
  Listener l;
  Listener stranger;
  device->AddListener(nullptr);
  device->RemoveListener(nullptr);
  device->AddListener(&l);
  device->AddListener(&l);
  EXPECT_EQ(l.RefCnt(), 3);
  device->RemoveListener(&stranger);
  EXPECT_EQ(stranger.RefCnt(), 1);
  EXPECT_EQ(l.RefCnt(), 3);
  // One removal takes every entry, with one release each.
  device->RemoveListener(&l);
  EXPECT_EQ(l.RefCnt(), 1);
  l.Take();
  Scratch::Touch(node);
  device->Check();
  EXPECT_TRUE(l.Take().empty());

  device->AddListener(&l);
  device->AddListener(&l);
  device->AddListener(&stranger);
  device.reset();
  EXPECT_EQ(l.RefCnt(), 1);
  EXPECT_EQ(stranger.RefCnt(), 1);
}

TEST_F(HotplugDevice, ListenersMayChangeTheListWhileBeingTold) {
  Listener leaving;
  Listener staying;
  Listener joining;
  device->AddListener(&leaving);
  device->AddListener(&staying);
  leaving.onHeard = [&](const std::string& line) {
    if (line.rfind("add ", 0) != 0) return;
    device->RemoveListener(&leaving);
    device->AddListener(&joining);
  };
  leaving.Take();
  staying.Take();
  Scratch::Touch(node);
  device->Check();
  // The walk is over the list as it was: the one leaving was told, the one staying too, and the
  // newcomer heard the new state once, from AddListener.
  EXPECT_EQ(leaving.Take(), std::vector<std::string>{"add " + node});
  EXPECT_EQ(staying.Take(), std::vector<std::string>{"add " + node});
  EXPECT_EQ(joining.Take(), std::vector<std::string>{"add " + node});
  EXPECT_EQ(leaving.RefCnt(), 1);
  EXPECT_EQ(joining.RefCnt(), 2);
  device.reset();
}

TEST(HotplugManagerList, RegistrationsAreCountedPerEntry) {
  auto manager = std::make_unique<ZtHotplugManager>();
  EXPECT_STREQ(manager->GetDeviceRoot(), "/dev/varno");
  NodeDevice twice;
  NodeDevice once;
  manager->RegisterDevice(nullptr);
  manager->UnregisterDevice(nullptr);
  manager->RegisterDevice(&twice);
  manager->RegisterDevice(&once);
  manager->RegisterDevice(&twice);
  EXPECT_EQ(twice.RefCnt(), 3);
  EXPECT_EQ(manager->GetDevices(), (std::vector<ZtHotplugDevice*>{&twice, &once, &twice}));

  manager->Check();
  EXPECT_EQ(twice.checks, 2);
  EXPECT_EQ(once.checks, 1);
  EXPECT_EQ(twice.RefCnt(), 3) << "the walk's own references are given back";

  NodeDevice stranger;
  manager->UnregisterDevice(&stranger);
  EXPECT_EQ(stranger.RefCnt(), 1);
  manager->UnregisterDevice(&twice);
  EXPECT_EQ(twice.RefCnt(), 2);
  EXPECT_EQ(manager->GetDevices(), (std::vector<ZtHotplugDevice*>{&once, &twice}));
  manager->RegisterDevice(&twice);

  // Destruction without a watcher releases every remaining entry once.
  manager.reset();
  EXPECT_EQ(twice.RefCnt(), 1);
  EXPECT_EQ(once.RefCnt(), 1);
}

// A device whose check throws what it is given.
class ThrowingDevice : public NodeDevice {
 public:
  explicit ThrowingDevice(std::function<void()> raise) : m_raise(std::move(raise)) {}
  void Check() override {
    ++checks;
    m_raise();
  }

 private:
  std::function<void()> m_raise;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HotplugManagerWatcher, AnExceptionFromACheckIsLoggedAndEndsTheWatcher) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    const char* logged;
  };
  const Case cases[] = {
      {"standard", [] { throw std::runtime_error("check failed"); }, "): std::exception: check failed\n"},
      {"other", [] { throw 7; }, "): Unknown Exception\n"},
  };
  Scratch scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = scratch.Path(std::string("stdout-") + c.name);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDOUT_FILENO);
    close(file);
    ThrowingDevice device(c.raise);
    {
      // Without its directory the watcher checks once a second; the first check throws.
      auto manager = std::make_unique<ZtHotplugManager>();
      manager->RegisterDevice(&device);
      ASSERT_TRUE(manager->Initialize());
      const bool logged = hotplug_test::WaitUntil(
          [&] { return ReadAll(log).find(c.logged) != std::string::npos; }, std::chrono::seconds(10));
      // The watcher ended: no further check comes.
      const int checks = device.checks;
      manager.reset();
      std::fflush(stdout);
      dup2(saved, STDOUT_FILENO);
      close(saved);
      EXPECT_TRUE(logged) << ReadAll(log);
      EXPECT_EQ(checks, 1);
    }
    EXPECT_EQ(ReadAll(log).rfind("HotplugManager(", 0), 0U) << ReadAll(log);
    EXPECT_EQ(device.RefCnt(), 1);
  }
}

}  // namespace
