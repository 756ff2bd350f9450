// MonitorConfigTest.cpp: monitor and monitor channel configurations: defaults, lists and their bounds, URI
// pairs and XML forms.
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::SlotOf;

namespace {

const char kMonitorDefaults[] =
    "displayType=0 borderColor=16777215 activeBorderColor=65280 textColor=16777215 "
    "textBackgroundColor=1342177280 alertTextColor=16711680 alertTextBackgroundColor=16777215 "
    "alertTextBlinkFrequency=8 timeDisplayMode=1 zoomIndicator=0 statusIndicator=0 audioEnable=0 layouts "
    "resolutions";
const char kChannelDefaults[] =
    "channelId=0 nameStamping=1 timeStamping=4 nameFontSize=1 dateTimeFontSize=1 alertFontSize=1 "
    "motionDetection=0 showAnalyticsOverlay=0 alertTextLocation=3 recordingStatusLocation=2 "
    "metadataTextLocation=3";

std::vector<std::string> Lists(MonitorConfig& config) {
  std::vector<std::string> out;
  for (unsigned int i = 0; i < config.GetNumberOfLayouts(); ++i)
    out.push_back(std::to_string(config.GetLayout(i)));
  for (unsigned int i = 0; i < config.GetNumberOfResolutions(); ++i)
    out.push_back("'" + config.GetResolution(i) + "'");
  return out;
}

}  // namespace

TEST(MonitorConfigTest, OperationsKeepTheirDeclaredOrder) {
  using M = MonitorConfig;
  vttest::ExpectOwnSlots({SlotOf(&M::SetDisplayType),
                          SlotOf(&M::GetDisplayType),
                          SlotOf(&M::SetBorderColor),
                          SlotOf(&M::GetBorderColor),
                          SlotOf(&M::SetActiveBorderColor),
                          SlotOf(&M::GetActiveBorderColor),
                          SlotOf(&M::SetTextColor),
                          SlotOf(&M::GetTextColor),
                          SlotOf(&M::SetTextBackgroundColor),
                          SlotOf(&M::GetTextBackgroundColor),
                          SlotOf(&M::SetAlertTextColor),
                          SlotOf(&M::GetAlertTextColor),
                          SlotOf(&M::SetAlertTextBackgroundColor),
                          SlotOf(&M::GetAlertTextBackgroundColor),
                          SlotOf(&M::SetAlertTextBlinkFrequency),
                          SlotOf(&M::GetAlertTextBlinkFrequency),
                          SlotOf(&M::SetTimeDisplayMode),
                          SlotOf(&M::GetTimeDisplayMode),
                          SlotOf(&M::SetZoomIndicator),
                          SlotOf(&M::GetZoomIndicator),
                          SlotOf(&M::SetStatusIndicator),
                          SlotOf(&M::GetStatusIndicator),
                          SlotOf(&M::SetAudioEnable),
                          SlotOf(&M::GetAudioEnable),
                          SlotOf(&M::AddResolution),
                          SlotOf(&M::GetResolution),
                          SlotOf(&M::GetNumberOfResolutions),
                          SlotOf(&M::AddLayout),
                          SlotOf(&M::GetLayout),
                          SlotOf(&M::GetNumberOfLayouts),
                          SlotOf(&M::Clear),
                          SlotOf(&M::ToStr),
                          SlotOf(&M::ToXML),
                          SlotOf(&M::FromXML)});
  using C = MonitorChannelConfig;
  vttest::ExpectOwnSlots({SlotOf(&C::SetChannelId),
                          SlotOf(&C::GetChannelId),
                          SlotOf(&C::SetNameStamping),
                          SlotOf(&C::GetNameStamping),
                          SlotOf(&C::SetTimeStamping),
                          SlotOf(&C::GetTimeStamping),
                          SlotOf(&C::SetMotionDetection),
                          SlotOf(&C::GetMotionDetection),
                          SlotOf(&C::SetShowAnalyticsOverlay),
                          SlotOf(&C::GetShowAnalyticsOverlay),
                          SlotOf(&C::SetOutputURI),
                          SlotOf(&C::GetOutputURI),
                          SlotOf(&C::SetSourceURI),
                          SlotOf(&C::GetSourceURI),
                          SlotOf(&C::SetAlertTextLocation),
                          SlotOf(&C::GetAlertTextLocation),
                          SlotOf(&C::SetRecordingStatusLocation),
                          SlotOf(&C::GetRecordingStatusLocation),
                          SlotOf(&C::SetMetadataTextLocation),
                          SlotOf(&C::GetMetadataTextLocation),
                          SlotOf(&C::SetNameFontSize),
                          SlotOf(&C::GetNameFontSize),
                          SlotOf(&C::SetDateTimeFontSize),
                          SlotOf(&C::GetDateTimeFontSize),
                          SlotOf(&C::SetAlertFontSize),
                          SlotOf(&C::GetAlertFontSize),
                          SlotOf(&C::Clear),
                          SlotOf(&C::ToStr),
                          SlotOf(&C::ToXML),
                          SlotOf(&C::FromXML)});
}

