// SdkLoopbackTest.cpp: a device and a control point of the SDK layer talking over loopback.
#include "UpnpSdk.h"

#include "SdkTestUtil.h"
#include "ZtTesting/TempDir.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

using namespace sdktest;

namespace {

/// What the test device does with the requests it receives.
struct DeviceSide {
  // Receives only subscription requests, each as a Seen added by DeviceCallback. Tests wait on it
  // to learn that a SID has reached the device before they accept it.
  Recorder seen;
  // Atomic because the callback can run on an SDK thread while the test thread reads the count. It
  // rises for any action request, including "Ack" and "Fail", so an unchanged value shows that a
  // request did not reach the device.
  std::atomic<int> actions{0};
  /// Actions whose own request the incoming hook was the last to see on the
  /// thread that runs the callback.
  std::atomic<int> checkedOnThread{0};
};

/// The last message the incoming hook saw on this thread.
thread_local std::string t_lastIncoming;

// The cookie is the DeviceSide given at registration. An action's outcome goes back through the
// fields of the request, not through the return value, which is 0 for any event.
int DeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  auto* dev = static_cast<DeviceSide*>(cookie);
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = static_cast<Upnp_Action_Request*>(event);
    ++dev->actions;
    const std::string in = FirstText(req->ActionRequest, "In");
    // The rfind with position 0 is a prefix test. A thread whose last message was a reply starts
    // with "HTTP/1.1" and is not counted. An empty In must be excluded because find of an empty
    // string succeeds at once. With In "first-mark-7a1" the count rises only if this thread last
    // recorded a POST containing that mark. Without NoteThreadHook installed the recorded text
    // stays empty and nothing is counted.
    if (!in.empty() && t_lastIncoming.rfind("POST ", 0) == 0 && t_lastIncoming.find(in) != std::string::npos)
      ++dev->checkedOnThread;
    std::string name = req->ActionName;
    if (name == "Echo") {
      // Joins what the device saw so that one string proves the whole delivery. The fixture's
      // Echo("hello") yields "hello|alice|" followed by the UDN, a bar and the service id. A
      // request sent without a header leaves the second part empty, as in "a||".
      std::string out = FirstText(req->ActionRequest, "In") + "|" + FirstText(req->SoapHeader, "userID") +
                        "|" + req->DevUDN + "|" + req->ServiceID;
      std::string text = std::string("<u:EchoResponse xmlns:u=\"") + kServiceType + "\"><Out>" + out +
                         "</Out></u:EchoResponse>";
      ixmlParseBufferEx(text.c_str(), &req->ActionResult);
    } else if (name == "Fail") {
      // The code comes back to the control point twice: as the return value of the send call and
      // as the errorCode element. The markup in ErrStr arrives as real elements, so a test can
      // look up eResult and find -7.
      req->ErrCode = 701;
      std::strcpy(req->ErrStr, "<exception><eResult>-7</eResult></exception>");
    }
    // "Ack" sets nothing: the SDK answers with an empty success.
  } else if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
    // The request is only recorded here and not accepted. The test itself calls
    // UpnpAcceptSubscriptionExt later, which lets it place other steps between the request and the
    // acceptance.
    auto* req = static_cast<Upnp_Subscription_Request*>(event);
    Seen s;
    s.type = type;
    s.sid = req->Sid;
    s.udn = req->UDN;
    s.serviceId = req->ServiceId;
    dev->seen.Add(s);
  }
  return 0;
}

// The caller owns the result and must release it with ixmlDocument_free. A parse error is recorded
// with EXPECT, since the ASSERT macros return without a value and cannot be used in a function
// that returns one.
IXML_Document* Parse(const std::string& text) {
  IXML_Document* doc = nullptr;
  EXPECT_EQ(ixmlParseBufferEx(text.c_str(), &doc), IXML_SUCCESS);
  return doc;
}

// The caller frees the document, as with Parse.
IXML_Document* PropertySet(const std::string& value) { return Parse(PropertySetText(value)); }

// Runs one SDK instance per test that hosts both the device and the control point, so requests
// leave and arrive in the same process. If a fatal check in SetUp fails, the test body is skipped
// but TearDown still runs.
class SdkLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port, so it must be read back before any URL can be
    // built. The SDK has to be running before the registrations below.
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    port = UpnpGetServerPort();
    base = "http://127.0.0.1:" + std::to_string(port);
    // Fresh UDNs for each test let the predicates pick out this device's messages when other
    // devices share the multicast traffic.
    udn = NewUdn();
    // Belongs to the embedded device in the description, which the normal advertising round leaves
    // out.
    hidden = NewUdn();
    dir = tmp.Path();
    ASSERT_FALSE(dir.empty());
    // The description must be on disk before registration, which is given its path.
    tmp.Write("desc.xml", Description(udn, hidden));
    tmp.Write("www/Rtm1.xml", "<runtime/>");
    // Lies next to www and therefore outside the web root. The path "/../secret.txt" would reach
    // it if the server followed the dots.
    tmp.Write("secret.txt", "secret");
    // The first URL is where the description is served, the second is the location that
    // advertisements carry. The address of device becomes the callback cookie, so the member has
    // to outlive the registration. UpnpFinish in TearDown ends it before the members are
    // destroyed.
    ASSERT_EQ(UpnpRegisterRootDevice((dir + "/desc.xml").c_str(), (base + "/desc.xml").c_str(),
                                     (base + "/Rtm1.xml").c_str(), DeviceCallback, &device, &deviceHandle),
              UPNP_E_SUCCESS);
    ASSERT_EQ(UpnpRegisterClient(ClientCallback, &client, &clientHandle), UPNP_E_SUCCESS);
    ASSERT_EQ(UpnpSetWebServerRootDir((dir + "/www").c_str()), UPNP_E_SUCCESS);
  }
  void TearDown() override {
    // Tests install these hooks with cookies that point to locals of the test body. Those pointers
    // must not stay registered for the next test, and clearing them here also covers a test that
    // stopped at a failed ASSERT.
    UpnpSetSecurityCallback(nullptr, nullptr);
    UpnpSetExternalSubscriptionCallback(nullptr, nullptr);
    // Matches the single UpnpInit of SetUp. The init count has to return to zero, or the next
    // test's UpnpInit would report UPNP_E_INIT instead of success.
    EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
    // Comes after UpnpFinish because the web server uses the www directory while it runs.
    EXPECT_TRUE(tmp.Remove());
  }

  // Sends one action synchronously and returns the SDK's code, or the device's own error code for
  // "Fail". The action name selects the branch in DeviceCallback. The input is placed into the
  // markup unescaped, so it must not contain characters such as < or &. A document left in resp
  // belongs to the caller.
  int Echo(const std::string& in, IXML_Document** resp, const char* action = "Echo") {
    // The userID text is what the device returns as the second part of Out.
    IXML_Document* header = Parse("<ztHeader><userID>alice</userID><UCN/></ztHeader>");
    IXML_Document* req = Parse(std::string("<u:") + action + " xmlns:u=\"" + kServiceType + "\"><In>" + in +
                               "</In></u:" + action + ">");
    int r = UpnpSendActionEx(clientHandle, (base + "/control/Test-1").c_str(), kServiceType, nullptr, header,
                             req, 5, resp);
    // The call is synchronous, so both documents can be released as soon as it returns, whatever
    // the result.
    ixmlDocument_free(header);
    ixmlDocument_free(req);
    return r;
  }

  unsigned short port = 0;
  zttest::TempDir tmp{"upnpsdk"};
  std::string base, udn, hidden, dir;
  DeviceSide device;
  Recorder client;
  // Both handles hold -1 until their registration in SetUp succeeds.
  UpnpDevice_Handle deviceHandle = -1;
  UpnpClient_Handle clientHandle = -1;
};

}  // namespace

