// ExporterInterfaceTest.cpp: the public exporter as another program sees it: every operation, its
// entry lines and results, the ACE flag, the settings it stores and the colour packing.
#include "DataMixer/DataMixer.h"
#include "MediaExporter/OstrelExporter.h"
#include "MixerColor.h"
#include "OstrelExporterPrivate.h"
#include "StreamControl.h"
#include "TraceCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace VarnoAPI;

// The private object behind a facade: its only member.
OstrelExporterPrivate* Impl(OstrelExporter& exporter) {
  return *reinterpret_cast<OstrelExporterPrivate**>(&exporter);
}

const _COLOR kRed = _COLOR::FromRgba(0xFF, 0, 0, 0x80);
const _COLOR kBlack = _COLOR::FromRgba(0, 0, 0, 0xFF);

TEST(MediaExporterInterface, EveryOperationLogsItsEntryAndAnswersWithoutASession) {
  // Setup reads the recorder list: in a network of the case's own the addresses below answer at once
  // that they cannot be reached.
  zttest::EnterPrivateNetwork();
  TraceCapture trace;
  {
    OstrelExporter exporter;
    exporter.Setup("/plugins", "192.168.1.2", "192.168.1.3", "operator", 5000, -1, false);
    exporter.SetRequestUserId("op-17");
    exporter.OverlayData(OVERLAY_TYPE_TIMESTAMP, OVERLAY_LOCATION_TOP_LEFT, nullptr, "Sans", 12, kRed, kBlack,
                         0, DATE_FORMAT_YYYY_MM_DD, TIME_FORMAT_HHMMSS);
    exporter.OverlayData(OVERLAY_TYPE_CAMERANAME, _POINT{10, 20}, nullptr, "Sans", 12, kRed, kBlack, 0,
                         DATE_FORMAT_MDYYYY, TIME_FORMAT_HHMMSSTT);
    // The starts create their files: in a directory of the case's own.
    char scratch[] = "/tmp/exporter-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const std::string kvf = std::string(scratch) + "/a.kvf";
    const std::string mp4 = std::string(scratch) + "/a.mp4";
    const std::string playlist = std::string(scratch) + "/p.xml";
    EXPECT_FALSE(exporter.StartExport(kvf.c_str(), "cam", "nvr", CODEC_ID_MPEG4, "2026-12-28T10:00:00",
                                      "2026-12-28T10:05:00", false, nullptr, nullptr));
    EXPECT_FALSE(exporter.StartExport(kvf.c_str(), "cam", CODEC_ID_H264, "2026-12-28T10:00:00", "INFINITE",
                                      true, nullptr));
    ExportInfo entry{};
    EXPECT_FALSE(exporter.StartExport(mp4.c_str(), CODEC_ID_NONE, &entry, 1));
    EXPECT_TRUE(entry.bVideoOnly) << "an MP4 list is video only";
    ExportInfo2 clip{};
    EXPECT_TRUE(exporter.StartExport(playlist.c_str(), &clip, 1))
        << "a playlist start succeeds without recordings";
    std::filesystem::remove_all(scratch);
    EXPECT_EQ(exporter.PollStatus(0), -1) << "an exporter that never exported";
    EXPECT_EQ(exporter.PollStatus(0), -1);
    EXPECT_EQ(exporter.GetErrorCode(), EXPORT_STATUS_NO_ERROR);
  }
  const std::string expected =
      "OstrelExporter::OstrelExporter()\n"
      "StreamControl::StreamControl()\n"
      "OstrelExporter::Setup()\n"
      "StreamControl::Setup()\n"
      "OstrelExporter::SetRequestUserId()\n"
      "OstrelExporter::OverlayData()\n"
      "OstrelExporter::OverlayData()\n"
      "OstrelExporter::StartExport()\n"
      "OstrelExporterPrivate::Unable to initialize framework\n"
      "OstrelExporter::StartExport()\n"
      "DeviceRegistry Failed to GetDeviceAttributeValue\n"
      "No recording found\n"
      "OstrelExporter::StartExport(), the second\n"
      "Audio is not supported for the export file format in this version\n"
      "DeviceRegistry Failed to GetDeviceAttributeValue\n"
      "No video found for export info 1\n"
      "Failed to query video\n"
      "OstrelExporter::StartPpxClipExport()\n"
      "DeviceRegistry Failed to GetDeviceAttributeValue\n"
      "No recording found from NVR(s)\n"
      "OstrelExporter::~OstrelExporter()\n"
      "OstrelExporterPrivate::Exiting the queue\n"
      "StreamControl::~StreamControl()\n";
  EXPECT_EQ(trace.Joined(), expected);
}