// The indexed getters stop at the last entry, whichever list.
TEST(MonitorConfigTest, IndexedGettersRefuseTheEnd) {
  New<MonitorConfig> config;
  vttest::ExpectInvalidArg([&] { config->GetResolution(0); }, "index", "MonitorConfig::GetResolution",
                           "MonitorConfig");
  vttest::ExpectInvalidArg([&] { config->GetLayout(0); }, "index", "MonitorConfig::GetLayout",
                           "MonitorConfig");
  for (int code : {4, 5, 5}) config->AddLayout(static_cast<MONITOR_CONFIGURATION::LAYOUT>(code));
  config->AddResolution("1920x1080");
  EXPECT_EQ(config->GetLayout(2), 5);
  vttest::ExpectInvalidArg([&] { config->GetLayout(3); }, "index", "MonitorConfig::GetLayout",
                           "MonitorConfig");
  EXPECT_EQ(config->GetResolution(0), "1920x1080");
  vttest::ExpectInvalidArg([&] { config->GetResolution(1); }, "index", "MonitorConfig::GetResolution",
                           "MonitorConfig");
  EXPECT_EQ(config->GetNumberOfLayouts(), 3u);
}

TEST(MonitorConfigTest, WritesEveryFieldAndBothLists) {
  New<MonitorConfig> config;
  EXPECT_EQ(vttest::Outline(*config), kMonitorDefaults);
  config->SetTextBackgroundColor(0xFFFFFFFFu);
  config->SetZoomIndicator(2);
  config->AddLayout(static_cast<MONITOR_CONFIGURATION::LAYOUT>(5));
  config->AddLayout(static_cast<MONITOR_CONFIGURATION::LAYOUT>(-1));
  config->AddResolution("");
  config->AddResolution("800x600");
  const std::string form = vttest::Outline(*config);
  EXPECT_NE(form.find("textBackgroundColor=4294967295"), std::string::npos);
  EXPECT_NE(form.find("zoomIndicator=2"), std::string::npos);
  EXPECT_NE(form.find("layouts(layout=5 layout=-1) resolutions(resolution resolution=800x600)"),
            std::string::npos);

  std::string text;
  ASSERT_EQ(config->ToStr("monitorConfig", text), 1);
  New<MonitorConfig> back;
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  EXPECT_EQ(back->GetTextBackgroundColor(), 0xFFFFFFFFu);
  // A flag of 2 comes back as 0.
  EXPECT_EQ(back->GetZoomIndicator(), 0);
  EXPECT_EQ(Lists(*back), (std::vector<std::string>{"5", "-1", "''", "'800x600'"}));
}

// The free reader adds to the lists; FromXML clears first. Entries count
// only inside the first list element.
TEST(MonitorConfigTest, FreeReaderAppendsFromXmlReplaces) {
  const std::string xml =
      "<m><layouts><layout>3</layout><x><layout>x</layout></x></layouts><layouts><layout>9</layout></layouts>"
      "<layout>8</layout><resolutions><resolution/></resolutions><borderColor>-1</borderColor>"
      "<audioEnable>true</audioEnable><statusIndicator>1</statusIndicator></m>";
  zttest::Tree tree(xml.c_str());
  New<MonitorConfig> config;
  tree.root >> *config;
  tree.root >> *config;
  EXPECT_EQ(Lists(*config), (std::vector<std::string>{"3", "0", "3", "0", "''", "''"}));
  EXPECT_EQ(config->GetBorderColor(), 0u);
  EXPECT_EQ(config->GetAudioEnable(), 0);
  EXPECT_EQ(config->GetStatusIndicator(), 1);
  ASSERT_EQ(config->FromXML(tree.root), 1);
  EXPECT_EQ(Lists(*config), (std::vector<std::string>{"3", "0", "''"}));
  ASSERT_EQ(vttest::Read(*config, "<displayType>2</displayType>"), 1);
  EXPECT_TRUE(Lists(*config).empty());
  EXPECT_EQ(config->GetDisplayType(), 2);
}