// Uses no fixture because the SDK must be stopped at the start. The count goes to 1 with the first
// good init and to 2 with the second, although that one returns UPNP_E_INIT. Two finishes bring it
// back to 0, and a third is refused with UPNP_E_FINISH.
TEST(SdkLifecycleTest, InitIsCountedAndFinishUnwinds) {
  EXPECT_EQ(UpnpFinish(), UPNP_E_FINISH);
  // A failed init must not count as a user. Otherwise the next call would return UPNP_E_INIT and
  // not success.
  EXPECT_EQ(UpnpInit("not-an-address", 0), UPNP_E_INVALID_PARAM);
  ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
  unsigned short port = UpnpGetServerPort();
  EXPECT_NE(port, 0);
  EXPECT_STREQ(UpnpGetServerIpAddress(), "127.0.0.1");
  // The second user of the process shares the running SDK.
  EXPECT_EQ(UpnpInit(nullptr, 0), UPNP_E_INIT);
  // Ports can be added only while the SDK is stopped, so the refusal here is about the state and
  // not about the port number.
  EXPECT_EQ(UpnpAddSsdpPort(2901, 0), UPNP_E_INIT);
  EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
  // One user is left after the first finish, so the server still listens on the same port.
  EXPECT_EQ(UpnpGetServerPort(), port);
  EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
  EXPECT_EQ(UpnpGetServerPort(), 0);
  EXPECT_EQ(UpnpGetServerIpAddress(), nullptr);
  EXPECT_EQ(UpnpFinish(), UPNP_E_FINISH);
  UpnpClient_Handle h;
  // Registration needs a running SDK, so this reports the stopped state.
  EXPECT_EQ(UpnpRegisterClient(ClientCallback, nullptr, &h), UPNP_E_FINISH);
  EXPECT_EQ(UpnpSetThreadPoolParams(-1, 4, 2, 100), UPNP_E_INVALID_PARAM);
  // The values 0 and 256 lie just outside what a one-byte TTL above zero can hold.
  EXPECT_EQ(UpnpSetSsdpTTL(0), UPNP_E_INVALID_PARAM);
  EXPECT_EQ(UpnpSetSsdpTTL(256), UPNP_E_INVALID_PARAM);
  // The SDK is stopped at this point, so the error is for port 0 itself and not for the running
  // state seen earlier with UPNP_E_INIT.
  EXPECT_EQ(UpnpAddSsdpPort(0, 0), UPNP_E_INVALID_PARAM);
}

