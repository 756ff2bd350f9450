// SmPtzRoadTest.cpp: the PTZ control proxy against the program's PTZ service: locks, their conflicts, the
// dwell time and the operations it does not offer.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "PTZControlProxy.h"
#include "System/DmUserAndRoleServiceAgent.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/IdlePeers.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using zttest::Held;

class SmPtzRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = smtest::FreePort();
    ASSERT_GT(port, 0);
    // A network of the case's own, where the program's own records find its
    // system log at once (see SmRoad::AnswerSystemLog).
    if (zttest::EnterPrivateNetwork()) road.AnswerSystemLog();
    std::vector<std::string> args{"--ptz-port", std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(sm.Start(60, args)) << sm.Error();
    ASSERT_NO_FATAL_FAILURE(road.ConnectUsers(sm, &service, &agent, &admin));
    service->SetUserID(std::to_string(admin).c_str());
    Held<CDmdUser> user(new CDmdUser());
    user->SetName("ann");
    Held<CDmdPswd> pswd(new CDmdPswd());
    pswd->SetType(1);
    pswd->SetData("Sesame-42", 9);
    int id = 0;
    agent->UserCreateSync(user.ptr, pswd.ptr, 2, &id);
    ann = Login("ann", "Sesame-42");
    ASSERT_GT(ann, 0);
    endpoint = "http://127.0.0.1:" + std::to_string(port) + "/ptzcontrol";
    proxy.soap_endpoint = endpoint.c_str();
    // A server that does not answer fails the case instead of holding it.
    proxy.connect_timeout = proxy.send_timeout = proxy.recv_timeout = 10;
  }
  int Login(const std::string& name, const std::string& password) { return road.Login(name, password); }
  // The header as the console sends it: the framework form, or the plain one.
  void As(int login, bool framework = true) {
    caller = login;
    frameworkForm = framework;
  }
  // The proxy with the caller's header: each call sends the header set before it.
  PTZControlProxy& P() {
    auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(&proxy, sizeof(SOAP_ENV__Header)));
    header->userID = soap_strdup(&proxy, std::to_string(caller).c_str());
    header->frameworkHeader = frameworkForm;
    proxy.header = header;
    return proxy;
  }
  PTZControl__CameraInformation* Camera() {
    auto* camera = soap_new_PTZControl__CameraInformation(&proxy);
    camera->cameraId = "uuid:road-camera";
    return camera;
  }
  int Lock(int seconds) {
    auto* request = soap_new__PTZControl__SetCameraLocked(&proxy);
    request->cameraInformation = Camera();
    request->cameraLock = soap_new_PTZControl__CameraLock(&proxy);
    request->cameraLock->timeout = seconds;
    return P().SetCameraLocked(request, soap_new__PTZControl__SetCameraLockedResponse(&proxy));
  }
  std::string Detail() { return proxy.soap_fault_detail() != nullptr ? proxy.soap_fault_detail() : ""; }
  // The fault's detail as the proxy read it into the framework's fault elements.
  const SOAP_ENV__Detail* Known() {
    return proxy.soap_fault() != nullptr ? proxy.soap_fault()->detail : nullptr;
  }

  // Options of a case's own after the PTZ port.
  std::vector<std::string> extra;
  zttest::LogCapture log;
  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"smptzroad"};
  ServiceAgent* service = nullptr;
  IDmUserAndRoleServiceAgent* agent = nullptr;
  PTZControlProxy proxy;
  std::string endpoint;
  int port = 0;
  int caller = 0;
  bool frameworkForm = true;
  int admin = 0;
  int ann = 0;
};

