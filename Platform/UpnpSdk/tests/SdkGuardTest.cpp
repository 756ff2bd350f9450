// SdkGuardTest.cpp: the guards of the SDK layer against its peers, each shown where it bites: web-root
// containment, escapes, search matching, SEQ, leases, the subscription cap, the event queue, the
// body bound, and no callback of a handle once unregistering it has returned.
#include "UpnpSdk.h"

#include "HttpServer.h"
#include "SdkState.h"
#include "Ssdp.h"
#include "SdkTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace sdktest;

namespace {

// A service type with "&": the device's answers must escape it.
constexpr const char* kAmpServiceType = "urn:schemas-varno-com:service:A&B:1";

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}

std::string DeviceDescription(const std::string& udn, const std::string& deviceType,
                              const std::string& serviceType) {
  return "<?xml version=\"1.0\"?>\n<root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion><device><deviceType>" +
         deviceType + "</deviceType><friendlyName>Guard</friendlyName><UDN>" + udn +
         "</UDN><serviceList><service><serviceType>" + XmlEscaped(serviceType) + "</serviceType><serviceId>" +
         kServiceId +
         "</serviceId><SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/Test-1</controlURL>"
         "<eventSubURL>/event/Test-1</eventSubURL></service></serviceList></device></root>\n";
}

struct DeviceSide {
  Recorder seen;
};

int DeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  auto* dev = static_cast<DeviceSide*>(cookie);
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = static_cast<Upnp_Action_Request*>(event);
    std::string name = req->ActionName;
    if (name == "Echo") {
      std::string text = std::string("<u:EchoResponse xmlns:u=\"") + kServiceType + "\"><Out>" +
                         FirstText(req->ActionRequest, "In") + "</Out></u:EchoResponse>";
      ixmlParseBufferEx(text.c_str(), &req->ActionResult);
    } else if (name == "Fail") {
      req->ErrCode = 701;
      std::strcpy(req->ErrStr, "a & b <c>");
    }
  } else if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
    Seen s;
    s.type = type;
    s.sid = static_cast<Upnp_Subscription_Request*>(event)->Sid;
    dev->seen.Add(s);
  }
  return 0;
}

IXML_Document* Parse(const std::string& text) {
  IXML_Document* doc = nullptr;
  EXPECT_EQ(ixmlParseBufferEx(text.c_str(), &doc), IXML_SUCCESS);
  return doc;
}

IXML_Document* PropertySet(const std::string& value) {
  return Parse("<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>" + value +
               "</Value></e:property></e:propertyset>");
}

std::string SoapBody(const std::string& action, const std::string& in) {
  return std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><u:") +
         action + " xmlns:u=\"" + kServiceType + "\"><In>" + in + "</In></u:" + action +
         "></s:Body></s:Envelope>";
}

class SdkGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    port = UpnpGetServerPort();
    base = "http://127.0.0.1:" + std::to_string(port);
    udn = NewUdn();
    dir = "/tmp/upnpsdk-guard-" + std::to_string(getpid());
    ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + "/www " + dir + "/www2").c_str()), 0);
    IXML_Document* desc = Parse(DeviceDescription(udn, kDeviceType, kAmpServiceType));
    ASSERT_EQ(
        UpnpRegisterRootDeviceDoc(desc, (base + "/desc.xml").c_str(), DeviceCallback, &device, &deviceHandle),
        UPNP_E_SUCCESS);
    ixmlDocument_free(desc);
    ASSERT_EQ(UpnpRegisterClient(ClientCallback, &client, &clientHandle), UPNP_E_SUCCESS);
  }
  void TearDown() override {
    UpnpSetExternalSubscriptionCallback(nullptr, nullptr);
    UpnpSetMaxContentLength(1024 * 1024);
    EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
    EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
  }

  /// A raw SUBSCRIBE of the test service with `headers`; the whole answer.
  std::string Subscribe(const std::string& headers) {
    return RawReply(port, "SUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\n" + headers + "\r\n");
  }
  std::string NewSubscription(const std::string& callback, const std::string& timeout = "") {
    std::string extra = timeout.empty() ? "" : "TIMEOUT: " + timeout + "\r\n";
    return Subscribe("NT: upnp:event\r\nCALLBACK: <" + callback + ">\r\n" + extra);
  }

  unsigned short port = 0;
  std::string base, udn, dir;
  DeviceSide device;
  Recorder client;
  UpnpDevice_Handle deviceHandle = -1;
  UpnpClient_Handle clientHandle = -1;
};

}  // namespace

TEST_F(SdkGuardTest, WebRootServesNothingOutsideIt) {
  std::ofstream(dir + "/www/inside.txt") << "inside";
  std::ofstream(dir + "/secret.txt") << "secret";
  std::ofstream(dir + "/www2/secret.txt") << "sibling";
  ASSERT_EQ(symlink("inside.txt", (dir + "/www/alias.txt").c_str()), 0);
  ASSERT_EQ(symlink("../secret.txt", (dir + "/www/out.txt").c_str()), 0);
  // The sibling's resolved path begins with the root's: only the separator
  // after the root tells them apart.
  ASSERT_EQ(symlink("../www2", (dir + "/www/sib").c_str()), 0);
  ASSERT_EQ(UpnpSetWebServerRootDir((dir + "/www").c_str()), UPNP_E_SUCCESS);
  const struct {
    const char* path;
    const char* status;
  } kCases[] = {
      {"/inside.txt", "HTTP/1.1 200 OK"},
      {"/alias.txt", "HTTP/1.1 200 OK"},
      {"/out.txt", "HTTP/1.1 404 Not Found"},
      {"/sib/secret.txt", "HTTP/1.1 404 Not Found"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RawExchange(port, std::string("GET ") + c.path + " HTTP/1.1\r\nHOST: x\r\n\r\n"), c.status);
  }
}