// The pool, the TTL and the extra port are set before UpnpInit. For the port this order is
// required, since UpnpAddSsdpPort is refused on a running SDK.
TEST(SdkLifecycleTest, SmallPoolAndExtraPortStillServe) {
  ASSERT_EQ(UpnpSetThreadPoolParams(1, 2, 1, 200), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpSetSsdpTTL(2), UPNP_E_SUCCESS);
  // A port of our own keeps parallel test processes out of this search.
  unsigned short extra = static_cast<unsigned short>(20000 + getpid() % 20000);
  ASSERT_EQ(UpnpAddSsdpPort(extra, UPNP_SSDP_PORT_IN | UPNP_SSDP_PORT_OUT), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
  std::string base = "http://127.0.0.1:" + std::to_string(UpnpGetServerPort());
  std::string udn = NewUdn();
  IXML_Document* desc = nullptr;
  ixmlParseBufferEx(Description(udn, NewUdn()).c_str(), &desc);
  UpnpDevice_Handle dh;
  DeviceSide device;
  ASSERT_EQ(UpnpRegisterRootDeviceDoc(desc, (base + "/d.xml").c_str(), DeviceCallback, &device, &dh),
            UPNP_E_SUCCESS);
  // The document can go right after registration, and the device still advertises and answers the
  // action below.
  ixmlDocument_free(desc);
  Recorder client;
  UpnpClient_Handle ch;
  ASSERT_EQ(UpnpRegisterClient(ClientCallback, &client, &ch), UPNP_E_SUCCESS);
  // Has to come before the search, because a device that has not advertised yet does not answer
  // searches.
  ASSERT_EQ(UpnpSendAdvertisement(dh, 100), UPNP_E_SUCCESS);
  // Passing the extra port directs the search there. The cookie is the same recorder as the
  // registered client's, so advertisements and search results end up together and the predicate
  // must check both type and UDN.
  ASSERT_EQ(UpnpSearchAsync(ch, 1, kDeviceType, &client, extra), UPNP_E_SUCCESS);
  EXPECT_TRUE(
      client.WaitFor([&](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_RESULT && s.udn == udn; }));
  IXML_Document* req = Parse(std::string("<u:Echo xmlns:u=\"") + kServiceType + "\"><In>p</In></u:Echo>");
  IXML_Document* resp = nullptr;
  // The test thread waits for the reply while the small pool of the same process has to serve the
  // request.
  EXPECT_EQ(
      UpnpSendActionEx(ch, (base + "/control/Test-1").c_str(), kServiceType, nullptr, nullptr, req, 5, &resp),
      UPNP_E_SUCCESS);
  ixmlDocument_free(req);
  ixmlDocument_free(resp);
  EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
  // These settings belong to the process, so later tests would otherwise inherit the small pool
  // and the TTL of 2.
  UpnpSetThreadPoolParams(2, 60, 2, 5000);
  UpnpSetSsdpTTL(1);
}

// Only formats text, so it works without UpnpInit and without anything listening at the address in
// the URL.
TEST(SdkFormatTest, ActionMessageTextHasHeaderBlockAndEnvelope) {
  IXML_Document* header = nullptr;
  IXML_Document* action = nullptr;
  ixmlParseBufferEx("<ztHeader><userID>7</userID><UCN>u</UCN></ztHeader>", &header);
  ixmlParseBufferEx("<u:Iris xmlns:u=\"urn:schemas-varno-com:service:Lens:1\"><v>3</v></u:Iris>", &action);
  char* text = nullptr;
  // The text is allocated for the caller, who releases it with std::free once it has been copied
  // into a std::string.
  ASSERT_EQ(UpnpGetActionMessageStr("http://10.0.0.1:49152/control/Lens-1",
                                    "urn:schemas-varno-com:service:Lens:1", header, action, &text),
            UPNP_E_SUCCESS);
  std::string s = text;
  std::free(text);
  EXPECT_EQ(s.rfind("POST /control/Lens-1 HTTP/1.1\r\n", 0), 0u);
  // The value is the service type, a # and the name of the action element without its prefix:
  // u:Iris becomes Iris.
  size_t soap = s.find("SOAPACTION: \"urn:schemas-varno-com:service:Lens:1#Iris\"\r\n");
  ASSERT_NE(soap, std::string::npos);
  EXPECT_GT(s.find("USER-AGENT:"), soap);
  size_t split = s.find("\r\n\r\n");
  ASSERT_NE(split, std::string::npos);
  // Adding 4 skips the blank line's "\r\n\r\n", and 11 is the length of "<s:Envelope". The body
  // must therefore start directly after the head.
  EXPECT_EQ(s.compare(split + 4, 11, "<s:Envelope"), 0);
  EXPECT_NE(s.find("<s:Header><ztHeader><userID>7</userID>"), std::string::npos);
  EXPECT_NE(s.find("<s:Body><u:Iris xmlns:u=\"urn:schemas-varno-com:service:Lens:1\"><v>3</v>"),
            std::string::npos);
  // The announced length must be the body alone. If the text has 600 bytes and the separator
  // starts at 250, the body has 600 - 250 - 4 = 346 bytes.
  EXPECT_NE(s.find("CONTENT-LENGTH: " + std::to_string(s.size() - split - 4) + "\r\n"), std::string::npos);
  // Peers check a signature over these bytes: the whole head, in order.
  const size_t agent = s.find("USER-AGENT: ") + 12;
  // The agent text is cut out of the message and put back into the expected head, so the
  // comparison fixes the order and spelling of the other lines without fixing this value. The 12
  // added above is the length of "USER-AGENT: ".
  const std::string userAgent = s.substr(agent, s.find("\r\n", agent) - agent);
  EXPECT_EQ(s.substr(0, split + 4),
            "POST /control/Lens-1 HTTP/1.1\r\nHOST: 10.0.0.1:49152\r\nCONTENT-LENGTH: " +
                std::to_string(s.size() - split - 4) +
                "\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\n"
                "SOAPACTION: \"urn:schemas-varno-com:service:Lens:1#Iris\"\r\nUSER-AGENT: " +
                userAgent + "\r\nCONNECTION: close\r\n\r\n");
  // Needed because the comparison above takes its agent from the message itself and would also
  // accept an empty one.
  EXPECT_FALSE(userAgent.empty());
  EXPECT_EQ(UpnpGetActionMessageStr("no url", "urn:x", header, action, &text), UPNP_E_INVALID_URL);
  // The action is required here, since its element names the SOAP action.
  EXPECT_EQ(UpnpGetActionMessageStr("http://a/", "urn:x", header, nullptr, &text), UPNP_E_INVALID_PARAM);
  ixmlDocument_free(header);
  ixmlDocument_free(action);
}

TEST(SdkFormatTest, GenaNotificationHeadersEndWithEmptyLine) {
  IXML_Document* props = PropertySet("42");
  char* headers = nullptr;
  char* body = nullptr;
  // Yields two separate strings, both released by the caller with std::free. Together they are
  // what UpnpNotifyURL takes.
  ASSERT_EQ(UpnpFormGenaNotification("uuid:abc", 7, props, &headers, &body), UPNP_E_SUCCESS);
  std::string h = headers;
  std::string b = body;
  std::free(headers);
  std::free(body);
  // SEQ is the last header and the blank line is part of this string, so the body can be appended
  // to it directly.
  EXPECT_NE(h.find("NT: upnp:event\r\nNTS: upnp:propchange\r\nSID: uuid:abc\r\nSEQ: 7\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(h.find("CONTENT-LENGTH: " + std::to_string(b.size()) + "\r\n"), std::string::npos);
  EXPECT_EQ(b.rfind("<e:propertyset", 0), 0u);
  EXPECT_NE(UpnpFormGenaNotification(nullptr, 0, props, &headers, &body), UPNP_E_SUCCESS);
  // A line break inside the SID would turn the rest of it into a header line of its own, here "X:
  // y". Such a SID is refused and not written out.
  EXPECT_NE(UpnpFormGenaNotification("uuid:a\r\nX: y", 0, props, &headers, &body), UPNP_E_SUCCESS);
  ixmlDocument_free(props);
}

TEST_F(SdkLoopbackTest, ServesDescriptionAndRootFilesOnly) {
  IXML_Document* doc = nullptr;
  // The file desc.xml lies outside the www root, so this answer comes from the registered device
  // and not from the web directory.
  ASSERT_EQ(UpnpDownloadXmlDoc((base + "/desc.xml").c_str(), &doc), UPNP_E_SUCCESS);
  EXPECT_EQ(FirstText(doc, "UDN"), udn);
  ixmlDocument_free(doc);
  // The live document is what is served: a change shows at once.
  UpnpHandleLockW();
  // The document belongs to the SDK and is not freed here. The write lock around the edit keeps
  // other users of the handle lock out while the tree changes.
  IXML_Document* live = UpnpGetDescriptionDocument(deviceHandle);
  ASSERT_NE(live, nullptr);
  IXML_NodeList* names = ixmlDocument_getElementsByTagName(live, "friendlyName");
  // An element's text is held in a child node, so the new value goes to the first child and not to
  // friendlyName itself.
  ixmlNode_setNodeValue(ixmlNode_getFirstChild(ixmlNodeList_item(names, 0)), "Renamed");
  // Releases only the list. The nodes stay part of the live document.
  ixmlNodeList_free(names);
  UpnpHandleUnlockW();
  ASSERT_EQ(UpnpDownloadXmlDoc((base + "/desc.xml").c_str(), &doc), UPNP_E_SUCCESS);
  EXPECT_EQ(FirstText(doc, "friendlyName"), "Renamed");
  ixmlDocument_free(doc);

  void* get = nullptr;
  char* type = nullptr;
  int length = -1, status = 0;
  ASSERT_EQ(UpnpOpenHttpGet((base + "/Rtm1.xml").c_str(), &get, &type, &length, &status, 5), 0);
  EXPECT_EQ(status, 200);
  // The string "<runtime/>" written in SetUp is 10 bytes long.
  EXPECT_EQ(length, 10);
  char buf[32] = {0};
  // Goes in as the capacity, 32, and comes back as the number of bytes read, 10. The string below
  // is built from that count and does not rely on a terminator.
  size_t size = sizeof buf;
  EXPECT_EQ(UpnpReadHttpGet(get, buf, &size, 5), 0);
  EXPECT_EQ(std::string(buf, size), "<runtime/>");
  EXPECT_EQ(UpnpCloseHttpGet(get), 0);
  // The first transfer has been read and closed, so writing to a file needs a new one, which is
  // closed in the same way.
  ASSERT_EQ(UpnpOpenHttpGet((base + "/Rtm1.xml").c_str(), &get, &type, &length, &status, 5), 0);
  EXPECT_EQ(UpnpWriteToFileHttpGet(get, (dir + "/copy.xml").c_str(), 5), 0);
  EXPECT_EQ(UpnpCloseHttpGet(get), 0);
  std::ifstream copy(dir + "/copy.xml");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>()),
            "<runtime/>");
  // Relies on nothing listening on port 1 of the loopback address. The failure to connect has its
  // own code, distinct from an HTTP status.
  EXPECT_EQ(UpnpOpenHttpGet("http://127.0.0.1:1/x", &get, &type, &length, &status, 5), UPNP_E_SOCKET_CONNECT);

  // Covers leaving the root with plain dots, with percent-encoded dots (%2e is a dot), a file that
  // does not exist, and the bare root. The same 404 answers them all, so a reply does not tell an
  // existing outside file from a missing one.
  const char* kRefused[] = {"/../secret.txt", "/%2e%2e/secret.txt", "/missing.xml", "/"};
  for (const char* path : kRefused) {
    SCOPED_TRACE(path);
    // The request is written by hand so that the path reaches the server exactly as listed.
    EXPECT_EQ(RawExchange(port, std::string("GET ") + path + " HTTP/1.1\r\nHOST: x\r\n\r\n"),
              "HTTP/1.1 404 Not Found");
  }
}

TEST_F(SdkLoopbackTest, ActionRoundTripCarriesHeaderAndResult) {
  IXML_Document* resp = nullptr;
  ASSERT_EQ(Echo("hello", &resp), UPNP_E_SUCCESS);
  // The four parts show that the input, the SOAP header, the device and the service all arrived.
  EXPECT_EQ(FirstText(resp, "Out"), "hello|alice|" + udn + "|" + kServiceId);
  ixmlDocument_free(resp);
  // An action the device answers with nothing is an empty success.
  ASSERT_EQ(Echo("x", &resp, "Ack"), UPNP_E_SUCCESS);
  // The device left the result unset, so the SDK made up this element from the action name plus
  // "Response".
  EXPECT_NE(PrintDoc(resp).find("AckResponse"), std::string::npos);
  ixmlDocument_free(resp);
  // Wrong URLs and handles.
  IXML_Document* req = Parse(std::string("<u:Echo xmlns:u=\"") + kServiceType + "\"/>");
  // An unknown control path still gets a reply from the server, but not a usable one, hence a
  // different code from the bad URL scheme below.
  EXPECT_EQ(UpnpSendActionEx(clientHandle, (base + "/control/None").c_str(), kServiceType, nullptr, nullptr,
                             req, 5, &resp),
            UPNP_E_BAD_RESPONSE);
  EXPECT_EQ(UpnpSendActionEx(clientHandle, "ftp://x/", kServiceType, nullptr, nullptr, req, 5, &resp),
            UPNP_E_INVALID_URL);
  // Device and client handles are not interchangeable: sending needs a client handle, even though
  // the device handle is valid.
  EXPECT_EQ(UpnpSendActionEx(deviceHandle, (base + "/control/Test-1").c_str(), kServiceType, nullptr, nullptr,
                             req, 5, &resp),
            UPNP_E_INVALID_HANDLE);
  // The pointer was last set by the "Ack" call and its document has been freed since. Null here
  // shows that a failing send clears the output, so a caller cannot free an old document twice.
  EXPECT_EQ(resp, nullptr);
  ixmlDocument_free(req);
}

TEST_F(SdkLoopbackTest, ActionFaultCarriesCodeAndException) {
  IXML_Document* resp = nullptr;
  // A fault raised by the device differs from a failed transport: the device's code is returned
  // and resp holds the fault document, which the caller must free.
  EXPECT_EQ(Echo("x", &resp, "Fail"), 701);
  ASSERT_NE(resp, nullptr);
  EXPECT_EQ(FirstText(resp, "errorCode"), "701");
  EXPECT_EQ(FirstText(resp, "eResult"), "-7");
  IXML_NodeList* ex = ixmlDocument_getElementsByTagName(resp, "exception");
  EXPECT_NE(ex, nullptr);
  // The list call can return null when there is no match, so the release is guarded.
  if (ex) ixmlNodeList_free(ex);
  ixmlDocument_free(resp);
}

TEST_F(SdkLoopbackTest, AsyncActionCompletesOnceWithCookie) {
  IXML_Document* req = Parse(std::string("<u:Echo xmlns:u=\"") + kServiceType + "\"><In>a</In></u:Echo>");
  std::string url = base + "/control/Test-1";
  // A success here means only that the send was taken on. The result comes later as
  // UPNP_CONTROL_ACTION_COMPLETE with this cookie.
  ASSERT_EQ(UpnpSendActionExAsync(clientHandle, url.c_str(), kServiceType, nullptr, nullptr, req,
                                  ClientCallback, &client, 5),
            UPNP_E_SUCCESS);
  ixmlDocument_free(req);  // the SDK keeps its own copy
  Seen done;
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_CONTROL_ACTION_COMPLETE; }, &done));
  EXPECT_EQ(done.code, 0);
  // No header document was sent, so nothing stands between the two bars.
  EXPECT_EQ(done.text, "a||" + udn + "|" + kServiceId);
  EXPECT_EQ(done.location, url);
  EXPECT_EQ(UpnpSendActionExAsync(clientHandle, url.c_str(), kServiceType, nullptr, nullptr, nullptr,
                                  ClientCallback, &client, 5),
            UPNP_E_INVALID_PARAM);
  // The refused call without an action reports its error directly and must not produce a
  // completion as well, so the count stays at 1.
  EXPECT_EQ(client.Count([](const Seen& s) { return s.type == UPNP_CONTROL_ACTION_COMPLETE; }), 1);
}

