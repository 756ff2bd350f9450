// EventContainerTest.cpp: the device's event container, its configuration, types factory and library map row.
#include "EventContainer.h"
#include "HostTestSupport.h"
#include "ServicesTestSupport.h"
#include "System/EventReportingConfig.h"
#include "System/LoggableEvent.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrFactory.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Container = eventreporting::EventContainer;

namespace {

using servicestest::Held;

LoggableEvent* Event(const char* logId, int priority = LoggableEvent::ePRIORITY_NORMAL) {
  auto* event = new LoggableEvent();
  event->SetLogId(logId);
  event->SetPriority(static_cast<LoggableEvent::ePRIORITY_LEVEL>(priority));
  return event;
}

/// Queues a new event (the test's reference released); the container's answer.
int Queue(Container& container, const char* logId, int priority = LoggableEvent::ePRIORITY_NORMAL) {
  LoggableEvent* event = Event(logId, priority);
  const int answer = container.QueueEvent(event);
  event->Release(-1);
  return answer;
}

/// The log ids in the order the container hands them out; empties it.
std::vector<std::string> Drain(Container& container) {
  std::vector<std::string> ids;
  container.Lock();
  while (container.Empty() == 0) ids.push_back(container.Pop()->GetLogId());
  container.Unlock();
  return ids;
}

void SetCapacity(Container& container, unsigned capacity) {
  Held<EventReportingConfig> config(new EventReportingConfig());
  config->SetEventQSize(capacity);
  container.SetConfiguration(config.ptr);
}

/// Whether another thread can take the queue's mutex now.
bool MutexFree(Container& container) {
  bool free = false;
  std::thread probe([&] {
    free = pthread_mutex_trylock(container.GetLock()) == 0;
    if (free) pthread_mutex_unlock(container.GetLock());
  });
  probe.join();
  return free;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class EventContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.Ok()); }
  hosttest::HostDir dir{""};
};

}  // namespace

TEST_F(EventContainerTest, AcceptsUpToItsCapacityAndRefusesTheNextWithoutLocking) {
  Held<Container> container(new Container());
  SetCapacity(*container.ptr, 3);
  EXPECT_EQ(Queue(*container.ptr, "a"), 2);
  EXPECT_EQ(Queue(*container.ptr, "b"), 1);
  EXPECT_EQ(Queue(*container.ptr, "c"), 0);
  EXPECT_EQ(Queue(*container.ptr, "refused"), -1);
  EXPECT_EQ(container->QueueEvent(nullptr), -1);
  EXPECT_TRUE(MutexFree(*container.ptr));
  EXPECT_EQ(Drain(*container.ptr), (std::vector<std::string>{"a", "b", "c"}));

  // Lowered below what it holds: the events stay, new ones wait for room.
  for (const char* id : {"d", "e", "f"}) Queue(*container.ptr, id);
  SetCapacity(*container.ptr, 2);
  EXPECT_EQ(Queue(*container.ptr, "g"), -1);
  container->Lock();
  EXPECT_EQ(container->Size(), 3u);
  container->Pop();
  container->Pop();
  container->Unlock();
  EXPECT_EQ(Queue(*container.ptr, "h"), 0);
  EXPECT_EQ(Drain(*container.ptr), (std::vector<std::string>{"f", "h"}));
}

