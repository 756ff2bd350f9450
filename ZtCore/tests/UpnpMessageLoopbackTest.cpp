// UpnpMessageLoopbackTest.cpp: one action and one event through the UPnP SDK layer over loopback, wrapped on
// both sides.
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"

#include "UpnpSdk.h"
#include "UpnpTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace {

// The same three identifiers go into the description below and into the calls the test makes, so
// the SDK can match an action, a subscription or a notification to this one service.
constexpr const char* kLens = "urn:schemas-varno-com:service:LensControl:1";
constexpr const char* kServiceId = "urn:varno-com:serviceId:LensControl-1";
constexpr const char* kUdn = "uuid:4a1d0c55-1b2c-4d3e-8f90-a1b2c3d4e5f6";

// The leading std::string makes each + a string concatenation rather than pointer arithmetic on
// literals. The control and event URLs are relative paths; the test puts the server's base address
// in front of the same paths, so a path changed here must change there too.
const std::string kDescription =
    std::string(
        "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major><minor>0</minor>"
        "</specVersion><device><deviceType>urn:schemas-varno-com:device:Camera:1</deviceType>"
        "<friendlyName>Cam</friendlyName><UDN>") +
    kUdn + "</UDN><serviceList><service><serviceType>" + kLens + "</serviceType><serviceId>" + kServiceId +
    "</serviceId><SCPDURL>/scpd/Lens.xml</SCPDURL><controlURL>/control/Lens-1</controlURL>"
    "<eventSubURL>/event/Lens-1</eventSubURL></service></serviceList></device></root>";

/// What both sides saw, guarded for the SDK's worker threads.
struct Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::string deviceUserId;
  std::string subscriptionSid;
  // Empty means that no completion has arrived yet; the test waits for it to become non-empty.
  std::string asyncAction;
  // Holds -1 when the completion carried an error or had no "level" value.
  int asyncLevel = 0;
  // Written by the test after registration and read by the device callback, which needs it to
  // accept a subscription.
  UpnpDevice_Handle deviceHandle = -1;
  UpnpEventNotification kept;  // the event copied out of its callback
  bool haveEvent = false;

  // Waits up to ten seconds and answers the last value of the condition, so a timeout gives false
  // instead of a hang. The condition runs with the lock held: it may read the fields directly but
  // must not take the lock itself, because std::mutex is not recursive.
  bool WaitFor(const std::function<bool()>& ready) {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, std::chrono::seconds(10), ready);
  }
};

// The device side answers "Iris" with level + 1 and accepts subscriptions
// with an initial property set built by the framework.
int DeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  Shared* shared = static_cast<Shared*>(cookie);
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    UpnpActionRequest request;
    // Binds the wrapper to the SDK's own record, so the response or the error set below goes back
    // to the caller through that record.
    request.SetUpnpMessage(static_cast<Upnp_Action_Request*>(event));
    try {
      const int level = request.GetReqInt32("level", nullptr);
      {
        std::lock_guard<std::mutex> g(shared->lock);
        shared->deviceUserId = request.GetUserID();
      }
      // The response has to exist before a value can be added to it. For a request with level 4 it
      // carries level 5.
      request.CreateResponse(kLens, request.GetActionName().c_str());
      request.AddRespInt32("level", level + 1);
    } catch (...) {
      // Every exception ends here as an error answer, because none may unwind into the SDK, which
      // is C code.
      request.SetErrorCode(500);
      request.SetErrorString("bad request");
    }
  } else if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
    UpnpSubscriptionRequest request;
    request.SetUpnpMessage(static_cast<Upnp_Subscription_Request*>(event));
    UpnpEventNotification initial;
    initial.Create();
    initial.AddVariable("alarmState", "0");
    UpnpDevice_Handle handle = -1;
    {
      // The handle is copied out in a scope of its own, so the lock is free again while the SDK
      // call below runs.
      std::lock_guard<std::mutex> g(shared->lock);
      handle = shared->deviceHandle;
    }
    // Hands over the initial property set, alarmState "0", together with the acceptance.
    UpnpAcceptSubscriptionExt(handle, request.GetDeviceUDN().c_str(), request.GetServiceID().c_str(),
                              initial.GetUpnpMessage()->ChangedVariables, request.GetSID().c_str());
    std::lock_guard<std::mutex> g(shared->lock);
    // Stored only after the acceptance call has returned. The test waits for this value before it
    // notifies, so its event cannot overtake the acceptance.
    shared->subscriptionSid = request.GetSID();
    shared->changed.notify_all();
  }
  return 0;
}

int ClientCallback(Upnp_EventType type, void* event, void* cookie) {
  Shared* shared = static_cast<Shared*>(cookie);
  if (type == UPNP_EVENT_RECEIVED) {
    UpnpEventNotification received;
    received.SetUpnpMessage(static_cast<Upnp_Event*>(event));
    // Event keys start at 0 with the initial property set, so key 1 is the first real
    // notification. Without this test the initial alarmState "0" could be kept instead of "1".
    if (received.GetEventKey() == 1) {
      std::lock_guard<std::mutex> g(shared->lock);
      // The record lives only during the callback: keep a copy.
      shared->kept = received;
      shared->haveEvent = true;
      shared->changed.notify_all();
    }
  } else if (type == UPNP_CONTROL_ACTION_COMPLETE) {
    UpnpActionResponse response;
    response.SetUpnpMessage(static_cast<Upnp_Action_Complete*>(event));
    int status = 0;
    const int level = response.GetRespInt32("level", &status);
    std::lock_guard<std::mutex> g(shared->lock);
    shared->asyncAction = response.GetActionName();
    // The level counts only if the action succeeded and the value was found (status 1). Name and
    // level are set under one lock, so a waiter that sees the name also sees the matching level.
    shared->asyncLevel = response.GetErrorCode() == 0 && status == 1 ? level : -1;
    shared->changed.notify_all();
  }
  return 0;
}

}  // namespace