TEST_F(SdkLoopbackTest, ACompletionCarriesTheLongestAcceptedControlUrlWhole) {
  IXML_Document* req = Parse(std::string("<u:Echo xmlns:u=\"") + kServiceType + "\"><In>a</In></u:Echo>");
  // Its path is no control URL of the device: the fault reply completes it.
  const std::string prefix = base + "/control/";
  // One place of URL_SIZE is kept for the terminating zero. If URL_SIZE were 200 and the prefix 31
  // long, 168 letters would be added for a total of 199.
  const std::string longest = prefix + std::string(URL_SIZE - 1 - prefix.size(), 'x');
  ASSERT_EQ(UpnpSendActionExAsync(clientHandle, longest.c_str(), kServiceType, nullptr, nullptr, req,
                                  ClientCallback, &client, 5),
            UPNP_E_SUCCESS);
  Seen done;
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_CONTROL_ACTION_COMPLETE; }, &done));
  // Comparing the whole string detects a URL that was shortened on its way into the completion
  // event.
  EXPECT_EQ(done.location, longest);
  // One more character would not fit: refused by either send, never cut.
  const std::string tooLong = longest + "x";
  EXPECT_EQ(UpnpSendActionExAsync(clientHandle, tooLong.c_str(), kServiceType, nullptr, nullptr, req,
                                  ClientCallback, &client, 5),
            UPNP_E_INVALID_PARAM);
  IXML_Document* resp = nullptr;
  EXPECT_EQ(UpnpSendActionEx(clientHandle, tooLong.c_str(), kServiceType, nullptr, nullptr, req, 5, &resp),
            UPNP_E_INVALID_PARAM);
  EXPECT_EQ(resp, nullptr);
  ixmlDocument_free(req);
  // The overlong URL was refused at the call, so only the first send may have completed.
  EXPECT_EQ(client.Count([](const Seen& s) { return s.type == UPNP_CONTROL_ACTION_COMPLETE; }), 1);
}

