// PupnpPeerTest.cpp: Debian's pupnp and the SDK layer find, control and event each other across a veth pair.
//
// pupnp refuses loopback, so the peer runs in a network namespace that the
// test makes and removes; without the right to make one the tests skip.
#include "UpnpSdk.h"

#include "SdkTestUtil.h"
#include "ZtTesting/LinePeer.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/TempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Runs the SDK in the test process and Debian's pupnp as a child process in a network namespace,
// then drives the two against each other through discovery, actions and events. The fixture starts
// the SDK on the host end of the link. Each of its tests starts a peer as a device or a control
// point, waits for the line saying it is ready or has found our device, and checks the exchange
// through a Recorder or the peer's output lines. The last test stands apart: it needs no peer,
// takes the host address away and waits for the SDK's lease callback.
extern char** environ;

using namespace sdktest;

namespace {

constexpr const char* kPeerDeviceType = "urn:schemas-varno-com:device:PupnpPeer:1";

/// The pupnp peer as a child process.
using Peer = zttest::LinePeer;

// Cookie of our device's callback. Registration fills in the handle, which the callback needs to
// accept a subscription, so it must be set before any peer can find the device.
struct OurDevice {
  Recorder seen;
  UpnpDevice_Handle handle = -1;
};

// Plays the device side for the pupnp control point. An Echo whose In is "from-pupnp" is answered
// with Out "zt:from-pupnp", the text the peer later prints; a subscription is accepted at once
// with the initial value "zt-initial".
int OurDeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  auto* dev = static_cast<OurDevice*>(cookie);
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = static_cast<Upnp_Action_Request*>(event);
    std::string text = std::string("<u:EchoResponse xmlns:u=\"") + kServiceType +
                       "\"><Out>zt:" + FirstText(req->ActionRequest, "In") + "</Out></u:EchoResponse>";
    // The parsed document is handed over through ActionResult, so it is not freed here.
    ixmlParseBufferEx(text.c_str(), &req->ActionResult);
  } else if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
    AcceptSubscription(dev->handle, *static_cast<Upnp_Subscription_Request*>(event), "zt-initial", dev->seen);
  }
  return 0;
}

class PupnpPeerTest : public ::testing::Test {
 protected:
  // Both skips come before UpnpInit. gtest runs TearDown even after a skip, and then finds started
  // false and dir empty, so it neither finishes the SDK nor removes the directory.
  void SetUp() override {
    if (access(ZT_PUPNP_PEER, X_OK) != 0) GTEST_SKIP() << "pupnp peer not built";
    if (!net.Create()) GTEST_SKIP() << "no right to make a network namespace";
    // Port 0 lets the system choose a port, which is why base can only be built afterwards from
    // UpnpGetServerPort.
    ASSERT_EQ(UpnpInit(net.hostIp.c_str(), 0), UPNP_E_SUCCESS);
    started = true;
    base = "http://" + net.hostIp + ":" + std::to_string(UpnpGetServerPort());
    dir = tmp.Path();
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    if (started) {
      EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
    }
    if (!dir.empty()) {
      EXPECT_TRUE(tmp.Remove());
    }
  }
  zttest::Netns net;
  bool started = false;
  zttest::TempDir tmp{"upnpsdk"};
  std::string base, dir;
  // The callbacks' cookies live until UpnpFinish in TearDown has stopped the
  // workers: a late message of the peer (its bye-bye as it ends) may still be
  // on its way to them when the test body returns.
  Recorder client;
  OurDevice device;
};

}  // namespace