TEST_F(SmPtzRoadTest, ALockedCameraRefusesASecondUserUntilItIsUnlocked) {
  As(admin);
  ASSERT_EQ(Lock(10), 0) << Detail();
  auto* info = soap_new__PTZControl__GetCameraLockInformation(&proxy);
  info->cameraInformation = Camera();
  auto* held = soap_new__PTZControl__GetCameraLockInformationResponse(&proxy);
  ASSERT_EQ(P().GetCameraLockInformation(info, held), 0) << Detail();
  ASSERT_NE(held->cameraLockInformation, nullptr);
  EXPECT_EQ(held->cameraLockInformation->userId, std::to_string(admin));

  // The console's plain header names the second user.
  As(ann, false);
  EXPECT_NE(Lock(10), 0);
  EXPECT_NE(Detail().find("CameraLockedFault"), std::string::npos) << Detail();
  auto* velocity = soap_new__PTZControl__SetVelocity(&proxy);
  velocity->cameraInformation = Camera();
  EXPECT_NE(P().SetVelocity(velocity, soap_new__PTZControl__SetVelocityResponse(&proxy)), 0);
  EXPECT_NE(Detail().find("CameraLockedFault"), std::string::npos) << Detail();

  As(admin);
  auto* unlock = soap_new__PTZControl__SetCameraUnlocked(&proxy);
  unlock->cameraInformation = Camera();
  ASSERT_EQ(P().SetCameraUnlocked(unlock, soap_new__PTZControl__SetCameraUnlockedResponse(&proxy)), 0);
  held = soap_new__PTZControl__GetCameraLockInformationResponse(&proxy);
  ASSERT_EQ(P().GetCameraLockInformation(info, held), 0) << Detail();
  ASSERT_NE(held->cameraLockInformation, nullptr);
  EXPECT_EQ(held->cameraLockInformation->userId, "");
  As(ann, false);
  EXPECT_EQ(Lock(10), 0) << Detail();
}

TEST_F(SmPtzRoadTest, TheDwellTimeIsKeptAndUnofferedOperationsSaySo) {
  As(admin);
  auto* get = soap_new__PTZControl__GetDwellTime(&proxy);
  auto* dwell = soap_new__PTZControl__GetDwellTimeResponse(&proxy);
  ASSERT_EQ(P().GetDwellTime(get, dwell), 0) << Detail();
  ASSERT_NE(dwell->dwellTime, nullptr);
  EXPECT_EQ(dwell->dwellTime->time, 0);
  auto* set = soap_new__PTZControl__SetDwellTime(&proxy);
  set->dwellTime = soap_new_PTZControl__DwellTime(&proxy);
  set->dwellTime->time = 7;
  ASSERT_EQ(P().SetDwellTime(set, soap_new__PTZControl__SetDwellTimeResponse(&proxy)), 0);
  dwell = soap_new__PTZControl__GetDwellTimeResponse(&proxy);
  ASSERT_EQ(P().GetDwellTime(get, dwell), 0);
  EXPECT_EQ(dwell->dwellTime->time, 7);

  auto* position = soap_new__PTZControl__GetPosition(&proxy);
  position->cameraInformation = Camera();
  EXPECT_NE(P().GetPosition(position, soap_new__PTZControl__GetPositionResponse(&proxy)), 0);
  ASSERT_NE(Known(), nullptr);
  EXPECT_NE(Known()->ns1__ActionNotSupportedFault, nullptr);

  // A drive the lock book allows but that carries no velocity, or no
  // rotation in it, goes nowhere.
  for (const bool withVelocity : {false, true}) {
    auto* drive = soap_new__PTZControl__SetVelocity(&proxy);
    drive->cameraInformation = Camera();
    if (withVelocity) drive->velocity = soap_new_PTZControl__Velocity(&proxy);
    EXPECT_EQ(P().SetVelocity(drive, soap_new__PTZControl__SetVelocityResponse(&proxy)), SOAP_CLI_FAULT);
    EXPECT_STREQ(proxy.soap_fault_string(), "No velocity") << withVelocity;
  }

  // A login id from a header is taken only as a live login.
  As(admin + 1 == ann ? admin + 2 : admin + 1);
  EXPECT_NE(Lock(10), 0);
  ASSERT_NE(Known(), nullptr);
  EXPECT_NE(Known()->ns1__UserNotAuthenticatedFault, nullptr);
}

