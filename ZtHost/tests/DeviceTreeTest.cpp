// DeviceTreeTest.cpp: the tree made from a description, its look-ups, paths and runtime copy.
#include "HostTestSupport.h"
#include "System/RkServiceBase.h"
#include "System/ServiceManager.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "System/ZtOS.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <sys/stat.h>

#include <string>

using namespace hosttest;

namespace {

constexpr const char* kGenericType = "urn:schemas-varno-com:device:HostGeneric:1";
constexpr const char* kMissingType = "urn:schemas-varno-com:service:HostMissing:1";

/// A root device created (not started) from `root` in a fresh directory.
class DeviceTreeTest : public ::testing::Test {
 protected:
  void Build(const std::string& root) {
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.Write("Public/Device.xml", Description(root));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
  }
  void TearDown() override {
    if (device != nullptr) device->Release(-1);
  }
  ZentorrService* Find(ZentorrDevice* on, const char* id, int recurse) {
    return on->GetService(id, recurse, 0);
  }

  HostDir dir;
  zttest::LogCapture log;
  ZentorrDevice* device = nullptr;
};

struct Held {
  IZentorr* object;
  ~Held() {
    if (object != nullptr) object->Release(-1);
  }
};

}  // namespace

TEST_F(DeviceTreeTest, BuildsServicesAndDevicesAndSkipsWhatCannotBeLoaded) {
  const std::string generic =
      Device(kGenericType, "uuid:host-generic", Service(kEchoType, kEchoId), "", "", false);
  const std::string camChild = Device(kGenericType, "uuid:host-cam-child", "", "", "", false);
  const std::string cam = Device(kCamType, "uuid:host-cam", "", camChild, "", false);
  Build(Device(kRootType, "uuid:host-root",
               Service(kMissingType, "urn:varno-com:serviceId:Missing-1") +
                   Service(kEchoType, kEchoId, "<servicePrefix>p1</servicePrefix>"),
               generic + cam));

  EXPECT_EQ(device->GetFriendlyName(), "Name of uuid:host-root");
  EXPECT_EQ(device->GetURN(), kRootType);
  EXPECT_EQ(device->GetModelName(), "HostModel");
  EXPECT_EQ(device->GetModelNumber(), "7");
  Held echo{Find(device, kEchoId, 0)};
  ASSERT_NE(echo.object, nullptr) << "the service after the one that failed is still made";
  EXPECT_TRUE(log.Has(6, "echo prefix [p1]"));
  EXPECT_TRUE(log.Has(6,
                      "Unable to open device library.  Creating generic device for URN "
                      "urn:schemas-varno-com:device:HostGeneric:1."));

  Held sub{device->GetSubDevice("uuid:host-generic", 0)};
  ASSERT_NE(sub.object, nullptr);
  Held subEcho{Find(static_cast<ZentorrDevice*>(sub.object), kEchoId, 0)};
  EXPECT_NE(subEcho.object, nullptr);
  EXPECT_TRUE(log.Has(6, "echo prefix []"));

  // The device library's own manager prepares it, and its child shares it.
  Held camDevice{device->GetSubDevice("uuid:host-cam", 0)};
  ASSERT_NE(camDevice.object, nullptr);
  EXPECT_TRUE(log.Has(6, "cam manager create"));
  Held manager{static_cast<ZentorrDevice*>(camDevice.object)->GetServiceManager()};
  ASSERT_NE(manager.object, nullptr);
  Held child{device->GetSubDevice("uuid:host-cam-child", 1)};
  ASSERT_NE(child.object, nullptr);
  Held childManager{static_cast<ZentorrDevice*>(child.object)->GetServiceManager()};
  EXPECT_EQ(childManager.object, manager.object);
  Held owner{static_cast<ZentorrDevice*>(child.object)->GetOwner()};
  EXPECT_EQ(owner.object, camDevice.object);
}

TEST_F(DeviceTreeTest, ServiceListOfAnEmbeddedDeviceIsNotTheRootsOwn) {
  Build(Device(kRootType, "uuid:host-root", "",
               Device(kGenericType, "uuid:host-a", Service(kEchoType, kEchoId), "", "", false)));
  EXPECT_EQ(Find(device, kEchoId, 0), nullptr);
  Held found{Find(device, kEchoId, 1)};
  EXPECT_NE(found.object, nullptr);
}

