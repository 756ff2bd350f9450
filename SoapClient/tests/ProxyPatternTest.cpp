// What every proxy shares, shown on the video input proxy (plain header form) and the PTZ control proxy, and
// the virtual slot order of every proxy.
#include "AudioInputProxy.h"
#include "AudioInputRtspProxy.h"
#include "AudioOutputProxy.h"
#include "DeviceRegistryProxy.h"
#include "DiagnosticReportingProxy.h"
#include "EventArbitrationProxy.h"
#include "GDAConfigurationProxy.h"
#include "ImagingConfigurationProxy.h"
#include "LensControlProxy.h"
#include "MenuControlProxy.h"
#include "MetaDataProxy.h"
#include "MonitorConfigurationProxy.h"
#include "MotionDetectionProxy.h"
#include "MotionRegionConfigurationProxy.h"
#include "NVRConfigurationProxy.h"
#include "PTZControlProxy.h"
#include "PositioningControlProxy.h"
#include "RDX2200RegistrationProxy.h"
#include "RecordingScheduleProxy.h"
#include "RelayArrayConfigurationProxy.h"
#include "ScriptControlProxy.h"
#include "SoftwareUpdateProxy.h"
#include "StreamControlProxy.h"
#include "StreamDiscoveryProxy.h"
#include "SystemLogProxy.h"
#include "SystemManagerLocatorProxy.h"
#include "UserAndRoleProxy.h"
#include "VarnoConfigurationProxy.h"
#include "VideoInputProxy.h"
#include "VideoOutputProxy.h"

#include "ProxySupport.h"
#include "ServiceSoapClient/SoapSettings.h"
#include "SoapTestSupport.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using soaptest::FaultReply;
using soaptest::Reply;
using zttest::SlotOf;

// The %s only marks a place for SessionIdsReply to fill by string replacement. No printf function
// sees this text, so other percent signs in it would have no effect.
const char kSessionIds[] =
    "<VideoInput:GetActiveSessionIdsResponse><sessionIds xsi:type=\"VideoInput:SessionList\">%s</sessionIds>"
    "</VideoInput:GetActiveSessionIdsResponse>";

// Puts the given XML inside the sessionIds element and wraps the result in an envelope. For
// example, "<session>s1</session>" ends up between the opening and closing sessionIds tags.
std::string SessionIdsReply(const std::string& content) {
  std::string body = kSessionIds;
  // The 2 is the length of the marker. The template must contain one, because replace throws when
  // find returns npos.
  body.replace(body.find("%s"), 2, content);
  return Reply(body);
}

class ProxyPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_responder.Ok());
    m_endpoint = m_responder.Url("/control/VideoInput-1");
    // Only a pointer is stored, so m_endpoint has to stay unchanged for as long as the proxy makes
    // calls.
    m_proxy.soap_endpoint = m_endpoint.c_str();
  }

  // Sends an empty request and returns the proxy's result unchanged, so a test can compare it with
  // 0, a fault result or an HTTP status. With a null response only the sending is exercised.
  int GetActiveSessions(_VideoInput__GetActiveSessionsResponse* response) {
    return m_proxy.GetActiveSessions(soap_new__VideoInput__GetActiveSessions(&m_proxy), response);
  }
  _VideoInput__GetActiveSessionsResponse* ActiveSessions() {
    return soap_new__VideoInput__GetActiveSessionsResponse(&m_proxy);
  }
  // Makes the call and hands back the decoded record. The check inside is non-fatal because the
  // fatal GoogleTest macros need a function returning void, so the record is returned even after a
  // failed call and the caller must test its pointers first.
  _VideoInput__GetActiveSessionIdsResponse* SessionIds() {
    auto* response = soap_new__VideoInput__GetActiveSessionIdsResponse(&m_proxy);
    EXPECT_EQ(m_proxy.GetActiveSessionIds(soap_new__VideoInput__GetActiveSessionIds(&m_proxy), response), 0);
    return response;
  }
  std::string Sent(size_t n = 1) {
    const auto requests = m_responder.WaitForRequests(n);
    // The first request is n = 1. When too few arrive in time the result is empty, which the
    // positive searches report as a failure.
    return requests.size() < n ? "" : requests[n - 1].body;
  }
  // Works like the helper in the PTZ control tests but returns nothing, since no test here looks
  // at the record after the call. The header stays installed for later calls until it is replaced
  // or soap_noheader is called.
  void InstallHeader(const char* user) {
    auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(&m_proxy, sizeof(SOAP_ENV__Header)));
    header->userID = user != nullptr ? soap_strdup(&m_proxy, user) : nullptr;
    header->frameworkHeader = false;
    m_proxy.header = header;
  }

  // The order of these three members matters: destruction runs backwards, so the proxy goes first,
  // then the string its endpoint points into, then the responder.
  zttest::HttpResponder m_responder;
  std::string m_endpoint;
  VideoInputProxy m_proxy;
};

// Covers the three ways to give modes: none leaves both at 0, one value sets input and output
// alike, and two values set input first, output second.
TEST_F(ProxyPatternTest, TheConstructorsSetTheModesAndClearTheEndpoint) {
  const VideoInputProxy plain;
  EXPECT_EQ(plain.imode, 0);
  EXPECT_EQ(plain.omode, 0);
  EXPECT_EQ(plain.soap_endpoint, nullptr);
  // Compares addresses, so the proxy must point at the one shared table and not at a copy of it.
  EXPECT_EQ(plain.namespaces, ztsoap::ServiceNamespaces());
  const VideoInputProxy both(SOAP_XML_INDENT);
  EXPECT_EQ(both.imode, SOAP_XML_INDENT);
  EXPECT_EQ(both.omode, SOAP_XML_INDENT);
  EXPECT_EQ(both.mode, SOAP_XML_INDENT);
  const VideoInputProxy two(SOAP_XML_STRICT, SOAP_IO_KEEPALIVE);
  EXPECT_EQ(two.imode, SOAP_XML_STRICT);
  EXPECT_EQ(two.omode, SOAP_IO_KEEPALIVE);
  // With different modes for the two directions, the current mode starts as the output mode. The
  // single-value case above could not tell the two apart.
  EXPECT_EQ(two.mode, SOAP_IO_KEEPALIVE);
}