// Covers our control point's whole path: search, description, action, subscription, initial event,
// later event. The peer is local to the body, so it ends before TearDown stops the SDK.
TEST_F(PupnpPeerTest, OurControlPointFindsCallsAndHearsPupnpDevice) {
  UpnpClient_Handle ch;
  ASSERT_EQ(UpnpRegisterClient(ClientCallback, &client, &ch), UPNP_E_SUCCESS);
  std::string peerUdn = NewUdn();
  Peer peer;
  ASSERT_TRUE(peer.Start(net.InNamespace({ZT_PUPNP_PEER, "device", net.peerIf, dir, peerUdn})));
  ASSERT_TRUE(peer.WaitLine("READY", nullptr, 20)) << peer.All();

  Seen found;
  bool seen = false;
  // SSDP searches travel over UDP and may be lost, so up to three are sent. Matching the UDN as
  // well as the type of event keeps another device's answer from being taken for the peer's.
  for (int i = 0; i < 3 && !seen; ++i) {
    ASSERT_EQ(UpnpSearchAsync(ch, 2, kPeerDeviceType, &client, 0), UPNP_E_SUCCESS);
    seen = client.WaitFor(
        [&](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_RESULT && s.udn == peerUdn; }, &found, 4);
  }
  ASSERT_TRUE(seen) << peer.All();
  IXML_Document* desc = nullptr;
  ASSERT_EQ(UpnpDownloadXmlDoc(found.location.c_str(), &desc), UPNP_E_SUCCESS);
  // The scheme and its slashes fill the first seven characters, so searching from index 7 finds
  // the slash that opens the path. What stays is scheme, host and port, to which the description's
  // URLs are appended; they must therefore begin with a slash.
  std::string root = found.location.substr(0, found.location.find('/', 7));
  std::string control = root + FirstText(desc, "controlURL");
  std::string eventUrl = root + FirstText(desc, "eventSubURL");
  ixmlDocument_free(desc);

  IXML_Document* action = nullptr;
  ixmlParseBufferEx((std::string("<u:Echo xmlns:u=\"") + kServiceType + "\"><In>hello</In></u:Echo>").c_str(),
                    &action);
  IXML_Document* resp = nullptr;
  EXPECT_EQ(UpnpSendActionEx(ch, control.c_str(), kServiceType, nullptr, nullptr, action, 10, &resp),
            UPNP_E_SUCCESS);
  EXPECT_EQ(FirstText(resp, "Out"), "pupnp:hello");
  ixmlDocument_free(action);
  ixmlDocument_free(resp);

  int timeout = 120;
  Upnp_SID sid;
  ASSERT_EQ(UpnpSubscribeEx(ch, eventUrl.c_str(), &timeout, sid, 0, 0), UPNP_E_SUCCESS);
  // The key is the event's sequence number: 0 marks the initial event. The next wait takes any key
  // above 0, so it does not depend on how many changes came before.
  EXPECT_TRUE(client.WaitFor(
      [](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == 0 && s.text == "pupnp-initial"; },
      nullptr, 10))
      << peer.All();
  EXPECT_TRUE(client.WaitFor(
      [](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key > 0 && s.text == "pupnp-changed"; },
      nullptr, 10))
      << peer.All();
  EXPECT_EQ(UpnpUnSubscribe(ch, sid), UPNP_E_SUCCESS);
}

TEST_F(PupnpPeerTest, PupnpControlPointFindsCallsAndHearsOurDevice) {
  std::string udn = NewUdn();
  tmp.Write("desc.xml", Description(udn, NewUdn()));
  // The handle is written straight into the callback's cookie, and advertising starts only after
  // that, so a subscription request finds it valid.
  ASSERT_EQ(UpnpRegisterRootDevice((dir + "/desc.xml").c_str(), (base + "/desc.xml").c_str(), nullptr,
                                   OurDeviceCallback, &device, &device.handle),
            UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpBeginAdvertising(device.handle, 60), UPNP_E_SUCCESS);
  Peer peer;
  ASSERT_TRUE(peer.Start(net.InNamespace({ZT_PUPNP_PEER, "cp", net.peerIf, kDeviceType, udn})));
  std::string line;
  ASSERT_TRUE(peer.WaitLine("FOUND", &line, 30)) << peer.All();
  EXPECT_NE(line.find(base + "/desc.xml"), std::string::npos) << line;
  ASSERT_TRUE(peer.WaitLine("ACTION", &line, 15)) << peer.All();
  EXPECT_EQ(line, "ACTION 0 zt:from-pupnp");
  ASSERT_TRUE(peer.WaitLine("SUBSCRIBED", &line, 15)) << peer.All();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // rest of the SID differs from run to run.
  EXPECT_EQ(line.rfind("SUBSCRIBED 0 uuid:", 0), 0u) << line;
  ASSERT_TRUE(peer.WaitLine("EVENT 0 zt-initial", &line, 10)) << peer.All();
  int ticks = 0;
  // Handed to WaitLine to be called while it waits. Calls 1 to 4 return at once and the fifth
  // sends the event, then the tenth, and so on. The first one sent after the initial event carries
  // number 1, which the wait below asks for.
  auto notify = [&] {
    if (++ticks % 5) return;
    NotifyValue(device.handle, udn, "zt-changed");
  };
  EXPECT_TRUE(peer.WaitLine("EVENT 1 zt-changed", &line, 10, notify)) << peer.All();
}

