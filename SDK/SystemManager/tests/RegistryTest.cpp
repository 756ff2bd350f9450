// The device-registry queries against the scripted peer: the request fields, the texts handed to the
// storage, paging and its failures.
#include "SmClientTestSupport.h"
#include "SystemManagerWrapperPrivate.h"
#include "TraceCapture.h"
#include "ZtTesting/TempDir.h"
#include "ZtTesting/TricklingPeer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using smclienttest::Call;
using smclienttest::RecordingStorage;
using smclienttest::ScriptedPeer;
using VarnoAPI::SystemManagerWrapperPrivate;

// Releases the text a call stored in x when the scope ends, also when an ASSERT returns early. A
// fresh one is used per output, so no earlier text is overwritten before it is freed.
struct Text {
  VarnoAPI::xstring x{nullptr, 0};
  ~Text() { VarnoAPI::xfree(&x); }
};

// Supplies a fresh scripted peer and a client directed at it for each test; tests that need other
// limits build their own client and point it at the same peer.
class SmClientRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Ok());
    smclienttest::PointAt(client, peer);
  }
  // Declared first so that it is destroyed last, after the client that uses its address.
  ScriptedPeer peer;
  SystemManagerWrapperPrivate client;
};

TEST_F(SmClientRegistryTest, SingleReadsSendTheirTextsAndTreatEmptyAsFailure) {
  // The three answers capture this string by reference, so changing it changes the replies without
  // scripting them again. "found" stays 1 in both rounds, which leaves the empty text as the
  // reason for a result of 0.
  std::string value = "Gate";
  peer.Answer("GetDeviceAttributeValue", [&](const Call&) {
    return "<DeviceRegistry:GetDeviceAttributeValueResponse><found>1</found><attributeValue>" + value +
           "</attributeValue></DeviceRegistry:GetDeviceAttributeValueResponse>";
  });
  peer.Answer("GetDeviceServiceAttributeValue", [&](const Call&) {
    return "<DeviceRegistry:GetDeviceServiceAttributeValueResponse><found>1</found><attributeValue>" + value +
           "</attributeValue></DeviceRegistry:GetDeviceServiceAttributeValueResponse>";
  });
  peer.Answer("SysCfgGet", [&](const Call&) {
    return "<DeviceRegistry:SysCfgGetResponse><value>" + value +
           "</value><found>1</found></DeviceRegistry:SysCfgGetResponse>";
  });
  for (const char* v : {"Gate", ""}) {
    SCOPED_TRACE(v);
    value = v;
    peer.Clear();
    Text a, b, c;
    // *v is the terminating zero for the empty text, so the expected result is 1 for "Gate" and 0
    // for "".
    EXPECT_EQ(client.GetDeviceAttributeValue(4, "uuid:cam", "friendlyName", &a.x), *v ? 1 : 0);
    EXPECT_EQ(
        client.GetDeviceServiceAttribute(4, "uuid:cam", "urn:svc:VideoOutput", "SYS_UpnpControlUrl", &b.x),
        *v ? 1 : 0);
    EXPECT_EQ(client.GetSystemAttribute(4, "TimeZone", &c.x), *v ? 1 : 0);
    // The output is allocated even when the result is 0: an empty text is a non-null pointer with
    // length 0. For "Gate" the length is 4, without the terminator.
    for (const Text* t : {&a, &b, &c}) {
      ASSERT_NE(t->x.data, nullptr);
      EXPECT_STREQ(t->x.data, v);
      EXPECT_EQ(t->x.length, static_cast<int>(value.size()));
    }
    const auto calls = peer.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "GetDeviceAttributeValue");
    EXPECT_EQ(calls[0].Element("deviceUdn"), "uuid:cam");
    EXPECT_EQ(calls[0].Element("attributeName"), "friendlyName");
    EXPECT_EQ(calls[1].Element("serviceId"), "urn:svc:VideoOutput");
    EXPECT_EQ(calls[1].Element("attributeName"), "SYS_UpnpControlUrl");
    EXPECT_EQ(calls[2].Element("name"), "TimeZone");
    for (const auto& call : calls) {
      EXPECT_EQ(call.service, "DeviceRegistry:1");
      EXPECT_EQ(call.Element("userID"), "4");
    }
  }
}