// The copied context keeps its own table and modes; the endpoint is still cleared.
TEST_F(ProxyPatternTest, AProxyFromAContextKeepsItsTableAndModes) {
  // Static because the context and the proxy keep only the pointer. The entry of null pointers
  // ends the table, since no length is passed along.
  static const Namespace table[] = {
      {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", nullptr, nullptr},
      {nullptr, nullptr, nullptr, nullptr}};
  // Two different modes, so that a constructor that swapped them or copied one into both would be
  // noticed.
  struct soap context(SOAP_XML_INDENT, SOAP_IO_KEEPALIVE);
  soap_set_namespaces(&context, table);
  const PTZControlProxy proxy(context);
  // The proxy must still point at this very table; replacing it with the shared service table, as
  // the other constructors do, would fail here.
  EXPECT_EQ(proxy.namespaces, table);
  EXPECT_EQ(proxy.imode, SOAP_XML_INDENT);
  EXPECT_EQ(proxy.omode, SOAP_IO_KEEPALIVE);
  EXPECT_EQ(proxy.soap_endpoint, nullptr);
  // Cleans up the original while the proxy still exists, since the proxy is destroyed only at the
  // end of the scope. The copy therefore must not depend on storage the original owns.
  soap_done(&context);
}

TEST_F(ProxyPatternTest, TheWebApiBaseIsFixedOnceTheTableIsBuilt) {
  // Called for its effect only: the first use builds the table, and from then on the base can no
  // longer be changed. The next line depends on this call, whatever tests ran earlier in the
  // process.
  ztsoap::ServiceNamespaces();
  EXPECT_FALSE(ztsoap::SetWebApiBase("http://other.example"));
  const Namespace* table = ztsoap::ServiceNamespaces();
  // Fixed positions in the table are checked, so inserting or moving an entry ahead of them breaks
  // these lines even when every prefix is still present.
  EXPECT_STREQ(table[4].id, "ns2");
  // The identifier is the base followed by the service path, so a base with its own trailing slash
  // would produce a double slash here.
  EXPECT_EQ(std::string(table[4].ns), std::string(soaptest::kWebApiBase) + "/api/Varno/1");
  EXPECT_STREQ(table[16].id, "ImagingConfiguration");
  EXPECT_EQ(std::string(table[16].ns), std::string(soaptest::kWebApiBase) + "/api/ImagingConfiguration/1");
  // This entry is a URN of its own and contains no part of the configurable base.
  EXPECT_STREQ(table[27].ns, "urn:schemas-varno-com:service:RecordingSchedule:2");
  EXPECT_STREQ(table[40].id, "VideoOutput");
  // The null id ends the table. With VideoOutput at index 40, that makes 41 real entries, 0 to 40.
  EXPECT_EQ(table[41].id, nullptr);
  // Bases that would change an attribute or a header are refused whatever the moment.
  for (const char* bad : {"ftp://x", "http://", "http://x/", "http://a\"b", "http://a b", "http://a\r\nX: y"})
    EXPECT_FALSE(ztsoap::SetWebApiBase(bad)) << bad;
}

// The members after the destructor's two entries, in their fixed order, then the operations.
TEST_F(ProxyPatternTest, TheVirtualSlotsFollowTheFixedOrder) {
  // A slot is a method's index in the class's virtual table, which follows the order of
  // declaration. Code built against that order calls by index, so moving or inserting a virtual
  // method in a proxy header would make it reach the wrong function. The destructor takes 0 and 1,
  // so the first named method is at 2.
  EXPECT_EQ(SlotOf(&PTZControlProxy::PTZControlProxy_init), 2);
  EXPECT_EQ(SlotOf(&PTZControlProxy::soap_noheader), 3);
  EXPECT_EQ(SlotOf(&PTZControlProxy::soap_fault), 4);
  EXPECT_EQ(SlotOf(&PTZControlProxy::soap_fault_string), 5);
  EXPECT_EQ(SlotOf(&PTZControlProxy::soap_fault_detail), 6);
  EXPECT_EQ(SlotOf(&PTZControlProxy::soap_close_socket), 7);
  EXPECT_EQ(SlotOf(&PTZControlProxy::soap_print_fault), 8);
  EXPECT_EQ(SlotOf(&PTZControlProxy::soap_stream_fault), 9);
  EXPECT_EQ(SlotOf(&PTZControlProxy::soap_sprint_fault), 10);
  // The methods have different signatures, so their member pointers cannot share a container.
  // Turning each into its slot number first gives plain lists that one loop can check. The order
  // of the entries is the expectation itself, so sorting a list would break the test.
  const std::vector<long> ptz = {SlotOf(&PTZControlProxy::GetPosition),
                                 SlotOf(&PTZControlProxy::GetPositionEventInterval),
                                 SlotOf(&PTZControlProxy::GetPositionLimits),
                                 SlotOf(&PTZControlProxy::GetVelocity),
                                 SlotOf(&PTZControlProxy::GetVelocityLimits),
                                 SlotOf(&PTZControlProxy::GetVelocityURL),
                                 SlotOf(&PTZControlProxy::InitializePosition),
                                 SlotOf(&PTZControlProxy::SetPosition),
                                 SlotOf(&PTZControlProxy::SetPositionEventInterval),
                                 SlotOf(&PTZControlProxy::SetPositionLimits),
                                 SlotOf(&PTZControlProxy::SetVelocity),
                                 SlotOf(&PTZControlProxy::SetVelocityLimits),
                                 SlotOf(&PTZControlProxy::ViewObject),
                                 SlotOf(&PTZControlProxy::SetCameraLocked),
                                 SlotOf(&PTZControlProxy::SetCameraUnlocked),
                                 SlotOf(&PTZControlProxy::Zoom),
                                 SlotOf(&PTZControlProxy::Stop),
                                 SlotOf(&PTZControlProxy::GetCameraLockInformation),
                                 SlotOf(&PTZControlProxy::GetDwellTime),
                                 SlotOf(&PTZControlProxy::SetDwellTime)};
  // Compare with the output proxy below: GetActiveSessions is fourth here and so at slot 14, but
  // at 15 there.
  const std::vector<long> input = {SlotOf(&VideoInputProxy::Query),
                                   SlotOf(&VideoInputProxy::Connect),
                                   SlotOf(&VideoInputProxy::Disconnect),
                                   SlotOf(&VideoInputProxy::GetActiveSessions),
                                   SlotOf(&VideoInputProxy::GetActiveSessionIds),
                                   SlotOf(&VideoInputProxy::GetSessionParameters)};
  // RefreshSession comes right after Disconnect and pushes the session queries one slot further
  // than on the input proxy. The two stream priority methods are at the end, at 18 and 19.
  const std::vector<long> output = {SlotOf(&VideoOutputProxy::Query),
                                    SlotOf(&VideoOutputProxy::Connect),
                                    SlotOf(&VideoOutputProxy::Disconnect),
                                    SlotOf(&VideoOutputProxy::RefreshSession),
                                    SlotOf(&VideoOutputProxy::GetActiveSessions),
                                    SlotOf(&VideoOutputProxy::GetActiveSessionIds),
                                    SlotOf(&VideoOutputProxy::GetSessionParameters),
                                    SlotOf(&VideoOutputProxy::SetStreamPriority),
                                    SlotOf(&VideoOutputProxy::GetStreamPriority)};
  // Reads row by row, left to right: FrameAdvance is 11, FrameReverse 12, and GetStreamTime closes
  // the list at 19.
  const std::vector<long> streamControl = {
      SlotOf(&StreamControlProxy::FrameAdvance), SlotOf(&StreamControlProxy::FrameReverse),
      SlotOf(&StreamControlProxy::MarkEvent),    SlotOf(&StreamControlProxy::Play),
      SlotOf(&StreamControlProxy::Pause),        SlotOf(&StreamControlProxy::Reverse),
      SlotOf(&StreamControlProxy::Seek),         SlotOf(&StreamControlProxy::SeekEvent),
      SlotOf(&StreamControlProxy::GetStreamTime)};
  // The same order as the video input proxy, so equal operation names have equal slots on both.
  const std::vector<long> audioInput = {SlotOf(&AudioInputProxy::Query),
                                        SlotOf(&AudioInputProxy::Connect),
                                        SlotOf(&AudioInputProxy::Disconnect),
                                        SlotOf(&AudioInputProxy::GetActiveSessions),
                                        SlotOf(&AudioInputProxy::GetActiveSessionIds),
                                        SlotOf(&AudioInputProxy::GetSessionParameters)};
  // The same order as the video output proxy, including RefreshSession at 14.
  const std::vector<long> audioOutput = {SlotOf(&AudioOutputProxy::Query),
                                         SlotOf(&AudioOutputProxy::Connect),
                                         SlotOf(&AudioOutputProxy::Disconnect),
                                         SlotOf(&AudioOutputProxy::RefreshSession),
                                         SlotOf(&AudioOutputProxy::GetActiveSessions),
                                         SlotOf(&AudioOutputProxy::GetActiveSessionIds),
                                         SlotOf(&AudioOutputProxy::GetSessionParameters),
                                         SlotOf(&AudioOutputProxy::SetStreamPriority),
                                         SlotOf(&AudioOutputProxy::GetStreamPriority)};
  // Getters and setters are not paired in a regular way. The enhancement mode has its setter
  // first, the calibration interval its getter first, and GetSharpness at 20 is five slots away
  // from SetSharpness at 25. Tidying the declarations into pairs would move the slots.
  const std::vector<long> imaging = {SlotOf(&ImagingConfigurationProxy::SetImageEnhancementMode),
                                     SlotOf(&ImagingConfigurationProxy::GetImageEnhancementMode),
                                     SlotOf(&ImagingConfigurationProxy::GetCalibrationInterval),
                                     SlotOf(&ImagingConfigurationProxy::SetCalibrationInterval),
                                     SlotOf(&ImagingConfigurationProxy::SetImageEnhancementLevel),
                                     SlotOf(&ImagingConfigurationProxy::GetImageEnhancementLevel),
                                     SlotOf(&ImagingConfigurationProxy::CalibrateNow),
                                     SlotOf(&ImagingConfigurationProxy::DelayRecalibration),
                                     SlotOf(&ImagingConfigurationProxy::GetRecalibrationMode),
                                     SlotOf(&ImagingConfigurationProxy::GetSharpness),
                                     SlotOf(&ImagingConfigurationProxy::GetColorPalette),
                                     SlotOf(&ImagingConfigurationProxy::GetAllColorPalettes),
                                     SlotOf(&ImagingConfigurationProxy::SetColorPalette),
                                     SlotOf(&ImagingConfigurationProxy::SetRecalibrationMode),
                                     SlotOf(&ImagingConfigurationProxy::SetSharpness)};
  // Ten operations, from GetInfoAllChannels at 11 to ClearChannelConfig at 20.
  const std::vector<long> deviceInterface = {SlotOf(&GDAConfigurationProxy::GetInfoAllChannels),
                                             SlotOf(&GDAConfigurationProxy::GetChannelConfig),
                                             SlotOf(&GDAConfigurationProxy::SetChannelConfig),
                                             SlotOf(&GDAConfigurationProxy::GetSystemUsage),
                                             SlotOf(&GDAConfigurationProxy::GetNumChannels),
                                             SlotOf(&GDAConfigurationProxy::GetDeviceInfo),
                                             SlotOf(&GDAConfigurationProxy::GetURL),
                                             SlotOf(&GDAConfigurationProxy::ResetToFactoryDefault),
                                             SlotOf(&GDAConfigurationProxy::GetSupportedDevices),
                                             SlotOf(&GDAConfigurationProxy::ClearChannelConfig)};
  // Not the PTZ control service's order, although the two share many operations.
  const std::vector<long> positioning = {SlotOf(&PositioningControlProxy::EnableSpeedProfile),
                                         SlotOf(&PositioningControlProxy::RestoreDefaultSpeedProfile),
                                         SlotOf(&PositioningControlProxy::RestoreDefaultPositionLimits),
                                         SlotOf(&PositioningControlProxy::GetSpeedProfile),
                                         SlotOf(&PositioningControlProxy::GetAllSpeedProfiles),
                                         SlotOf(&PositioningControlProxy::GetEnabledSpeedProfile),
                                         SlotOf(&PositioningControlProxy::GetAzimuthZero),
                                         SlotOf(&PositioningControlProxy::GetPosition),
                                         SlotOf(&PositioningControlProxy::GetPositionEventInterval),
                                         SlotOf(&PositioningControlProxy::GetPositionLimits),
                                         SlotOf(&PositioningControlProxy::GetVelocity),
                                         SlotOf(&PositioningControlProxy::GetVelocityLimits),
                                         SlotOf(&PositioningControlProxy::GetVelocityURL),
                                         SlotOf(&PositioningControlProxy::InitializePosition),
                                         SlotOf(&PositioningControlProxy::SetAzimuthZero),
                                         SlotOf(&PositioningControlProxy::SetPosition),
                                         SlotOf(&PositioningControlProxy::SetPositionEventInterval),
                                         SlotOf(&PositioningControlProxy::SetPositionLimits),
                                         SlotOf(&PositioningControlProxy::SetVelocity),
                                         SlotOf(&PositioningControlProxy::SetVelocityLimits),
                                         SlotOf(&PositioningControlProxy::ViewObject)};
  // Alphabetical, read across the rows. Names shared with the PTZ control proxy have other slots:
  // Stop is 22 here and 27 there, Zoom 23 here and 26 there.
  const std::vector<long> lens = {
      SlotOf(&LensControlProxy::AutoFocus), SlotOf(&LensControlProxy::AutoIris),
      SlotOf(&LensControlProxy::Focus),     SlotOf(&LensControlProxy::GetMag),
      SlotOf(&LensControlProxy::GetMaxAOV), SlotOf(&LensControlProxy::GetMaxDigitalMag),
      SlotOf(&LensControlProxy::GetMaxMag), SlotOf(&LensControlProxy::GetMaxOpticalMag),
      SlotOf(&LensControlProxy::Iris),      SlotOf(&LensControlProxy::SetMag),
      SlotOf(&LensControlProxy::SetMaxMag), SlotOf(&LensControlProxy::Stop),
      SlotOf(&LensControlProxy::Zoom)};
  // Also read across the rows: EnterMenu 11, Escape 12, and so on to VScroll at 16.
  const std::vector<long> menu = {SlotOf(&MenuControlProxy::EnterMenu), SlotOf(&MenuControlProxy::Escape),
                                  SlotOf(&MenuControlProxy::ExitMenu),  SlotOf(&MenuControlProxy::HScroll),
                                  SlotOf(&MenuControlProxy::Select),    SlotOf(&MenuControlProxy::VScroll)};
  // Unlike the plain audio input proxy, this one begins with the enabled flag. Query is therefore
  // at 13 instead of 11, and Connect at 16 instead of 12.
  const std::vector<long> rtsp = {SlotOf(&AudioInputRtspProxy::SetEnabled),
                                  SlotOf(&AudioInputRtspProxy::GetEnabled),
                                  SlotOf(&AudioInputRtspProxy::Query),
                                  SlotOf(&AudioInputRtspProxy::SetChannelParameters),
                                  SlotOf(&AudioInputRtspProxy::GetChannelParameters),
                                  SlotOf(&AudioInputRtspProxy::Connect),
                                  SlotOf(&AudioInputRtspProxy::KeepAlive),
                                  SlotOf(&AudioInputRtspProxy::Disconnect)};
  const std::vector<long> metadata = {SlotOf(&MetaDataProxy::SetText), SlotOf(&MetaDataProxy::ClearText)};
  // Read across the rows, twelve operations from 11 to 22. The getter of the enabled flag comes
  // before its setter here, the reverse of the RTSP proxy.
  const std::vector<long> motion = {
      SlotOf(&MotionDetectionProxy::GetMDRegions),         SlotOf(&MotionDetectionProxy::SetMDRegions),
      SlotOf(&MotionDetectionProxy::ClearMDRegions),       SlotOf(&MotionDetectionProxy::GetAlarmState),
      SlotOf(&MotionDetectionProxy::SetMDConfiguration),   SlotOf(&MotionDetectionProxy::GetMDConfiguration),
      SlotOf(&MotionDetectionProxy::ResetMDConfiguration), SlotOf(&MotionDetectionProxy::GetGridSize),
      SlotOf(&MotionDetectionProxy::GetMaxSensitivity),    SlotOf(&MotionDetectionProxy::GetMaxRegions),
      SlotOf(&MotionDetectionProxy::GetEnabled),           SlotOf(&MotionDetectionProxy::SetEnabled)};
  const std::vector<long> regions = {SlotOf(&MotionRegionConfigurationProxy::GetRegionList),
                                     SlotOf(&MotionRegionConfigurationProxy::GetRegionConfiguration),
                                     SlotOf(&MotionRegionConfigurationProxy::SetRegionConfiguration),
                                     SlotOf(&MotionRegionConfigurationProxy::ClearRegion)};
  const std::vector<long> relays = {SlotOf(&RelayArrayConfigurationProxy::GetArraySize),
                                    SlotOf(&RelayArrayConfigurationProxy::GetConfiguration),
                                    SlotOf(&RelayArrayConfigurationProxy::GetRelayStates),
                                    SlotOf(&RelayArrayConfigurationProxy::ResetConfiguration),
                                    SlotOf(&RelayArrayConfigurationProxy::SetConfiguration),
                                    SlotOf(&RelayArrayConfigurationProxy::TriggerRelay)};
  // Thirteen operations, ending with Identify at 23. ResetConfiguration stands between the
  // configuration methods and the channel, layout and volume pairs.
  const std::vector<long> monitor = {SlotOf(&MonitorConfigurationProxy::GetMonitorConfiguration),
                                     SlotOf(&MonitorConfigurationProxy::SetMonitorConfiguration),
                                     SlotOf(&MonitorConfigurationProxy::GetChannelConfiguration),
                                     SlotOf(&MonitorConfigurationProxy::SetChannelConfiguration),
                                     SlotOf(&MonitorConfigurationProxy::ResetConfiguration),
                                     SlotOf(&MonitorConfigurationProxy::GetActiveChannel),
                                     SlotOf(&MonitorConfigurationProxy::SetActiveChannel),
                                     SlotOf(&MonitorConfigurationProxy::GetLayout),
                                     SlotOf(&MonitorConfigurationProxy::SetLayout),
                                     SlotOf(&MonitorConfigurationProxy::GetVolume),
                                     SlotOf(&MonitorConfigurationProxy::SetVolume),
                                     SlotOf(&MonitorConfigurationProxy::ClearAlert),
                                     SlotOf(&MonitorConfigurationProxy::Identify)};
  // Operations start at 11, because the destructor takes slots 0 and 1 and the nine common methods
  // take 2 to 10. For example, SetDwellTime is entry 19 of the PTZ list and must be at slot 30. A
  // new list is checked only once its address is added to this loop.
  for (const auto* slots :
       {&ptz, &input, &output, &streamControl, &audioInput, &audioOutput, &imaging, &deviceInterface,
        &positioning, &lens, &menu, &rtsp, &metadata, &motion, &regions, &relays, &monitor})
    for (size_t i = 0; i < slots->size(); ++i) EXPECT_EQ((*slots)[i], static_cast<long>(11 + i)) << i;
  // Samples the first and last of the common slots on other proxies, since the full set above was
  // checked on the PTZ control proxy alone.
  EXPECT_EQ(SlotOf(&AudioInputRtspProxy::AudioInputRtspProxy_init), 2);
  EXPECT_EQ(SlotOf(&ImagingConfigurationProxy::soap_sprint_fault), 10);
  EXPECT_EQ(SlotOf(&VideoOutputProxy::VideoOutputProxy_init), 2);
  EXPECT_EQ(SlotOf(&VideoInputProxy::soap_sprint_fault), 10);
}

// The system-management proxies keep the same fixed entries; their operations follow in the order their
// services list them.
TEST(SystemProxySlotsTest, OperationsFollowTheFixedSlotsInServiceOrder) {
  // No fixture is needed here, because slots are read from member pointers and no proxy is
  // created. The list has 39 operations, from SysCfgSet at 11 to SetTime at 49. An entry out of
  // place shifts the ones after it, so the first index reported is the one to look at.
  const std::vector<long> registry = {SlotOf(&DeviceRegistryProxy::SysCfgSet),
                                      SlotOf(&DeviceRegistryProxy::SysCfgSetMulti),
                                      SlotOf(&DeviceRegistryProxy::SysCfgGet),
                                      SlotOf(&DeviceRegistryProxy::SysCfgFilteredGet),
                                      SlotOf(&DeviceRegistryProxy::SysCfgGetMulti),
                                      SlotOf(&DeviceRegistryProxy::DeleteDeviceAttribute),
                                      SlotOf(&DeviceRegistryProxy::DeleteDeviceServiceAttribute),
                                      SlotOf(&DeviceRegistryProxy::GetDeviceAttributes),
                                      SlotOf(&DeviceRegistryProxy::GetDeviceAttributeValue),
                                      SlotOf(&DeviceRegistryProxy::GetDeviceServiceAttributeValue),
                                      SlotOf(&DeviceRegistryProxy::GetDevicesByAttrName),
                                      SlotOf(&DeviceRegistryProxy::GetDevicesByAttrValue),
                                      SlotOf(&DeviceRegistryProxy::GetDeviceServiceInfo),
                                      SlotOf(&DeviceRegistryProxy::GetDeviceServiceType),
                                      SlotOf(&DeviceRegistryProxy::GetDeviceTypeServiceTypes),
                                      SlotOf(&DeviceRegistryProxy::GetDeviceState),
                                      SlotOf(&DeviceRegistryProxy::GetDevices),
                                      SlotOf(&DeviceRegistryProxy::SetDeviceAttribute),
                                      SlotOf(&DeviceRegistryProxy::SetDeviceAttributeValue),
                                      SlotOf(&DeviceRegistryProxy::SetDeviceServiceAttribute),
                                      SlotOf(&DeviceRegistryProxy::SetDeviceServiceAttributeValue),
                                      SlotOf(&DeviceRegistryProxy::DeviceAlive),
                                      SlotOf(&DeviceRegistryProxy::DeviceAlive2),
                                      SlotOf(&DeviceRegistryProxy::DeviceByeBye),
                                      SlotOf(&DeviceRegistryProxy::DeleteDevice),
                                      SlotOf(&DeviceRegistryProxy::DeleteDevices),
                                      SlotOf(&DeviceRegistryProxy::GetKeyRegWinState),
                                      SlotOf(&DeviceRegistryProxy::SetKeyRegWinState),
                                      SlotOf(&DeviceRegistryProxy::GetKey),
                                      SlotOf(&DeviceRegistryProxy::GetKeys),
                                      SlotOf(&DeviceRegistryProxy::SetKeys),
                                      SlotOf(&DeviceRegistryProxy::GetMaxNonAcceptedKeys),
                                      SlotOf(&DeviceRegistryProxy::SetMaxNonAcceptedKeys),
                                      SlotOf(&DeviceRegistryProxy::DeleteKey),
                                      SlotOf(&DeviceRegistryProxy::DeleteKeys),
                                      SlotOf(&DeviceRegistryProxy::GetPage),
                                      SlotOf(&DeviceRegistryProxy::GetDstOffset),
                                      SlotOf(&DeviceRegistryProxy::GetTimeZones),
                                      SlotOf(&DeviceRegistryProxy::SetTime)};
  // The longest list, with 43 operations from UserLogin at 11 to PermTokenSetDelete at 53. User,
  // role, permission and token methods come roughly in groups but not strictly: UserPermGetAll
  // stands after the role methods, at 39.
  const std::vector<long> users = {SlotOf(&UserAndRoleProxy::UserLogin),
                                   SlotOf(&UserAndRoleProxy::UserLoginByDbId),
                                   SlotOf(&UserAndRoleProxy::UserLogout),
                                   SlotOf(&UserAndRoleProxy::UserGetAll),
                                   SlotOf(&UserAndRoleProxy::UserCreate),
                                   SlotOf(&UserAndRoleProxy::UserModify),
                                   SlotOf(&UserAndRoleProxy::UserDelete),
                                   SlotOf(&UserAndRoleProxy::UserPswdSet),
                                   SlotOf(&UserAndRoleProxy::UserPswdDelete),
                                   SlotOf(&UserAndRoleProxy::UserHasAccess),
                                   SlotOf(&UserAndRoleProxy::UserAttrGet),
                                   SlotOf(&UserAndRoleProxy::UserAttrGetAll),
                                   SlotOf(&UserAndRoleProxy::UserAttrSet),
                                   SlotOf(&UserAndRoleProxy::UserAttrDelete),
                                   SlotOf(&UserAndRoleProxy::UserGetRoles),
                                   SlotOf(&UserAndRoleProxy::GetAllUserInARole),
                                   SlotOf(&UserAndRoleProxy::RoleUserAdd),
                                   SlotOf(&UserAndRoleProxy::RoleUserDelete),
                                   SlotOf(&UserAndRoleProxy::RolePermIsDefined),
                                   SlotOf(&UserAndRoleProxy::RolePermGetAll),
                                   SlotOf(&UserAndRoleProxy::RoleGetAll),
                                   SlotOf(&UserAndRoleProxy::RoleCreate),
                                   SlotOf(&UserAndRoleProxy::RoleModify),
                                   SlotOf(&UserAndRoleProxy::RoleDelete),
                                   SlotOf(&UserAndRoleProxy::RoleAttrGetAll),
                                   SlotOf(&UserAndRoleProxy::RoleAttrGet),
                                   SlotOf(&UserAndRoleProxy::RoleAttrSet),
                                   SlotOf(&UserAndRoleProxy::RoleAttrDelete),
                                   SlotOf(&UserAndRoleProxy::UserPermGetAll),
                                   SlotOf(&UserAndRoleProxy::PermCreate),
                                   SlotOf(&UserAndRoleProxy::PermSet),
                                   SlotOf(&UserAndRoleProxy::PermModify),
                                   SlotOf(&UserAndRoleProxy::PermDelete),
                                   SlotOf(&UserAndRoleProxy::PermTokenGetAll),
                                   SlotOf(&UserAndRoleProxy::PermTokenIsDefined),
                                   SlotOf(&UserAndRoleProxy::PermTokenDefine),
                                   SlotOf(&UserAndRoleProxy::PermTokenDelete),
                                   SlotOf(&UserAndRoleProxy::PermTokenSetGetAll),
                                   SlotOf(&UserAndRoleProxy::PermTokenSetsByTokenFilter),
                                   SlotOf(&UserAndRoleProxy::PermTokenSetDefine),
                                   SlotOf(&UserAndRoleProxy::PermTokenSetIsDefined),
                                   SlotOf(&UserAndRoleProxy::PermTokenSetModify),
                                   SlotOf(&UserAndRoleProxy::PermTokenSetDelete)};
  // A single operation, which still shows that it directly follows the common methods, at 11.
  const std::vector<long> locator = {SlotOf(&SystemManagerLocatorProxy::GetLocation)};
  const std::vector<long> arbitration = {SlotOf(&EventArbitrationProxy::SubscribeToEvent),
                                         SlotOf(&EventArbitrationProxy::UnsubscribeFromEvent),
                                         SlotOf(&EventArbitrationProxy::RenewSubscription)};
  const std::vector<long> log = {SlotOf(&SystemLogProxy::Query), SlotOf(&SystemLogProxy::Log)};
  // Read across the rows, eleven operations from BeginScript at 11 to QueryActions at 21.
  const std::vector<long> scripts = {
      SlotOf(&ScriptControlProxy::BeginScript),    SlotOf(&ScriptControlProxy::EndScript),
      SlotOf(&ScriptControlProxy::CancelScript),   SlotOf(&ScriptControlProxy::DeleteScript),
      SlotOf(&ScriptControlProxy::QueryScripts),   SlotOf(&ScriptControlProxy::ExecuteScript),
      SlotOf(&ScriptControlProxy::HaltScript),     SlotOf(&ScriptControlProxy::UploadScript),
      SlotOf(&ScriptControlProxy::DownloadScript), SlotOf(&ScriptControlProxy::SetScriptOwner),
      SlotOf(&ScriptControlProxy::QueryActions)};
  const std::vector<long> update = {SlotOf(&SoftwareUpdateProxy::Update),
                                    SlotOf(&SoftwareUpdateProxy::GetModules)};
  const std::vector<long> diagnostics = {SlotOf(&DiagnosticReportingProxy::GetRkDiagnostics)};
  // GetActiveSessionIds comes before GetActiveSessions here, at 15 and 16. The video and audio
  // proxies have these two the other way round.
  const std::vector<long> schedule = {SlotOf(&RecordingScheduleProxy::AddScheduleEntry),
                                      SlotOf(&RecordingScheduleProxy::DeleteAllScheduleEntries),
                                      SlotOf(&RecordingScheduleProxy::DeleteScheduleEntry),
                                      SlotOf(&RecordingScheduleProxy::DeleteScheduleEntryGroup),
                                      SlotOf(&RecordingScheduleProxy::GetActiveSessionIds),
                                      SlotOf(&RecordingScheduleProxy::GetActiveSessions),
                                      SlotOf(&RecordingScheduleProxy::GetChannelsUsed),
                                      SlotOf(&RecordingScheduleProxy::GetSessionParameters),
                                      SlotOf(&RecordingScheduleProxy::ModifyScheduleEntry),
                                      SlotOf(&RecordingScheduleProxy::QuerySchedule)};
  // Identity stands between the getter and the setter of the configuration, so SetConfiguration is
  // at 13 and not 12.
  const std::vector<long> nvr = {
      SlotOf(&NVRConfigurationProxy::GetConfiguration), SlotOf(&NVRConfigurationProxy::Identity),
      SlotOf(&NVRConfigurationProxy::SetConfiguration), SlotOf(&NVRConfigurationProxy::ResetConfiguration),
      SlotOf(&NVRConfigurationProxy::GetStats)};
  // GetConfiguration is at 16, after the setter at 13 and the reset at 14. GetLocation is at 11,
  // the same slot the locator proxy gives its own method of that name.
  const std::vector<long> framework = {SlotOf(&VarnoConfigurationProxy::GetLocation),
                                       SlotOf(&VarnoConfigurationProxy::SetDescription),
                                       SlotOf(&VarnoConfigurationProxy::SetConfiguration),
                                       SlotOf(&VarnoConfigurationProxy::ResetConfiguration),
                                       SlotOf(&VarnoConfigurationProxy::Restart),
                                       SlotOf(&VarnoConfigurationProxy::GetConfiguration),
                                       SlotOf(&VarnoConfigurationProxy::GetModelName),
                                       SlotOf(&VarnoConfigurationProxy::GetModelNumber),
                                       SlotOf(&VarnoConfigurationProxy::ResetSecurity),
                                       SlotOf(&VarnoConfigurationProxy::ResetSynced),
                                       SlotOf(&VarnoConfigurationProxy::IsRegistered)};
  const std::vector<long> discovery = {SlotOf(&StreamDiscoveryProxy::StreamQuery)};
  const std::vector<long> registration = {SlotOf(&RDX2200RegistrationProxy::Register)};
  // The same arithmetic as for the device proxies: entry i belongs at 11 + i. The loop walks
  // pointers to the lists, so none of them is copied.
  for (const auto* slots : {&registry, &users, &locator, &arbitration, &log, &scripts, &update, &diagnostics,
                            &schedule, &nvr, &framework, &discovery, &registration})
    for (size_t i = 0; i < slots->size(); ++i) EXPECT_EQ((*slots)[i], static_cast<long>(11 + i)) << i;
  EXPECT_EQ(SlotOf(&DeviceRegistryProxy::DeviceRegistryProxy_init), 2);
  EXPECT_EQ(SlotOf(&RDX2200RegistrationProxy::soap_sprint_fault), 10);
}

// Run inside a network namespace of its own, where the proxy may own the local host's port 49152.
TEST_F(ProxyPatternTest, DefaultEndpointInsidePrivateNetwork) {
  // In an ordinary run this test only skips. Its body is meant for the run that the next test
  // starts in a private network.
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by TheDefaultEndpointIsTheLocalHostsControlUrl";
  // A new network namespace begins with its loopback interface down, so it has to be brought up
  // before anything can listen or connect on the local host.
  ASSERT_EQ(system("ip link set lo up"), 0);
  // A responder on the default port, found by a proxy whose endpoint was never set.
  // Both loopback addresses: "localhost" may resolve to either.
  const int listener = soaptest::ListenOnAnyLoopback(49152);
  // Fatal checks belong before the thread starts. Returning from the test with the thread still
  // joinable would end the whole process through std::terminate.
  ASSERT_GE(listener, 0);
  std::string request;
  // The request has to be read while the main thread is inside the proxy call, hence a second
  // thread. It writes to the captured string, which the main thread may touch only after join.
  std::thread peer([&] { request = soaptest::ReadOneRequest(listener); });
  VideoOutputProxy proxy;
  // The null response means the proxy does not wait for an answer, so the peer only needs to read.
  // The check is non-fatal so that join is always reached.
  EXPECT_EQ(proxy.GetActiveSessions(soap_new__VideoOutput__GetActiveSessions(&proxy), nullptr), 0);
  peer.join();
  close(listener);
  // The constructor left the endpoint null, so the value seen here was filled in by the call
  // itself.
  ASSERT_NE(proxy.soap_endpoint, nullptr);
  EXPECT_STREQ(proxy.soap_endpoint, "http://localhost:49152/control/VideoOutput-1");
  // rfind with position 0 matches only at the very start, so the request line must be the first
  // thing sent.
  EXPECT_EQ(request.rfind("POST /control/VideoOutput-1 HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nHost: localhost:49152\r\n"), std::string::npos) << request;
}

TEST_F(ProxyPatternTest, TheDefaultEndpointIsTheLocalHostsControlUrl) {
  // Keeps the run inside the namespace from starting another one in turn.
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  std::string output;
  // Selects the test by name in the private network, so renaming
  // DefaultEndpointInsidePrivateNetwork means changing this string too. The collected output is
  // printed only on failure.
  EXPECT_TRUE(zttest::RunInPrivateNetwork("ProxyPatternTest.DefaultEndpointInsidePrivateNetwork", &output))
      << output;
}

TEST_F(ProxyPatternTest, AResponseReadsItsElementsAndResetsWhatTheCallerPutIn) {
  // Gives maxSessions before activeSessions, the reverse of the order in ASoap12EnvelopeIsRead, so
  // the elements have to be matched by name.
  m_responder.SetReply(200,
                       Reply("<VideoInput:GetActiveSessionsResponse><maxSessions>8</maxSessions>"
                             "<activeSessions>3</activeSessions></VideoInput:GetActiveSessionsResponse>"));
  auto* response = ActiveSessions();
  // A value the reply does not contain. Reading 3 afterwards shows that it was overwritten.
  response->activeSessions = 99;
  ASSERT_EQ(GetActiveSessions(response), 0);
  EXPECT_EQ(response->activeSessions, 3);
  EXPECT_EQ(response->maxSessions, 8);
  EXPECT_NE(Sent().find("<SOAP-ENV:Body><VideoInput:GetActiveSessions></VideoInput:GetActiveSessions>"),
            std::string::npos);

  // Any prefix bound to the service's namespace; a missing element keeps its default.
  m_responder.SetReply(
      200, Reply("<v:GetActiveSessionsResponse xmlns:v=\"urn:schemas-varno-com:service:VideoInput:1\">"
                 "<activeSessions>4</activeSessions></v:GetActiveSessionsResponse>"));
  // This reply has no maxSessions, so the 99 must give way to the default of 0. If the record were
  // not reset, the old value would look like part of the answer.
  response->maxSessions = 99;
  ASSERT_EQ(GetActiveSessions(response), 0);
  EXPECT_EQ(response->activeSessions, 4);
  EXPECT_EQ(response->maxSessions, 0);
}

TEST_F(ProxyPatternTest, TheFirstUnnamedElementIsKeptAsRawXml) {
  // Mixes known and unknown elements. The sessions on both sides of the unknown ones must still be
  // collected in order, giving s1 and s2.
  m_responder.SetReply(200, SessionIdsReply("<extra a=\"1\">x<y/></extra><session>s1</session><more/>"
                                            "<session>s2</session>"));
  auto* response = SessionIds();
  ASSERT_NE(response->sessionIds, nullptr);
  EXPECT_EQ(response->sessionIds->session, (std::vector<std::string>{"s1", "s2"}));
  ASSERT_NE(response->sessionIds->__item, nullptr);
  // Kept with its attribute, text and nested element exactly as received. The later <more/> is
  // unknown too but leaves no trace, because one element fills the member.
  EXPECT_STREQ(response->sessionIds->__item, "<extra a=\"1\">x<y/></extra>");
}

TEST_F(ProxyPatternTest, ASoap12EnvelopeIsRead) {
  m_responder.SetReply(
      200,
      "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:v=\"urn:schemas-varno-com:service:VideoInput:1\"><env:Body>"
      "<v:GetActiveSessionsResponse><activeSessions>2</activeSessions><maxSessions>5</maxSessions>"
      "</v:GetActiveSessionsResponse></env:Body></env:Envelope>");
  auto* response = ActiveSessions();
  ASSERT_EQ(GetActiveSessions(response), 0);
  EXPECT_EQ(response->activeSessions, 2);
  EXPECT_EQ(response->maxSessions, 5);
}

// One fault reply and the result the call must return for it. The envelope text only selects how
// the test builds the reply.
struct FaultCase {
  const char* envelope;  // "1.1" or "1.2"
  const char* code;
  int result;
};

TEST_F(ProxyPatternTest, FaultsGiveTheResultOfTheirCode) {
  // The SOAP 1.2 names Sender and Receiver must give the same results as Client and Server in 1.1,
  // namely 1 and 2. A code outside the known set falls back to 12. All replies have HTTP status
  // 500, so the differences come from the fault code alone.
  const FaultCase cases[] = {
      {"1.1", "SOAP-ENV:Client", 1},
      {"1.1", "SOAP-ENV:Server", 2},
      {"1.1", "SOAP-ENV:MustUnderstand", 8},
      {"1.1", "SOAP-ENV:VersionMismatch", 39},
      {"1.1", "ns1:SomethingElse", 12},
      {"1.2", "env:Sender", 1},
      {"1.2", "env:Receiver", 2},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.code);
    if (std::string(c.envelope) == "1.1") {
      m_responder.SetReply(500, FaultReply(c.code, "it failed"));
    } else {
      // Written out by hand because SOAP 1.2 nests the code in Code/Value and the message in
      // Reason/Text, while the 1.1 cases use the FaultReply helper.
      m_responder.SetReply(
          500,
          std::string(
              "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
              "<env:Body><env:Fault><env:Code><env:Value>") +
              c.code +
              "</env:Value></env:Code><env:Reason><env:Text xml:lang=\"en\">it failed</env:Text>"
              "</env:Reason></env:Fault></env:Body></env:Envelope>");
    }
    EXPECT_EQ(GetActiveSessions(ActiveSessions()), c.result);
    // The message must come out the same from both layouts, so a caller need not know which
    // version the server used.
    EXPECT_STREQ(m_proxy.soap_fault_string(), "it failed");
  }
}

