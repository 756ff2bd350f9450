// ConsoleServiceFrameTest.cpp: the console services' frame: the monitor a service id names, the
// number and speed readers, value objects in both forms, the caller, and the refusals before the
// main window exists.
#include "System/ConsoleServiceFrame.h"

#include "System/RkException.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrService.h"
#include "UpnpSdk.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace {

using remoteui::MonitorIndexOf;

const std::string kPrefix = "urn:varno-com:serviceId:";

TEST(ConsoleServiceFrame, ServiceIdNamesTheMonitorAsScanfReadsIt) {
  struct Case {
    std::string id;
    bool matches;
    int index;
  };
  const Case cases[] = {
      {kPrefix + "MonitorConfiguration-1", true, 0},
      {kPrefix + "MonitorConfiguration-2", true, 1},
      {kPrefix + "MonitorConfiguration-3", true, 2},
      {kPrefix + "MonitorConfiguration-0", true, -1},
      // Whatever follows the number is not looked at.
      {kPrefix + "MonitorConfiguration-2abc", true, 1},
      {kPrefix + "MonitorConfiguration-1-7", true, 0},
      // %d takes leading blanks and a sign.
      {kPrefix + "MonitorConfiguration- 4", true, 3},
      {kPrefix + "MonitorConfiguration--1", true, -2},
      {kPrefix + "MonitorConfiguration-", false, 0},
      {kPrefix + "MonitorConfiguration", false, 0},
      {kPrefix + "MonitorConfiguration-x1", false, 0},
      {kPrefix + "MonitorConfigurationX-1", false, 0},
      {kPrefix + "VideoInput-1", false, 0},
      {kPrefix + "monitorconfiguration-1", false, 0},
      {"urn:varno-com:serviceid:MonitorConfiguration-1", false, 0},
      {"MonitorConfiguration-1", false, 0},
      {"", false, 0},
      // Beyond int: no monitor.
      {kPrefix + "MonitorConfiguration-99999999999", false, 0},
      {kPrefix + "MonitorConfiguration-2147483647", true, 2147483646},
      {kPrefix + "MonitorConfiguration-2147483648", false, 0},
      {kPrefix + "MonitorConfiguration--2147483647", true, INT_MIN},
      {kPrefix + "MonitorConfiguration--2147483648", false, 0},
  };
  for (const Case& c : cases) {
    int index = 77;
    EXPECT_EQ(MonitorIndexOf(c.id, "MonitorConfiguration", index), c.matches) << c.id;
    if (c.matches) {
      EXPECT_EQ(index, c.index) << c.id;
    } else {
      EXPECT_EQ(index, 77) << c.id;
    }
  }
}