TEST_F(SdkLoopbackTest, SilentPeerTimesOutTheActionAndHoldsNoWorker) {
  // A peer that accepts and never answers.
  int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  // The port in the address is zero, so the system picks one, and getsockname reads it back for
  // the URL.
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Listening is enough for a client to connect: the system completes the handshake from the
  // backlog without accept. The request can be sent, but no answer comes.
  ASSERT_EQ(listen(silent, 4), 0);
  socklen_t len = sizeof a;
  getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/control";
  IXML_Document* req = Parse(std::string("<u:Echo xmlns:u=\"") + kServiceType + "\"/>");
  IXML_Document* resp = nullptr;
  // The short timeout of 1 keeps the wait brief, where other sends here use 5.
  EXPECT_EQ(UpnpSendActionEx(clientHandle, url.c_str(), kServiceType, nullptr, nullptr, req, 1, &resp),
            UPNP_E_TIMEDOUT);
  ixmlDocument_free(req);
  // Clients that connect to our server and say nothing do not starve it.
  std::vector<int> idle;
  for (int i = 0; i < 4; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &s.sin_addr);
    // Connects and sends nothing, leaving the server with a request that does not begin.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&s), sizeof s), 0);
    idle.push_back(fd);
  }
  // Must succeed while the four idle connections are still open. They are closed only afterwards,
  // because closing them earlier would remove the condition under test.
  ASSERT_EQ(Echo("still", &resp), UPNP_E_SUCCESS);
  ixmlDocument_free(resp);
  for (int fd : idle) close(fd);
  close(silent);
}

TEST_F(SdkLoopbackTest, SubscriptionGetsInitialEventThenNotifications) {
  std::string eventUrl = base + "/event/Test-1";
  int timeout = 300;
  Upnp_SID sid = {0};
  // The timeout is passed by address: it holds the wanted duration on entry and the granted one on
  // return. The call also fills in the SID.
  ASSERT_EQ(UpnpSubscribeEx(clientHandle, eventUrl.c_str(), &timeout, sid, 0, 0), UPNP_E_SUCCESS);
  EXPECT_EQ(timeout, 300);
  EXPECT_EQ(std::string(sid).rfind("uuid:", 0), 0u);
  Seen request;
  // Matched by SID: tools of parallel tests may subscribe to this device too.
  std::string mine = sid;
  // Waiting here ensures that the device has received the request before the test notifies or
  // accepts.
  ASSERT_TRUE(device.seen.WaitFor(
      [&](const Seen& s) { return s.type == UPNP_EVENT_SUBSCRIPTION_REQUEST && s.sid == mine; }, &request));
  EXPECT_EQ(request.sid, sid);
  EXPECT_EQ(request.udn, udn);
  EXPECT_EQ(request.serviceId, kServiceId);
  // Nothing reaches a subscriber before the device accepts it; what the device sent before that
  // follows the initial event.
  IXML_Document* early = PropertySet("early");
  // The subscription is still pending, so the event is held back although the call succeeds.
  EXPECT_EQ(UpnpNotifyExt(deviceHandle, udn.c_str(), kServiceId, early), UPNP_E_SUCCESS);
  ixmlDocument_free(early);
  IXML_Document* initial = PropertySet("initial");
  // The service must match the subscription. The failed attempt leaves the subscription pending,
  // since the correct call right after it succeeds.
  EXPECT_EQ(UpnpAcceptSubscriptionExt(deviceHandle, udn.c_str(), "urn:other", initial, sid),
            UPNP_E_INVALID_SID);
  ASSERT_EQ(UpnpAcceptSubscriptionExt(deviceHandle, udn.c_str(), kServiceId, initial, sid), UPNP_E_SUCCESS);
  ixmlDocument_free(initial);
  // The initial event has key 0 and the held one key 1, so v1, v2 and v3 get the keys 2, 3 and 4.
  for (int i = 1; i <= 3; ++i) {
    IXML_Document* props = PropertySet("v" + std::to_string(i));
    ASSERT_EQ(UpnpNotifyExt(deviceHandle, udn.c_str(), kServiceId, props), UPNP_E_SUCCESS);
    ixmlDocument_free(props);
  }
  Seen last;
  // Waits for the last event first. The lookups of keys 0 and 1 below then search events that
  // should already be recorded and use a short wait.
  ASSERT_TRUE(
      client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == 4; }, &last));
  EXPECT_EQ(last.text, "v3");
  EXPECT_EQ(last.sid, sid);
  Seen first;
  ASSERT_TRUE(
      client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == 0; }, &first, 1));
  EXPECT_EQ(first.text, "initial");
  Seen held;
  ASSERT_TRUE(
      client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == 1; }, &held, 1));
  EXPECT_EQ(held.text, "early");
  // The held event must be delivered once, not both on acceptance and again with the later ones.
  EXPECT_EQ(client.Count([](const Seen& s) { return s.text == "early"; }), 1);

  EXPECT_EQ(UpnpUnSubscribe(clientHandle, sid), UPNP_E_SUCCESS);
  // The first call made the client side drop the SID, so it is unknown now.
  EXPECT_EQ(UpnpUnSubscribe(clientHandle, sid), UPNP_E_INVALID_SID);
  // The device forgot it too: a renewal by SID is refused.
  EXPECT_EQ(RawExchange(port, "SUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nSID: " + std::string(sid) +
                                  "\r\nTIMEOUT: Second-60\r\n\r\n"),
            "HTTP/1.1 412 Precondition Failed");
}

TEST_F(SdkLoopbackTest, AsyncSubscribeAndCancelComplete) {
  std::string eventUrl = base + "/event/Test-1";
  ASSERT_EQ(UpnpSubscribeExAsync(clientHandle, eventUrl.c_str(), 120, ClientCallback, &client, 0, 0),
            UPNP_E_SUCCESS);
  Seen done;
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_SUBSCRIBE_COMPLETE; }, &done));
  EXPECT_EQ(done.code, 0);
  // For this event the key holds the granted timeout.
  EXPECT_EQ(done.key, 120);
  Upnp_SID sid;
  std::strcpy(sid, done.sid.c_str());
  ASSERT_EQ(UpnpUnSubscribeAsync(clientHandle, sid, ClientCallback, &client), UPNP_E_SUCCESS);
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_UNSUBSCRIBE_COMPLETE; }, &done));
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(done.sid, sid);
  ASSERT_EQ(
      UpnpSubscribeExAsync(clientHandle, (base + "/event/None").c_str(), 120, ClientCallback, &client, 0, 0),
      UPNP_E_SUCCESS);
  // The recorder still holds the earlier successful completion, which would match at once without
  // the test for a nonzero code.
  ASSERT_TRUE(client.WaitFor(
      [](const Seen& s) { return s.type == UPNP_EVENT_SUBSCRIBE_COMPLETE && s.code != 0; }, &done));
  EXPECT_EQ(done.code, UPNP_E_SUBSCRIBE_UNACCEPTED);
}