TEST_F(ProxyPatternTest, TheFaultDetailFillsTheServiceFaultElementsAndKeepsTheRestRaw) {
  m_responder.SetReply(
      500, FaultReply("SOAP-ENV:Client", "bad argument",
                      "<ns1:InvalidArgumentFault><ns1:description>no such session</ns1:description>"
                      "</ns1:InvalidArgumentFault><vendor>more</vendor>"));
  EXPECT_EQ(GetActiveSessions(ActiveSessions()), 1);
  const SOAP_ENV__Fault* fault = m_proxy.soap_fault();
  // Each level is checked before the next one is followed, because any of these pointers may be
  // null when the detail was not decoded.
  ASSERT_NE(fault, nullptr);
  ASSERT_NE(fault->detail, nullptr);
  ASSERT_NE(fault->detail->ns1__InvalidArgumentFault, nullptr);
  EXPECT_EQ(fault->detail->ns1__InvalidArgumentFault->description, "no such session");
  ASSERT_NE(m_proxy.soap_fault_detail(), nullptr);
  // Holds the unknown element alone; the part already decoded into its own field is not repeated
  // in the raw text.
  EXPECT_STREQ(m_proxy.soap_fault_detail(), "<vendor>more</vendor>");

  // The fault stays through a later success.
  m_responder.SetReply(200, Reply("<VideoInput:GetActiveSessionsResponse/>"));
  EXPECT_EQ(GetActiveSessions(ActiveSessions()), 0);
  // Compares the pointer, so the old fault object is still the stored one. A non-null soap_fault()
  // therefore does not tell that the last call failed; only the returned result does.
  EXPECT_EQ(m_proxy.soap_fault(), fault);
  EXPECT_STREQ(m_proxy.soap_fault_string(), "bad argument");
}