TEST_F(DeviceTreeTest, DuplicateServiceIdKeepsTheLaterAndReleasesTheEarlier) {
  Build(Device(kRootType, "uuid:host-root",
               Service(kEchoType, kEchoId, "<servicePrefix>first</servicePrefix>") +
                   Service(kEchoType, kEchoId, "<servicePrefix>second</servicePrefix>")));
  EXPECT_EQ(EchoAlive(), 1);
  device->Release(-1);
  device = nullptr;
  EXPECT_EQ(EchoAlive(), 0);
}

TEST_F(DeviceTreeTest, RequiredElementsOfTheRootAreChecked) {
  const struct {
    std::string root;
    int code;
    const char* argument;
  } kCases[] = {
      {Device(kRootType, "uuid:host-root", "", "", "", false), -30, "ModelName"},
      {"<device><deviceType>" + std::string(kRootType) + "</deviceType><UDN>uuid:x</UDN></device>", -30,
       "friendlyName"},
      {Device("no-urn", "uuid:host-root", ""), -11, "no-urn"},
      {Device(kRootType, "uuid:host-root", "<service><serviceId>x</serviceId></service>"), -30,
       "serviceType"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    device = new ZentorrDevice();
    const std::string path = dir.Write("Public/Device.xml", Description(c.root));
    try {
      device->Create(path.c_str(), nullptr);
      ADD_FAILURE() << "created";
    } catch (CRkException& e) {
      EXPECT_EQ(e.GetEResult(), c.code);
      EXPECT_EQ(zttest::ParamsOf(e), std::vector<std::string>{c.argument});
    }
    device->Release(-1);
    device = nullptr;
  }
}

TEST_F(DeviceTreeTest, LibraryWithoutTheEntriesGivesAGenericDevice) {
  const std::string type = "urn:schemas-varno-com:device:UpnpHostEcho:1";
  Build(Device(kRootType, "uuid:host-root", "", Device(type, "uuid:host-odd", "", "", "", false)));
  EXPECT_TRUE(
      log.Has(6, "Unable to locate device entry point.  Creating generic device for URN " + type + "."));
  EXPECT_TRUE(log.Has(3, "No entry points found in library for URN " + type));
  Held odd{device->GetSubDevice("uuid:host-odd", 0)};
  EXPECT_NE(odd.object, nullptr);
}

TEST_F(DeviceTreeTest, EmbeddedDevicesThatFailOrRecoverAreRecorded) {
  const std::string broken = "<device><deviceType>" + std::string(kGenericType) +
                             "</deviceType><UDN>uuid:host-broken</UDN></device>";
  const std::string recovered = Device(kGenericType, "uuid:host-back", "", "", " disabled=\"failed\"", false);
  Build(Device(kRootType, "uuid:host-root", "", broken + recovered));

  EXPECT_EQ(device->GetSubDevice("uuid:host-broken", 1), nullptr);
  Held back{device->GetSubDevice("uuid:host-back", 1)};
  EXPECT_NE(back.object, nullptr);
  CZtMutexAutoLock lock(ZentorrDevice::failedDevices.GetLock(), 1);
  ZENTORR::DYNAMIC_UPNP_STATE state = ZENTORR::UPNP_STATE_NONE;
  EXPECT_TRUE(ZentorrDevice::failedDevices.HasKey("uuid:host-broken", state));
  EXPECT_EQ(state, ZENTORR::UPNP_STATE_FAILED);
  EXPECT_TRUE(ZentorrDevice::failedDevices.HasKey("uuid:host-back", state));
  EXPECT_EQ(state, ZENTORR::UPNP_STATE_ENABLED);
}

TEST_F(DeviceTreeTest, LookUpsByIdTypeAndUrn) {
  const std::string a = Device(kGenericType, "uuid:host-a", "", "", "", false);
  const std::string b = Device("urn:schemas-varno-com:device:HostOther:2", "uuid:host-b",
                               Service(kEchoType, "urn:varno-com:serviceId:Deep-1"), "", "", false);
  Build(Device(kRootType, "uuid:host-root", Service(kEchoType, kEchoId), a + b));

  // By service type, whatever domain and version the URN names.
  Held byType{Find(device, "urn:other-domain:service:HostEcho:9", 0)};
  ASSERT_NE(byType.object, nullptr);
  EXPECT_EQ(static_cast<ZentorrService*>(byType.object)->GetServiceID(), kEchoId);
  // Down the tree: the first embedded device throws, the second has it.
  Held deep{device->GetService("urn:varno-com:serviceId:Deep-1", 1, 1)};
  EXPECT_NE(deep.object, nullptr);
  EXPECT_EQ(device->GetService("urn:varno-com:serviceId:Deep-1", 0, 0), nullptr);
  try {
    device->GetService("urn:varno-com:serviceId:None-1", 1, 1);
    ADD_FAILURE() << "found";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -11);
  }

  Held byUrn{device->GetSubDevice("urn:schemas-varno-com:device:HostOther:2", 0)};
  EXPECT_NE(byUrn.object, nullptr);
  EXPECT_EQ(device->GetSubDevice("urn:schemas-varno-com:device:HostOther:1", 1), nullptr);
  EXPECT_EQ(device->GetSubDevice("uuid:nobody", 1), nullptr);
  EXPECT_EQ(device->GetSubDevice(nullptr, 1), nullptr);
}

