/*
 * Runs a PTZ control proxy against a local HTTP responder and checks both the envelopes it posts
 * and what it decodes from canned replies. The fixture points the proxy at the responder, and its
 * helpers build request parts in the proxy's own soap context, so the tests free nothing
 * themselves. A test that needs a particular reply sets it before the call, then looks at the
 * call's result, the response record and the body the responder received. Passing a null response
 * checks the sending side alone.
 */
#include "PTZControlProxy.h"

#include "SoapTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using soaptest::ExpectPosted;
using soaptest::FaultReply;
using soaptest::Golden;
using soaptest::Reply;

// GoogleTest builds a new fixture for each test, so an installed header, a stored fault or the
// count of received requests does not carry over from one test to the next.
class PTZControlProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test posts to a responder
    // that did not start.
    ASSERT_TRUE(m_responder.Ok());
    m_endpoint = m_responder.Url("/ptzcontrol");
    // The proxy gets a bare pointer into m_endpoint. The string therefore has to be a member and
    // must not be changed while the proxy still uses the pointer.
    m_proxy.soap_endpoint = m_endpoint.c_str();
  }

  PTZControl__CameraInformation* Camera(const char* id) {
    auto* camera = soap_new_PTZControl__CameraInformation(&m_proxy);
    camera->cameraId = id;
    return camera;
  }
  // Serves for positions as well as velocities, since the position fields of the requests take the
  // same type. Both levels, the velocity and its nested rotation, must be allocated before the
  // axes can be set.
  PTZControl__Velocity* Rotation(int x, int y, int z) {
    auto* velocity = soap_new_PTZControl__Velocity(&m_proxy);
    velocity->rotation = soap_new_PTZControl__Xyz(&m_proxy);
    velocity->rotation->x = x;
    velocity->rotation->y = y;
    velocity->rotation->z = z;
    return velocity;
  }
  // All six bounds differ, so a swapped axis or an exchange of minimum and maximum would change
  // the request text.
  PTZControl__Xyzlimits* Limits() {
    auto* limits = soap_new_PTZControl__Xyzlimits(&m_proxy);
    limits->xMin = -1;
    limits->xMax = 1;
    limits->yMin = -2;
    limits->yMax = 2;
    limits->zMin = 0;
    limits->zMax = 3;
    return limits;
  }
  SOAP_ENV__Header* InstallHeader(const char* user) {
    // soap_malloc hands out raw storage without running a constructor, so the fields have to be
    // set by hand before the proxy reads them.
    auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(&m_proxy, sizeof(SOAP_ENV__Header)));
    // The name is copied into the context, and a null user stays null, which is a different case
    // from an empty name.
    header->userID = user != nullptr ? soap_strdup(&m_proxy, user) : nullptr;
    // Starts as false so that a test can see the proxy switch it on during a call.
    header->frameworkHeader = false;
    m_proxy.header = header;
    return header;
  }
  // The body of the n-th request the responder got.
  std::string Sent(size_t n = 1) {
    // n counts from one, over all calls of the test. If fewer than n requests arrive, the result
    // is an empty string instead of an access past the end of the list.
    const auto requests = m_responder.WaitForRequests(n);
    return requests.size() < n ? "" : requests[n - 1].body;
  }

  // Declared before the proxy and so destroyed after it, which keeps the listening side alive for
  // the proxy's whole life.
  zttest::HttpResponder m_responder;
  std::string m_endpoint;
  PTZControlProxy m_proxy;
};

