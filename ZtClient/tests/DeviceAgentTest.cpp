// DeviceAgentTest.cpp: device agents built from description text: identity, embedded devices, service agents.
#include "System/DeviceAgent.h"

#include "ClientTestSupport.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/StringList.h"
#include "System/ZentorrControlPoint.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cptest;

namespace {

// Some expectations below spell this value out, such as "uuid:rich-1-lens" and
// "uuid:rich-1-display/urn:varno-com:serviceId:Wall", so changing it here means changing those
// literals too.
constexpr const char* kUdn = "uuid:rich-1";
// No trailing slash, and that matters: a path is appended as it stands, so "/t3/control" gives a
// usable URL while "t1/control" runs straight into the port.
constexpr const char* kBase = "http://10.0.0.1:49152";

// Each test gets its own control point and a started agent, so no cached service agent or suffix
// carries over from one test to the next.
class DeviceAgentTest : public ::testing::Test {
 protected:
  // The description goes in as text, not as a URL, so nothing is downloaded and the URL base stays
  // empty. Tests that check URLs therefore call SetURLBase before asking for an agent.
  void SetUp() override {
    agent->Create(kUdn, RichDescription(kUdn).c_str(), cp.ptr);
    agent->Start();
  }

  /// A new string list from the value types library, through the factory.
  StringList* NewList() {
    // The factory reference is only needed for this one call and is dropped when the function
    // returns; the list is returned as a raw pointer, which callers wrap in a Held.
    Held<ZentorrFactory> factory(cp->GetFactory());
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    factory->CreateObject(330, &made);
    // An unchecked downcast: it holds only while the id passed above creates a string list.
    return static_cast<StringList*>(made);
  }

  // Declared first, so it is constructed before the control point and the agent and destroyed
  // after both.
  zttest::LogCapture log;
  Held<ZentorrControlPoint> cp{new ZentorrControlPoint()};
  Held<DeviceAgent> agent{new DeviceAgent()};
};

}  // namespace

TEST_F(DeviceAgentTest, TakesItsIdentityFromItsDeviceElement) {
  EXPECT_EQ(agent->GetDeviceUDN(), kUdn);
  EXPECT_EQ(agent->GetNamespace(), "schemas-varno-com");
  EXPECT_EQ(agent->GetType(), "Camera");
  EXPECT_EQ(agent->GetVersion(), "2");
  EXPECT_EQ(agent->GetURN(), "urn:schemas-varno-com:device:Camera:2");
  EXPECT_EQ(agent->GetFriendlyName(), "Front door");
  EXPECT_EQ(agent->GetSerialNumber(), "SN-1");
  EXPECT_EQ(agent->IsActive(), 1);
  // Description text leaves the URL base alone; its "URLBase" is not read.
  EXPECT_EQ(agent->GetURLBase(), "");
  Held<ZentorrControlPoint> its(agent->GetControlPoint());
  EXPECT_EQ(its.ptr, cp.ptr);
  // AddRef(0) reads the count without changing it. The three references are the fixture's handle,
  // the one the agent keeps, and `its`.
  EXPECT_EQ(cp->AddRef(0), 3);
}

TEST_F(DeviceAgentTest, ALocationIsAUrlOnlyWhenHttpStartsAtItsFirstOrSecondCharacter) {
  // A URL is downloaded (and fails here, with no such scheme); anything else
  // is parsed as the description and fails as XML.
  const struct {
    const char* location;
    int code;
    const char* base;
  } kCases[] = {
      {"http://127.0.0.1:1/dir/desc.xml", -19, "http://127.0.0.1:1/dir"},
      {"xhttp://127.0.0.1:1/dir/desc.xml", -19, "xhttp://127.0.0.1:1/dir"},
      {"xyhttp://127.0.0.1:1/dir/desc.xml", -6, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.location);
    Held<DeviceAgent> other(new DeviceAgent());
    EXPECT_EQ(zttest::FaultFrom([&] { other->Create(kUdn, c.location, cp.ptr); }).code, c.code);
    EXPECT_EQ(other->GetURLBase(), c.base);
    // A failed creation from a location frees the agent.
    EXPECT_EQ(other->GetControlPoint(), nullptr);
  }
}