TEST(InitializePathsTest, DirectoriesFollowTheDescriptionPath) {
  HostDir dir;
  ASSERT_TRUE(dir.Ok());
  const struct {
    const char* path;
    const char* publicDir;
    const char* privateDir;
    const char* updateDir;
  } kCases[] = {
      {"D.xml", "./", "../Private", "../Update"},
      {"Public/D.xml", "./Public", "./Private", "./Update"},
      {"x/D.xml", "./x", "./Private", "./Update"},
      {"a/b\\D.xml", "./a/b", "a/Private", "a/Update"},
      {"a\\b/c\\D.xml", "./a\\b/c", "a/Private", "a/Update"},
      {"C:/x/D.xml", "C:/x", "C:/Private", "C:/Update"},
      {"/abs/dir/Public/D.xml", "/abs/dir/Public", "/abs/dir/Private", "/abs/dir/Update"},
      {"../Public/D.xml", "../Public", "../Private", "../Update"},
  };
  ZentorrDevice* device = new ZentorrDevice();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    ZentorrDevice::description = c.path;
    std::string publicDir, privateDir;
    device->InitializePaths(publicDir, privateDir);
    EXPECT_EQ(publicDir, c.publicDir);
    EXPECT_EQ(privateDir, c.privateDir);
    EXPECT_EQ(ZentorrDevice::updateDir, c.updateDir);
  }
  ZentorrDevice::description = "Public/D.xml";
  std::string publicDir, privateDir;
  device->InitializePaths(publicDir, privateDir);
  struct stat info = {};
  ASSERT_EQ(stat("Update", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  device->Release(-1);
}

TEST(GenerateRuntimeDescrTest, RuntimeCopyDropsDisabledItemsAndKeepsTheMac) {
  HostDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string root =
      Device(kRootType, "uuid:host-root",
             Service(kEchoType, kEchoId) + Service(kEchoType, "urn:varno-com:serviceId:Off-1"),
             Device(kGenericType, "uuid:host-off", "", "", " disabled=\"true\"", false) +
                 Device(kGenericType, "uuid:host-failed", "", "", " disabled=\"failed\"", false));
  std::string text = Description(root);
  // The stored MAC, and a service switched off.
  text.replace(text.find("<modelName>"), 0, "<MAC>AA:BB:CC:DD:EE:01</MAC>");
  const std::string off = "<service><serviceType>" + std::string(kEchoType) + "</serviceType><serviceId>" +
                          "urn:varno-com:serviceId:Off-1";
  text.replace(text.find(off), 8, "<service disabled=\"true\">");
  const std::string path = dir.Write("Public/Device.xml", text);

  ZentorrDevice* device = new ZentorrDevice();
  device->GenerateRuntimeDescr(path.c_str(), 0);
  const std::string first = ZentorrDevice::runtimeDescription;
  // Named after the root UDN: "Public/Rtm<number>.xml".
  EXPECT_EQ(first.rfind("Public/Rtm", 0), 0u) << first;
  EXPECT_NE(first, "Public/RtmRuntime.xml");
  const std::string runtime = ReadFile(first);
  EXPECT_EQ(runtime.find("uuid:host-off"), std::string::npos);
  EXPECT_EQ(runtime.find("urn:varno-com:serviceId:Off-1"), std::string::npos);
  EXPECT_NE(runtime.find("uuid:host-failed"), std::string::npos);
  EXPECT_NE(runtime.find(kEchoId), std::string::npos);

  // Whatever this host answers, the description keeps a MAC.
  const std::string described = ReadFile(path);
  const std::string host = ZtOS::GetMAC();
  EXPECT_EQ(described.find("<MAC></MAC>"), std::string::npos);
  EXPECT_EQ(described.find("<MAC/>"), std::string::npos);
  if (host.empty() || host == "00:00:00:00:00:00") {
    EXPECT_NE(described.find("AA:BB:CC:DD:EE:01"), std::string::npos);
  } else {
    EXPECT_NE(described.find("<MAC>" + host + "</MAC>"), std::string::npos);
  }

  device->GenerateRuntimeDescr(path.c_str(), 1);
  EXPECT_EQ(ZentorrDevice::runtimeDescription, first);
  EXPECT_EQ(ReadFile(first).find("uuid:host-failed"), std::string::npos);
  device->Release(-1);
}

TEST(GenerateRuntimeDescrTest, UnchangedMacLeavesTheDescriptionAlone) {
  HostDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string host = ZtOS::GetMAC();
  std::string text = Description(Device(kRootType, "uuid:host-root", ""));
  text.replace(text.find("<modelName>"), 0, "<MAC>" + (host.empty() ? "AA:00:00:00:00:01" : host) + "</MAC>");
  const std::string path = dir.Write("Public/Device.xml", text);
  ZentorrDevice* device = new ZentorrDevice();
  device->GenerateRuntimeDescr(path.c_str(), 0);
  EXPECT_EQ(ReadFile(path), text);
  device->Release(-1);
}

TEST_F(DeviceTreeTest, ManagersObjectsTakeTheIdOfTheirServiceType) {
  Build(Device(kRootType, "uuid:host-root", "",
               Device(kCamType, "uuid:host-cam", Service(kEchoType, "urn:varno-com:serviceId:CamEcho-1"), "",
                      "", false)));
  Held cam{device->GetSubDevice("uuid:host-cam", 0)};
  ASSERT_NE(cam.object, nullptr);
  ServiceManager* manager = static_cast<ZentorrDevice*>(cam.object)->GetServiceManager();
  ASSERT_NE(manager, nullptr);
  {
    CRkServiceBase echo(manager, kEchoType);
    EXPECT_EQ(echo.GetServiceId(), "urn:varno-com:serviceId:CamEcho-1");
    EXPECT_EQ(echo.GetTypeName(), "HostEcho");
    EXPECT_EQ(manager->GetServiceBase("urn:varno-com:serviceId:CamEcho-1"), &echo);
    EXPECT_FALSE(echo.IsActive(0));
    try {
      echo.IsActive(1);
      ADD_FAILURE() << "active";
    } catch (CRkException& e) {
      EXPECT_EQ(e.GetEResult(), -1);
      EXPECT_EQ(zttest::ParamsOf(e), std::vector<std::string>{"HostEcho"});
    }
    CRkServiceBase odd(manager, "not a urn");
    EXPECT_EQ(odd.GetTypeName(), "not a urn");
    EXPECT_EQ(odd.GetServiceId(), "");
  }
  // Gone objects withdraw themselves.
  EXPECT_EQ(manager->GetServiceBase("urn:varno-com:serviceId:CamEcho-1"), nullptr);
  manager->Release(-1);
}
