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
#include <climits>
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

// A lock time outside 1 second to the program's maximum (300 s unless set) is refused with the
// fault of its side and the bound in its text, and the lock held before keeps its end: 0, no time,
// any negative time and the maximum + 1 alike.
TEST_F(SmPtzRoadTest, ALockTimeOutsideOneSecondToTheMaximumIsRefusedAndTheLockHeldStays) {
  const char* const kShort = "Lock time below the minimum of 1 second";
  const char* const kLong = "Lock time over the maximum of 300 seconds";
  const struct {
    const char* what;
    int seconds;
    bool withLock;
    const char* fault;
    const char* text;
  } cases[] = {
      {"0", 0, true, "LockTimeTooShortFault", kShort},
      {"no lock", 0, false, "LockTimeTooShortFault", kShort},
      {"-1", -1, true, "LockTimeTooShortFault", kShort},
      {"INT_MIN", INT_MIN, true, "LockTimeTooShortFault", kShort},
      {"the maximum + 1", 301, true, "LockTimeTooLongFault", kLong},
  };
  As(admin);
  ASSERT_EQ(Lock(100), 0) << Detail();
  auto* info = soap_new__PTZControl__GetCameraLockInformation(&proxy);
  info->cameraInformation = Camera();
  const auto held = [&](int& left) {
    auto* answer = soap_new__PTZControl__GetCameraLockInformationResponse(&proxy);
    left = -1;
    if (P().GetCameraLockInformation(info, answer) != 0 || answer->cameraLockInformation == nullptr)
      return std::string();
    left = answer->cameraLockInformation->timeout;
    return answer->cameraLockInformation->userId;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* request = soap_new__PTZControl__SetCameraLocked(&proxy);
    request->cameraInformation = Camera();
    if (c.withLock) {
      request->cameraLock = soap_new_PTZControl__CameraLock(&proxy);
      request->cameraLock->timeout = c.seconds;
    }
    EXPECT_EQ(P().SetCameraLocked(request, soap_new__PTZControl__SetCameraLockedResponse(&proxy)),
              SOAP_CLI_FAULT);
    EXPECT_NE(Detail().find(c.fault), std::string::npos) << Detail();
    ASSERT_NE(proxy.soap_fault_string(), nullptr);
    EXPECT_STREQ(proxy.soap_fault_string(), c.text);
    int left = 0;
    EXPECT_EQ(held(left), std::to_string(admin));
    EXPECT_GT(left, 90);
    EXPECT_LE(left, 100);
  }
  // The maximum itself is granted as asked.
  ASSERT_EQ(Lock(300), 0) << Detail();
  int left = 0;
  EXPECT_EQ(held(left), std::to_string(admin));
  EXPECT_GT(left, 290);
}

// What follows the whole interim (1xx) answers at the start of `answer`.
std::string AfterInterim(std::string answer) {
  while (answer.rfind("HTTP/1.1 1", 0) == 0) {
    const std::size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos) return std::string();
    answer.erase(0, end + 4);
  }
  return answer;
}

// The status line of the final answer the port gives to `request`, sent whole and the sending side
// then shut unless `keepOpen`; the connection bounded to ten seconds. With `whole`, what follows the
// interim answers up to the port's close goes there.
std::string FirstLineOfAnswer(int port, const std::string& request, bool keepOpen = false,
                              std::string* whole = nullptr) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "no socket";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()) &&
      (keepOpen || shutdown(fd, SHUT_WR) == 0)) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((whole != nullptr || AfterInterim(answer).find("\r\n") == std::string::npos) &&
           std::chrono::steady_clock::now() < end) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  const std::string final = AfterInterim(answer);
  if (whole != nullptr) *whole = final;
  return final.substr(0, final.find("\r\n"));
}

// With `expect`, the request asks for "100 Continue" before its body.
std::string Post(const std::string& body, size_t length, bool expect = false) {
  return "POST /ptzcontrol HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n" +
         std::string(expect ? "Expect: 100-continue\r\n" : "") + "Content-Length: " + std::to_string(length) +
         "\r\n\r\n" + body;
}
std::string Post(const std::string& body) { return Post(body, body.size()); }

