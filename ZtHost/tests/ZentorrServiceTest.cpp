// ZentorrServiceTest.cpp: the service base: identity, interfaces, event ids, offline events.
#include "HostTestSupport.h"
#include "System/LoggableEvent.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "ZtTesting/LogCapture.h"

#include <string>

using namespace hosttest;

namespace {

/// A bare service of the base class, as a plug-in would make it.
class PlainService : public ZentorrService {
 public:
  PlainService(ZentorrDevice* owner, const char* version)
      : ZentorrService(owner, "schemas-varno-com", "Plain", version) {}
  int OnActionRequest(UpnpActionRequest&) override { return 0; }
  int OnSubscriptionRequest(UpnpSubscriptionRequest&) override { return 0; }
};

/// A root device with the echo service, created from a description.
class ZentorrServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.Write(
        "Public/Device.xml", Description(Device(kRootType, "uuid:host-svc", Service(kEchoType, kEchoId))));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
    service = device->GetService(kEchoId, 0, 1);
  }
  void TearDown() override {
    if (service != nullptr) service->Release(-1);
    if (device != nullptr) device->Release(-1);
    CZtMutexAutoLock lock(ZentorrDevice::eventQ.GetLock(), 1);
    while (ZentorrDevice::eventQ.Empty() == 0) {
      ZentorrDevice::EventQItem* item = ZentorrDevice::eventQ.Pop();
      delete item->m_notification;
      delete item;
    }
  }

  HostDir dir;
  zttest::LogCapture log;
  ZentorrDevice* device = nullptr;
  ZentorrService* service = nullptr;
};

}  // namespace

TEST_F(ZentorrServiceTest, IdentityAndUrn) {
  EXPECT_EQ(service->GetURN(), kEchoType);
  EXPECT_EQ(service->GetServiceID(), kEchoId);
  EXPECT_EQ(service->GetType(), "HostEcho");
  ZentorrDevice* owner = service->GetOwner();
  EXPECT_EQ(owner, device);
  owner->Release(-1);
  PlainService* plain = new PlainService(device, "");
  EXPECT_EQ(plain->GetURN(), "urn:schemas-varno-com:service:Plain:");
  try {
    plain->SetServiceID(nullptr);
    ADD_FAILURE() << "accepted";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -7);
  }
  plain->Release(-1);
}

TEST_F(ZentorrServiceTest, QueryInterfaceAnswersInItsOrder) {
  PlainService* plain = new PlainService(device, "1");
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(plain->QueryInterface(IRequest::Guid(), nullptr), -9);
  EXPECT_EQ(plain->QueryInterface(IRequest::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IRequest*>(plain));
  EXPECT_EQ(plain->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(plain->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(plain));
  EXPECT_EQ(plain->QueryInterface(CRkGuid("14333817-4de5-49f0-bd03-0b70495d0e17"), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(plain->QueryInterface(20, &out), 1);
  EXPECT_EQ(out, static_cast<IRequest*>(plain));
  plain->Release(-1);
}

TEST_F(ZentorrServiceTest, EventsCarryConsecutiveIdsAndTheServicesAddress) {
  UpnpEventNotification first, second;
  first.Create();
  first.AddVariable("Value", "a");
  first.SetRequireAcknowledge(1);
  second.Create();
  second.AddVariable("Value", "b");
  EXPECT_EQ(service->SendEventNotification(first), 1);
  EXPECT_EQ(service->SendEventNotification(second), 1);

  EXPECT_EQ(first.GetEventId(), "0");
  EXPECT_EQ(second.GetEventId(), "1");
  EXPECT_EQ(first.GetServiceType(), kEchoType);
  EXPECT_EQ(first.GetDeviceType(), kRootType);
  std::string udn, id;
  first.GetEventURI(udn, id);
  EXPECT_EQ(udn, "uuid:host-svc");
  EXPECT_EQ(id, kEchoId);
  // The caller's event is stamped but keeps its acknowledgement request.
  EXPECT_FALSE(first.GetUTCEventTime().empty());
  EXPECT_EQ(first.GetRequireAcknowledge(), 1);

  CZtMutexAutoLock lock(ZentorrDevice::eventQ.GetLock(), 1);
  ASSERT_EQ(ZentorrDevice::eventQ.Size(), 2u);
  EXPECT_EQ(ZentorrDevice::eventQ[0]->m_notification->GetEventId(), "0");
  EXPECT_EQ(ZentorrDevice::eventQ[1]->m_notification->GetEventId(), "1");
}

TEST_F(ZentorrServiceTest, StopAndReleaseQueueTheOfflineEvent) {
  service->Start();
  EXPECT_EQ(service->IsActive(), 1);
  const int before = ContainerQueued();
  service->Stop();
  EXPECT_EQ(service->IsActive(), 0);
  EXPECT_EQ(ContainerQueued(), before + 1);
  EXPECT_TRUE(log.HasPrefix(6, "fixture event uuid:host-svc " + std::string(kRootType) + " " + kEchoType));

  // Released while active: the service's own stop still queues it.
  PlainService* plain = new PlainService(device, "1");
  plain->Start();
  plain->Release(-1);
  EXPECT_EQ(ContainerQueued(), before + 2);
  EXPECT_TRUE(log.HasPrefix(
      6, "fixture event uuid:host-svc " + std::string(kRootType) + " urn:schemas-varno-com:service:Plain:1"));
}

TEST_F(ZentorrServiceTest, LoggableEventThatNamesAServiceKeepsIt) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(LoggableEvent::Guid(), &object, 1), 1);
  LoggableEvent* event = static_cast<LoggableEvent*>(object);
  event->SetServiceURN("urn:x:service:Other:1");
  EXPECT_EQ(service->QueueEvent(event), 7);
  EXPECT_EQ(event->GetServiceURN(), "urn:x:service:Other:1");
  EXPECT_EQ(event->GetDeviceUDN(), "uuid:host-svc");
  event->Release(-1);
}