// Device and client run in one process and talk over loopback HTTP. The order matters: start the
// SDK, register the device, publish its handle, register the client, and only then send actions
// and subscribe.
TEST(UpnpMessageLoopbackTest, ActionAndEventTravelThroughTheSdk) {
  ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
  // Port 0 left the choice of port to the SDK, so the real one can be read only after UpnpInit.
  const std::string base = "http://127.0.0.1:" + std::to_string(UpnpGetServerPort());
  // Its address is the cookie for both callbacks, so it has to stay alive for as long as the SDK
  // can call them.
  Shared shared;
  IXML_Document* description = ParseDoc(kDescription);
  ASSERT_NE(description, nullptr);
  UpnpDevice_Handle deviceHandle = -1;
  ASSERT_EQ(UpnpRegisterRootDeviceDoc(description, (base + "/desc.xml").c_str(), DeviceCallback, &shared,
                                      &deviceHandle),
            UPNP_E_SUCCESS);
  // The test owns the parsed document and frees it once registration has returned.
  ixmlDocument_free(description);
  {
    std::lock_guard<std::mutex> g(shared.lock);
    // Must be set before the client subscribes, or the device callback would accept with handle
    // -1.
    shared.deviceHandle = deviceHandle;
  }
  UpnpClient_Handle clientHandle = -1;
  ASSERT_EQ(UpnpRegisterClient(ClientCallback, &shared, &clientHandle), UPNP_E_SUCCESS);

  // The action, as a service agent sends it.
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  request.SetUserID("alice");
  request.AddReqInt32("level", 4);
  // The request's own record supplies the SOAP header and the action document for both the
  // synchronous and the asynchronous call.
  Upnp_Action_Request* record = request.GetUpnpMessage();
  IXML_Document* result = nullptr;
  const std::string controlUrl = base + "/control/Lens-1";
  ASSERT_EQ(UpnpSendActionEx(clientHandle, controlUrl.c_str(), kLens, kUdn, record->SoapHeader,
                             record->ActionRequest, 5, &result),
            UPNP_E_SUCCESS);
  record->ActionResult = result;  // owned by the request from here on
  // The device got 4 and answered 4 + 1.
  EXPECT_EQ(request.GetRespInt32("level", nullptr), 5);
  {
    std::lock_guard<std::mutex> g(shared.lock);
    EXPECT_EQ(shared.deviceUserId, "alice");
  }

  // The same action sent asynchronously comes back as a completion.
  ASSERT_EQ(UpnpSendActionExAsync(clientHandle, controlUrl.c_str(), kLens, kUdn, record->SoapHeader,
                                  record->ActionRequest, ClientCallback, &shared, 5),
            UPNP_E_SUCCESS);
  ASSERT_TRUE(shared.WaitFor([&] { return !shared.asyncAction.empty(); }));
  {
    std::lock_guard<std::mutex> g(shared.lock);
    EXPECT_EQ(shared.asyncAction, "Iris");
    EXPECT_EQ(shared.asyncLevel, 5);
  }

  // The event: subscribe, then one notification built by the framework.
  int timeout = 300;
  // Filled in by the subscribe call; the received event must carry the same id.
  Upnp_SID sid = {0};
  ASSERT_EQ(UpnpSubscribeEx(clientHandle, (base + "/event/Lens-1").c_str(), &timeout, sid, 0, 0),
            UPNP_E_SUCCESS);
  ASSERT_TRUE(shared.WaitFor([&] { return !shared.subscriptionSid.empty(); }));
  UpnpEventNotification notification;
  notification.Create();
  notification.SetEventURI(kUdn, kServiceId);
  notification.SetStatus(UpnpEventNotification::STATUS_ONE);
  notification.SetRequireAcknowledge(1);
  notification.AddVariable("alarmState", "1");
  // Besides the UDN and service id only the ChangedVariables document is passed on, so the status
  // and acknowledge settings made above have to travel inside it to be seen in the received copy.
  ASSERT_EQ(UpnpNotifyExt(deviceHandle, kUdn, kServiceId, notification.GetUpnpMessage()->ChangedVariables),
            UPNP_E_SUCCESS);
  ASSERT_TRUE(shared.WaitFor([&] { return shared.haveEvent; }));
  {
    std::lock_guard<std::mutex> g(shared.lock);
    // The callback has returned by now, so these reads also show that the copy does not depend on
    // the SDK's record.
    EXPECT_EQ(shared.kept.GetSID(), std::string(sid));
    EXPECT_EQ(shared.kept.GetStatus(), 1);
    EXPECT_EQ(shared.kept.GetRequireAcknowledge(), 1);
    std::string udn, serviceId, state;
    shared.kept.GetEventURI(udn, serviceId);
    EXPECT_EQ(udn, kUdn);
    EXPECT_EQ(serviceId, kServiceId);
    EXPECT_EQ(shared.kept.GetVariable("alarmState", state), 1);
    EXPECT_EQ(state, "1");
  }
  EXPECT_EQ(UpnpUnSubscribe(clientHandle, sid), UPNP_E_SUCCESS);
  EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
}