TEST(MediaExporterInterface, StopWithoutAnExportBlocksAboutOneSecondAndChangesNothing) {
  OstrelExporter exporter;
  TraceCapture trace;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(exporter.StopExport());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(950));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  EXPECT_EQ(trace.Joined(), "OstrelExporter::StopExport()\n");
  EXPECT_EQ(exporter.PollStatus(0), -1);
  EXPECT_EQ(exporter.GetErrorCode(), EXPORT_STATUS_NO_ERROR);
}

TEST(MediaExporterInterface, SetupStoresItsValuesAndFailsOnAMissingAddress) {
  zttest::EnterPrivateNetwork();
  OstrelExporter exporter;
  OstrelExporterPrivate* impl = Impl(exporter);
  ASSERT_NE(impl, nullptr);
  EXPECT_EQ(impl->RequestUserId(), "0") << "without the call the requests carry user 0";

  exporter.Setup("/plugins", "10.0.0.1", "10.0.0.2", "operator", 6000, 6100, true);
  EXPECT_EQ(impl->PluginsDir(), "/plugins");
  EXPECT_EQ(impl->SmAddress(), "10.0.0.1");
  EXPECT_EQ(impl->HostAddress(), "10.0.0.2");
  EXPECT_EQ(impl->UserName(), "operator");
  EXPECT_EQ(impl->FirstRtpPort(), 6000);
  EXPECT_EQ(impl->LastRtpPort(), 6100);
  EXPECT_TRUE(impl->QApplicationCreated());
  // The recorder client is set up with the same values and sends the operator's id.
  StreamControl* control = impl->GetStreamControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->m_smAddress, "10.0.0.1");
  EXPECT_EQ(control->m_localIp, "10.0.0.2");
  EXPECT_EQ(control->m_nFirstPort, 6000);
  EXPECT_EQ(control->m_nLastPort, 6100);
  EXPECT_EQ(control->m_userId, "0");
  exporter.SetRequestUserId("jdoe");
  EXPECT_EQ(impl->RequestUserId(), "jdoe");
  EXPECT_EQ(control->m_userId, "jdoe");
  exporter.SetRequestUserId(nullptr);
  EXPECT_EQ(impl->RequestUserId(), "0");
  EXPECT_EQ(control->m_userId, "0");

  struct Case {
    const char* sm;
    const char* host;
  } cases[] = {{nullptr, "10.0.0.9"}, {"10.0.0.8", nullptr}};
  for (const Case& c : cases) {
    TraceCapture trace;
    exporter.Setup(nullptr, c.sm, c.host, nullptr, 1, 2, false);
    EXPECT_EQ(trace.Joined(), "OstrelExporter::Setup()\nOstrelExporter::Setup(() failed\n");
    // What comes before the addresses' check is stored; null texts as empty.
    EXPECT_EQ(impl->PluginsDir(), "");
    EXPECT_EQ(impl->UserName(), "");
    EXPECT_EQ(impl->HostAddress(), c.host ? c.host : "");
    EXPECT_FALSE(impl->QApplicationCreated());
  }
}