TEST_F(SdkGuardTest, FaultTextAndServiceTypeArriveEscaped) {
  std::string control = base + "/control/Test-1";
  IXML_Document* req = Parse(std::string("<u:Fail xmlns:u=\"") + XmlEscaped(kAmpServiceType) + "\"/>");
  IXML_Document* resp = nullptr;
  EXPECT_EQ(UpnpSendActionEx(clientHandle, control.c_str(), kAmpServiceType, nullptr, nullptr, req, 5, &resp),
            701);
  EXPECT_EQ(FirstText(resp, "errorDescription"), "a & b <c>");
  ixmlDocument_free(req);
  ixmlDocument_free(resp);
  resp = nullptr;
  // An action the device answers with nothing: the answer names the type.
  req = Parse(std::string("<u:Ack xmlns:u=\"") + XmlEscaped(kAmpServiceType) + "\"/>");
  ASSERT_EQ(UpnpSendActionEx(clientHandle, control.c_str(), kAmpServiceType, nullptr, nullptr, req, 5, &resp),
            UPNP_E_SUCCESS);
  IXML_Node* root = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(resp));
  ASSERT_NE(root, nullptr);
  const char* ns = ixmlElement_getAttribute(reinterpret_cast<IXML_Element*>(root), "xmlns:u");
  EXPECT_STREQ(ns, kAmpServiceType);
  ixmlDocument_free(req);
  ixmlDocument_free(resp);
}

namespace {

/// A UDP socket on loopback that sends an M-SEARCH to the SSDP group and
/// collects the USNs of the answers.
class Searcher {
 public:
  Searcher() {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    in_addr iface{};
    inet_pton(AF_INET, "127.0.0.1", &iface);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &iface, sizeof iface);
    unsigned char loop = 1;
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  }
  ~Searcher() { close(fd); }
  void Send(const std::string& man, const std::string& st) {
    std::string text =
        "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\n" + man + "MX: 1\r\nST: " + st + "\r\n\r\n";
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(1900);
    inet_pton(AF_INET, "239.255.255.250", &to.sin_addr);
    sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  /// Answers that arrived since the last call.
  int Count() {
    int n = 0;
    char buf[2048];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0 || recv(fd, buf, sizeof buf, 0) <= 0) return n;
      ++n;
    }
  }
  /// Answers that arrived, by USN.
  void Collect(std::set<std::string>& usns) {
    char buf[2048];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      usns.insert(HeaderOf(std::string(buf, static_cast<size_t>(n)), "USN"));
    }
  }
  int fd = -1;
};

bool AnsweredBy(const std::set<std::string>& usns, const std::string& udn) {
  for (const auto& u : usns) {
    if (u.rfind(udn, 0) == 0) return true;
  }
  return false;
}

}  // namespace

TEST_F(SdkGuardTest, SearchAnswersNeedDiscoverAndAVersionAsNewAsAsked) {
  // A second root device, of the same type one version newer.
  std::string newer = NewUdn();
  const std::string typeStem = "urn:schemas-varno-com:device:TestDevice:";
  IXML_Document* desc = Parse(DeviceDescription(newer, typeStem + "2", kServiceType));
  UpnpDevice_Handle newerHandle;
  ASSERT_EQ(
      UpnpRegisterRootDeviceDoc(desc, (base + "/newer.xml").c_str(), DeviceCallback, &device, &newerHandle),
      UPNP_E_SUCCESS);
  ixmlDocument_free(desc);
  ASSERT_EQ(UpnpSendAdvertisement(deviceHandle, 100), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpSendAdvertisement(newerHandle, 100), UPNP_E_SUCCESS);
  const std::string discover = "MAN: \"ssdp:discover\"\r\n";
  const struct {
    std::string man, st, answering;
    bool answered;
  } kCases[] = {
      {discover, udn, udn, true},
      {"", udn, udn, false},
      {"MAN: ssdp:discover\r\n", udn, udn, false},
      {"MAN: \"ssdp:update\"\r\n", udn, udn, false},
      {discover, typeStem + "1", udn, true},
      {discover, typeStem + "1", newer, true},
      {discover, typeStem + "2", newer, true},
      {discover, typeStem + "2", udn, false},
      // A UDN is searched for whole: neither its beginning nor more than it.
      {discover, udn.substr(0, udn.size() - 1), udn, false},
      {discover, udn + "0", udn, false},
      // A version is digits to the end: with anything after them it is no version of the type.
      {discover, typeStem + "1x", udn, false},
  };
  // Each case from a socket of its own: the answers come back to the asker.
  std::vector<std::unique_ptr<Searcher>> searchers;
  for (const auto& c : kCases) {
    searchers.push_back(std::make_unique<Searcher>());
    searchers.back()->Send(c.man, c.st);
  }
  std::vector<std::set<std::string>> usns(searchers.size());
  // MX 1: every answer comes within a second.
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (size_t k = 0; k < searchers.size(); ++k) searchers[k]->Collect(usns[k]);
  }
  for (size_t k = 0; k < searchers.size(); ++k) {
    SCOPED_TRACE(kCases[k].man + kCases[k].st + " by " + kCases[k].answering);
    EXPECT_EQ(AnsweredBy(usns[k], kCases[k].answering), kCases[k].answered);
  }
}