// Nothing is scripted here, so the peer answers each request with a fault. The outputs must still
// become empty strings, so a caller may read them without looking at the result first.
TEST_F(SmClientRegistryTest, FailedReadsGiveAnEmptyOutputAndTheirMessage) {
  TraceCapture capture;
  Text a, b, c, d;
  EXPECT_EQ(client.GetDeviceAttributeValue(0, "uuid:cam", "friendlyName", &a.x), 0);
  EXPECT_EQ(client.GetDeviceServiceAttribute(0, "uuid:cam", "svc", "attr", &b.x), 0);
  EXPECT_EQ(client.GetSystemAttribute(0, "Key", &c.x), 0);
  EXPECT_EQ(client.GetServiceID(0, "uuid:cam", "VideoOutput", &d.x), 0);
  for (const Text* t : {&a, &b, &c, &d}) {
    ASSERT_NE(t->x.data, nullptr);
    EXPECT_EQ(t->x.length, 0);
  }
  // Compared character for character and in call order, so a change to one of the client's
  // messages has to be made here too. The second message names the attribute and not the service.
  EXPECT_EQ(capture.Joined(),
            "DeviceRegistry Failed to GetDeviceAttributeValue\n"
            "DeviceRegistry failed to get system attribute info for : attr\n"
            "DeviceRegistry failed to get system attributeinfro for : Key\n"
            "DeviceRegistry failed to GetDeviceServiceInfo in GetServiceID\n");
}

// Two complete services and one without an id, which the client leaves out. The "&amp;" in the
// first type shows whether a consumer decodes the text or passes it on as markup.
const char kTwoServices[] =
    "<DeviceRegistry:GetDeviceServiceInfoResponse><page>"
    "<item><id>urn:varno-com:serviceId:PTZControl-1</id><type>urn:t:PTZ&amp;Control:1</type><state>3</"
    "state></item>"
    "<item><id>urn:varno-com:serviceId:VideoOutput</id><type>urn:t:VideoOutput:1</type><state>5</state></"
    "item>"
    "<item><type>no id</type><state>1</state></item>"
    "</page></DeviceRegistry:GetDeviceServiceInfoResponse>";

TEST_F(SmClientRegistryTest, ServicesOfADevice) {
  peer.Answer("GetDeviceServiceInfo", kTwoServices);
  Text id;
  // The short name is looked up in the full service id, and the full id is what comes back. The
  // lookup is case-sensitive, as "videooutput" below finds nothing and leaves an empty text.
  EXPECT_EQ(client.GetServiceID(0, "uuid:rec", "VideoOutput", &id.x), 1);
  EXPECT_STREQ(id.x.data, "urn:varno-com:serviceId:VideoOutput");
  Text none;
  EXPECT_EQ(client.GetServiceID(0, "uuid:rec", "videooutput", &none.x), 0);
  EXPECT_STREQ(none.x.data, "");

  VarnoAPI::AttributeValueInfoList list{nullptr, 0};
  EXPECT_EQ(client.GetServiceInfo(0, 3, "uuid:rec", &list), 1);
  // Two and not three, because the item without an id is dropped. It is an ASSERT since the loop
  // below reads infos[0] and infos[1].
  ASSERT_EQ(list.count, 2u);
  // The list holds decoded text, so the type reads "PTZ&Control" here, while the storage below
  // gets the same type still escaped.
  const char* kExpected[2][3] = {{"urn:varno-com:serviceId:PTZControl-1", "urn:t:PTZ&Control:1", "3"},
                                 {"urn:varno-com:serviceId:VideoOutput", "urn:t:VideoOutput:1", "5"}};
  for (unsigned i = 0; i < 2; ++i) {
    ASSERT_EQ(list.infos[i].count, 3u);
    for (unsigned p = 0; p < 3; ++p) {
      // The pairs come in the fixed order of DEVICE_SERVICE_INFO_NAME, so index p selects both the
      // name and the expected value.
      EXPECT_STREQ(list.infos[i].pairs[p].name.data, VarnoAPI::DEVICE_SERVICE_INFO_NAME[p]);
      EXPECT_STREQ(list.infos[i].pairs[p].value.data, kExpected[i][p]);
    }
  }
  // A filled list belongs to the caller, who has to release it.
  smclienttest::FreeList(&list);

  RecordingStorage storage;
  // The storage gets one update for the whole device, with the items joined into a single markup
  // text. "&amp;" has to stay escaped there, or the text could not be parsed again.
  EXPECT_EQ(client.GetServiceInfoSync(0, 3, "uuid:rec", &storage), 1);
  EXPECT_EQ(storage.calls,
            std::vector<std::string>{
                "update uuid:rec <item><id>urn:varno-com:serviceId:PTZControl-1</id>"
                "<type>urn:t:PTZ&amp;Control:1</type><state>3</state></item>"
                "<item><id>urn:varno-com:serviceId:VideoOutput</id><type>urn:t:VideoOutput:1</type>"
                "<state>5</state></item>"});
  const auto calls = peer.Calls();
  // Two GetServiceID calls, one GetServiceInfo and one GetServiceInfoSync. The lookup of an id
  // sends an empty "pageReq", while the other two pass on the caller's 3.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Element("svcInfoFlags"), "0");
  EXPECT_EQ(calls[0].Element("pageReq"), "");
  EXPECT_EQ(calls[2].Element("pageReq"), "3");
  EXPECT_EQ(calls[3].Element("deviceUdn"), "uuid:rec");

  // Failures: the list is untouched; the sync call still answers 1, without a storage 0.
  peer.Answer("GetDeviceServiceInfo", "");
  // Count 7 is a marker: a failed query must leave it, while an answer without services sets it to
  // 0 further down. Both give the result 0, so the count is what tells them apart.
  VarnoAPI::AttributeValueInfoList untouched{nullptr, 7};
  EXPECT_EQ(client.GetServiceInfo(0, 0, "uuid:rec", &untouched), 0);
  EXPECT_EQ(untouched.count, 7u);
  EXPECT_EQ(client.GetServiceInfoSync(0, 0, "uuid:rec", &storage), 1);
  // Still the one update from before: the failed sync answered 1 but handed nothing to the
  // storage.
  EXPECT_EQ(storage.calls.size(), 1u);
  // Empties the record so that the next check covers just the call without a storage, which must
  // be refused before a request goes out.
  peer.Clear();
  EXPECT_EQ(client.GetServiceInfoSync(0, 0, "uuid:rec", nullptr), 0);
  EXPECT_TRUE(peer.Calls().empty());
  // No service at all: count 0 and result 0.
  peer.Answer("GetDeviceServiceInfo",
              "<DeviceRegistry:GetDeviceServiceInfoResponse><page/>"
              "</DeviceRegistry:GetDeviceServiceInfoResponse>");
  EXPECT_EQ(client.GetServiceInfo(0, 0, "uuid:rec", &untouched), 0);
  EXPECT_EQ(untouched.count, 0u);
}