// Commands wait once each; an audio stop waits only while the audio stream still runs. Audio and the
// request size are the recorder client's.
TEST(MediaExporterInterface, CommandsAreQueuedOnceAndAnAudioStopOnlyForRunningAudio) {
  OstrelExporterPrivate exporter;
  StreamControl* control = exporter.GetStreamControl();
  ASSERT_NE(control, nullptr);
  using Private = OstrelExporterPrivate;
  control->m_bAudioStopped = true;
  EXPECT_EQ(exporter.AddCommandToQueue(Private::CMD_STOP_AUDIO), 1);
  exporter.AddCommandToQueue(Private::CMD_PLAY_VIDEO);
  exporter.AddCommandToQueue(Private::CMD_PLAY_VIDEO);
  control->m_bAudioStopped = false;
  exporter.AddCommandToQueue(Private::CMD_STOP_AUDIO);
  // In order: the one play, then the audio stop that came while the audio ran.
  Private::COMMANDQUEUE record{Private::CMD_STOP, 0};
  ASSERT_TRUE(exporter.Queue().Pop(record));
  EXPECT_EQ(record.command, Private::CMD_PLAY_VIDEO);
  ASSERT_TRUE(exporter.Queue().Pop(record));
  EXPECT_EQ(record.command, Private::CMD_STOP_AUDIO);

  EXPECT_FALSE(exporter.HasAudio());
  control->m_bAudioConnected = true;
  EXPECT_TRUE(exporter.HasAudio());
  exporter.SetNVRRequestSize(262144);
  EXPECT_EQ(control->m_nRequestSize, 262144);
}

TEST(MediaExporterInterface, TheLastConstructorDecidesTheAceFlag) {
  OstrelExporter first;
  {
    OstrelExporter second;
    EXPECT_FALSE(bDeinitAce) << "ACE was initialised already when the second was made";
  }
  // With the flag false neither destructor finalises ACE, so a third exporter still finds it
  // initialised.
  OstrelExporter third;
  EXPECT_FALSE(bDeinitAce);
}

TEST(MediaExporterInterface, OverlaysAreStoredPerKind) {
  OstrelExporter exporter;
  OstrelExporterPrivate* impl = Impl(exporter);
  TraceCapture trace;
  exporter.OverlayData(OVERLAY_TYPE_TIMESTAMP, OVERLAY_LOCATION_BOTTOM_RIGHT, nullptr, nullptr, 14, kRed,
                       kBlack, 0, DATE_FORMAT_DDMMYYYY, TIME_FORMAT_HMS);
  exporter.OverlayData(OVERLAY_TYPE_TEXTSTRING, _POINT{30, 40}, "Gate 3", "Mono", 9, kBlack, kRed, 0,
                       DATE_FORMAT_MDYY, TIME_FORMAT_TTHMS);
  exporter.OverlayData(OVERLAY_TYPE_TEXTSTRING, OVERLAY_LOCATION_CENTER, nullptr, "Mono", 9, kBlack, kRed, 0,
                       DATE_FORMAT_MDYY, TIME_FORMAT_TTHMS);
  exporter.OverlayData(OVERLAY_TYPE_PICTURE, OVERLAY_LOCATION_TOP_RIGHT, "/no/such/logo.png", nullptr, 0,
                       kRed, kRed, 60, DATE_FORMAT_MDYY, TIME_FORMAT_TTHMS);
  exporter.OverlayData(OVERLAY_TYPE_PICTURE, OVERLAY_LOCATION_TOP_RIGHT, nullptr, nullptr, 0, kRed, kRed, 70,
                       DATE_FORMAT_MDYY, TIME_FORMAT_TTHMS);
  exporter.OverlayData(static_cast<OverlayType>(4), OVERLAY_LOCATION_TOP_LEFT, "x", "Sans", 1, kRed, kRed, 0,
                       DATE_FORMAT_MDYY, TIME_FORMAT_TTHMS);
  EXPECT_EQ(trace.Joined(),
            "OstrelExporter::OverlayData()\n"
            "OstrelExporter::OverlayData()\n"
            "OstrelExporter::OverlayData()\n"
            "OverlayData: NULL text string pointer\n"
            "OstrelExporter::OverlayData()\n"
            "OverlayData: Invalid overlay picture path: /no/such/logo.png\n"
            "OstrelExporter::OverlayData()\n"
            "OverlayData: NULL picture path pointer\n"
            "OstrelExporter::OverlayData()\n"
            "OverlayData: Bad OverlayType\n");

  const auto& stamp = impl->Overlay(OVERLAY_TYPE_TIMESTAMP);
  EXPECT_EQ(stamp.location, OVERLAY_LOCATION_BOTTOM_RIGHT);
  EXPECT_EQ(stamp.fontName, "") << "a null font name is stored empty";
  EXPECT_EQ(stamp.fontSize, 14);
  EXPECT_EQ(stamp.fontColor, kRed);
  EXPECT_EQ(impl->GetDateFormat(), DATE_FORMAT_DDMMYYYY) << "only the time stamp sets the forms";
  EXPECT_EQ(impl->GetTimeFormat(), TIME_FORMAT_HMS);

  const auto& text = impl->Overlay(OVERLAY_TYPE_TEXTSTRING);
  EXPECT_EQ(text.location, OVERLAY_LOCATION_CENTER);
  EXPECT_EQ(text.x, 30) << "the point form's coordinates stay until replaced";
  EXPECT_EQ(text.y, 40);
  EXPECT_EQ(impl->OverlayText(), "Gate 3") << "a null text keeps the last one";

  EXPECT_EQ(impl->Overlay(OVERLAY_TYPE_PICTURE).location, OVERLAY_LOCATION_TOP_RIGHT);
  EXPECT_EQ(impl->PicturePath(), "/no/such/logo.png") << "an invalid path is kept";
  EXPECT_EQ(impl->PictureOpacity(), 70);
  EXPECT_EQ(impl->Overlay(OVERLAY_TYPE_CAMERANAME).location, OVERLAY_LOCATION_UNKNOWN);
}