TEST_F(ProxyPatternTest, ABodyWithNeitherResponseNorFaultIs3) {
  // Three ways to miss the expected element: the response of a different operation, an unknown
  // element, and an empty body. All must give the same result, so an answer to another operation
  // is not taken for an empty success.
  for (const char* body : {"<VideoInput:GetActiveSessionIdsResponse/>", "<other/>", ""}) {
    SCOPED_TRACE(body);
    m_responder.SetReply(200, Reply(body));
    EXPECT_EQ(GetActiveSessions(ActiveSessions()), 3);
    // The server sent no fault, so this one was created on the client side to describe the bad
    // reply.
    ASSERT_NE(m_proxy.soap_fault(), nullptr);
    // soap_faultcode returns the address of the code pointer, not the code itself, which is why
    // two levels are checked for null before the text is compared.
    const char** code = soap_faultcode(&m_proxy);
    ASSERT_NE(code, nullptr);
    ASSERT_NE(*code, nullptr);
    EXPECT_STREQ(*code, "SOAP-ENV:Client");
  }
}

TEST_F(ProxyPatternTest, AReplyWithoutEnvelopePassesItsHttpStatusThrough) {
  // Plain text instead of XML: with no envelope to decode, the caller gets 404 itself as the
  // result, in contrast to the fault replies, where the fault code decides.
  m_responder.SetReply(404, "not here");
  EXPECT_EQ(GetActiveSessions(ActiveSessions()), 404);
  // Not even an HTTP response. The test asks only for a failure and does not fix which number is
  // returned.
  m_responder.SetRawReply("garbage");
  EXPECT_NE(GetActiveSessions(ActiveSessions()), 0);
}