std::string Envelope(const std::string& body) {
  return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:PTZControl=\"urn:schemas-varno-com:service:PTZControl:1\">"
         "<SOAP-ENV:Body>" +
         body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST_F(SmPtzRoadTest, EveryRequestReadIsAnsweredWithAStatusLine) {
  std::string binary;
  for (int i = 0; i < 100; ++i) binary.push_back(static_cast<char>(i * 37 + 200));
  const std::string lock = Envelope(
      "<PTZControl:SetCameraLocked><cameraInformation><cameraId>uuid:road-camera</cameraId>"
      "</cameraInformation><cameraLock><timeout>10</timeout></cameraLock></PTZControl:SetCameraLocked>");
  // What the runtime reads as far as its envelope is answered with a SOAP
  // fault; what it cannot, with 400.
  const char* const kBad = "HTTP/1.1 400 Bad Request";
  const char* const kFault = "HTTP/1.1 500 ";
  const struct {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"an operation it does not know", Post(Envelope("<x/>")), kFault},
      {"no request line", "hello there\r\n\r\n", kBad},
      {"no version", "POST /ptzcontrol\r\n\r\n", kBad},
      {"a lower-case method", "post /ptzcontrol HTTP/1.1\r\n\r\n", kBad},
      {"a body of text", Post("hello"), kBad},
      {"100 bytes of binary", Post(binary), kBad},
      {"a truncated envelope", Post(lock.substr(0, lock.size() / 2)), kFault},
      {"an empty body", Post(""), kFault},
      {"a body shorter than its length", Post(lock, lock.size() + 10), kFault},
      {"XML that is no envelope", Post("<a>b</a>"), kBad},
      {"an envelope with an empty body", Post(Envelope("")), kFault},
      {"headers cut short", "POST /ptzcontrol HTTP/1.1\r\nHost: x\r\nContent-Le", kBad},
      {"a body sent after its 100 Continue", Post(lock, lock.size(), true), kFault},
      {"one id on a text and on a number",
       Post(Envelope("<PTZControl:SetCameraLocked><cameraInformation><cameraId id=\"a\">uuid:road-camera"
                     "</cameraId></cameraInformation><cameraLock><timeout id=\"a\">10</timeout></cameraLock>"
                     "</PTZControl:SetCameraLocked>")),
       kFault},
      {"a body that never comes after its 100 Continue", Post("", lock.size(), true), kBad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string whole;
    const std::string line = FirstLineOfAnswer(port, c.request, false, &whole);
    EXPECT_EQ(line.rfind(c.status, 0), 0u) << line;
    // One final answer only.
    EXPECT_EQ(whole.find("HTTP/1.1 ", 1), std::string::npos) << whole;
  }
  // The envelope cut anywhere: in its prolog, in a tag, between elements.
  for (size_t cut = 1; cut < lock.size(); cut += 9) {
    SCOPED_TRACE(lock.substr(0, cut));
    const std::string line = FirstLineOfAnswer(port, Post(lock.substr(0, cut)));
    EXPECT_TRUE(line.rfind(kBad, 0) == 0 || line.rfind(kFault, 0) == 0) << line;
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

// A peer that stops inside its envelope and waits, or that never sends the body it was told to
// send after its "100 Continue", is answered once its read time is up.
TEST_F(SmPtzLimitsTest, ARequestThatStopsShortIsAnsweredAtTheReadTimeOut) {
  const std::string lock = Envelope("<PTZControl:GetDwellTime/>");
  for (const std::string& request : {Post(lock.substr(0, 30), lock.size()), Post("", lock.size(), true)}) {
    SCOPED_TRACE(request);
    const auto start = std::chrono::steady_clock::now();
    const std::string line = FirstLineOfAnswer(port, request, true);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(line, "HTTP/1.1 400 Bad Request");
    EXPECT_GT(took, 0.8);
    EXPECT_LT(took, 2.5);
  }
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