TEST(MediaExporterInterface, ColoursTravelAsArgbNumbers) {
  struct Case {
    uint8_t r, g, b, a;
    uint32_t number;
  } cases[] = {
      {0x11, 0x22, 0x33, 0x44, 0x44112233u},
      {0xFF, 0x00, 0x00, 0x00, 0x00FF0000u},
      {0x00, 0x00, 0xFF, 0x80, 0x800000FFu},
  };
  for (const Case& c : cases) {
    const _COLOR color = _COLOR::FromRgba(c.r, c.g, c.b, c.a);
    EXPECT_EQ(ColorToNumber(color), c.number);
    const _COLOR back = ColorFromNumber(c.number);
    EXPECT_EQ(back, color);
    EXPECT_EQ(back.Red(), c.r);
    EXPECT_EQ(back.Blue(), c.b);
    EXPECT_EQ(back.Alpha(), c.a);
  }
  // The mixer's number: what the mixer unpacks is the colour given, red as red.
  for (const Case& c : cases) {
    const DATA_MIXER::_COLOR mixed =
        DATA_MIXER::_COLOR::FromInt(MixerColorNumber(_COLOR::FromRgba(c.r, c.g, c.b, c.a)));
    EXPECT_EQ(mixed.red, c.r);
    EXPECT_EQ(mixed.green, c.g);
    EXPECT_EQ(mixed.blue, c.b);
    EXPECT_EQ(mixed.alpha, c.a);
  }
  EXPECT_EQ(MixerColorNumber(_COLOR::FromRgba(0xFF, 0, 0, 0xFF)), 0xFF0000FFu);
  // In memory the bytes are alpha, red, green, blue: not the number's order.
  const _COLOR color = _COLOR::FromRgba(0x11, 0x22, 0x33, 0x44);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&color);
  EXPECT_EQ(bytes[0], 0x44);
  EXPECT_EQ(bytes[1], 0x11);
  EXPECT_EQ(bytes[3], 0x33);
}

}  // namespace