TEST_F(ProxyPatternTest, ThePlainHeaderCarriesTheUserIdOrNil) {
  InstallHeader("operator");
  EXPECT_EQ(GetActiveSessions(nullptr), 0);
  // The searched text begins with the end of the Envelope tag and runs to the start of Body, so
  // the header must be the only thing between them and userID its only content.
  EXPECT_NE(
      Sent(1).find("><SOAP-ENV:Header><userID id=\"_1\">operator</userID></SOAP-ENV:Header><SOAP-ENV:Body>"),
      std::string::npos)
      << Sent(1);
  // Replaces the header of the first call. A null user becomes an element marked nil and without
  // an id attribute, where the PTZ control proxy writes an empty element.
  InstallHeader(nullptr);
  EXPECT_EQ(GetActiveSessions(nullptr), 0);
  EXPECT_NE(Sent(2).find("><SOAP-ENV:Header><userID xsi:nil=\"true\"/></SOAP-ENV:Header><SOAP-ENV:Body>"),
            std::string::npos)
      << Sent(2);
  // The third request reuses the proxy with its header removed, and then the Header element is
  // missing altogether instead of being sent empty.
  m_proxy.soap_noheader();
  EXPECT_EQ(GetActiveSessions(nullptr), 0);
  EXPECT_EQ(Sent(3).find("Header"), std::string::npos) << Sent(3);
}

