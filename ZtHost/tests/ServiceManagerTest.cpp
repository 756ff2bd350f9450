// ServiceManagerTest.cpp: the service-manager base: views, binding, registry, hooks, events and look-ups.
#include "HostAgents.h"
#include "HostTestSupport.h"
#include "System/RkServiceBase.h"
#include "System/ServiceManager.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <map>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

constexpr const char* kCamEchoId = "urn:varno-com:serviceId:CamEcho-1";
constexpr const char* kGenericType = "urn:schemas-varno-com:device:HostGeneric:1";

/// A service object that writes its steps.
class Recorded : public CRkServiceBase {
 public:
  Recorded(ServiceManager* manager, Journal& journal, const std::string& name)
      : CRkServiceBase(manager, kEchoType), m_journal(journal), m_name(name) {}
  ~Recorded() override {
    Stop();
    Free();
  }

 protected:
  void CreateAux() override { m_journal.push_back(m_name + " create"); }
  int StartAux() override {
    m_journal.push_back(m_name + " start");
    return 1;
  }
  int StopAux() override {
    m_journal.push_back(m_name + " stop");
    return 1;
  }

 private:
  Journal& m_journal;
  std::string m_name;
};

/// A root of the generic type holding a cam device (with the echo service
/// and a child of its own) from the test device library with its manager.
class ServiceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string child = Device(kGenericType, "uuid:sm-child", "", "", "", false);
    const std::string camText =
        Device(kCamType, "uuid:sm-cam", Service(kEchoType, kCamEchoId), child, "", false);
    const std::string path =
        dir.Write("Public/Device.xml", Description(Device(kRootType, "uuid:sm-root", "", camText)));
    root = new ZentorrDevice();
    root->Create(path.c_str(), nullptr);
    cam = root->GetSubDevice("uuid:sm-cam", 0);
    ASSERT_NE(cam, nullptr);
    manager = cam->GetServiceManager();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    if (manager != nullptr) manager->Release(-1);
    if (cam != nullptr) cam->Release(-1);
    if (root != nullptr) root->Release(-1);
  }
  ZentorrService* Echo() { return cam->GetService(kCamEchoId, 0, 1); }

  HostDir dir;
  zttest::LogCapture log;
  Journal journal;
  ZentorrDevice* root = nullptr;
  ZentorrDevice* cam = nullptr;
  ServiceManager* manager = nullptr;
};

}  // namespace