// The urn's type of a GetDevices request ("Camera" of "urn:schemas-varno-com:device:Camera:1").
std::string TypeOf(const Call& call) {
  // Cuts the fixed front and the two characters of the version off the urn: 37 characters less 29
  // less 2 leave the 6 of "Camera". A version of more than one digit would leave part of itself in
  // the type.
  std::string urn = call.Element("str");
  const std::string frame = "urn:schemas-varno-com:device:";
  // A urn of another form comes back with a "?" in front, so it matches no type name and shows up
  // in the failure text. The size check also keeps the unsigned subtraction below from wrapping
  // around.
  if (urn.compare(0, frame.size(), frame) != 0 || urn.size() < frame.size() + 2) return "?" + urn;
  return urn.substr(frame.size(), urn.size() - frame.size() - 2);
}

// Builds a first page. The arguments are inserted without escaping, so pageResp and items must
// already be well-formed markup; an empty sequence gives an empty element and not a missing one.
std::string Devices(const std::string& sequence, const std::string& pageResp, const std::string& items) {
  return "<DeviceRegistry:GetDevicesResponse><stateDeltaSeqNum>" + sequence + "</stateDeltaSeqNum><page>" +
         pageResp + items + "</page></DeviceRegistry:GetDevicesResponse>";
}