// Whatever a reply's header holds is skipped, also what it asks to be understood, and it installs no
// header for the next request.
TEST_F(ProxyPatternTest, AReplysHeaderIsSkipped) {
  // The reply's header holds a user id like the one a request carries, a nested unknown element
  // marked mustUnderstand, and an unknown element in the envelope's own namespace. None of them
  // may fail the call or disturb the body.
  m_responder.SetReply(200,
                       Reply("<VideoInput:GetActiveSessionsResponse><activeSessions>1</activeSessions>"
                             "</VideoInput:GetActiveSessionsResponse>",
                             "<userID id=\"_1\">server</userID><x:Must xmlns:x=\"urn:x\" "
                             "SOAP-ENV:mustUnderstand=\"1\"><deep><deeper/></deep></x:Must><SOAP-ENV:Odd/>"));
  auto* response = ActiveSessions();
  ASSERT_EQ(GetActiveSessions(response), 0);
  EXPECT_EQ(response->activeSessions, 1);
  // If the server's user id were stored here, the next request would send it as the caller's own.
  // The second call below confirms this on the wire.
  EXPECT_EQ(m_proxy.header, nullptr);
  ASSERT_EQ(GetActiveSessions(response), 0);
  EXPECT_EQ(Sent(2).find("Header"), std::string::npos) << Sent(2);
}