// The searching side: a reply of another stack names the type its device has, which may be newer
// than the one searched for, and such a device serves the older requests too; an older version or
// another type is no answer to the search.
TEST_F(SdkGuardTest, ASearchTakesRepliesOfItsTypeAtItsVersionOrNewer) {
  const std::string stem = "urn:schemas-varno-com:device:Foreign:";
  const struct {
    std::string st;
    bool delivered;
    const char* status = "200 OK";
  } kReplies[] = {
      {stem + "2", true},
      // An answer that is an error names no device.
      {stem + "2", false, "404 Not Found"},
      {stem + "3", false, "500 Internal Server Error"},
      {stem + "3", true},
      {stem + "10", true},
      {stem + "3junk", false},
      {stem + "1", false},
      {stem + "0", false},
      {"urn:schemas-varno-com:device:ForeignX:3", false},
      {"urn:schemas-other-com:device:Foreign:3", false},
  };
  Recorder search;
  ASSERT_EQ(UpnpSearchAsync(clientHandle, 1, (stem + "2").c_str(), &search, 0), UPNP_E_SUCCESS);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_port = htons(1900);
  inet_pton(AF_INET, "127.0.0.1", &from.sin_addr);
  for (size_t i = 0; i < sizeof kReplies / sizeof kReplies[0]; ++i) {
    const std::string device = "uuid:foreign-" + std::to_string(i);
    const std::string reply = "HTTP/1.1 " + std::string(kReplies[i].status) +
                              "\r\nCACHE-CONTROL: max-age=100\r\nEXT:\r\nLOCATION: " + base +
                              "/foreign.xml\r\nST: " + kReplies[i].st + "\r\nUSN: " + device +
                              "::" + kReplies[i].st + "\r\n\r\n";
    upnpsdk::SsdpHandleDatagram(reply.data(), reply.size(), from);
  }
  ASSERT_TRUE(search.WaitFor([](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_TIMEOUT; }));
  std::set<std::string> delivered;
  search.Count([&](const Seen& s) {
    if (s.type == UPNP_DISCOVERY_SEARCH_RESULT) delivered.insert(s.udn + " " + s.deviceType);
    return false;
  });
  std::set<std::string> want;
  for (size_t i = 0; i < sizeof kReplies / sizeof kReplies[0]; ++i) {
    if (kReplies[i].delivered) want.insert("uuid:foreign-" + std::to_string(i) + " " + kReplies[i].st);
  }
  EXPECT_EQ(delivered, want);
}

// A search for one UDN takes the answers of that UDN only, not those of a UDN that begins with it or
// that it begins with.
TEST_F(SdkGuardTest, ASearchForAUdnTakesThatUdnsAnswersOnly) {
  const std::string udnSought = "uuid:foreign-sought";
  Recorder search;
  ASSERT_EQ(UpnpSearchAsync(clientHandle, 1, udnSought.c_str(), &search, 0), UPNP_E_SUCCESS);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_port = htons(1900);
  inet_pton(AF_INET, "127.0.0.1", &from.sin_addr);
  for (const std::string& st : {udnSought + "2", udnSought.substr(0, udnSought.size() - 1), udnSought}) {
    const std::string reply = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=100\r\nEXT:\r\nLOCATION: " + base +
                              "/foreign.xml\r\nST: " + st + "\r\nUSN: " + st + "\r\n\r\n";
    upnpsdk::SsdpHandleDatagram(reply.data(), reply.size(), from);
  }
  ASSERT_TRUE(search.WaitFor([](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_TIMEOUT; }));
  std::set<std::string> delivered;
  search.Count([&](const Seen& s) {
    if (s.type == UPNP_DISCOVERY_SEARCH_RESULT) delivered.insert(s.udn);
    return false;
  });
  EXPECT_EQ(delivered, std::set<std::string>{udnSought});
}

namespace {

/// Holds every worker of the SDK's pool until it goes, so that nothing the
/// timers hand over runs meanwhile. The workers share the gate with it and
/// may still be leaving when it is gone.
class HeldWorkers {
 public:
  HeldWorkers() : m_gate(std::make_shared<Gate>()) {
    const int workers = upnpsdk::Config().maxThreads;
    for (int i = 0; i < workers; ++i) {
      upnpsdk::State().pool.Submit(
          [gate = m_gate] {
            std::unique_lock<std::mutex> g(gate->lock);
            ++gate->held;
            gate->changed.notify_all();
            gate->changed.wait(g, [&] { return gate->open; });
          },
          true);
    }
    std::unique_lock<std::mutex> g(m_gate->lock);
    m_all = m_gate->changed.wait_for(g, std::chrono::seconds(10), [&] { return m_gate->held == workers; });
  }
  ~HeldWorkers() {
    std::lock_guard<std::mutex> g(m_gate->lock);
    m_gate->open = true;
    m_gate->changed.notify_all();
  }
  HeldWorkers(const HeldWorkers&) = delete;
  HeldWorkers& operator=(const HeldWorkers&) = delete;
  bool All() const { return m_all; }

