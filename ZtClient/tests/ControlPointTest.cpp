// ControlPointTest.cpp: the control point without a network: configuration, factory, interfaces and creation.
#include "System/ZentorrControlPoint.h"

#include "ClientTestSupport.h"
#include "System/DeviceAgent.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

using namespace cptest;
using NS_ZENTORR_CONTROL_POINT::ControlPointConfig;

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

unsigned ModeOf(const std::string& path) {
  struct stat st = {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class ControlPointTest : public ::testing::Test {
 protected:
  zttest::LogCapture log;
  Held<ZentorrControlPoint> cp{new ZentorrControlPoint()};
};

}  // namespace

TEST(ControlPointConfigTest, PortsAscendWithTheirLastFlagsAndPortZeroIsIgnored) {
  ControlPointConfig config;
  EXPECT_EQ(config.GetStartupDelay(), 0u);
  EXPECT_EQ(config.GetSmIpAddr(), "");
  config.SetSsdpPortFlags(2901, 4);
  config.SetSsdpPortFlags(0, 7);
  config.SetSsdpPortFlags(1901, 1);
  config.SetSsdpPortFlags(2901, 3);
  std::vector<std::pair<unsigned short, unsigned char>> ports(config.GetFirst(), config.GetLast());
  EXPECT_EQ(ports, (std::vector<std::pair<unsigned short, unsigned char>>{{1901, 1}, {2901, 3}}));
}

TEST(ControlPointFactoryTest, TheLibrarysEntryMakesControlPointsById) {
  typedef int (*Entry)(ZentorrFactory**);
  Entry entry = reinterpret_cast<Entry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("libZtClient.so", "NewZentorrFactory", 1)));
  EXPECT_EQ(entry(nullptr), -9);

  Held<ZentorrFactory> factory(ZentorrLoader::LoadFactory("libZtClient.so", 1));
  ASSERT_NE(factory.ptr, nullptr);
  Object* made = nullptr;
  factory->CreateObject(ZentorrControlPoint::OBJECT_ID, &made);
  Held<Object> first(made);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->ObjGuid().IsEqual(ZentorrControlPoint::Guid()));
  EXPECT_EQ(made->AddRef(0), 1);
  factory->CreateObject(ZentorrControlPoint::Guid(), &made);
  Held<Object> second(made);
  EXPECT_TRUE(made->ObjGuid().IsEqual(CRkGuid("448c63c0-369f-4de6-bfa2-923a93c1c7a4")));

  const zttest::Fault other = zttest::FaultFrom([&] { factory->CreateObject(211, &made); });
  EXPECT_EQ(other.code, -5);
  EXPECT_EQ(other.msg, 0x1300753Fu);
  EXPECT_EQ(other.params, std::vector<std::string>{"ObjectId(211)"});
  ASSERT_TRUE(other.cause);
  EXPECT_EQ(other.cause->code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { factory->CreateObject(210, nullptr); }).code, -9);
}