TEST_F(SdkLoopbackTest, AutoRenewalKeepsSubscriptionAndReportsFailure) {
  // The subscription lasts only 2 seconds, so the latency has to be shorter than that to leave
  // room for a renewal before expiry.
  UpnpSetRenewLatency(1);
  std::string eventUrl = base + "/event/Test-1";
  int timeout = 2;
  Upnp_SID sid = {0};
  ASSERT_EQ(UpnpSubscribeEx(clientHandle, eventUrl.c_str(), &timeout, sid, 0, 0), UPNP_E_SUCCESS);
  std::string mine = sid;
  ASSERT_TRUE(device.seen.WaitFor(
      [&](const Seen& s) { return s.type == UPNP_EVENT_SUBSCRIPTION_REQUEST && s.sid == mine; }));
  IXML_Document* props = PropertySet("x");
  ASSERT_EQ(UpnpAcceptSubscriptionExt(deviceHandle, udn.c_str(), kServiceId, props, sid), 0);
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED; }));
  // Past the first expiry the subscription still carries events: it was renewed.
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  // The pause of 3.5 seconds is longer than the granted 2, so without a renewal this event would
  // have no subscriber.
  ASSERT_EQ(UpnpNotifyExt(deviceHandle, udn.c_str(), kServiceId, props), 0);
  ixmlDocument_free(props);
  // Key 1 follows directly on the initial event's 0. The old subscription went on; a new one would
  // have started again at 0.
  EXPECT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.key == 1; }));
  // The publisher goes away: the next renewal fails and is reported once.
  ASSERT_EQ(UpnpUnRegisterRootDevice(deviceHandle), UPNP_E_SUCCESS);
  Seen failed;
  // With the device unregistered, the renewal can no longer be accepted. The event names the SID
  // so that the client knows which subscription it lost.
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_AUTORENEWAL_FAILED; }, &failed));
  EXPECT_EQ(failed.sid, sid);
  EXPECT_NE(failed.code, 0);
  // Puts the latency back for later tests, since it is not tied to the fixture's handles.
  UpnpSetRenewLatency(60);
}

TEST_F(SdkLoopbackTest, AdvertisesAnswersSearchesAndByesBye) {
  ASSERT_EQ(UpnpBeginAdvertising(deviceHandle, 1800), UPNP_E_SUCCESS);
  std::string mine = udn;
  Seen alive;
  ASSERT_TRUE(client.WaitFor(
      [&](const Seen& s) {
        // One device is announced by several messages, and not all of them carry a device type.
        // The last condition waits for one that does.
        return s.type == UPNP_DISCOVERY_ADVERTISEMENT_ALIVE && s.udn == mine && !s.deviceType.empty();
      },
      &alive));
  EXPECT_EQ(alive.deviceType, kDeviceType);
  EXPECT_EQ(alive.location, base + "/Rtm1.xml");
  // The announced lifetime is twice the interval passed above: 2 * 1800 = 3600. An announcement is
  // thus repeated before the previous one runs out.
  EXPECT_EQ(alive.key, 3600);
  std::string other = hidden;
  // The disabled embedded device is never announced.
  EXPECT_EQ(client.Count([&](const Seen& s) { return s.udn == other; }), 0);

  // A separate recorder as the search cookie keeps the answers apart from the advertisements that
  // go to the client's recorder.
  Recorder search;
  ASSERT_EQ(UpnpSearchAsync(clientHandle, 1, kServiceType, &search, 0), UPNP_E_SUCCESS);
  // The timeout event marks the end of the search, so the count below is taken after the answers
  // have come in.
  ASSERT_TRUE(search.WaitFor([](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_TIMEOUT; }));
  // The bound is at least one because the same answer may arrive more than once.
  EXPECT_GE(search.Count([&](const Seen& s) {
    return s.type == UPNP_DISCOVERY_SEARCH_RESULT && s.udn == mine && s.serviceType == kServiceType;
  }),
            1);
  EXPECT_EQ(UpnpSearchAsync(clientHandle, 1, nullptr, &search, 0), UPNP_E_INVALID_PARAM);
  EXPECT_EQ(UpnpSearchAsync(deviceHandle, 1, "ssdp:all", &search, 0), UPNP_E_INVALID_HANDLE);

  IXML_Document* live = UpnpGetDescriptionDocument(deviceHandle);
  IXML_NodeList* devs = ixmlDocument_getElementsByTagName(live, "device");
  // The root device comes first in document order and the embedded one second, hence index 1
  // below.
  ASSERT_EQ(ixmlNodeList_length(devs), 2u);
  auto* embedded = reinterpret_cast<IXML_Element*>(ixmlNodeList_item(devs, 1));
  ixmlNodeList_free(devs);
  // Leaving a device out applies to the normal rounds only. A direct call with 1 announces it all
  // the same.
  ASSERT_EQ(UpnpAdvertiseSingleDevice(deviceHandle, embedded, 1), UPNP_E_SUCCESS);
  EXPECT_TRUE(client.WaitFor(
      [&](const Seen& s) { return s.type == UPNP_DISCOVERY_ADVERTISEMENT_ALIVE && s.udn == other; }));
  // The last argument is a direction: 1 sends alive, -1 sends byebye, and 0 is neither.
  EXPECT_EQ(UpnpAdvertiseSingleDevice(deviceHandle, embedded, 0), UPNP_E_INVALID_PARAM);
  IXML_NodeList* services = ixmlDocument_getElementsByTagName(live, "service");
  auto* service = reinterpret_cast<IXML_Element*>(ixmlNodeList_item(services, 0));
  ixmlNodeList_free(services);
  ASSERT_EQ(UpnpAdvertiseSingleService(deviceHandle, udn.c_str(), service, -1), UPNP_E_SUCCESS);
  EXPECT_TRUE(client.WaitFor([&](const Seen& s) {
    return s.type == UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE && s.udn == mine && s.serviceType == kServiceType;
  }));

  ASSERT_EQ(UpnpUnRegisterRootDevice(deviceHandle), UPNP_E_SUCCESS);
  EXPECT_TRUE(client.WaitFor(
      [&](const Seen& s) { return s.type == UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE && s.udn == mine; }));
  // Unregistering ends the handle, so a second call finds nothing to remove.
  EXPECT_EQ(UpnpUnRegisterRootDevice(deviceHandle), UPNP_E_INVALID_HANDLE);
}

TEST_F(SdkLoopbackTest, OneAdvertisementRoundAlsoAnswersSearches) {
  Recorder search;
  // Before any advertisement the device stays silent.
  ASSERT_EQ(UpnpSearchAsync(clientHandle, 1, udn.c_str(), &search, 0), UPNP_E_SUCCESS);
  ASSERT_TRUE(search.WaitFor([](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_TIMEOUT; }));
  // Counted after the search has timed out, so zero means that no answer came and not that it was
  // still on its way.
  EXPECT_EQ(search.Count([](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_RESULT; }), 0);
  ASSERT_EQ(UpnpSendAdvertisement(deviceHandle, 100), UPNP_E_SUCCESS);
  Recorder again;
  ASSERT_EQ(UpnpSearchAsync(clientHandle, 1, udn.c_str(), &again, 0), UPNP_E_SUCCESS);
  Seen found;
  ASSERT_TRUE(again.WaitFor([](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_RESULT; }, &found));
  EXPECT_EQ(found.udn, udn);
  // A single round announces the value passed to it unchanged, unlike the doubling after
  // UpnpBeginAdvertising.
  EXPECT_EQ(found.key, 100);
  EXPECT_EQ(RestartSsdpSockets(), UPNP_E_SUCCESS);
  std::string mine = udn;
  EXPECT_TRUE(client.WaitFor(
      [&](const Seen& s) { return s.type == UPNP_DISCOVERY_ADVERTISEMENT_ALIVE && s.udn == mine; }));
}