 private:
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    int held = 0;
    bool open = false;
  };
  std::shared_ptr<Gate> m_gate;
  bool m_all = false;
};

}  // namespace

TEST_F(SdkGuardTest, TwoHundredFiftySixSearchesWaitForTheirAnswersAndMoreAreNotAnswered) {
  ASSERT_EQ(UpnpSendAdvertisement(deviceHandle, 100), UPNP_E_SUCCESS);
  Searcher asker;
  sockaddr_in from{};
  socklen_t length = sizeof from;
  ASSERT_EQ(getsockname(asker.fd, reinterpret_cast<sockaddr*>(&from), &length), 0);
  const std::string search =
      "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\n"
      "MX: 1\r\nST: " +
      udn + "\r\n\r\n";
  // Reads the answers as they come, so that none is lost to a full socket.
  auto collect = [&](int wanted) {
    int answers = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (answers < wanted && std::chrono::steady_clock::now() < deadline) {
      pollfd p{asker.fd, POLLIN, 0};
      poll(&p, 1, 20);
      answers += asker.Count();
    }
    return answers;
  };
  int before = 0;
  {
    // An answer stops waiting only once a worker sends it; and searches
    // that other processes send on lo wait for the SDK's lock meanwhile.
    HeldWorkers held;
    ASSERT_TRUE(held.All());
    std::lock_guard<std::recursive_mutex> g(upnpsdk::State().lock);
    before = upnpsdk::SsdpPendingAnswers();
    ASSERT_LT(before, 256);
    for (int i = before; i <= 256; ++i) upnpsdk::SsdpHandleDatagram(search.data(), search.size(), from);
    EXPECT_EQ(upnpsdk::SsdpPendingAnswers(), 256);
  }
  // MX 1: every answer is out within a second of its worker's turn.
  EXPECT_EQ(collect(256 - before), 256 - before);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(asker.Count(), 0) << "the search beyond the bound is not answered";
  // Their places are free again.
  for (int i = 0; i < 100 && upnpsdk::SsdpPendingAnswers() >= 256; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  upnpsdk::SsdpHandleDatagram(search.data(), search.size(), from);
  EXPECT_EQ(collect(1), 1);
}

TEST_F(SdkGuardTest, LeasesAreFiniteAndTheDefaultIsHalfAnHour) {
  const std::string callback = "http://127.0.0.1:9/cb";
  const struct {
    const char* asked;
    const char* granted;
  } kCases[] = {
      {"", "Second-1800"},
      {"Second-0", "Second-1800"},
      {"Second-x", "Second-1800"},
      {"Second-300", "Second-300"},
      {"Second-3600", "Second-3600"},
      {"Second-3601", "Second-3600"},
      {"Second-infinite", "Second-3600"},
      // Nine digits are read (and capped); ten are unreadable, as an int
      // would overflow beyond them.
      {"Second-999999999", "Second-3600"},
      {"Second-1000000000", "Second-1800"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.asked);
    std::string reply = NewSubscription(callback, c.asked);
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_EQ(HeaderOf(reply, "TIMEOUT"), c.granted);
  }
  // A renewal is bounded the same way.
  std::string sid = HeaderOf(NewSubscription(callback), "SID");
  std::string renewed = Subscribe("SID: " + sid + "\r\nTIMEOUT: Second-infinite\r\n");
  EXPECT_EQ(HeaderOf(renewed, "TIMEOUT"), "Second-3600");
}

TEST_F(SdkGuardTest, CallbackUrlsShorterThanFiveHundredTwelveAreTaken) {
  const std::string stem = "http://127.0.0.1:9/";
  const struct {
    size_t length;
    const char* status;
  } kCases[] = {
      {511, "HTTP/1.1 200 OK"},
      {512, "HTTP/1.1 412 Precondition Failed"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    std::string reply = NewSubscription(stem + std::string(c.length - stem.size(), 'a'));
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), c.status);
  }
}

TEST_F(SdkGuardTest, TableHoldsAThousandTwentyFourAndExpiredOnesLeaveIt) {
  const std::string callback = "http://127.0.0.1:9/cb";
  for (int i = 0; i < 1024; ++i) {
    std::string reply = NewSubscription(callback);
    ASSERT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK") << "subscription " << i;
  }
  EXPECT_EQ(NewSubscription(callback).substr(0, 12), "HTTP/1.1 503");
  {
    // Every lease runs out; the next subscriber finds room at once.
    upnpsdk::Sdk& s = upnpsdk::State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto& sub : s.handles[deviceHandle]->subscriptions) sub.second->expiry = upnpsdk::Clock::now();
  }
  EXPECT_EQ(NewSubscription(callback).substr(0, 15), "HTTP/1.1 200 OK");
}