TEST_F(ServiceManagerTest, ViewsByGuidAndById) {
  void* out = &journal;
  EXPECT_EQ(manager->QueryInterface(0, &out), -7);
  EXPECT_EQ(manager->QueryInterface(123456, &out), -7);
  EXPECT_EQ(out, &journal) << "left untouched";
  EXPECT_EQ(manager->QueryInterface(10, &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(manager));
  EXPECT_EQ(manager->QueryInterface(IRunStatus::kInterfaceId, &out), 1);
  EXPECT_EQ(out, static_cast<IRunStatus*>(manager));
  EXPECT_NE(out, static_cast<void*>(static_cast<IZentorr*>(manager)));
  EXPECT_EQ(manager->QueryInterface(IInterfaceRegistration::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IInterfaceRegistration*>(manager));
  for (const CRkGuid& guid : {IRunStatus::Guid(), IInterfaceRegistration::Guid(), IZentorr::Guid()})
    EXPECT_EQ(manager->QueryInterface(guid, nullptr), -9);
  EXPECT_EQ(manager->QueryInterface(CRkGuid(), &out), -7);
}

TEST_F(ServiceManagerTest, BindingReadsTheDescription) {
  EXPECT_EQ(manager->GetDeviceUDN(nullptr, -1), "uuid:sm-cam");
  EXPECT_EQ(manager->GetDeviceUDN(kGenericType, -1), "uuid:sm-child");
  EXPECT_EQ(manager->GetDeviceUDN(kGenericType, 1), "uuid:sm-child");
  EXPECT_EQ(manager->GetDeviceUDN(kGenericType, 2), "");
  EXPECT_EQ(manager->GetDeviceIndex(nullptr), 1);
  EXPECT_EQ(manager->GetDeviceIndex("uuid:sm-root"), -1);
  EXPECT_EQ(manager->GetServiceId(kEchoType, "uuid:sm-root"), kCamEchoId) << "the own map first";
  EXPECT_EQ(manager->GetServiceId("urn:schemas-varno-com:service:None:1", nullptr), "");
  EXPECT_EQ(zttest::FaultFrom([&] { manager->GetServiceId(nullptr, nullptr); }).code, -7);
  EXPECT_EQ(manager->GetModelName(), "HostModel");
  XMLElement element;
  EXPECT_EQ(manager->GetDeviceElement(element, nullptr), 1);
  EXPECT_EQ(manager->GetDeviceElement(element, "uuid:none"), 0);
  unsigned int address = 0;
  EXPECT_EQ(manager->GetIPAddress(&address), "") << "no URL base before the SDK registration";
  EXPECT_EQ(address, 0xFFFFFFFFu);
  ZentorrDevice* owner = manager->GetOwner();
  EXPECT_EQ(owner, cam);
  owner->Release(-1);
}

TEST_F(ServiceManagerTest, AnUnboundManagerAnswersWithoutADevice) {
  ServiceManager* bare = new ServiceManager();
  EXPECT_EQ(bare->GetDeviceIndex(nullptr), -1);
  EXPECT_EQ(bare->GetOwner(), nullptr);
  EXPECT_EQ(bare->IsDeviceActive(), 0);
  EXPECT_EQ(bare->RegisterInterface(5010, bare), -9);
  EXPECT_EQ(bare->GetIPAddress(nullptr), "");
  const zttest::Fault fault = zttest::FaultFrom([&] { bare->GetDeviceUDN(nullptr, -1); });
  EXPECT_EQ(fault.code, -9);
  EXPECT_EQ(fault.params, (std::vector<std::string>{"m_owner", "ServiceManager::GetDeviceUDN"}));
  EXPECT_EQ(zttest::FaultFrom([&] {
              bare->AddDeviceServiceControlQ("uuid:x", ZENTORR::DYNAMIC_UPNP_STATE(0), 0);
            }).code,
            -9);
  CRkException e = RkMakeException<0x03007532>(-42, "System/MsgSystemGen", __LINE__, "tests/ServiceManager");
  bare->LogException(e);
  EXPECT_TRUE(log.HasPrefix(4, "")) << "written to the log without a device";
  bare->Release(-1);
}

TEST_F(ServiceManagerTest, RegistryDrivesTheObjectsFromTheRunStatus) {
  Recorded first(manager, journal, "first");
  Recorded second(manager, journal, "second");
  EXPECT_EQ(manager->GetServiceBase(kCamEchoId), &second) << "the later object replaces the first";
  manager->UnregisterServiceBase("urn:varno-com:serviceId:None-1");
  manager->RegisterServiceBase(nullptr, &first);
  manager->RegisterServiceBase(kCamEchoId, nullptr);
  EXPECT_EQ(manager->GetServiceBase(kCamEchoId), &second);

  ZentorrService* echo = Echo();
  ASSERT_NE(echo, nullptr);
  manager->OnServicePreStart(echo);
  manager->OnServicePreStart(nullptr);
  // The device signals the manager as its run-status agent.
  cam->SignalDeviceStarted();
  EXPECT_EQ(journal, (Journal{"second create", "second start"}));
  manager->OnDevicePostStop(root);
  EXPECT_EQ(journal.size(), 2u) << "another device's stop leaves the objects";
  manager->Free();
  EXPECT_TRUE(second.IsActive(0)) << "Free leaves the objects running";
  EXPECT_EQ(manager->GetServiceBase(kCamEchoId), nullptr);
  manager->RegisterServiceBase(kCamEchoId, &second);
  manager->OnDevicePostStop(cam);
  EXPECT_EQ(journal, (Journal{"second create", "second start", "second stop"}));
  echo->Release(-1);
}

TEST_F(ServiceManagerTest, EventNotificationsNeedEveryPartAndAKnownService) {
  std::map<const char*, const char*> empty;
  EXPECT_EQ(manager->SendEventNotification(kCamEchoId, empty), 0);
  std::map<const char*, const char*> withNull{{"a", "1"}, {"b", nullptr}};
  EXPECT_EQ(manager->SendEventNotification(kCamEchoId, withNull), 0);
  EXPECT_EQ(manager->SendEventNotification(kCamEchoId, "a", static_cast<const char*>(nullptr)), 0);
  // Without a running device the failed look-up goes to the process's log as a warning (it had
  // seemed to be checked at error level only because the fixture's device start logged one then).
  const std::size_t before = log.Lines().size();
  EXPECT_EQ(manager->SendEventNotification("urn:varno-com:serviceId:Unknown-1", "a", "1"), 0);
  const std::vector<zttest::LogCapture::Line> lines = log.Lines();
  ASSERT_EQ(lines.size(), before + 1) << "the failed look-up is logged once";
  EXPECT_EQ(lines.back().first, 4) << lines.back().second;
  EXPECT_EQ(manager->SendEventNotification(kCamEchoId, "a", "1"), 1);
  EXPECT_EQ(ZentorrDevice::eventQ.Size(), 1u);
  ZentorrDevice::clearEventQWait.store(0);
  root->ClearEventQ();
}

TEST_F(ServiceManagerTest, OwnDeviceChangesGoToTheParent) {
  EXPECT_EQ(
      zttest::FaultFrom([&] { manager->DeviceServiceControl("", ZENTORR::DYNAMIC_UPNP_STATE(0)); }).code, -9);
  // The cam would queue a request for its own UDN; its parent, the root,
  // refuses it, as the root controls nothing at run time.
  const zttest::Fault own = zttest::FaultFrom(
      [&] { manager->AddDeviceServiceControlQ("uuid:sm-cam", ZENTORR::DYNAMIC_UPNP_STATE(0), 0); });
  EXPECT_EQ(own.code, -1);
  EXPECT_EQ(own.msg, 0x0300792Cu);
  EXPECT_NO_THROW(manager->AddDeviceServiceControlQ(kCamEchoId, ZENTORR::DYNAMIC_UPNP_STATE(0), 0));
}

TEST_F(ServiceManagerTest, ARootDevicesManagerCannotChangeItsOwnDevice) {
  XMLElement element;
  ASSERT_EQ(ServiceManager::s_masterDoc.GetDeviceByUDN("uuid:sm-root", element), 1);
  ServiceManager* own = new ServiceManager();
  own->Create(root, element);
  const zttest::Fault fault = zttest::FaultFrom(
      [&] { own->AddDeviceServiceControlQ("uuid:sm-root", ZENTORR::DYNAMIC_UPNP_STATE(0), 0); });
  EXPECT_EQ(fault.code, -1);
  EXPECT_EQ(fault.catalogue, "System/MsgSystemUpnp");
  EXPECT_EQ(fault.msg, 0x0300792Cu);
  own->Release(-1);
}