TEST_F(SmClientRegistryTest, GetDevicesQueriesTheTwelveTypesOrOneByExactName) {
  peer.Answer("GetDevices", Devices("", "", ""));
  RecordingStorage storage;
  int sequence = 0;
  // A null type name asks for all twelve types, and the result is 1 even though no page held a
  // device.
  EXPECT_EQ(client.GetDevices(6, &sequence, nullptr, &storage), 1);
  std::vector<std::string> types;
  for (const auto& call : peer.Calls()) types.push_back(TypeOf(call));
  // Compares the order as well as the names; the paging tests below count on Camera, Encoder and
  // Alarm being the first three.
  EXPECT_EQ(types, (std::vector<std::string>{"Camera", "Encoder", "Alarm", "AlarmArray", "Relay",
                                             "RelayArray", "Transcoder", "Decoder", "Monitor",
                                             "NetworkVideoRecorder", "LMX", "SystemLogDevice"}));
  const Call first = peer.Calls()[0];
  EXPECT_EQ(first.Element("userID"), "6");
  EXPECT_EQ(first.Element("queryFlags"), "55");
  EXPECT_EQ(first.Element("upnpState"), "2");
  // The number the caller passes in goes out with the request.
  EXPECT_EQ(first.Element("stateDeltaSeqNum"), "0");
  EXPECT_EQ(first.Element("pageReq"), "");
  peer.Clear();
  EXPECT_EQ(client.GetDevices(6, &sequence, "Camera", &storage), 1);
  ASSERT_EQ(peer.Calls().size(), 1u);
  EXPECT_EQ(TypeOf(peer.Calls()[0]), "Camera");
  peer.Clear();
  // A name that matches no type exactly sends nothing and still answers 1, so the result does not
  // tell a caller whether the type exists.
  EXPECT_EQ(client.GetDevices(6, &sequence, "camera", &storage), 1);
  EXPECT_TRUE(peer.Calls().empty());
  TraceCapture capture;
  // A missing storage is refused before the first request, as the empty call list below shows.
  EXPECT_EQ(client.GetDevices(6, &sequence, "Camera", nullptr), 0);
  EXPECT_EQ(capture.Joined(), "Invalid arguments\n");
  EXPECT_TRUE(peer.Calls().empty());
}

// Attributes: named ones with their value (empty when absent), nameless ones left out, markup in a
// registry text escaped so that it cannot add a pair.
TEST_F(SmClientRegistryTest, AttributeTextsAndTheSequenceNumber) {
  // Of these three devices just uuid:a may reach the storage: one has no attributes element and
  // one has no udn. Its last attribute holds escaped tags that would form a second pair if they
  // were written out decoded.
  const std::string items =
      "<item><udn>uuid:a</udn><attrs>"
      "<item><name>friendlyName</name><value>Gate</value></item>"
      "<item><value>nameless</value></item>"
      "<item><name>SYS_Note</name></item>"
      "<item><name>x</name><value>&lt;/value&gt;&lt;name&gt;injected&lt;/name&gt;&lt;value&gt;1 &amp; "
      "2</value></item>"
      "</attrs></item>"
      "<item><udn>uuid:no-attrs</udn></item>"
      "<item><attrs><item><name>n</name><value>no udn</value></item></attrs></item>";
  // The other eleven types answer with 99 but without items, so a 99 in the caller's variable
  // would show that an empty page had set it.
  peer.Answer("GetDevices", [&](const Call& call) {
    return TypeOf(call) == "Camera" ? Devices("12", "", items) : Devices("99", "", "");
  });
  const std::string text =
      "<name>friendlyName</name><value>Gate</value><name>SYS_Note</name><value></value>"
      "<name>x</name><value>&lt;/value&gt;&lt;name&gt;injected&lt;/name&gt;&lt;value&gt;1 &amp; 2</value>";
  RecordingStorage storage;
  int sequence = 0;
  // Starting from 0 makes this a full listing, which reaches the storage as "add"; the calls below
  // start from a non-zero number and arrive as "update".
  EXPECT_EQ(client.GetDevices(0, &sequence, nullptr, &storage), 1);
  EXPECT_EQ(storage.calls, std::vector<std::string>{"add uuid:a " + text});
  // Taken only from a page with items.
  EXPECT_EQ(sequence, 12);
  storage.calls.clear();
  // A number other than 0 or the answer's 12, so the checks can tell apart what was sent, what was
  // kept and what was taken over.
  sequence = 7;
  EXPECT_EQ(client.GetDevices(0, &sequence, "Camera", &storage), 1);
  EXPECT_EQ(storage.calls, std::vector<std::string>{"update uuid:a " + text});
  EXPECT_EQ(peer.Calls().back().Element("stateDeltaSeqNum"), "7");
  EXPECT_EQ(sequence, 12);
  // A delta read from the first sequence number updates as well.
  storage.calls.clear();
  sequence = 1;
  EXPECT_EQ(client.GetDevices(0, &sequence, "Camera", &storage), 1);
  EXPECT_EQ(storage.calls, std::vector<std::string>{"update uuid:a " + text});
  // A delta number is taken from 1 to the largest int; any other leaves the caller's.
  const std::pair<const char*, int> answers[] = {
      {"-4", 3}, {"0", 3}, {"1", 1}, {"2147483647", 2147483647}, {"2147483648", 3}};
  for (const auto& answer : answers) {
    peer.Answer("GetDevices", Devices(answer.first, "", items));
    // Set again for each answer because an accepted one overwrites it: after "1" the variable
    // would hold 1. The last row is one above the largest int and has to leave the 3.
    sequence = 3;
    client.GetDevices(0, &sequence, "Camera", &storage);
    EXPECT_EQ(sequence, answer.second) << answer.first;
  }
}