TEST_F(SdkLoopbackTest, SearchForAVersionBeyondIntIsNotAnswered) {
  ASSERT_EQ(UpnpSendAdvertisement(deviceHandle, 100), UPNP_E_SUCCESS);
  // Digits past int must not wrap: 2^32 + 1 would read as version 1 and
  // 2^64 + 1 as -1, and the device of version 1 would answer both.
  const struct {
    // Version 1 is the control case: it shows that the search path works, so silence for the other
    // two is due to their version.
    const char* version;
    bool answered;
  } kCases[] = {{"1", true}, {"4294967297", false}, {"18446744073709551617", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.version);
    const std::string target = std::string("urn:schemas-varno-com:service:Test:") + c.version;
    Recorder search;
    ASSERT_EQ(UpnpSearchAsync(clientHandle, 1, target.c_str(), &search, 0), UPNP_E_SUCCESS);
    ASSERT_TRUE(search.WaitFor([](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_TIMEOUT; }));
    // Turns the number of answers into yes or no, because repeated answers do not matter here.
    EXPECT_EQ(search.Count([](const Seen& s) { return s.type == UPNP_DISCOVERY_SEARCH_RESULT; }) > 0,
              c.answered);
  }
}

TEST_F(SdkLoopbackTest, MalformedRequestsGetHttpErrors) {
  // A body naming another action than the SOAPACTION header is a fault.
  const std::string kEnvelope =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
      "<u:Echo xmlns:u=\"urn:x\"/></s:Body></s:Envelope>";
  // Each request is paired with the status line it must get. The length 99999999999 is refused
  // from the header alone, as no body follows. "<bad>" has exactly the announced 5 bytes, so it
  // fails as XML and not as a short body. An unknown SID gives 412, while a SID combined with NT
  // gives 400.
  const struct {
    std::string request;
    const char* status;
  } kCases[] = {
      {"BLAH\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"POST /control/Test-1 HTTP/1.1\r\nCONTENT-LENGTH: 99999999999\r\n\r\n",
       "HTTP/1.1 413 Request Entity Too Large"},
      {"POST /control/Test-1 HTTP/1.1\r\nSOAPACTION: \"x#Echo\"\r\nCONTENT-LENGTH: 5\r\n\r\n<bad>",
       "HTTP/1.1 400 Bad Request"},
      {"POST /control/Test-1 HTTP/1.1\r\nSOAPACTION: \"x#Other\"\r\nCONTENT-LENGTH: " +
           std::to_string(kEnvelope.size()) + "\r\n\r\n" + kEnvelope,
       "HTTP/1.1 500 Internal Server Error"},
      {"SUBSCRIBE /event/Test-1 HTTP/1.1\r\nNT: upnp:event\r\n\r\n", "HTTP/1.1 412 Precondition Failed"},
      {"SUBSCRIBE /event/Test-1 HTTP/1.1\r\nNT: upnp:event\r\nCALLBACK: <ftp://x/>\r\n\r\n",
       "HTTP/1.1 412 Precondition Failed"},
      {"SUBSCRIBE /event/Test-1 HTTP/1.1\r\nSID: uuid:x\r\nNT: upnp:event\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"UNSUBSCRIBE /event/Test-1 HTTP/1.1\r\nSID: uuid:nope\r\n\r\n", "HTTP/1.1 412 Precondition Failed"},
      {"NOTIFY /cb HTTP/1.1\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: uuid:nope\r\n"
       "SEQ: 0\r\nCONTENT-LENGTH: 4\r\n\r\n<a/>",
       "HTTP/1.1 412 Precondition Failed"},
      {"NOTIFY /cb HTTP/1.1\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: uuid:x\r\n"
       "SEQ: -1\r\n\r\n",
       "HTTP/1.1 412 Precondition Failed"},
      {"NOTIFY /cb HTTP/1.1\r\nSID: uuid:x\r\nSEQ: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"DELETE / HTTP/1.1\r\n\r\n", "HTTP/1.1 501 Not Implemented"},
  };
  for (const auto& c : kCases) {
    // The first 50 characters of the request identify the failing case in the output.
    SCOPED_TRACE(c.request.substr(0, 50));
    EXPECT_EQ(RawExchange(port, c.request), c.status);
  }
  // No case may reach the device, including the one whose body says Echo while its header says
  // Other.
  EXPECT_EQ(device.actions.load(), 0);
}

namespace {

// Shared between the test and the hook, which can run on different threads, so all fields are used
// under the lock once the hook is installed.
struct HookLog {
  std::mutex lock;
  std::vector<std::string> outgoing, incoming;
  bool refuseOutgoing = false;
};

// Signs like the framework does: one line after the start line going out,
// checked and removed coming in.
int TagHook(Upnp_EventType type, void* event, void* cookie) {
  auto* log = static_cast<HookLog*>(cookie);
  auto* buf = static_cast<membuffer*>(event);
  std::lock_guard<std::mutex> g(log->lock);
  if (type == UPNP_SECURITY_OUTGOING_MESSAGE) {
    if (log->refuseOutgoing) return UPNP_E_BAD_HTTPMSG;
    // The first line break ends the start line. In "HTTP/1.1 200 OK" it is found at 15, so the tag
    // goes in at 17, and 14 is the tag's length including its own line break.
    int at = membuffer_strindex(buf, "\r\n", 0);
    if (at < 0) return UPNP_E_BAD_HTTPMSG;
    membuffer_insert(buf, "PRAGMA: test\r\n", 14, static_cast<size_t>(at) + 2);
    // Logged after the insertion, while incoming messages are logged before the removal. Both logs
    // therefore show the tag line.
    log->outgoing.emplace_back(buf->buf, buf->length);
    return 0;
  }
  if (type == UPNP_SECURITY_INCOMING_MESSAGE) {
    log->incoming.emplace_back(buf->buf, buf->length);
    int at = membuffer_strindex(buf, "PRAGMA: test\r\n", 0);
    if (at < 0) return UPNP_E_BAD_HTTPMSG;
    // Takes out exactly the 14 bytes that were added, so the message continues as it was before
    // tagging.
    membuffer_delete(buf, static_cast<size_t>(at), 14);
    return 0;
  }
  return UPNP_E_INVALID_PARAM;
}

}  // namespace

TEST_F(SdkLoopbackTest, SecurityHookSeesEditsAndRefusesMessages) {
  HookLog log;
  ASSERT_EQ(UpnpSetSecurityCallback(TagHook, &log), UPNP_E_SUCCESS);
  IXML_Document* resp = nullptr;
  ASSERT_EQ(Echo("signed", &resp), UPNP_E_SUCCESS);
  EXPECT_EQ(FirstText(resp, "Out").substr(0, 6), "signed");
  ixmlDocument_free(resp);
  {
    // The lock is held only in this block. The hook takes the same mutex, so keeping it during the
    // next exchange would block both sides.
    std::lock_guard<std::mutex> g(log.lock);
    ASSERT_EQ(log.outgoing.size(), 2u);  // the request and the answer
    ASSERT_EQ(log.incoming.size(), 2u);
    // The client's request passes the hook before the server's answer does, which fixes the two
    // positions.
    EXPECT_EQ(log.outgoing[0].rfind("POST /control/Test-1 HTTP/1.1\r\nPRAGMA: test\r\n", 0), 0u);
    EXPECT_EQ(log.outgoing[1].rfind("HTTP/1.1 200 OK\r\nPRAGMA: test\r\n", 0), 0u);
  }
  // A message without the line is refused where it arrives.
  EXPECT_EQ(RawExchange(port, "GET /desc.xml HTTP/1.1\r\nHOST: x\r\n\r\n"), "HTTP/1.1 403 Forbidden");
  // A refused outgoing message is never sent.
  {
    std::lock_guard<std::mutex> g(log.lock);
    log.refuseOutgoing = true;
  }
  int actions = device.actions.load();
  // The hook's own error code becomes the result of the send.
  EXPECT_EQ(Echo("refused", &resp), UPNP_E_BAD_HTTPMSG);
  EXPECT_EQ(device.actions.load(), actions);
  EXPECT_EQ(resp, nullptr);
}

namespace {

int NoteThreadHook(Upnp_EventType type, void* event, void* /*cookie*/) {
  if (type == UPNP_SECURITY_INCOMING_MESSAGE) {
    auto* buf = static_cast<membuffer*>(event);
    // Overwrites the thread's previous message, so DeviceCallback can compare only with the latest
    // one. The hook edits nothing and accepts all messages.
    t_lastIncoming.assign(buf->buf, buf->length);
  }
  return 0;
}

}  // namespace

// A device learns who signed an action from what the incoming hook recorded
// on the thread that calls it, so that hook must check the action's own
// request on that very thread, right before the callback.
TEST_F(SdkLoopbackTest, IncomingHookChecksTheActionOnTheCallbackThread) {
  ASSERT_EQ(UpnpSetSecurityCallback(NoteThreadHook, nullptr), UPNP_E_SUCCESS);
  // Each action has its own mark, so a message left over on the thread from an earlier action does
  // not match the current one.
  for (const char* in : {"first-mark-7a1", "second-mark-7a2", "third-mark-7a3"}) {
    IXML_Document* resp = nullptr;
    ASSERT_EQ(Echo(in, &resp), UPNP_E_SUCCESS);
    ixmlDocument_free(resp);
  }
  EXPECT_EQ(device.actions.load(), 3);
  EXPECT_EQ(device.checkedOnThread.load(), 3);
}

namespace {

struct External {
  Recorder seen;
  std::string known;
};

// Serves as both check and receiver. The check answers whether a SID is known, and only then is
// the event itself recorded.
int ExternalCallback(Upnp_EventType type, void* event, void* cookie) {
  auto* ext = static_cast<External*>(cookie);
  auto* ev = static_cast<Upnp_Event*>(event);
  if (type == UPNP_EXTERNAL_SUBSCRIPTION_CHECK) {
    // Zero accepts the event. The error makes the server answer the sender with 412.
    return ext->known == ev->Sid ? 0 : UPNP_E_INVALID_SID;
  }
  if (type == UPNP_EVENT_RECEIVED) {
    Seen s;
    s.type = type;
    s.sid = ev->Sid;
    s.key = ev->EventKey;
    s.text = FirstText(ev->ChangedVariables, "Value");
    ext->seen.Add(s);
  }
  return 0;
}

}  // namespace

TEST_F(SdkLoopbackTest, ExternalCheckTakesEventsOfSubscriptionsItKnows) {
  External ext;
  ext.known = "uuid:external-1";
  ASSERT_EQ(UpnpSetExternalSubscriptionCallback(ExternalCallback, &ext), UPNP_E_SUCCESS);
  // Sends a hand-written event to the SDK's own port and returns the status line. No client here
  // has subscribed with these SIDs, so acceptance depends on the external check alone.
  auto notify = [&](const std::string& sid) {
    std::string body = PropertySetText("ext");
    return RawExchange(port,
                       "NOTIFY /x HTTP/1.1\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\n"
                       "SID: " +
                           sid + "\r\nSEQ: 5\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" +
                           body);
  };
  EXPECT_EQ(notify("uuid:external-2"), "HTTP/1.1 412 Precondition Failed");
  EXPECT_EQ(notify("uuid:external-1"), "HTTP/1.1 200 OK");
  Seen got;
  ASSERT_TRUE(ext.seen.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED; }, &got));
  EXPECT_EQ(got.sid, "uuid:external-1");
  // The key is the SEQ value from the request.
  EXPECT_EQ(got.key, 5);
  EXPECT_EQ(got.text, "ext");
}