TEST_F(ControlPointTest, QueryInterfaceGivesItsPartsWithoutAReference) {
  void* out = nullptr;
  EXPECT_EQ(cp->QueryInterface(IDiscovery::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IDiscovery*>(cp.ptr));
  EXPECT_EQ(cp->QueryInterface(IEvent::kInterfaceId, &out), 1);
  EXPECT_EQ(out, static_cast<IEvent*>(cp.ptr));
  EXPECT_EQ(cp->QueryInterface(10, &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(cp.ptr));
  EXPECT_EQ(cp->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(cp->QueryInterface(IResponse::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(cp->QueryInterface(IDiscovery::Guid(), nullptr), -9);
  EXPECT_EQ(cp->AddRef(0), 1);
}

TEST_F(ControlPointTest, RegisteredInterfacesHoldOneReferenceEach) {
  Held<Probe> probe(new Probe({IDiscovery::kInterfaceId}));
  EXPECT_EQ(cp->RegisterInterface(40, probe.ptr), 1);
  EXPECT_EQ(probe->Refs(), 2);
  EXPECT_EQ(cp->RegisterInterface(40, probe.ptr), 0);
  EXPECT_EQ(cp->RegisterInterface(IDiscovery::Guid(), probe.ptr), 0);
  EXPECT_EQ(probe->Refs(), 2);
  EXPECT_EQ(cp->UnregisterInterface(IDiscovery::Guid(), probe.ptr), 1);
  EXPECT_EQ(probe->Refs(), 1);
  EXPECT_EQ(cp->UnregisterInterface(40, probe.ptr), 0);

  EXPECT_EQ(cp->RegisterInterface(41, probe.ptr), -7);
  EXPECT_EQ(cp->RegisterInterface(IEvent::Guid(), probe.ptr), -7);
  EXPECT_EQ(cp->UnregisterInterface(41, probe.ptr), -7);
  EXPECT_EQ(cp->RegisterInterface(40, nullptr), -9);
  EXPECT_EQ(cp->RegisterInterface(ISystemDeviceStatus::Guid(), nullptr), -9);
  EXPECT_EQ(cp->UnregisterInterface(5000, nullptr), -9);
  EXPECT_EQ(probe->Refs(), 1);
}

TEST_F(ControlPointTest, AnObjectWithoutTheInterfaceThrowsByIdAndAnswersZeroByGuid) {
  Held<Probe> plain(new Probe({}));
  const zttest::Fault f = zttest::FaultFrom([&] { cp->RegisterInterface(40, plain.ptr); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.params, (std::vector<std::string>{"interfacePtr", "ZentorrControlPoint::RegisterInterface"}));
  EXPECT_EQ(cp->RegisterInterface(ISystemDeviceStatus::Guid(), plain.ptr), 0);
  EXPECT_EQ(plain->Refs(), 1);
}

TEST_F(ControlPointTest, AStatusInterfaceHearsTheSystemDevicesOnlineWhenItRegisters) {
  // The event arbiter is online; the script manager too, but this control
  // point does not cache it.
  ZentorrControlPoint::SYSDEVICE_INFO& arbiter = ZentorrControlPoint::sysDeviceInfo[1];
  ZentorrControlPoint::SYSDEVICE_INFO& scripts = ZentorrControlPoint::sysDeviceInfo[3];
  arbiter.alive = 1;
  arbiter.udn = "uuid:arbiter";
  arbiter.location = "http://10.0.0.2/arbiter.xml";
  scripts.alive = 1;
  Held<Probe> listener(new Probe({ISystemDeviceStatus::kInterfaceId}));
  EXPECT_EQ(cp->RegisterInterface(5000, listener.ptr), 1);
  EXPECT_EQ(
      listener->heard.Lines(),
      std::vector<std::string>{
          "sysalive urn:schemas-varno-com:device:EventArbiter:1 uuid:arbiter http://10.0.0.2/arbiter.xml"});
  EXPECT_EQ(cp->UnregisterInterface(ISystemDeviceStatus::Guid(), listener.ptr), 1);
  arbiter.alive = 0;
  arbiter.udn.clear();
  arbiter.location.clear();
  scripts.alive = 0;
}

TEST_F(ControlPointTest, ASecondControlPointLeavesTheSystemDeviceRecordsAlone) {
  // A record held by another thread while a control point is made stays held.
  ZentorrControlPoint::SYSDEVICE_INFO& record = ZentorrControlPoint::sysDeviceInfo[0];
  ASSERT_EQ(pthread_mutex_lock(&record.lock), 0);
  { Held<ZentorrControlPoint> second(new ZentorrControlPoint()); }
  EXPECT_EQ(pthread_mutex_unlock(&record.lock), 0);
  EXPECT_EQ(record.deviceType, "urn:schemas-varno-com:device:SystemManagerDevice:1");
  EXPECT_EQ(ZentorrControlPoint::sysDeviceInfo[3].deviceType, "urn:schemas-varno-com:device:ScriptManager:1");
}

TEST_F(ControlPointTest, CreateMakesItsDirectoriesWithTheirModes) {
  zttest::TempDir tmp("ztclient");
  ASSERT_FALSE(tmp.Path().empty());
  tmp.Write("Public/index.html", "<html/>");
  ASSERT_EQ(chmod(tmp.Path("Public").c_str(), 0700), 0);
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(tmp.Path().c_str()), 0);
  cp->Create(nullptr, nullptr, nullptr);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(cp->GetPublicDir(), "Public");
  EXPECT_EQ(cp->GetPrivateDir(), "Private");
  EXPECT_EQ(cp->GetDeviceUDN().rfind("uuid:", 0), 0u);
  EXPECT_EQ(cp->GetDeviceUDN().size(), 41u);
  EXPECT_EQ(ModeOf(tmp.Path("Public")), 0775u);
  EXPECT_EQ(ModeOf(tmp.Path("Public/index.html")), 0775u);
  EXPECT_EQ(ModeOf(tmp.Path("Private")), 0700u);

  cp->Create("uuid:given", tmp.Path("www").c_str(), tmp.Path("keys").c_str());
  EXPECT_EQ(cp->GetDeviceUDN(), "uuid:given");
  EXPECT_EQ(ModeOf(tmp.Path("www")), 0775u);
  EXPECT_EQ(ModeOf(tmp.Path("keys")), 0700u);
}

TEST_F(ControlPointTest, SetDeviceNameRefusesNull) {
  const zttest::Fault f = zttest::FaultFrom([&] { cp->SetDeviceName(nullptr); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.msg, 0x23007530u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"deviceName", "ZentorrControlPoint::SetDeviceName"}));
  cp->SetDeviceName("Console 1");
  EXPECT_EQ(cp->GetDeviceName(), "Console 1");
}

TEST_F(ControlPointTest, StopAndFreeOfAStoppedControlPointDoNothing) {
  cp->Stop();
  cp->Free();
  EXPECT_EQ(cp->GetState(), ZENTORR::DEVICE_STOPPED);
  EXPECT_EQ(cp->IsActive(), 0);
  EXPECT_EQ(cp->GetURLBase(), "");
}

TEST(ControlPointHostTest, AnExplicitAddressWinsElseTheVariableGivesAnIpv4AddressAndPort) {
  const struct {
    const char* env;
    const char* explicitAddress;
    const char* ip;
    unsigned short port;
  } kCases[] = {
      {nullptr, nullptr, "", 7},
      {"", nullptr, "", 7},
      {"10.1.2.3:5000", nullptr, "10.1.2.3", 5000},
      {"10.1.2.3", nullptr, "10.1.2.3", 7},
      {"10.1.2.3:5000", "192.168.0.9", "192.168.0.9", 7},
      {"camera-host:5000", nullptr, "", 5000},
      {"255.255.255.255:5000", nullptr, "", 5000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "(unset)") + " / " +
                 (c.explicitAddress ? c.explicitAddress : "-"));
    ScopedEnv env("VARNO_UPNP_NET_CONFIG", c.env);
    unsigned short port = 7;
    EXPECT_EQ(ZentorrControlPoint::ResolveHostConfiguration("VARNO_UPNP_NET_CONFIG", c.explicitAddress, port),
              c.ip);
    EXPECT_EQ(port, c.port);
  }
}

TEST_F(ControlPointTest, GetServiceAgentLoadsAnUnstartedAgentOfTheTypeEveryTime) {
  Held<ServiceAgent> agent(cp->GetServiceAgent(kTestType));
  ASSERT_NE(agent.ptr, nullptr);
  EXPECT_EQ(agent->GetURN(), kTestType);
  EXPECT_EQ(agent->IsActive(), 0);
  EXPECT_EQ(agent->GetDeviceUDN(), "");
  EXPECT_EQ(agent->GetOwner(), nullptr);
  Held<ZentorrControlPoint> its(agent->GetControlPoint());
  EXPECT_EQ(its.ptr, cp.ptr);
  Held<ServiceAgent> again(cp->GetServiceAgent(kTestType));
  EXPECT_NE(again.ptr, agent.ptr);
  EXPECT_EQ(zttest::FaultFrom([&] { cp->GetServiceAgent("urn:schemas-varno-com:service:Missing:1"); }).code,
            -33);
}

TEST_F(ControlPointTest, GetFactoryHandsOutTheValueTypesFactory) {
  Held<ZentorrFactory> factory(cp->GetFactory());
  ASSERT_NE(factory.ptr, nullptr);
  Object* made = nullptr;
  factory->CreateObject(330, &made);
  Held<Object> list(made);
  EXPECT_TRUE(made->ObjGuid().IsEqual(CRkGuid("9A42430A-FCF5-485f-9523-DD523E6CBE7B")));
}

TEST_F(ControlPointTest, AnOnlineSystemDeviceGivesItsOwnAgentAndAnOfflineOneRefusesFor180Seconds) {
  ZentorrControlPoint::SYSDEVICE_INFO& manager = ZentorrControlPoint::sysDeviceInfo[0];
  const char* type = "urn:schemas-varno-com:device:SystemManagerDevice:1";
  // The last look-up exactly 180 s ago, as the control point reads its clock: a second that ends
  // between the two readings would make it 181, so that case is tried again.
  zttest::Fault f;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const RK_UINT32 now = static_cast<RK_UINT32>(std::time(nullptr));
    manager.lastLookup = now - 180;
    f = zttest::FaultFrom([&] { cp->GetDeviceAgent(type, "<root/>"); });
    if (static_cast<RK_UINT32>(std::time(nullptr)) == now) break;
  }
  EXPECT_EQ(f.code, -11);
  EXPECT_EQ(f.msg, 0x13007927u);
  EXPECT_EQ(f.params, std::vector<std::string>{type});

  Held<DeviceAgent> cached(new DeviceAgent());
  cached->Create("uuid:manager", RichDescription("uuid:manager").c_str(), cp.ptr);
  manager.udn = "uuid:manager";
  manager.deviceAgent = cached.ptr;
  manager.alive = 1;
  Held<DeviceAgent> byUdn(cp->GetDeviceAgent("uuid:manager", "ignored"));
  Held<DeviceAgent> byType(cp->GetDeviceAgent(type, 2u));
  EXPECT_EQ(byUdn.ptr, cached.ptr);
  EXPECT_EQ(byType.ptr, cached.ptr);
  EXPECT_EQ(cached->AddRef(0), 3);
  manager.alive = 0;
  manager.deviceAgent = nullptr;
  manager.udn.clear();
  manager.lastLookup = 0;
}