// A follow-up page with one device. An empty next leaves the element out, which ends the paging.
// No queryId is included, so the client has to keep the one from the type's first page.
std::string Page(const std::string& next, const std::string& udn) {
  return "<DeviceRegistry:GetPageResponse><page><pageResp>" +
         (next.empty() ? "" : "<next>" + next + "</next>") + "</pageResp><item><udn>" + udn +
         "</udn><attrs/></item></page></DeviceRegistry:GetPageResponse>";
}

TEST_F(SmClientRegistryTest, PagingFollowsNextUntilItEnds) {
  // The cameras take three pages, with the cursor going from 2 to 3 to none; the encoders have one
  // page and a cursor of 0.
  peer.Answer("GetDevices", [&](const Call& call) {
    if (TypeOf(call) == "Camera")
      return Devices("5", "<pageResp><queryId>q1</queryId><next>2</next></pageResp>",
                     "<item><udn>uuid:c1</udn><attrs/></item>");
    if (TypeOf(call) == "Encoder")
      return Devices("8", "<pageResp><queryId>q2</queryId><next>0</next></pageResp>",
                     "<item><udn>uuid:e1</udn><attrs/></item>");
    return Devices("", "", "");
  });
  peer.Answer("GetPage", [&](const Call& call) {
    if (call.Element("next") == "2") return Page("3", "uuid:c2");
    return Page("", "uuid:c3");
  });
  RecordingStorage storage;
  int sequence = 0;
  EXPECT_EQ(client.GetDevices(0, &sequence, nullptr, &storage), 1);
  // The pages of one type are finished before the next type is asked. Each entry ends in a blank
  // because the attribute text after the udn is empty.
  EXPECT_EQ(storage.calls,
            (std::vector<std::string>{"add uuid:c1 ", "add uuid:c2 ", "add uuid:c3 ", "add uuid:e1 "}));
  const auto calls = peer.Calls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[1].op, "GetPage");
  EXPECT_EQ(calls[1].Element("queryId"), "q1");
  EXPECT_EQ(calls[1].Element("next"), "2");
  EXPECT_EQ(calls[2].Element("next"), "3");
  // "next" 0 on the encoders' first page asks for no page.
  EXPECT_EQ(calls[3].op, "GetDevices");
  // Index 0 is the camera query, 1 and 2 its pages and 3 the encoder query, so the next type
  // follows at once at index 4.
  EXPECT_EQ(TypeOf(calls[4]), "Alarm");
  // The sequence is the last first page's with items; pages do not change it.
  EXPECT_EQ(sequence, 8);
}

// A page that keeps failing is asked for four times in all; then the next type is queried.
TEST_F(SmClientRegistryTest, AFailingPageEndsItsTypeAfterThreeRetries) {
  // No GetPage answer is scripted yet, so each request for page 2 gets a fault.
  peer.Answer("GetDevices", [&](const Call& call) {
    return TypeOf(call) == "Camera" ? Devices("5", "<pageResp><queryId>q</queryId><next>2</next></pageResp>",
                                              "<item><udn>uuid:c1</udn><attrs/></item>")
                                    : Devices("", "", "");
  });
  TraceCapture capture;
  RecordingStorage storage;
  int sequence = 0;
  EXPECT_EQ(client.GetDevices(0, &sequence, nullptr, &storage), 1);
  const auto ops = peer.Ops();
  // One camera query, four tries for its page and one query for each of the other eleven types: 1
  // + 4 + 11 = 16.
  ASSERT_EQ(ops.size(), 16u);
  EXPECT_EQ(std::vector<std::string>(ops.begin() + 1, ops.begin() + 5),
            std::vector<std::string>(4, "GetPage"));
  EXPECT_EQ(TypeOf(peer.Calls()[5]), "Encoder");
  EXPECT_EQ(capture.Lines(), std::vector<std::string>(4, "DeviceRegistry failed to GetDevices\n"));
  // What the first page delivered stays in the storage, and the result above is 1. A listing that
  // lost a page this way is told apart by the trace lines alone.
  EXPECT_EQ(storage.calls, std::vector<std::string>{"add uuid:c1 "});

  // A page that fails once and then comes is taken.
  int failures = 0;
  // The counter is captured by reference and raised on each request: the first gets an empty
  // answer, which fails, and the second gets the page. The listing above left 5 in sequence, so
  // these devices arrive as updates.
  peer.Answer("GetPage", [&](const Call&) { return failures++ == 0 ? std::string() : Page("", "uuid:c2"); });
  storage.calls.clear();
  client.GetDevices(0, &sequence, "Camera", &storage);
  EXPECT_EQ(storage.calls, (std::vector<std::string>{"update uuid:c1 ", "update uuid:c2 "}));
}