TEST_F(SdkGuardTest, SeqWrapsToOneAndBeyondThirtyTwoBitsIsRefused) {
  int timeout = 300;
  Upnp_SID sid = {0};
  ASSERT_EQ(UpnpSubscribeEx(clientHandle, (base + "/event/Test-1").c_str(), &timeout, sid, 0, 0),
            UPNP_E_SUCCESS);
  IXML_Document* props = PropertySet("v");
  ASSERT_EQ(UpnpAcceptSubscriptionExt(deviceHandle, udn.c_str(), kServiceId, props, sid), UPNP_E_SUCCESS);
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == 0; }));
  {
    upnpsdk::Sdk& s = upnpsdk::State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.handles[deviceHandle]->subscriptions[sid]->nextSeq = UINT32_MAX;
  }
  ASSERT_EQ(UpnpNotifyExt(deviceHandle, udn.c_str(), kServiceId, props), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpNotifyExt(deviceHandle, udn.c_str(), kServiceId, props), UPNP_E_SUCCESS);
  ixmlDocument_free(props);
  // The 32-bit SEQ arrives in the record's signed key.
  EXPECT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == -1; }));
  EXPECT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == 1; }));
  EXPECT_EQ(client.Count([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == 0; }), 1);

  // As a receiver: SEQ is read as 32 bits or refused.
  const std::string body =
      "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>x</Value></e:property>"
      "</e:propertyset>";
  const struct {
    const char* seq;
    const char* status;
  } kCases[] = {
      {"4294967295", "HTTP/1.1 200 OK"},
      {"4294967296", "HTTP/1.1 412 Precondition Failed"},
      // Ten digits at most, leading zeros included.
      {"0000000001", "HTTP/1.1 200 OK"},
      {"00000000001", "HTTP/1.1 412 Precondition Failed"},
      {"9999999999", "HTTP/1.1 412 Precondition Failed"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seq);
    EXPECT_EQ(RawExchange(port, "NOTIFY /cb HTTP/1.1\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: " +
                                    std::string(sid) + "\r\nSEQ: " + c.seq +
                                    "\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" + body),
              c.status);
  }
}

TEST_F(SdkGuardTest, TheTwoHundredFiftySeventhQueuedEventDropsTheOldest) {
  EventSink subscriber(200, true);
  std::string sid = HeaderOf(NewSubscription(subscriber.url), "SID");
  ASSERT_FALSE(sid.empty());
  IXML_Document* props = PropertySet("v");
  ASSERT_EQ(UpnpAcceptSubscriptionExt(deviceHandle, udn.c_str(), kServiceId, props, sid.c_str()),
            UPNP_E_SUCCESS);
  // The initial event is on its way and held: whatever comes now queues.
  for (int i = 0; i < 200 && subscriber.received == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(subscriber.received.load(), 1);
  for (int i = 1; i <= 257; ++i) ASSERT_EQ(UpnpNotifyExt(deviceHandle, udn.c_str(), kServiceId, props), 0);
  ixmlDocument_free(props);
  subscriber.Open();
  EXPECT_TRUE(subscriber.WaitForEvents(257, 10000)) << subscriber.events.load() << " heard";
  std::vector<long long> want = {0};
  for (long long seq = 2; seq <= 257; ++seq) want.push_back(seq);
  EXPECT_EQ(subscriber.Events(), want);
}

TEST_F(SdkGuardTest, ActionNamesThatFitTheRecordAreTaken) {
  // The record holds NAME_SIZE - 1 characters and the end mark; a longer
  // name is an invalid action (401), not one cut short.
  const struct {
    size_t length;
    const char* status;
    bool invalid;
  } kCases[] = {
      {NAME_SIZE - 1, "200", false},
      {NAME_SIZE, "500", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    const std::string name = "A" + std::string(c.length - 1, 'a');
    const std::string body = SoapBody(name, "x");
    const std::string reply = RawReply(
        port, "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nSOAPACTION: \"" + std::string(kServiceType) + "#" +
                  name + "\"\r\nCONTENT-TYPE: text/xml\r\nCONTENT-LENGTH: " + std::to_string(body.size()) +
                  "\r\n\r\n" + body);
    EXPECT_EQ(reply.substr(9, 3), c.status) << reply;
    EXPECT_EQ(reply.find("<errorCode>401</errorCode>") != std::string::npos, c.invalid) << reply;
  }
}

TEST_F(SdkGuardTest, BodyOfExactlyTheBoundIsTakenAndOneMoreRefused) {
  constexpr size_t kBound = 4096;
  ASSERT_EQ(UpnpSetMaxContentLength(kBound), UPNP_E_SUCCESS);
  enum Form { kLength, kChunked, kAnnounced };
  auto request = [](size_t size, Form form) {
    std::string body = SoapBody("Echo", "bound");
    body.append(size - body.size(), ' ');  // blanks after the root element
    std::string head = "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nSOAPACTION: \"" +
                       std::string(kServiceType) + "#Echo\"\r\nCONTENT-TYPE: text/xml\r\n";
    std::string length = "CONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n";
    if (form == kLength) return head + length + body;
    // The length alone, without the body: refused before it comes.
    if (form == kAnnounced) return head + length;
    // Two chunks, so the bound is checked as the body grows.
    size_t half = body.size() / 2;
    auto hex = [](size_t n) {
      char t[32];
      std::snprintf(t, sizeof t, "%zx", n);
      return std::string(t);
    };
    return head + "TRANSFER-ENCODING: chunked\r\n\r\n" + hex(half) + "\r\n" + body.substr(0, half) + "\r\n" +
           hex(body.size() - half) + "\r\n" + body.substr(half) + "\r\n0\r\n\r\n";
  };
  const struct {
    size_t size;
    Form form;
    const char* status;
  } kCases[] = {
      {kBound, kLength, "HTTP/1.1 200 OK"},
      {kBound + 1, kLength, "HTTP/1.1 413 Request Entity Too Large"},
      {kBound + 1, kAnnounced, "HTTP/1.1 413 Request Entity Too Large"},
      {kBound, kChunked, "HTTP/1.1 200 OK"},
      {kBound + 1, kChunked, "HTTP/1.1 413 Request Entity Too Large"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.size) + " form " + std::to_string(c.form));
    std::string reply = RawReply(port, request(c.size, c.form), 2);
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), c.status);
  }
}