// A lock over the program's maximum (300 s unless set) is refused with the maximum in its text, and
// the lock held before keeps its end.
TEST_F(SmPtzRoadTest, ALockOverTheMaximumIsRefusedAndTheLockHeldStays) {
  As(admin);
  ASSERT_EQ(Lock(300), 0) << Detail();
  EXPECT_NE(Lock(301), 0);
  EXPECT_NE(Detail().find("LockTimeTooLongFault"), std::string::npos) << Detail();
  ASSERT_NE(proxy.soap_fault_string(), nullptr);
  EXPECT_STREQ(proxy.soap_fault_string(), "Lock time over the maximum of 300 seconds");
  auto* info = soap_new__PTZControl__GetCameraLockInformation(&proxy);
  info->cameraInformation = Camera();
  auto* held = soap_new__PTZControl__GetCameraLockInformationResponse(&proxy);
  ASSERT_EQ(P().GetCameraLockInformation(info, held), 0) << Detail();
  ASSERT_NE(held->cameraLockInformation, nullptr);
  EXPECT_EQ(held->cameraLockInformation->userId, std::to_string(admin));
  EXPECT_GT(held->cameraLockInformation->timeout, 290);
}

// The first line of what the port answers to `request`, the connection bounded to ten seconds.
std::string FirstLineOfAnswer(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "no socket";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (answer.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return answer.substr(0, answer.find("\r\n"));
}

TEST_F(SmPtzRoadTest, EveryAnswerHasAnHttpStatusLine) {
  const std::string body =
      "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "<SOAP-ENV:Body><x/></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  const std::string post =
      "POST /ptzcontrol HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  const struct {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"a request that fails", post, "HTTP/1.1 500 "},
      {"no request line", "hello there\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"no version", "POST /ptzcontrol\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"a lower-case method", "post /ptzcontrol HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FirstLineOfAnswer(port, c.request).rfind(c.status, 0), 0u)
        << FirstLineOfAnswer(port, c.request);
  }
}

TEST_F(SmPtzRoadTest, ALockIsAnsweredWithinTwoSecondsWhileSixtyFourIdlePeersHoldConnections) {
  zttest::IdlePeers idle;
  // Silent ones and ones that sent a byte and stopped, each from an address of its own.
  ASSERT_TRUE(idle.AddTcpHosts(port, 2, 32));
  ASSERT_TRUE(idle.AddTcpHosts(port, 34, 32, "P"));
  As(ann);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Lock(10), 0) << Detail();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
}

// The port with small limits of its own, set on the program's command line.
class SmPtzLimitsTest : public SmPtzRoadTest {
 protected:
  SmPtzLimitsTest() {
    extra = {"--ptz-read-seconds", "1", "--max-connections-per-address", "2", "--max-connections", "3"};
  }
};

TEST_F(SmPtzLimitsTest, AnIdleConnectionIsDroppedAtTheReadTimeOut) {
  zttest::IdlePeers idle;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(idle.AddTcp(port, "127.0.0.2", 1));
  EXPECT_FALSE(idle.ClosedWithin(0, 700));
  EXPECT_TRUE(idle.ClosedWithin(0, 1100));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.8);
}

TEST_F(SmPtzLimitsTest, OneAddressAndAllPeersHoldAtMostTheirBounds) {
  zttest::IdlePeers idle;
  ASSERT_TRUE(idle.AddTcp(port, "127.0.0.2", 3));
  EXPECT_TRUE(idle.ClosedWithin(2, 500)) << "the third of one address";
  EXPECT_FALSE(idle.ClosedWithin(0, 0));
  EXPECT_FALSE(idle.ClosedWithin(1, 0));
  ASSERT_TRUE(idle.AddTcp(port, "127.0.0.3", 1));
  EXPECT_FALSE(idle.ClosedWithin(3, 100)) << "three in all";
  // A fourth pushes out the oldest that still waits for its request.
  As(ann);
  EXPECT_EQ(Lock(10), 0) << Detail();
  EXPECT_TRUE(idle.ClosedWithin(0, 1000));
  EXPECT_FALSE(idle.ClosedWithin(1, 0));
  EXPECT_FALSE(idle.ClosedWithin(3, 0));
}

}  // namespace