// A first page that fails is not asked again, unlike a follow-up page: one trace line is expected,
// and the listing goes on with the next type and still answers 1.
TEST_F(SmClientRegistryTest, AFailedTypeIsSkipped) {
  peer.Answer("GetDevices", [&](const Call& call) {
    return TypeOf(call) == "Camera"
               ? std::string()
               : Devices("3", "", "<item><udn>uuid:" + TypeOf(call) + "</udn><attrs/></item>");
  });
  TraceCapture capture;
  RecordingStorage storage;
  int sequence = 0;
  EXPECT_EQ(client.GetDevices(0, &sequence, nullptr, &storage), 1);
  // Twelve types less the failed camera query, each with one device.
  EXPECT_EQ(storage.calls.size(), 11u);
  EXPECT_EQ(storage.calls.front(), "add uuid:Encoder ");
  EXPECT_EQ(capture.Joined(), "DeviceRegistry failed to GetDevices\n");
}

// Items of a page: udn "uuid:<prefix><n>" for n of [from, from + count).
std::string Items(const std::string& prefix, int from, int count) {
  std::string items;
  // The upper end is excluded: from 0 with count 2 gives n = 0 and 1, and a count of 0 gives no
  // items.
  for (int n = from; n < from + count; ++n)
    items += "<item><udn>uuid:" + prefix + std::to_string(n) + "</udn><attrs/></item>";
  return items;
}

// Like Page, but takes ready-made items, so a page can hold several devices or none.
std::string PageOf(const std::string& next, const std::string& items) {
  return "<DeviceRegistry:GetPageResponse><page><pageResp>" +
         (next.empty() ? "" : "<next>" + next + "</next>") + "</pageResp>" + items +
         "</page></DeviceRegistry:GetPageResponse>";
}