namespace {

/// An outside subscription check that knows every SID.
int KnowsEverySid(Upnp_EventType type, void* event, void* cookie) {
  if (type == UPNP_EVENT_RECEIVED) {
    Seen s;
    s.type = type;
    s.sid = static_cast<Upnp_Event*>(event)->Sid;
    static_cast<Recorder*>(cookie)->Add(s);
  }
  return 0;
}

}  // namespace

TEST_F(SdkGuardTest, EventSidsMustFitTheRecord) {
  Recorder seen;
  ASSERT_EQ(UpnpSetExternalSubscriptionCallback(KnowsEverySid, &seen), UPNP_E_SUCCESS);
  const std::string body = PropertySetText("v");
  auto notify = [&](const std::string& sid) {
    return RawExchange(port, "NOTIFY /cb HTTP/1.1\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: " + sid +
                                 "\r\nSEQ: 1\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" +
                                 body);
  };
  // The record holds UPNP_SID_SIZE - 1 characters and the end mark.
  const std::string fits = "uuid:" + std::string(UPNP_SID_SIZE - 1 - 5, 'f');
  const std::string over = fits + "g";
  EXPECT_EQ(notify(over), "HTTP/1.1 412 Precondition Failed");
  EXPECT_EQ(notify(fits), "HTTP/1.1 200 OK");
  Seen got;
  ASSERT_TRUE(seen.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED; }, &got));
  EXPECT_EQ(got.sid, fits);
  EXPECT_EQ(seen.Count([](const Seen&) { return true; }), 1);
}

TEST_F(SdkGuardTest, PublisherSidsMustFitTheRecord) {
  const std::string fits = "uuid:" + std::string(UPNP_SID_SIZE - 1 - 5, 's');
  const struct {
    std::string sid;
    int result;
  } kCases[] = {
      {fits, UPNP_E_SUCCESS},
      {fits + "t", UPNP_E_SUBSCRIBE_UNACCEPTED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sid);
    EventSink publisher(200, false, "SID: " + c.sid + "\r\nTIMEOUT: Second-300\r\n");
    ASSERT_FALSE(publisher.url.empty());
    int timeout = 300;
    Upnp_SID sid = {0};
    EXPECT_EQ(UpnpSubscribeEx(clientHandle, publisher.url.c_str(), &timeout, sid, 0, 0), c.result);
    EXPECT_EQ(std::string(sid), c.result == UPNP_E_SUCCESS ? c.sid : "");
  }
}