TEST_F(DeviceAgentTest, CreationRefusesWhatItCannotUse) {
  // The UDN here matches the one asked for, so the device is found and creation gets as far as the
  // type, where "Camera" is refused for not being a URN.
  const std::string noUrn =
      "<root><device><deviceType>Camera</deviceType><UDN>uuid:flat</UDN></device></root>";
  const struct {
    const char* name;
    const char* udn;
    const char* location;
    bool withControlPoint;
    int code;
    unsigned msg;
    std::vector<std::string> params;
  } kCases[] = {
      {"null udn", nullptr, "<root/>", true, -7, 0x23007530, {"udn", "DeviceAgent::Create"}},
      {"null location", kUdn, nullptr, true, -7, 0x23007530, {"url", "DeviceAgent::Create"}},
      {"no control point", kUdn, "<root/>", false, -7, 0x23007530, {"controlPtr", "DeviceAgent::Create"}},
      {"no such device", "uuid:elsewhere", nullptr, true, -30, 0x130075D3, {"uuid:elsewhere"}},
      {"type is no URN", "uuid:flat", noUrn.c_str(), true, -11, 0x1300791F, {"Camera"}},
  };
  const std::string rich = RichDescription(kUdn);
  // The null-argument rows expect -7 even where the text is "<root/>", which holds no device at
  // all: the arguments are checked before the description is searched.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Held<DeviceAgent> other(new DeviceAgent());
    // A null location in the table has two meanings. In the -30 row it stands for the rich
    // description, which cannot be named in the table because it is built afterwards; in the "null
    // location" row, with -7, it is passed on as a real null.
    const char* location = c.location != nullptr || c.code != -30 ? c.location : rich.c_str();
    const zttest::Fault f =
        zttest::FaultFrom([&] { other->Create(c.udn, location, c.withControlPoint ? cp.ptr : nullptr); });
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.msg, c.msg);
    EXPECT_EQ(f.params, c.params);
  }
  // The setters report a null the same way as Create: first the argument's name, then the
  // method's.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlPoint(nullptr); }).params,
            (std::vector<std::string>{"controlPtr", "DeviceAgent::SetControlPoint"}));
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetURLBase(nullptr); }).params,
            (std::vector<std::string>{"urlBase", "DeviceAgent::SetURLBase"}));
}

TEST_F(DeviceAgentTest, EmbeddedAgentsAreFoundByTypeRootFirstOrByUdnAndAreNeverShared) {
  agent->SetURLBase(kBase);
  Held<DeviceAgent> root(agent->GetDeviceAgent("urn:schemas-varno-com:device:Camera:2"));
  EXPECT_EQ(root->GetDeviceUDN(), kUdn);
  Held<DeviceAgent> display(agent->GetDeviceAgent("urn:schemas-varno-com:device:Display:1"));
  EXPECT_EQ(display->GetDeviceUDN(), std::string(kUdn) + "-display");
  EXPECT_EQ(display->GetFriendlyName(), "Wall");
  EXPECT_EQ(display->GetURLBase(), kBase);
  EXPECT_EQ(display->IsActive(), 1);
  // The lens has the same type URN as the root, Camera:2. Since a search by type answers with the
  // root, its UDN is what reaches it.
  Held<DeviceAgent> lens(agent->GetDeviceAgent("uuid:rich-1-lens"));
  EXPECT_EQ(lens->GetURN(), "urn:schemas-varno-com:device:Camera:2");
  Held<DeviceAgent> again(agent->GetDeviceAgent("urn:schemas-varno-com:device:Display:1"));
  // Two requests for the same embedded device give two distinct agents, unlike service agents,
  // which are cached.
  EXPECT_NE(again.ptr, display.ptr);
  const zttest::Fault f =
      zttest::FaultFrom([&] { agent->GetDeviceAgent("urn:schemas-varno-com:device:Nvr:1"); });
  EXPECT_EQ(f.code, -11);
  EXPECT_EQ(f.msg, 0x13007927u);
  EXPECT_EQ(f.params, std::vector<std::string>{"urn:schemas-varno-com:device:Nvr:1"});
}