// A registry that pages without end, or with cursors or pages a client must not follow: the listing
// is refused at the bound, with its reason, the sequence number left alone and no further type asked.
TEST_F(SmClientRegistryTest, AHostileRegistryIsPagedOnlyWithinTheBounds) {
  // Each row sets the bound it tests and leaves the others at 0. Zero does not mean that nothing
  // is allowed: the row whose cursor does not advance has three zeros and still gets a page.
  const struct {
    const char* what;
    // Kept as text so that a row can send a cursor that is too large or no number at all.
    const char* firstNext;
    int firstItems;
    // GetPage's answer to the page asked ("next" of the request).
    std::function<std::string(long)> page;
    int pages, devices, perPage;
    // The first page counts against the page bound: with a bound of 3, one GetDevices and two
    // GetPage requests are made, and the refusal comes before a fourth request.
    size_t calls;
    // A page over the item or device bound is dropped whole: with 2 devices stored and 2 more
    // arriving against a total of 3, the count stays 2. A page with a cursor that stands still is
    // stored first and refused afterwards, hence also 2.
    size_t stored;
    const char* why;
  } cases[] = {
      {"endless more", "1", 1,
       [](long n) { return PageOf(std::to_string(n + 1), Items("p", static_cast<int>(n), 1)); }, 3, 0, 0, 3,
       3, "more than 3 pages"},
      {"a cursor past the range", "99999999999999999999", 1, nullptr, 0, 0, 0, 1, 1,
       "a page cursor that is no number of 0 to 4294967295"},
      {"a cursor that is no number", "2x", 1, nullptr, 0, 0, 0, 1, 1,
       "a page cursor that is no number of 0 to 4294967295"},
      {"a cursor that does not advance", "2", 1,
       [](long n) { return PageOf(std::to_string(n), Items("p", static_cast<int>(n), 1)); }, 0, 0, 0, 2, 2,
       "a page cursor that does not advance"},
      {"a page over its size", "2", 2, [](long n) { return PageOf("", Items("p", static_cast<int>(n), 3)); },
       0, 0, 2, 2, 2, "a page of 3 items, over 2"},
      {"devices over the total", "2", 2,
       [](long n) { return PageOf("", Items("p", static_cast<int>(n), 2)); }, 0, 3, 0, 2, 2,
       "more than 3 items"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    peer.Clear();
    // Scripted again in each round, since both answers refer to the current row.
    peer.Answer("GetDevices", [&](const Call& call) {
      return TypeOf(call) == "Camera" ? Devices("9",
                                                std::string("<pageResp><queryId>q</queryId><next>") +
                                                    c.firstNext + "</next></pageResp>",
                                                Items("c", 0, c.firstItems))
                                      : Devices("", "", "");
    });
    // The rows with an unreadable first cursor have no page function, because the client has to
    // refuse them before it asks for a page.
    peer.Answer("GetPage", [&](const Call& call) { return c.page(std::stol(call.Element("next"))); });
    // A client of its own, so the small limits do not reach the fixture's client.
    SystemManagerWrapperPrivate bounded;
    smclienttest::PointAt(bounded, peer);
    bounded.SetPageLimits(c.pages, c.devices, c.perPage);
    TraceCapture capture;
    RecordingStorage storage;
    int sequence = 4;
    // A refused listing answers 0, while one that merely lost a page or a type answers 1.
    EXPECT_EQ(bounded.GetDevices(0, &sequence, nullptr, &storage), 0);
    // The first page carried 9 and had items, which would be taken over in a listing that
    // completes. Keeping 4 lets the caller ask again from where it stood.
    EXPECT_EQ(sequence, 4);
    EXPECT_EQ(peer.Calls().size(), c.calls);
    EXPECT_EQ(storage.calls.size(), c.stored);
    EXPECT_EQ(capture.Joined(), std::string("DeviceRegistry listing refused: ") + c.why + "\n");
  }
}

// With the default bounds an endless registry is asked 1,000 pages, no more.
TEST_F(SmClientRegistryTest, TheDefaultBoundIsAThousandPages) {
  // The pages hold no devices, so neither of the item bounds can end the listing before the page
  // bound does.
  peer.Answer("GetDevices", [&](const Call& call) {
    return TypeOf(call) == "Camera"
               ? Devices("9", "<pageResp><queryId>q</queryId><next>1</next></pageResp>", "")
               : Devices("", "", "");
  });
  peer.Answer("GetPage", [&](const Call& call) {
    return PageOf(std::to_string(std::stol(call.Element("next")) + 1), "");
  });
  TraceCapture capture;
  RecordingStorage storage;
  int sequence = 0;
  EXPECT_EQ(client.GetDevices(0, &sequence, "Camera", &storage), 0);
  // One GetDevices and 999 GetPage requests, the last of them for cursor 999.
  EXPECT_EQ(peer.Calls().size(), 1000u);
  EXPECT_EQ(capture.Joined(), "DeviceRegistry listing refused: more than 1000 pages\n");
}

// The second type's query has its own id: none from the type before goes with its pages.
TEST_F(SmClientRegistryTest, ATypesQueryIdIsNotCarriedIntoTheNext) {
  // The cameras give a query id but no further page, the encoders a further page but no id. An id
  // left over from the cameras would thus show up in the encoders' page request.
  peer.Answer("GetDevices", [&](const Call& call) {
    if (TypeOf(call) == "Camera")
      return Devices("5", "<pageResp><queryId>qc</queryId></pageResp>", Items("c", 0, 1));
    if (TypeOf(call) == "Encoder")
      return Devices("5", "<pageResp><next>2</next></pageResp>", Items("e", 0, 1));
    return Devices("", "", "");
  });
  peer.Answer("GetPage", [&](const Call&) { return PageOf("", Items("e", 1, 1)); });
  RecordingStorage storage;
  int sequence = 0;
  EXPECT_EQ(client.GetDevices(0, &sequence, nullptr, &storage), 1);
  const auto calls = peer.Calls();
  // Index 0 is the camera query, 1 the encoder query and 2 the encoders' page.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[2].op, "GetPage");
  EXPECT_EQ(calls[2].Element("queryId"), "");
}

// The encoders' cursor starts below where the cameras' ended: a new query counts its cursors from
// nothing, so its pages are followed and not refused as going back.
TEST_F(SmClientRegistryTest, ALaterTypesCursorMayStartBelowWhereTheTypeBeforeEnded) {
  peer.Answer("GetDevices", [&](const Call& call) {
    if (TypeOf(call) == "Camera")
      return Devices("5", "<pageResp><queryId>qc</queryId><next>7</next></pageResp>", Items("c", 0, 1));
    if (TypeOf(call) == "Encoder")
      return Devices("6", "<pageResp><queryId>qe</queryId><next>2</next></pageResp>", Items("e", 0, 1));
    return Devices("", "", "");
  });
  // Answers by query id and cursor together; any other pair gets an empty answer, which fails and
  // leaves a trace line. "qc@9" also requires the camera id to be kept for the second follow-up
  // page.
  peer.Answer("GetPage", [&](const Call& call) {
    const std::string at = call.Element("queryId") + "@" + call.Element("next");
    if (at == "qc@7") return PageOf("9", Items("c", 1, 1));
    if (at == "qc@9") return PageOf("", Items("c", 2, 1));
    if (at == "qe@2") return PageOf("", Items("e", 1, 1));
    return std::string();
  });
  TraceCapture capture;
  RecordingStorage storage;
  int sequence = 0;
  EXPECT_EQ(client.GetDevices(0, &sequence, nullptr, &storage), 1);
  EXPECT_EQ(storage.calls, (std::vector<std::string>{"add uuid:c0 ", "add uuid:c1 ", "add uuid:c2 ",
                                                     "add uuid:e0 ", "add uuid:e1 "}));
  // An empty capture rules out both a refusal and a repeated page request. If the cameras' last
  // cursor 9 were still remembered, the encoders' 2 would count as going back.
  EXPECT_EQ(capture.Joined(), "");
  EXPECT_EQ(sequence, 6);
}

// Each receive of a trickled reply comes in time; the call as a whole ends at its own limit.
TEST(SmClientCallLimit, ATrickledAnswerEndsTheCallAtItsLimit) {
  zttest::TricklingPeer trickle;
  ASSERT_GT(trickle.Port(), 0);
  SystemManagerWrapperPrivate client;
  client.SetSMAddress("127.0.0.1", trickle.Port());
  // The limit for a single receive is longer than the one for the whole call, so it is the call
  // limit that has to end the exchange.
  client.SetTimeouts(2, 2);
  client.SetCallSeconds(1);
  TraceCapture capture;
  Text value;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.GetSystemAttribute(4, "TimeZone", &value.x), 0);
  // Leaves wide room above the one second limit for a slow machine and still fails if the call
  // follows the trickle to its end.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 8.0);
}