TEST_F(SdkGuardTest, AdvertisementFieldsStopAtTheirBounds) {
  // Each field of a discovery record holds LINE_SIZE - 1 characters; an
  // advertisement whose field would be cut is dropped whole.
  auto sized = [](const std::string& head, size_t length, const std::string& tail = "") {
    return head + std::string(length - head.size() - tail.size(), 'x') + tail;
  };
  const size_t fits = LINE_SIZE - 1;
  const struct {
    size_t usn, nt, location;
    const char* cacheControl;
    bool delivered;
    int expires;
  } kCases[] = {
      {fits, fits, fits, "max-age=1800", true, 1800},
      {fits + 1, 60, 40, "max-age=1800", false, 0},
      {60, fits + 1, 40, "max-age=1800", false, 0},
      {60, 60, fits + 1, "max-age=1800", false, 0},
      // max-age is a signed 32-bit count: beyond it, or with more digits
      // than one can hold, the advertisement comes without a lifetime.
      {60, 60, 40, "max-age=2147483647", true, 2147483647},
      {60, 60, 40, "max-age=2147483648", true, 0},
      {60, 60, 40, "max-age=0000000042", true, 42},
      {60, 60, 40, "max-age=00000000042", true, 0},
  };
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<std::string> sent;
  for (size_t k = 0; k < sizeof kCases / sizeof kCases[0]; ++k) {
    const auto& c = kCases[k];
    const std::string usn = sized("uuid:case-" + std::to_string(k) + "-", c.usn);
    const std::string nt = sized("urn:schemas-varno-com:device:", c.nt, ":1");
    const std::string location = sized("http://127.0.0.1:9/", c.location);
    const std::string datagram =
        "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nCACHE-CONTROL: " + std::string(c.cacheControl) +
        "\r\nLOCATION: " + location + "\r\nNT: " + nt + "\r\nNTS: ssdp:alive\r\nUSN: " + usn + "\r\n\r\n";
    upnpsdk::SsdpHandleDatagram(datagram.data(), datagram.size(), from);
    sent.push_back(usn);
  }
  // Dropped advertisements never reach the pool that hands out the records;
  // one more, sent last, gives a record wrongly handed out time to show.
  const std::string last = "uuid:case-last";
  const std::string marker =
      "NOTIFY * HTTP/1.1\r\nCACHE-CONTROL: max-age=5\r\nLOCATION: http://127.0.0.1:9/\r\n"
      "NT: upnp:rootdevice\r\nNTS: ssdp:alive\r\nUSN: " +
      last + "::upnp:rootdevice\r\n\r\n";
  upnpsdk::SsdpHandleDatagram(marker.data(), marker.size(), from);
  for (size_t k = 0; k < sent.size(); ++k) {
    const auto& c = kCases[k];
    SCOPED_TRACE("case " + std::to_string(k));
    Seen got;
    auto match = [&](const Seen& s) {
      return s.type == UPNP_DISCOVERY_ADVERTISEMENT_ALIVE && s.udn == sent[k];
    };
    if (!c.delivered) continue;
    ASSERT_TRUE(client.WaitFor(match, &got, 5));
    EXPECT_EQ(got.deviceType.size(), c.nt);
    EXPECT_EQ(got.location.size(), c.location);
    EXPECT_EQ(got.key, c.expires);
  }
  ASSERT_TRUE(client.WaitFor([&](const Seen& s) { return s.udn == last; }, nullptr, 5));
  for (size_t k = 0; k < sent.size(); ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const std::string prefix = sent[k].substr(0, LINE_SIZE - 1);
    EXPECT_EQ(client.Count([&](const Seen& s) { return s.udn.compare(0, prefix.size(), prefix) == 0; }),
              kCases[k].delivered ? 1 : 0);
  }
}

namespace {

/// A callback that holds its first caller until released and notes when that
/// call has left, so that a test can see what unregistering waits for.
struct Blocker {
  std::mutex lock;
  std::condition_variable changed;
  int calls = 0;
  bool entered = false, released = false;
  std::atomic<bool> left{false};

  void Hold() {
    std::unique_lock<std::mutex> g(lock);
    if (++calls > 1) return;
    entered = true;
    changed.notify_all();
    changed.wait_for(g, std::chrono::seconds(10), [&] { return released; });
    left = true;
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, std::chrono::seconds(10), [&] { return entered; });
  }
  void Release() {
    std::lock_guard<std::mutex> g(lock);
    released = true;
    changed.notify_all();
  }
};

int BlockingCallback(Upnp_EventType, void*, void* cookie) {
  static_cast<Blocker*>(cookie)->Hold();
  return 0;
}