// Every operation's request against its golden envelope and the schema; no response is read.
TEST_F(PTZControlProxyTest, EveryOperationPostsItsGoldenRequest) {
  PTZControlProxy& p = m_proxy;
  // The lambdas capture by reference and build their request when they are run, so the table must
  // be used while this test's locals exist. Each returns the result of its call.
  const soaptest::GoldenCases cases = {
      {"GetPosition",
       [&] {
         auto* r = soap_new__PTZControl__GetPosition(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         return p.GetPosition(r, nullptr);
       }},
      {"GetPositionEventInterval",
       [&] {
         auto* r = soap_new__PTZControl__GetPositionEventInterval(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         return p.GetPositionEventInterval(r, nullptr);
       }},
      {"GetPositionLimits",
       [&] {
         auto* r = soap_new__PTZControl__GetPositionLimits(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         return p.GetPositionLimits(r, nullptr);
       }},
      {"GetVelocity",
       [&] {
         auto* r = soap_new__PTZControl__GetVelocity(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         return p.GetVelocity(r, nullptr);
       }},
      {"GetVelocityLimits",
       [&] {
         auto* r = soap_new__PTZControl__GetVelocityLimits(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         return p.GetVelocityLimits(r, nullptr);
       }},
      {"GetVelocityURL",
       [&] {
         auto* r = soap_new__PTZControl__GetVelocityURL(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         return p.GetVelocityURL(r, nullptr);
       }},
      {"InitializePosition",
       [&] {
         auto* r = soap_new__PTZControl__InitializePosition(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         r->position = Rotation(1, 2, 3);
         return p.InitializePosition(r, nullptr);
       }},
      {"SetPosition",
       [&] {
         auto* r = soap_new__PTZControl__SetPosition(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         r->position = Rotation(-10, 20, 0);
         return p.SetPosition(r, nullptr);
       }},
      {"SetPositionEventInterval",
       [&] {
         auto* r = soap_new__PTZControl__SetPositionEventInterval(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         // Set from a negative integer here, while the reply's field of the same name is text, as
         // ThePositionEventIntervalIsReadAsText shows.
         r->positionEventInterval = -250;
         return p.SetPositionEventInterval(r, nullptr);
       }},
      {"SetPositionLimits",
       [&] {
         auto* r = soap_new__PTZControl__SetPositionLimits(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         r->positionLimits = soap_new_PTZControl__AxisLimits(&p);
         r->positionLimits->rotation = Limits();
         return p.SetPositionLimits(r, nullptr);
       }},
      {"SetVelocity",
       [&] {
         auto* r = soap_new__PTZControl__SetVelocity(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         r->velocity = Rotation(500, -300, 0);
         return p.SetVelocity(r, nullptr);
       }},
      {"SetVelocityLimits",
       [&] {
         auto* r = soap_new__PTZControl__SetVelocityLimits(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         r->velocityLimits = soap_new_PTZControl__VelocityLimits(&p);
         r->velocityLimits->rotation = Limits();
         return p.SetVelocityLimits(r, nullptr);
       }},
      {"ViewObject",
       [&] {
         auto* r = soap_new__PTZControl__ViewObject(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         r->position = Rotation(7, 8, 9);
         // The largest 32-bit unsigned value, 2^32 - 1. Passing through a signed 32-bit type would
         // turn it into -1 in the request.
         r->radius = 4294967295u;
         return p.ViewObject(r, nullptr);
       }},
      {"SetCameraLocked",
       [&] {
         auto* r = soap_new__PTZControl__SetCameraLocked(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         r->cameraLock = soap_new_PTZControl__CameraLock(&p);
         r->cameraLock->timeout = 60;
         return p.SetCameraLocked(r, nullptr);
       }},
      {"SetCameraUnlocked",
       [&] {
         auto* r = soap_new__PTZControl__SetCameraUnlocked(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         return p.SetCameraUnlocked(r, nullptr);
       }},
      {"Zoom",
       [&] {
         auto* r = soap_new__PTZControl__Zoom(&p);
         r->cameraInformation = Camera("uuid:camera-1");
         r->inOut = 4294967295u;
         return p.Zoom(r, nullptr);
       }},
      {"Stop",
       [&] {
         auto* r = soap_new__PTZControl__Stop(&p);
         // Characters that are markup in XML: a raw < or & in the id would break the envelope, so
         // this case covers escaping.
         r->cameraInformation = Camera("<&>");
         return p.Stop(r, nullptr);
       }},
      {"GetCameraLockInformation",
       [&] {
         auto* r = soap_new__PTZControl__GetCameraLockInformation(&p);
         // An empty id on a camera that is present, unlike
         // ARequestWithoutCameraOrRotationLeavesThemOut, where no camera is set at all.
         r->cameraInformation = Camera("");
         return p.GetCameraLockInformation(r, nullptr);
       }},
      {"GetDwellTime", [&] { return p.GetDwellTime(soap_new__PTZControl__GetDwellTime(&p), nullptr); }},
      {"SetDwellTime",
       [&] {
         auto* r = soap_new__PTZControl__SetDwellTime(&p);
         r->dwellTime = soap_new_PTZControl__DwellTime(&p);
         r->dwellTime->time = 30;
         return p.SetDwellTime(r, nullptr);
       }},
  };
  // Stops before anything is posted if a case is dropped or added without a change here. The 20
  // cases name the same operations as the PTZ slot list in ProxyPatternTest.
  ASSERT_EQ(cases.size(), 20u);
  soaptest::ExpectGoldenRequests(p, "PTZControl", "/ptzcontrol", cases);
}

TEST_F(PTZControlProxyTest, SetDwellTimeSucceedsOnTheEmptyResponse) {
  m_responder.SetReply(200, Reply("<PTZControl:SetDwellTimeResponse/>"));
  auto* request = soap_new__PTZControl__SetDwellTime(&m_proxy);
  request->dwellTime = soap_new_PTZControl__DwellTime(&m_proxy);
  request->dwellTime->time = 30;
  // A non-null response makes the proxy read the reply too, so 0 here covers decoding an element
  // without children as well as sending.
  EXPECT_EQ(m_proxy.SetDwellTime(request, soap_new__PTZControl__SetDwellTimeResponse(&m_proxy)), 0);
  ExpectPosted(m_responder, "PTZControl", "SetDwellTime", Golden("PTZControl", "SetDwellTime"),
               "/ptzcontrol");
}

// The framework form on every call of this proxy, left set on the caller's record; no header without one.
TEST_F(PTZControlProxyTest, AnInstalledHeaderIsWrittenInTheFrameworkForm) {
  m_responder.SetReply(200, Reply("<PTZControl:StopResponse/>"));
  SOAP_ENV__Header* header = InstallHeader("operator");
  auto* request = soap_new__PTZControl__Stop(&m_proxy);
  request->cameraInformation = Camera("uuid:camera-1");
  EXPECT_EQ(m_proxy.Stop(request, soap_new__PTZControl__StopResponse(&m_proxy)), 0);
  // InstallHeader left this false, so the value can only have come from the call.
  EXPECT_TRUE(header->frameworkHeader);
  EXPECT_STREQ(header->userID, "operator");
  ExpectPosted(m_responder, "PTZControl", "Stop", Golden("PTZControl", "StopWithHeader"), "/ptzcontrol");

  // Uninstalls the header while the same request object is reused, so the header is the only thing
  // meant to differ. This is the second post of the test, hence Sent(2).
  m_proxy.soap_noheader();
  EXPECT_EQ(m_proxy.Stop(request, nullptr), 0);
  EXPECT_EQ(Sent(2).find("Header"), std::string::npos) << Sent(2);
}

TEST_F(PTZControlProxyTest, AFrameworkHeaderWithoutUserHasAnEmptyUserElement) {
  InstallHeader(nullptr);
  EXPECT_EQ(m_proxy.GetDwellTime(soap_new__PTZControl__GetDwellTime(&m_proxy), nullptr), 0);
  // A null user is written as an empty element, neither left out nor marked nil; the plain header
  // form in ProxyPatternTest writes xsi:nil for the same input.
  EXPECT_NE(Sent().find("<SOAP-ENV:Header><ztHeader><userID></userID><UCN>Calling Client</UCN></ztHeader>"
                        "</SOAP-ENV:Header>"),
            std::string::npos)
      << Sent();
}

// The caller's record is reset before the reply is read: a dwell time put in beforehand is dropped.
TEST_F(PTZControlProxyTest, AReplyWithoutDwellTimeLeavesTheResponseEmpty) {
  m_responder.SetReply(200, Reply("<PTZControl:GetDwellTimeResponse/>"));
  auto* response = soap_new__PTZControl__GetDwellTimeResponse(&m_proxy);
  // Without this earlier value, the null check after the call would hold even if the proxy never
  // touched the record.
  response->dwellTime = soap_new_PTZControl__DwellTime(&m_proxy);
  EXPECT_EQ(m_proxy.GetDwellTime(soap_new__PTZControl__GetDwellTime(&m_proxy), response), 0);
  EXPECT_EQ(response->dwellTime, nullptr);

  // The same response record is used again, to show that a reset record can still be filled: 45 in
  // the reply becomes time 45.
  m_responder.SetReply(200,
                       Reply("<PTZControl:GetDwellTimeResponse><dwellTime xsi:type=\"PTZControl:DwellTime\">"
                             "<time>45</time></dwellTime></PTZControl:GetDwellTimeResponse>"));
  EXPECT_EQ(m_proxy.GetDwellTime(soap_new__PTZControl__GetDwellTime(&m_proxy), response), 0);
  ASSERT_NE(response->dwellTime, nullptr);
  EXPECT_EQ(response->dwellTime->time, 45);
}

TEST_F(PTZControlProxyTest, ARequestWithoutCameraOrRotationLeavesThemOut) {
  auto* request = soap_new__PTZControl__SetVelocity(&m_proxy);
  // The velocity exists but has no rotation, and the camera is not set. A present object is
  // written as an element with its type, while a null member writes nothing.
  request->velocity = soap_new_PTZControl__Velocity(&m_proxy);
  EXPECT_EQ(m_proxy.SetVelocity(request, nullptr), 0);
  // The text runs from the opening to the closing Body tag, so any extra element in between would
  // make the search fail.
  EXPECT_NE(Sent().find("<SOAP-ENV:Body><PTZControl:SetVelocity><velocity xsi:type=\"PTZControl:Velocity\">"
                        "</velocity></PTZControl:SetVelocity></SOAP-ENV:Body>"),
            std::string::npos)
      << Sent();
}

TEST_F(PTZControlProxyTest, ARotationWithoutZDecodesAsZero) {
  // Puts y before x and gives no type attributes, so decoding may depend neither on the order of
  // the axes nor on xsi:type. The missing z must come out as 0.
  m_responder.SetReply(200, Reply("<PTZControl:GetVelocityResponse><velocity><rotation><y>-3</y><x>4</x>"
                                  "</rotation></velocity></PTZControl:GetVelocityResponse>"));
  auto* request = soap_new__PTZControl__GetVelocity(&m_proxy);
  request->cameraInformation = Camera("uuid:camera-1");
  auto* response = soap_new__PTZControl__GetVelocityResponse(&m_proxy);
  ASSERT_EQ(m_proxy.GetVelocity(request, response), 0);
  ASSERT_NE(response->velocity, nullptr);
  ASSERT_NE(response->velocity->rotation, nullptr);
  EXPECT_EQ(response->velocity->rotation->x, 4);
  EXPECT_EQ(response->velocity->rotation->y, -3);
  EXPECT_EQ(response->velocity->rotation->z, 0);
}

TEST_F(PTZControlProxyTest, ThePositionEventIntervalIsReadAsText) {
  m_responder.SetReply(200,
                       Reply("<PTZControl:GetPositionEventIntervalResponse><positionEventInterval>every 2s"
                             "</positionEventInterval></PTZControl:GetPositionEventIntervalResponse>"));
  auto* request = soap_new__PTZControl__GetPositionEventInterval(&m_proxy);
  request->cameraInformation = Camera("uuid:camera-1");
  auto* response = soap_new__PTZControl__GetPositionEventIntervalResponse(&m_proxy);
  ASSERT_EQ(m_proxy.GetPositionEventInterval(request, response), 0);
  EXPECT_EQ(response->positionEventInterval, "every 2s");
}

TEST_F(PTZControlProxyTest, ALockConflictIsAServerFaultWithItsWordInTheRawDetail) {
  m_responder.SetReply(500, FaultReply("SOAP-ENV:Server", "Camera is locked",
                                       "<CameraLockedFault><user>guard</user></CameraLockedFault>"));
  auto* request = soap_new__PTZControl__SetCameraLocked(&m_proxy);
  request->cameraInformation = Camera("uuid:camera-1");
  request->cameraLock = soap_new_PTZControl__CameraLock(&m_proxy);
  request->cameraLock->timeout = 10;
  // The result follows the fault code and not the HTTP status: SOAP-ENV:Server gives 2 although
  // the reply came with status 500.
  EXPECT_EQ(m_proxy.SetCameraLocked(request, soap_new__PTZControl__SetCameraLockedResponse(&m_proxy)), 2);
  EXPECT_STREQ(m_proxy.soap_fault_string(), "Camera is locked");
  // Must be fatal, because building a std::string from a null pointer on the next line is
  // undefined.
  ASSERT_NE(m_proxy.soap_fault_detail(), nullptr);
  EXPECT_NE(std::string(m_proxy.soap_fault_detail()).find("CameraLockedFault"), std::string::npos);
}

}  // namespace