TEST_F(EventContainerTest, HighestPriorityLeavesFirstThenOldestAcrossADrain) {
  Held<Container> container(new Container());
  Queue(*container.ptr, "normal-1");
  Queue(*container.ptr, "below-low", -5);
  Queue(*container.ptr, "normal-2");
  Queue(*container.ptr, "high", LoggableEvent::ePRIORITY_HIGH);
  Queue(*container.ptr, "low", LoggableEvent::ePRIORITY_LOW);
  Queue(*container.ptr, "normal-3");
  EXPECT_EQ(Drain(*container.ptr),
            (std::vector<std::string>{"high", "normal-1", "normal-2", "normal-3", "low", "below-low"}));
  // Numbering starts again at an empty queue; arrival still orders.
  for (const char* id : {"x", "y", "z"}) Queue(*container.ptr, id);
  EXPECT_EQ(Drain(*container.ptr), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(EventContainerTest, ConfigurationIsReadWrittenAndKeptWhenWritingFails) {
  {
    // A missing section is written from the defaults.
    Held<Container> container(new Container());
    Held<EventReportingConfig> config(container->GetConfiguration());
    ASSERT_NE(config.ptr, nullptr);
    EXPECT_EQ(config->GetEventQSize(), 1024u);
    EXPECT_NE(ReadFile(dir.Path("Private/Config.xml")).find("<eventQSize>1024</eventQSize>"),
              std::string::npos)
        << ReadFile(dir.Path("Private/Config.xml"));
    SetCapacity(*container.ptr, 2);
    container->SetConfiguration(nullptr);
    Held<EventReportingConfig> kept(container->GetConfiguration());
    EXPECT_EQ(kept->GetEventQSize(), 2u);
  }
  // The next container reads the section written.
  Held<Container> container(new Container());
  EXPECT_EQ(Queue(*container.ptr, "a"), 1);
  EXPECT_EQ(Queue(*container.ptr, "b"), 0);
  EXPECT_EQ(Queue(*container.ptr, "c"), -1);

  // Writing fails (the file's section lies where the writer leaves it): the
  // object is held all the same.
  const std::string misplaced =
      "<?xml version=\"1.0\"?>\n<configurations><other><configuration section=\"EventReporting\">"
      "<eventQSize>9</eventQSize></configuration></other></configurations>\n";
  dir.Write("Private/Config.xml", misplaced);
  SetCapacity(*container.ptr, 5);
  EXPECT_EQ(ReadFile(dir.Path("Private/Config.xml")), misplaced);
  Held<EventReportingConfig> held(container->GetConfiguration());
  EXPECT_EQ(held->GetEventQSize(), 5u);
}

// A process that starts in a device directory has read its library map (the
// security types load with the control point's library), so the class is
// known for good; CTest runs this case once more from the build directory.
TEST(EventContainerWithoutTypesTest, WithoutAConfigurationClassTheCapacityIs1024) {
  if (std::ifstream("Private/Libmap.xml").good()) GTEST_SKIP() << "started in a device directory";
  hosttest::HostDir dir{""};
  ASSERT_TRUE(dir.Ok());
  dir.Write("Private/Libmap.xml", "<?xml version=\"1.0\"?>\n<libmap>\n</libmap>\n");
  Held<Container> container(new Container());
  Held<EventReportingConfig> none(container->GetConfiguration());
  EXPECT_EQ(none.ptr, nullptr);
  for (int i = 0; i < 1023; ++i) ASSERT_EQ(Queue(*container.ptr, "e"), 1023 - i);
  EXPECT_EQ(Queue(*container.ptr, "last"), 0);
  EXPECT_EQ(Queue(*container.ptr, "over"), -1);
}

TEST_F(EventContainerTest, TheFactoryMakesTheContainerByGuidOnly) {
  typedef int (*NewFactory)(ZentorrFactory**);
  ZentorrFactory* made = nullptr;
  ASSERT_EQ(hosttest::Entry<NewFactory>("UpnpEventReporting.so", "NewZentorrFactory")(&made), 1);
  Held<ZentorrFactory> factory(made);
  EXPECT_EQ(factory->HasType(::IEventContainer::Guid()), 1);
  std::list<CRkGuid> guids;
  factory->GetGuids(guids);
  EXPECT_EQ(guids.size(), 1u);
  EXPECT_EQ(factory->HasComparator(::IEventContainer::Guid()), 0);
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory->CreateObject(::IEventContainer::Guid(), &object);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->ObjGuid().IsEqual(::IEventContainer::Guid()));
  object->Release(-1);
  const zttest::Fault byId = zttest::FaultFrom([&] { factory->CreateObject(1, &object); });
  EXPECT_EQ(byId.code, -7);
}

TEST_F(EventContainerTest, TheMapNamesThePlugInOnceAndADeviceQueuesIntoIt) {
  const std::string map = ReadFile(std::string(ZT_TESTING_DEVICE_DIR) + "/Private/Libmap.xml");
  const std::string row = "<class linlib=\"UpnpEventReporting.so\" guid=\"" +
                          ::IEventContainer::Guid().ToStr() + "\">EventContainer";
  const std::string::size_type at = map.find(row);
  ASSERT_NE(at, std::string::npos) << map;
  EXPECT_EQ(map.find(::IEventContainer::Guid().ToStr(), at + row.size()), std::string::npos);
  // The runtime tests' own row replaces it in their copies.
  {
    hosttest::HostDir fixture{hosttest::kContainerRow};
    const std::string copy = ReadFile(fixture.Path("Private/Libmap.xml"));
    EXPECT_EQ(copy.find("UpnpEventReporting.so"), std::string::npos);
    EXPECT_NE(copy.find("ZtHostFixtures.so"), std::string::npos);
  }

  // A device made in a directory of the real map holds the plug-in's container.
  const std::string path = dir.Write(
      "Public/Device.xml", hosttest::Description(hosttest::Device(
                               "urn:schemas-varno-com:device:ServicesRoot:1", "uuid:container", "")));
  Held<ZentorrDevice> device(new ZentorrDevice());
  device->Create(path.c_str(), nullptr);
  ::IEventContainer* held = device->GetEventContainer();
  ASSERT_NE(held, nullptr);
  LoggableEvent* event = Event("device");
  EXPECT_EQ(held->QueueEvent(event), 1023);
  event->Release(-1);
}