// Raw XML that a request carries goes out verbatim when it is a well-formed, balanced, bounded fragment;
// otherwise nothing is sent and the call answers 5.
TEST_F(ProxyPatternTest, RawXmlOfARequestIsCheckedBeforeAnythingIsSent) {
  // Opens and closes as many nested elements as the limit allows. This fragment must pass, and the
  // same text wrapped in one more element must be refused.
  const std::string deepest = [] {
    std::string text;
    for (unsigned i = 0; i < ztsoap::kMaxRawDepth; ++i) text += "<a>";
    for (unsigned i = 0; i < ztsoap::kMaxRawDepth; ++i) text += "</a>";
    return text;
  }();
  // Exactly as long as allowed: 3 characters for <a>, 4 for </a>, and the limit minus 7 in
  // between. Adding a single space makes the refused counterpart.
  const std::string longest = "<a>" + std::string(ztsoap::kMaxRawXml - 7, 'x') + "</a>";
  struct Case {
    std::string xml;
    bool sent;
  };
  const std::vector<Case> cases = {
      {"<x a=\"1\" b='2'>t&amp;&#60;&#x3e;<y/>></x>", true},
      {"text only", true},
      {"<!-- c --><a/><![CDATA[<b>]]>", true},
      {deepest, true},
      {longest, true},
      {"<a>" + deepest + "</a>", false},
      {longest + " ", false},
      {"<a>", false},
      {"</a>", false},
      {"<a></b>", false},
      {"<a><b></a></b>", false},
      {"a & b", false},
      {"&bad", false},
      {"<a b=1/>", false},
      {"<a b=\"<\"/>", false},
      {"<a b=\"1\"c=\"2\"/>", false},
      {"<!-- open", false},
      {"<a/></SOAP-ENV:Body>", false},
  };
  // Counts the requests that should have reached the responder so far, which is also the number of
  // the latest one for Sent.
  size_t sent = 0;
  for (const Case& c : cases) {
    // Cut to 60 characters, because the longest cases would otherwise flood the failure output.
    SCOPED_TRACE(c.xml.substr(0, 60));
    auto* request = soap_new__VideoInput__Query(&m_proxy);
    request->streamQuery = soap_new_VideoInput__StreamQuery(&m_proxy);
    request->streamQuery->__item = soap_strdup(&m_proxy, c.xml.c_str());
    const int result = m_proxy.Query(request, nullptr);
    if (c.sent) {
      EXPECT_EQ(result, 0);
      ++sent;
      // Fetching by number ties the body to this case. Earlier accepted cases stay in the
      // responder's list.
      const std::string body = Sent(sent);
      EXPECT_NE(body.find("<streamQuery xsi:type=\"VideoInput:StreamQuery\">" + c.xml + "</streamQuery>"),
                std::string::npos);
    } else {
      EXPECT_EQ(result, SOAP_SYNTAX_ERROR);
      // Waits briefly for one request more than expected and then requires that the count has not
      // grown. The short limit matters because every refused case uses up the full wait.
      EXPECT_EQ(m_responder.WaitForRequests(sent + 1, std::chrono::milliseconds(50)).size(), sent);
    }
  }
}

}  // namespace