TEST_F(SdkLoopbackTest, NotifyUrlDeliversToHttpAndDatagramPeers) {
  External ext;
  ext.known = "uuid:by-url";
  ASSERT_EQ(UpnpSetExternalSubscriptionCallback(ExternalCallback, &ext), UPNP_E_SUCCESS);
  IXML_Document* props = PropertySet("via-url");
  char* headers = nullptr;
  char* body = nullptr;
  ASSERT_EQ(UpnpFormGenaNotification("uuid:by-url", 9, props, &headers, &body), 0);
  ixmlDocument_free(props);
  // The SDK posts to its own server here, so the event returns through ExternalCallback, which
  // knows this SID.
  EXPECT_EQ(UpnpNotifyURL((base + "/notify").c_str(), headers, body), UPNP_E_SUCCESS);
  Seen got;
  ASSERT_TRUE(ext.seen.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED; }, &got));
  EXPECT_EQ(got.key, 9);
  EXPECT_EQ(got.text, "via-url");
  // A datagram peer receives the whole request in one datagram.
  int udp = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  ASSERT_EQ(bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(udp, reinterpret_cast<sockaddr*>(&a), &len);
  std::string url = "httpu://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/ev";
  EXPECT_EQ(UpnpNotifyURL(url.c_str(), headers, body), UPNP_E_SUCCESS);
  char buf[4096];
  pollfd p{udp, POLLIN, 0};
  // Waits at most 5000 milliseconds for the one descriptor, so a lost datagram fails the test
  // instead of blocking recv.
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  ssize_t n = recv(udp, buf, sizeof buf, 0);
  ASSERT_GT(n, 0);
  std::string got2(buf, static_cast<size_t>(n));
  // The request line and HOST come from the URL, since UpnpFormGenaNotification was given no
  // address. This lets the same headers serve both targets.
  EXPECT_EQ(got2.rfind("NOTIFY /ev HTTP/1.1\r\nHOST: 127.0.0.1:", 0), 0u);
  EXPECT_NE(got2.find("SEQ: 9\r\n\r\n<e:propertyset"), std::string::npos);
  close(udp);
  EXPECT_EQ(UpnpNotifyURL("mailto:x", headers, body), UPNP_E_INVALID_URL);
  // Both strings were reused for all three sends and are released only now.
  std::free(headers);
  std::free(body);
}