TEST_F(DeviceAgentTest, AServiceAgentByTypeIsConfiguredStartedAndThenCachedWithANewSuffix) {
  agent->SetURLBase(kBase);
  // The part after '#' is no part of the type: it is split off and becomes the event suffix, here
  // "zone2".
  Held<ServiceAgent> first(agent->GetServiceAgent("urn:schemas-varno-com:service:Test:1#zone2"));
  ASSERT_NE(first.ptr, nullptr);
  // The first service of the type whose version is enough: the device's 3.
  EXPECT_EQ(first->GetServiceID(), "urn:varno-com:serviceId:Test3");
  // This is the version the agent itself binds to, not the 3 that the chosen service offers.
  EXPECT_EQ(first->GetVersion(), "1");
  EXPECT_EQ(first->GetDeviceUDN(), kUdn);
  EXPECT_EQ(first->GetControlURL(), std::string(kBase) + "/t3/control");
  EXPECT_EQ(first->GetEventURL(), std::string(kBase) + "/t3/event");
  EXPECT_EQ(first->GetEventSuffix(), "zone2");
  EXPECT_EQ(first->IsActive(), 1);
  Held<DeviceAgent> owner(first->GetOwner());
  EXPECT_EQ(owner.ptr, agent.ptr);
  Held<ZentorrControlPoint> its(first->GetControlPoint());
  EXPECT_EQ(its.ptr, cp.ptr);

  // From the cache, whatever the version, and the suffix set every time.
  Held<ServiceAgent> plain(agent->GetServiceAgent("urn:schemas-varno-com:service:Test:1"));
  EXPECT_EQ(plain.ptr, first.ptr);
  EXPECT_EQ(first->GetEventSuffix(), "");
  // Both the domain and the version differ from the first request and the same agent still comes
  // back, so neither takes part in the cache lookup.
  Held<ServiceAgent> newer(agent->GetServiceAgent("urn:other-domain:service:Test:7#x"));
  EXPECT_EQ(newer.ptr, first.ptr);
  EXPECT_EQ(first->GetEventSuffix(), "x");
  // Four references: the handles `first`, `plain` and `newer`, plus the one in the device agent's
  // cache. All see the same suffix, so the last request decides it for every holder.
  EXPECT_EQ(first->AddRef(0), 4);
}

TEST_F(DeviceAgentTest, AServiceAgentByIdGetsPlainlyConcatenatedUrls) {
  agent->SetURLBase(kBase);
  Held<ServiceAgent> byId(agent->GetServiceAgent("urn:varno-com:serviceId:Test1"));
  EXPECT_EQ(byId->GetServiceID(), "urn:varno-com:serviceId:Test1");
  EXPECT_EQ(byId->GetControlURL(), std::string(kBase) + "t1/control");
  Held<ServiceAgent> again(agent->GetServiceAgent("urn:varno-com:serviceId:Test1"));
  EXPECT_EQ(again.ptr, byId.ptr);
  // Without a version the first service whose type begins with it is taken.
  Held<ServiceAgent> unversioned(agent->GetServiceAgent("urn:schemas-varno-com:service:Test"));
  EXPECT_EQ(unversioned->GetServiceID(), "urn:varno-com:serviceId:Test1");
}

TEST_F(DeviceAgentTest, ARequestWithoutVersionTakesTheFirstPrefixMatch) {
  Held<ServiceAgent> unversioned(agent->GetServiceAgent("urn:schemas-varno-com:service:Test"));
  EXPECT_EQ(unversioned->GetServiceID(), "urn:varno-com:serviceId:Test3");
}

TEST_F(DeviceAgentTest, AnAgentBelowTheVersionAskedForIsReleasedWithMinusFifteen) {
  // The device offers 3, the agent binds to its own 1: 2 is not reached.
  const zttest::Fault f =
      zttest::FaultFrom([&] { agent->GetServiceAgent("urn:schemas-varno-com:service:Test:2#a"); });
  // The message number is the same as for a service that is not offered; only the code, -15
  // instead of -11, tells the two apart. The parameter is the URN without its "#a".
  EXPECT_EQ(f.code, -15);
  EXPECT_EQ(f.msg, 0x13007920u);
  EXPECT_EQ(f.params, std::vector<std::string>{"urn:schemas-varno-com:service:Test:2"});
  // Nothing was cached: the next request loads a new agent.
  Held<ServiceAgent> v1(agent->GetServiceAgent("urn:schemas-varno-com:service:Test:1"));
  // One reference is this handle, the other the cache.
  EXPECT_EQ(v1->AddRef(0), 2);
}

namespace {

// Whether what `body` throws is the agent's "no matching service" of a service not listed.
template <typename F>
bool NotOffered(F&& body) {
  try {
    body();
  } catch (const CRkException& e) {
    return DeviceAgent::IsServiceNotOffered(e);
  }
  return false;
}

}  // namespace