/// Unregisters on another thread while `blocker` holds a callback of the
/// handle: whether that call had left when unregistering returned, and whether
/// unregistering returned while the call was still held.
void UnregisterWhileHeld(Blocker& blocker, const std::function<int()>& unregister, bool& leftFirst,
                         bool& returnedEarly) {
  ASSERT_TRUE(blocker.WaitEntered());
  std::atomic<bool> returned{false};
  std::atomic<bool> leftAtReturn{false};
  std::thread other([&] {
    EXPECT_EQ(unregister(), UPNP_E_SUCCESS);
    leftAtReturn = blocker.left.load();
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  returnedEarly = returned;
  blocker.Release();
  other.join();
  leftFirst = leftAtReturn;
}

std::string Alive(const std::string& usn) {
  return "NOTIFY * HTTP/1.1\r\nCACHE-CONTROL: max-age=5\r\nLOCATION: http://127.0.0.1:9/\r\n"
         "NT: upnp:rootdevice\r\nNTS: ssdp:alive\r\nUSN: " +
         usn + "::upnp:rootdevice\r\n\r\n";
}

sockaddr_in Loopback() {
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return from;
}

}  // namespace

TEST_F(SdkGuardTest, UnregisteringAClientWaitsForItsCallbackUnderWay) {
  Blocker blocker;
  UpnpClient_Handle held = -1;
  ASSERT_EQ(UpnpRegisterClient(BlockingCallback, &blocker, &held), UPNP_E_SUCCESS);
  const std::string datagram = Alive("uuid:held");
  upnpsdk::SsdpHandleDatagram(datagram.data(), datagram.size(), Loopback());
  bool leftFirst = false, returnedEarly = true;
  UnregisterWhileHeld(
      blocker, [&] { return UpnpUnRegisterClient(held); }, leftFirst, returnedEarly);
  EXPECT_FALSE(returnedEarly);
  EXPECT_TRUE(leftFirst);
}

TEST_F(SdkGuardTest, DeliveriesQueuedBeforeUnregisteringNeverReachTheClient) {
  // The advertisements wait in the pool while the client goes; the fixture's
  // client, still registered, shows when they have all been handed out.
  Recorder late;
  UpnpClient_Handle gone = -1;
  ASSERT_EQ(UpnpRegisterClient(ClientCallback, &late, &gone), UPNP_E_SUCCESS);
  constexpr int kBurst = 20;
  int before = 0;  // calls before it went: other processes advertise on loopback too
  {
    HeldWorkers held;
    ASSERT_TRUE(held.All());
    for (int k = 0; k < kBurst; ++k) {
      const std::string datagram = Alive("uuid:burst-" + std::to_string(k));
      upnpsdk::SsdpHandleDatagram(datagram.data(), datagram.size(), Loopback());
    }
    ASSERT_EQ(UpnpUnRegisterClient(gone), UPNP_E_SUCCESS);
    before = late.Count([](const Seen&) { return true; });
  }
  for (int k = 0; k < kBurst; ++k) {
    const std::string usn = "uuid:burst-" + std::to_string(k);
    ASSERT_TRUE(client.WaitFor([&](const Seen& s) { return s.udn == usn; }, nullptr, 5)) << usn;
  }
  EXPECT_EQ(late.Count([](const Seen&) { return true; }), before);
}

namespace {

/// A client that unregisters itself from its first callback and notes the
/// advertisements it hears.
struct SelfUnregistering {
  UpnpClient_Handle handle = -1;
  std::atomic<bool> unregistered{false};
  Recorder result, heard;
};

int SelfUnregisteringCallback(Upnp_EventType type, void* event, void* cookie) {
  auto* self = static_cast<SelfUnregistering*>(cookie);
  if (type == UPNP_DISCOVERY_ADVERTISEMENT_ALIVE) {
    Seen s;
    s.udn = static_cast<Upnp_Discovery*>(event)->DeviceId;
    self->heard.Add(s);
  }
  if (!self->unregistered.exchange(true)) {
    Seen s;
    s.code = UpnpUnRegisterClient(self->handle);
    self->result.Add(s);
  }
  return 0;
}

}  // namespace

TEST_F(SdkGuardTest, AClientUnregistersFromInsideItsOwnCallback) {
  SelfUnregistering self;
  ASSERT_EQ(UpnpRegisterClient(SelfUnregisteringCallback, &self, &self.handle), UPNP_E_SUCCESS);
  const std::string first = Alive("uuid:self-1");
  upnpsdk::SsdpHandleDatagram(first.data(), first.size(), Loopback());
  Seen got;
  ASSERT_TRUE(self.result.WaitFor([](const Seen&) { return true; }, &got, 5));
  EXPECT_EQ(got.code, UPNP_E_SUCCESS);
  // Gone for what comes after: the fixture's client hears the next one, it does not.
  const std::string second = Alive("uuid:self-2");
  upnpsdk::SsdpHandleDatagram(second.data(), second.size(), Loopback());
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.udn == "uuid:self-2"; }, nullptr, 5));
  EXPECT_EQ(self.heard.Count([](const Seen& s) { return s.udn == "uuid:self-2"; }), 0);
}

TEST_F(SdkGuardTest, UnregisteringADeviceWaitsForItsActionUnderWay) {
  // The device of this test answers the test service's control URL in place
  // of the fixture's.
  ASSERT_EQ(UpnpUnRegisterRootDevice(deviceHandle), UPNP_E_SUCCESS);
  Blocker blocker;
  IXML_Document* desc = Parse(DeviceDescription(udn, kDeviceType, kServiceType));
  UpnpDevice_Handle held = -1;
  ASSERT_EQ(UpnpRegisterRootDeviceDoc(desc, (base + "/desc.xml").c_str(), BlockingCallback, &blocker, &held),
            UPNP_E_SUCCESS);
  ixmlDocument_free(desc);
  const std::string body = SoapBody("Echo", "x");
  std::thread caller([&] {
    RawReply(port, "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nSOAPACTION: \"" + std::string(kServiceType) +
                       "#Echo\"\r\nCONTENT-TYPE: text/xml\r\nCONTENT-LENGTH: " + std::to_string(body.size()) +
                       "\r\n\r\n" + body);
  });
  bool leftFirst = false, returnedEarly = true;
  UnregisterWhileHeld(
      blocker, [&] { return UpnpUnRegisterRootDevice(held); }, leftFirst, returnedEarly);
  caller.join();
  EXPECT_FALSE(returnedEarly);
  EXPECT_TRUE(leftFirst);
}

// The SDK's threads are never joined at the process's end: a description download or a worker may
// still send after the exit handlers have run the static destructors. In a process of its own, an
// exit handler registered before the SDK's first use runs after those destructors.
TEST(SdkExitTest, WhatTheThreadsReadStaysReadableAfterTheStaticDestructors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] {
          const bool ok = upnpsdk::ServerHeader().find(" UPnP/1.0 Zentorr/1.0") != std::string::npos &&
                          upnpsdk::Config().maxThreads > 0;
          std::_Exit(ok ? 0 : 3);
        });
        (void)upnpsdk::ServerHeader();
        (void)upnpsdk::Config();
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): its exit handlers are the case; no other thread runs
      },
      ::testing::ExitedWithCode(0), "");
}