TEST(MonitorChannelConfigTest, UrisAreWrittenOnlyWhenBothPartsAreSet) {
  New<MonitorChannelConfig> channel;
  EXPECT_EQ(vttest::Outline(*channel), kChannelDefaults);
  channel->SetOutputURI("uuid:dev", "");
  EXPECT_EQ(vttest::Outline(*channel), kChannelDefaults);
  channel->SetOutputURI("uuid:dev", "urn:varno-com:serviceId:VideoOutput1");
  channel->SetSourceURI("", "urn:varno-com:serviceId:VideoInput1");
  channel->SetMotionDetection(1);
  EXPECT_EQ(
      vttest::Outline(*channel),
      "channelId=0 nameStamping=1 timeStamping=4 nameFontSize=1 dateTimeFontSize=1 alertFontSize=1 "
      "motionDetection=1 showAnalyticsOverlay=0 outputURI=uuid:dev/urn:varno-com:serviceId:VideoOutput1 "
      "alertTextLocation=3 recordingStatusLocation=2 metadataTextLocation=3");
  std::string udn, service;
  channel->GetSourceURI(udn, service);
  EXPECT_EQ(udn, "");
  EXPECT_EQ(service, "urn:varno-com:serviceId:VideoInput1");

  const zttest::Fault f = zttest::FaultFrom([&] { channel->SetOutputURI("uuid:x", nullptr); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(f.params, (std::vector<std::string>{"serviceId", "MonitorChannelConfig::SetOutputURI"}));
  channel->GetOutputURI(udn, service);
  EXPECT_EQ(udn, "uuid:dev");
}

// A URI is split at its last "/"; without one the pair stays as cleared.
TEST(MonitorChannelConfigTest, UrisAreSplitAtTheLastSlash) {
  const struct {
    const char* text;
    const char* udn;
    const char* service;
  } kCases[] = {
      {"uuid:a/b/svc", "uuid:a/b", "svc"},
      {"uuid:a/", "uuid:a", ""},
      {"/svc", "", "svc"},
      {"no-slash", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    New<MonitorChannelConfig> channel;
    channel->SetOutputURI("old", "old");
    ASSERT_EQ(vttest::Read(*channel, std::string("<outputURI>") + c.text + "</outputURI>"), 1);
    std::string udn, service;
    channel->GetOutputURI(udn, service);
    EXPECT_EQ(udn, c.udn);
    EXPECT_EQ(service, c.service);
  }
}

TEST(MonitorChannelConfigTest, NumbersAndFlagsRoundTrip) {
  New<MonitorChannelConfig> channel;
  channel->SetChannelId(-4);
  channel->SetNameStamping(static_cast<MONITOR_CONFIGURATION::STAMP_LOCATION>(7));
  channel->SetAlertFontSize(static_cast<MONITOR_CONFIGURATION::FONT_SIZE>(0));
  channel->SetShowAnalyticsOverlay(1);
  channel->SetSourceURI("uuid:s", "svc");
  std::string text;
  ASSERT_EQ(channel->ToStr("channelConfig", text), 1);
  New<MonitorChannelConfig> back;
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  EXPECT_EQ(vttest::Outline(*back), vttest::Outline(*channel));
  EXPECT_EQ(back->GetNameStamping(), 7);
  ASSERT_EQ(vttest::Read(*back, "<motionDetection>true</motionDetection>"), 1);
  EXPECT_EQ(back->GetMotionDetection(), 0);
  EXPECT_EQ(vttest::Outline(*back), kChannelDefaults);
}