TEST_F(DeviceAgentTest, AServiceNotOfferedOrOfATypeNamingNoLibraryIsNoMatchingService) {
  const struct {
    const char* urn;
    const char* param;
    // 0 marks a service the description does not list. It switches off the cause check below and
    // makes NotOffered expected to be true.
    int causeMsg;
  } kCases[] = {
      {"urn:schemas-varno-com:service:Nothing:1", "urn:schemas-varno-com:service:Nothing:1", 0},
      {"urn:varno-com:serviceId:Nothing", "urn:varno-com:serviceId:Nothing", 0},
      // Its type "Te.st" is refused by the loader as a library name.
      {"urn:varno-com:serviceId:Dotted#z", "urn:varno-com:serviceId:Dotted", 0x1300791F},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.urn);
    const zttest::Fault f = zttest::FaultFrom([&] { agent->GetServiceAgent(c.urn); });
    EXPECT_EQ(f.code, -11);
    EXPECT_EQ(f.msg, 0x13007920u);
    EXPECT_EQ(f.catalogue, "System/MsgSystemUpnp");
    EXPECT_EQ(f.params, std::vector<std::string>{c.param});
    if (c.causeMsg != 0) {
      ASSERT_TRUE(f.cause);
      EXPECT_EQ(f.cause->msg, static_cast<unsigned>(c.causeMsg));
    }
    // Only a service the description does not list is an ordinary device's answer; a type the
    // loader refused carries its cause and stays a fault.
    EXPECT_EQ(NotOffered([&] { agent->GetServiceAgent(c.urn); }), c.causeMsg == 0);
  }
  // This fault has the matching message number but code -15, since the service exists in too low a
  // version, so it must not pass as "not offered".
  EXPECT_FALSE(NotOffered([&] { agent->GetServiceAgent("urn:schemas-varno-com:service:Test:2#a"); }));
  // The same message in another catalogue is someone else's.
  EXPECT_FALSE(NotOffered(
      [] { RkThrow<0x13007920>(ZT_RESULT::kBadUrn, "System/MsgSystemGen", __LINE__, "test", "urn:x"); }));
}

TEST_F(DeviceAgentTest, ServiceIdsCountTheListAsItEndsUp) {
  Held<StringList> ids(NewList());
  EXPECT_EQ(agent->GetServiceIds("urn:schemas-varno-com:service:Nothing:1", ids.ptr), 0);
  // The answer is a flag for a non-empty list. Only Test1 is listed, although the device also has
  // Test3, which GetServiceAgent prefers for version 1.
  EXPECT_EQ(agent->GetServiceIds(kTestType, ids.ptr), 1);
  EXPECT_EQ(*static_cast<std::vector<std::string>*>(ids.ptr),
            std::vector<std::string>{"urn:varno-com:serviceId:Test1"});
  // Not emptied first: a list holding texts answers 1 though nothing matched.
  EXPECT_EQ(agent->GetServiceIds("urn:schemas-varno-com:service:Nothing:1", ids.ptr), 1);
  // The list still holds an id here, yet a null type answers 0: null arguments return early
  // without throwing and without looking at the list.
  EXPECT_EQ(agent->GetServiceIds(nullptr, ids.ptr), 0);
  EXPECT_EQ(agent->GetServiceIds(kTestType, nullptr), 0);
}

TEST_F(DeviceAgentTest, ServiceUrisNameEveryDeviceBelowWithTheService) {
  Held<StringList> uris(NewList());
  uris->Push("kept");
  // Again 1 and not a count, although two entries were added. Each is the device's UDN, a slash
  // and the service id, appended after what the list already held.
  EXPECT_EQ(agent->GetServiceURIs(kTestType, uris.ptr), 1);
  EXPECT_EQ(*static_cast<std::vector<std::string>*>(uris.ptr),
            (std::vector<std::string>{"kept", "uuid:rich-1/urn:varno-com:serviceId:Test1",
                                      "uuid:rich-1-display/urn:varno-com:serviceId:Wall"}));
  EXPECT_EQ(agent->GetServiceURIs(kTestType, nullptr), 0);
}

TEST_F(DeviceAgentTest, StopAndFreeLetGoOfTheServiceAgentsAClientStillHolds) {
  Held<ServiceAgent> held(agent->GetServiceAgent(kTestType));
  agent->Stop();
  EXPECT_EQ(held->IsActive(), 0);
  EXPECT_EQ(agent->IsActive(), 0);
  agent->Start();
  // Stopping is final for a service agent already handed out: restarting the device agent does not
  // make it active again.
  EXPECT_EQ(held->IsActive(), 0);
  agent->Free();
  EXPECT_EQ(agent->GetControlPoint(), nullptr);
  EXPECT_EQ(held->GetOwner(), nullptr);
  // Free has dropped the cache's reference, leaving only the client's. The service agent outlives
  // its owner and still knows its URN.
  EXPECT_EQ(held->AddRef(0), 1);
  EXPECT_EQ(held->GetURN(), kTestType);
}