// smclient against an endless registry: its listing is cut at the default bound, and it says so and
// exits 5.
TEST_F(SmClientRegistryTest, SmclientSaysItsListingWasCutAndExitsFive) {
  // Each answer has a further page and one device, so the number of devices equals the number of
  // pages: c0 from the first page, then c1 to c999.
  peer.Answer("GetDevices", [&](const Call&) {
    return Devices("9", "<pageResp><queryId>q</queryId><next>1</next></pageResp>", Items("c", 0, 1));
  });
  peer.Answer("GetPage", [&](const Call& call) {
    const long next = std::stol(call.Element("next"));
    return PageOf(std::to_string(next + 1), Items("c", static_cast<int>(next), 1));
  });
  zttest::TempDir tmp("smclient-cut");
  const std::string out = tmp.Path("out");
  // Runs the real program and sends both of its output streams to one file, so the listing and the
  // message about the cut can be checked together.
  const int status = std::system((std::string(SMCLIENT_PROGRAM) + " --address 127.0.0.1 --port " +
                                  std::to_string(peer.Port()) + " --list Camera > " + out + " 2>&1")
                                     .c_str());
  // The exit status may be read only after a normal exit; a program ended by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("1000 devices of type Camera\n"), std::string::npos) << text;
  EXPECT_NE(text.find("smclient: the listing was cut: the system manager's answer passed a bound\n"),
            std::string::npos)
      << text;
  // Adds up the two listing requests and ignores any other the program may send: 1 GetDevices and
  // 999 GetPage make 1000.
  const auto ops = peer.Ops();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "GetDevices") + std::count(ops.begin(), ops.end(), "GetPage"),
            1000);
}

}  // namespace