TEST(ConsoleServiceFrame, NumbersReadAsAtoiReadsThem) {
  const std::pair<const char*, int> cases[] = {
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-3", -3},
      {" 7", 7},
      {"+5", 5},
      {"0x10", 0},
      {"1.9", 1},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(remoteui::ToNumber(c.first), c.second) << c.first;
}

TEST(ConsoleServiceFrame, SpeedsAreDecimalFractions) {
  const std::pair<const char*, float> cases[] = {
      {"0.5", 0.5F},
      {"-2.25", -2.25F},
      {"2", 2.0F},
      {"1.5x", 1.5F},
      {"abc", 0.0F},
      {"", 0.0F},
      {"inf", 0.0F},
      {"1e99", 0.0F},
      {"-0.125", -0.125F},
      // The largest float is about 3.4028e38: beyond it is overflow.
      {"3.4e38", 3.4e38F},
      {"3.5e38", 0.0F},
      {"-3.4e38", -3.4e38F},
      {"-3.5e38", 0.0F},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(remoteui::ToSpeed(c.first), c.second) << c.first;
}

/// A value object of two fields, as the value types write theirs: one child element each.
class Sample : public IXMLSerializable {
 public:
  std::string layout;
  std::string title;

  RK_BOOL ToXML(XMLElement& element) override {
    XMLDocument doc;
    element.GetDocument(doc);
    Add(doc, element, "layout", layout);
    Add(doc, element, "title", title);
    return 1;
  }
  RK_BOOL FromXML(XMLElement& element) override {
    return XmlAnswer(
        [&]() -> RK_BOOL { return Read(element, "layout", layout) && Read(element, "title", title); });
  }

 private:
  static void Add(XMLDocument& doc, XMLElement& parent, const char* name, const std::string& value) {
    XMLElement child;
    child.Create(doc, name, value.c_str());
    parent.AppendElement(child);
  }
  static bool Read(XMLElement& parent, const char* name, std::string& value) {
    XMLElement child;
    if (parent.GetElementByNameIdx(name, 0, child) == 0) return false;
    value = child.GetElementValue();
    return true;
  }
};

class ActionRequest {
 public:
  ActionRequest() {
    request.Create();
    request.SetServiceID((kPrefix + "MonitorConfiguration-1").c_str());
    request.SetActionName("SetMonitorConfiguration");
    request.CreateRequest("urn:schemas-varno-com:service:MonitorConfiguration:1", "SetMonitorConfiguration");
  }
  UpnpActionRequest request;
};

TEST(ConsoleServiceFrame, ValueObjectAsEscapedTextAndAsChildElementsGiveTheSameObject) {
  Sample sent;
  sent.layout = "4";
  sent.title = "North <gate> & yard";

  ActionRequest asElements;
  asElements.request.AddRequestArgument("monitorConfig", &sent);
  // The text reader sees no text in an argument that holds elements: the fallback reads them.
  EXPECT_EQ(remoteui::ArgumentText(asElements.request, "monitorConfig"), "");

  ActionRequest asText;
  asText.request.AddRequestArgument("monitorConfig",
                                    "<layout>4</layout><title>North &lt;gate&gt; &amp; yard</title>");
  EXPECT_NE(remoteui::ArgumentText(asText.request, "monitorConfig"), "");

  Sample fromElements;
  Sample fromText;
  ASSERT_TRUE(remoteui::ReadValueObject(asElements.request, "monitorConfig", &fromElements));
  ASSERT_TRUE(remoteui::ReadValueObject(asText.request, "monitorConfig", &fromText));
  EXPECT_EQ(fromElements.layout, "4");
  EXPECT_EQ(fromElements.title, sent.title);
  EXPECT_EQ(fromText.layout, fromElements.layout);
  EXPECT_EQ(fromText.title, fromElements.title);

  // Missing, or text that is no object: nothing read.
  Sample none;
  EXPECT_FALSE(remoteui::ReadValueObject(asText.request, "channelConfig", &none));
  ActionRequest broken;
  broken.request.AddRequestArgument("monitorConfig", "<layout>4</title>");
  EXPECT_FALSE(remoteui::ReadValueObject(broken.request, "monitorConfig", &none));
  ActionRequest plain;
  plain.request.AddRequestArgument("monitorConfig", "just text");
  EXPECT_FALSE(remoteui::ReadValueObject(plain.request, "monitorConfig", &none));
}

TEST(ConsoleServiceFrame, TextArgumentsMissingOrEmptyAreEmpty) {
  ActionRequest r;
  r.request.AddRequestArgument("layout", "12abc");
  r.request.AddRequestArgument("empty", "");
  EXPECT_EQ(remoteui::ArgumentText(r.request, "layout"), "12abc");
  EXPECT_EQ(remoteui::ArgumentText(r.request, "empty"), "");
  EXPECT_EQ(remoteui::ArgumentText(r.request, "missing"), "");
  EXPECT_EQ(remoteui::ToNumber(remoteui::ArgumentText(r.request, "missing")), 0);
}

TEST(ConsoleServiceFrame, CallerIsTheUserTheRuntimeLeftAndItsUcnOnly) {
  ActionRequest signedIn;
  signedIn.request.SetUserID("17");
  signedIn.request.SetUCN("UCN-9");
  const remoteui::Caller caller = remoteui::CallerOf(signedIn.request);
  EXPECT_EQ(caller.userId, QStringLiteral("17"));
  EXPECT_EQ(caller.ucn, QStringLiteral("UCN-9"));

  // The runtime empties a user id it did not verify: the UCN that came with it goes too.
  ActionRequest unverified;
  unverified.request.SetUCN("UCN-9");
  const remoteui::Caller none = remoteui::CallerOf(unverified.request);
  EXPECT_TRUE(none.userId.isEmpty());
  EXPECT_TRUE(none.ucn.isEmpty());
}

/// A service of the console device whose action body records that it ran and does what the case
/// asks.
class ProbeService : public ZentorrService {
 public:
  explicit ProbeService(ZentorrDevice* owner = nullptr)
      : ZentorrService(owner, "schemas-varno-com", "MonitorConfiguration", "1") {}
  int OnActionRequest(UpnpActionRequest& request) override {
    remoteui::RunAction(*this, request, "MonitorConfiguration",
                        [this](remoteui::Action& /*action*/) { ++ran; });
    return 1;
  }
  int OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) override { return 1; }
  int ran = 0;
};

TEST(ConsoleServiceFrame, EveryActionIsRefusedBeforeTheMainWindowExistsOrForAnotherServiceId) {
  int argc = 1;
  char name[] = "ConsoleServiceFrameTests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  auto* service = new ProbeService;
  for (const std::string& id :
       {kPrefix + "MonitorConfiguration-1", kPrefix + "VideoInput-1", std::string("x")}) {
    ActionRequest r;
    r.request.SetServiceID(id.c_str());
    r.request.CreateResponse("urn:schemas-varno-com:service:MonitorConfiguration:1", "GetLayout");
    service->OnActionRequest(r.request);
    EXPECT_EQ(r.request.GetErrorCode(), 401) << id;
    EXPECT_STREQ(r.request.GetUpnpMessage()->ErrStr, "Invalid Action") << id;
    // A refusal carries no response.
    EXPECT_EQ(r.request.ResponseIsValid(), 0) << id;
  }
  EXPECT_EQ(service->ran, 0);
  service->Release(-1);
}

TEST(ConsoleServiceFrame, EntryChecksTheUrnAndMakesTheService) {
  const std::pair<const char*, int> cases[] = {
      {"urn:schemas-varno-com:service:MonitorConfiguration:1", 1},
      {"urn:schemas-varno-com:device:MonitorConfiguration:1", 1},
      {"urn:schemas-varno-com:service:MonitorConfiguration:2", -15},
      {"urn:schemas-varno-com:service:MonitorConfiguration:1.0", -15},
      {"urn:schemas-upnp-org:service:MonitorConfiguration:1", -13},
      {"urn:schemas-varno-com:service:VideoInput:1", -14},
      {"no urn", -11},
  };
  for (bool catchFailures : {true, false}) {
    for (const auto& c : cases) {
      ProbeService* made = reinterpret_cast<ProbeService*>(&made);
      EXPECT_EQ(remoteui::NewConsoleService(nullptr, c.first, &made, "MonitorConfiguration", catchFailures),
                c.second)
          << c.first;
      EXPECT_EQ(made != nullptr, c.second == 1) << c.first;
      if (made != nullptr) made->Release(-1);
    }
  }
}

TEST(ConsoleServiceFrame, RemoteUiEventStartsAsTheServicesFillIt) {
  using Event = CRemoteUiMonitor;
  Event event(Event::ZT_REMOTEUI_SETACTIVECHANNEL);
  EXPECT_EQ(static_cast<int>(event.type()), 1963);
  EXPECT_EQ(event.GetAction(), Event::ZT_REMOTEUI_SETACTIVECHANNEL);
  int board = 7;
  int channel = 7;
  bool focus = true;
  event.GetActiveChannel(board, channel, focus);
  EXPECT_EQ(board, 0);
  EXPECT_EQ(channel, 0);
  EXPECT_FALSE(focus);
  EXPECT_EQ(event.GetLayout(), 0);
  EXPECT_EQ(event.GetVolume(), 0);
  EXPECT_EQ(event.GetPlaySpeed(), 0.0F);
  EXPECT_EQ(event.GetReverseSpeed(), 0.0F);
  EXPECT_FALSE(event.GetNextEventFlag());
  EXPECT_EQ(event.GetMonitorConfig(), nullptr);
  EXPECT_EQ(event.GetChannelConfig(), nullptr);
  EXPECT_EQ(event.GetAlarmTime(), 0U);
  EXPECT_EQ(event.GetAlarmKey(), 0U);
  EXPECT_EQ(event.GetAlarmSnooze(), 0U);
  // The caller's texts start empty, the others null.
  EXPECT_FALSE(event.GetUserID().isNull());
  EXPECT_TRUE(event.GetUserID().isEmpty());
  EXPECT_FALSE(event.GetUCN().isNull());
  EXPECT_TRUE(event.GetUCN().isEmpty());
  EXPECT_TRUE(event.GetDisplayTx().isNull());
  EXPECT_TRUE(event.GetDeviceUID().isNull());
  EXPECT_TRUE(event.GetSeekTime().isNull());
  EXPECT_TRUE(event.GetShiftZoomX().isNull());
  EXPECT_TRUE(event.GetZoomDirection().isNull());
  // The action numbers the peers send.
  EXPECT_EQ(Event::ZT_REMOTEUI_IDENTIFY, 0);
  EXPECT_EQ(Event::ZT_REMOTEUI_CONNECT, 8);
  EXPECT_EQ(Event::ZT_REMOTEUI_SEEKEVENT, 16);
  EXPECT_EQ(Event::ZT_REMOTEUI_RESETMONITORCONFIG, 21);
  EXPECT_EQ(Event::ZT_REMOTEUI_RECALL, 23);
  EXPECT_EQ(sizeof(Event::ZT_REMOTEUI_ACTIONS), 4U);
}

}  // namespace