TEST_F(PupnpPeerTest, PupnpDeviceAnswersNamedActionsOfTheTypeItWasGivenByItsRules) {
  UpnpClient_Handle ch;
  ASSERT_EQ(UpnpRegisterClient(ClientCallback, &client, &ch), UPNP_E_SUCCESS);
  // pupnp checks the type of SOAPACTION against its service's: this one
  // reaches the device only when the service has the type asked for.
  const std::string type = "urn:schemas-varno-com:service:Named:1";
  Peer peer;
  // The rules given to the peer: GetMag answers with two arguments, Stop with none, and Zoom fails
  // with 718. Iris, called below, has no rule.
  ASSERT_TRUE(peer.Start(net.InNamespace({ZT_PUPNP_PEER, "device", net.peerIf, dir, NewUdn(), "--type", type,
                                          "--reply", "GetMag", "magnification=65537", "unit=x<y", "--reply",
                                          "Stop", "--error", "Zoom", "718"})));
  std::string ready;
  ASSERT_TRUE(peer.WaitLine("READY ", &ready, 20)) << peer.All();
  // "READY " is six characters long; what follows it is the base of the peer's URLs.
  const std::string control = ready.substr(6) + "/control/Test";
  struct Row {
    const char* action;
    const char* argument;  // "inOut" with "1", or none
    int code;
    const char* reply;  // the response element and its arguments
  };
  const std::vector<Row> rows = {
      {"GetMag", nullptr, UPNP_E_SUCCESS, "GetMagResponse magnification=65537 unit=x<y"},
      {"Stop", nullptr, UPNP_E_SUCCESS, "StopResponse"},
      {"Zoom", "inOut", 718, ""},
      // An action without a rule is no action of the service.
      {"Iris", nullptr, 401, ""},
  };
  for (const Row& row : rows) {
    // The parentheses around the conditional matter: it binds more loosely than +, so without them
    // the text built so far would become its condition.
    std::string text = std::string("<u:") + row.action + " xmlns:u=\"" + type + "\">" +
                       (row.argument ? std::string("<") + row.argument + ">1</" + row.argument + ">" : "") +
                       "</u:" + row.action + ">";
    IXML_Document* action = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(text.c_str(), &action), IXML_SUCCESS);
    IXML_Document* resp = nullptr;
    // A SOAP fault comes back as the return value, so 718 and 401 are compared in the same way as
    // success.
    EXPECT_EQ(UpnpSendActionEx(ch, control.c_str(), type.c_str(), nullptr, nullptr, action, 10, &resp),
              row.code)
        << row.action;
    if (row.code == UPNP_E_SUCCESS) {
      IXML_Node* element = resp != nullptr ? ixmlNode_getFirstChild(&resp->n) : nullptr;
      std::string seen = element != nullptr ? ixmlNode_getLocalName(element) : "";
      // Flattens the response into one string, such as "StopResponse" alone or "GetMagResponse
      // magnification=65537 unit=x<y". Local names drop the prefix, the values are already
      // unescaped, and an argument without text gives an empty value.
      for (IXML_Node* c = element != nullptr ? ixmlNode_getFirstChild(element) : nullptr; c != nullptr;
           c = ixmlNode_getNextSibling(c)) {
        IXML_Node* value = ixmlNode_getFirstChild(c);
        seen +=
            std::string(" ") + ixmlNode_getLocalName(c) + "=" +
            (value != nullptr && ixmlNode_getNodeValue(value) != nullptr ? ixmlNode_getNodeValue(value) : "");
      }
      EXPECT_EQ(seen, row.reply) << row.action;
    }
    ixmlDocument_free(action);
    ixmlDocument_free(resp);
    std::string line;
    // The peer reports refused actions too, so each row waits for its own line; Zoom's is "ACTION
    // Zoom inOut=1".
    ASSERT_TRUE(peer.WaitLine(std::string("ACTION ") + row.action, &line, 5)) << peer.All();
    EXPECT_EQ(line, std::string("ACTION ") + row.action + (row.argument ? " inOut=1" : "")) << line;
  }
}

namespace {

struct LeaseWatch {
  Recorder seen;
};

// Notes only the type of the event; the test counts the calls and does not look at their data.
int LeaseCallback(Upnp_EventType type, void* event, void* cookie) {
  Seen s;
  s.type = type;
  static_cast<LeaseWatch*>(cookie)->seen.Add(s);
  return 0;
}

}  // namespace

TEST(HostAddressTest, LeaseCheckTellsWhenTheServerAddressGoes) {
  zttest::Netns net;
  if (!net.Create()) GTEST_SKIP() << "no right to make a network namespace";
  ASSERT_EQ(UpnpInit(net.hostIp.c_str(), 0), UPNP_E_SUCCESS);
  std::string udn = NewUdn();
  IXML_Document* desc = nullptr;
  ixmlParseBufferEx(Description(udn, NewUdn()).c_str(), &desc);
  LeaseWatch watch;
  UpnpDevice_Handle dh;
  std::string location = "http://" + net.hostIp + ":" + std::to_string(UpnpGetServerPort()) + "/d.xml";
  ASSERT_EQ(UpnpRegisterRootDeviceDoc(desc, location.c_str(), LeaseCallback, &watch, &dh), UPNP_E_SUCCESS);
  ixmlDocument_free(desc);
  // The check has to be in place before the address is removed below. The handle raised by 1000
  // was never given out, so it must be refused.
  ASSERT_EQ(UpnpCheckDhcpLease(dh, LeaseCallback), UPNP_E_SUCCESS);
  EXPECT_EQ(UpnpCheckDhcpLease(dh + 1000, LeaseCallback), UPNP_E_INVALID_HANDLE);
  ASSERT_TRUE(zttest::RunQuiet("ip addr del " + net.hostIp + "/30 dev " + net.hostIf));
  EXPECT_TRUE(watch.seen.WaitFor([](const Seen&) { return true; }, nullptr, 30));
  EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
  // Counted after UpnpFinish, when no worker can call back any more, so 1 is the final number: the
  // loss is told once and not repeated.
  EXPECT_EQ(watch.seen.Count([](const Seen&) { return true; }), 1);
}
