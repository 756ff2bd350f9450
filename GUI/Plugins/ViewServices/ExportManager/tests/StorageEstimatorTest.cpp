// StorageEstimatorTest.cpp: export size estimates from the frame sizes and media settings of a
// device directory, the nominal bit rate without them, and the stream a camera's estimate takes.
#include "StorageEstimator.h"

#include "GuiTesting/GuiTestHost.h"
#include "KvfWriter/ZtTime.h"
#include "System/AudioQuality.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the export size estimator by comparing byte counts worked out beforehand with what it
// returns. Builders make the reference-counted video and audio parameters. The fixture's helper
// then runs an estimate with the working directory switched to a settings directory, since the
// estimator looks for its settings relative to it. The first tests need only those parameters. The
// camera tests also put devices in the process-wide online list and must take them out again,
// because that list outlives a test.
const QString kFixtureDir = QStringLiteral(ZT_ESTIMATOR_FIXTURE_DIR);

// Builds a point in time from whole seconds and milliseconds, so that the cases can place the ends
// of a range a millisecond apart.
CZtTime At(int seconds, int milliseconds) {
  CZtTime time;
  time.SetTimeSecondsMilliseconds(seconds, milliseconds);
  return time;
}

// One row of video properties for a test stream. The bit rate is in bits a second, while the
// expected sizes are in bytes: 800000 bits are 100000 bytes, and with 10 % added 110000 for each
// second counted.
struct Quality {
  const char* format;
  VIDEO::TV_FORMAT tv;
  VIDEO::VIDEO_SIZE size;
  double frameRate;
  double gop;
  bool pruned;
  unsigned int bitRate;
};

// A stream with the video quality and, when `udn` is given, a session from that source.
CZtAutoRef<StreamParameters> Video(const Quality& q, const char* udn = nullptr) {
  // NOLINTBEGIN(cppcoreguidelines-owning-memory): the references are handed on
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  // The creator's reference is held by this raw pointer until the parameters have taken the
  // object; the Release(-1) below gives it up, so that the parameters alone keep the quality
  // alive.
  auto* quality = new VideoQuality();
  // NOLINTEND(cppcoreguidelines-owning-memory)
  quality->SetMediaFormat(q.format);
  quality->SetTVFormat(q.tv);
  quality->SetVideoSize(q.size);
  quality->SetFrameRate(q.frameRate);
  quality->SetGOP(q.gop);
  quality->EnableStoredVideoPruning(q.pruned ? 1 : 0);
  quality->SetBitRate(q.bitRate);
  params->SetVideoQuality(quality);
  quality->Release(-1);
  if (udn != nullptr) {
    auto* session = new StreamSession();  // NOLINT(cppcoreguidelines-owning-memory)
    // The source URI is the device identifier a camera is looked up by. Without a session there is
    // no source, and the estimate can rest only on the stream's own values.
    session->SetSourceURI(udn, "sid:video");
    params->SetStreamSession(session);
    session->Release(-1);
  }
  return params;
}

// An audio stream whose bit rate (sample size x sample rate / 2) is `sampleRate` x 8.
CZtAutoRef<StreamParameters> Audio(unsigned int sampleRate) {
  // NOLINTBEGIN(cppcoreguidelines-owning-memory): the references are handed on
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  auto* quality = new AudioQuality();
  // NOLINTEND(cppcoreguidelines-owning-memory)
  quality->SetSampleSize(16);
  // With 16 bits a sample the formula gives 16 x rate / 2, so 8000 samples a second make a bit
  // rate of 64000.
  quality->SetSampleRate(sampleRate);
  params->SetAudioQuality(quality);
  quality->Release(-1);
  return params;
}

// Runs the estimator with the working directory `dir`, where it finds "Private/".
class StorageEstimatorTest : public ::testing::Test {
 protected:
  // The directory is remembered before a test changes it and put back in TearDown as well, so that
  // a later test in the same process does not start in a settings directory.
  void SetUp() override { m_cwd = QDir::currentPath(); }
  void TearDown() override { QDir::setCurrent(m_cwd); }
  // Estimates with `dir` as working directory for just this call. Either stream may be null, which
  // leaves its share out of the sum.
  RK_UINT64 Estimate(const QString& dir, CZtTime start, CZtTime end, StreamParameters* video,
                     StreamParameters* audio = nullptr) {
    // A failed change is reported but does not stop the test; the estimate would then run in the
    // directory that was current before.
    EXPECT_TRUE(QDir::setCurrent(dir));
    const RK_UINT64 size = m_estimator.Estimate(start, end, video, audio);
    // Going back at once lets a test delete its temporary directory without it still being the
    // current one.
    QDir::setCurrent(m_cwd);
    return size;
  }
  // The test framework builds a new fixture for each test, so each starts with an estimator that
  // has loaded nothing. Within a test the same estimator serves all calls and keeps what it has
  // read.
  StorageEstimator m_estimator;
  QString m_cwd;
};

// Each case differs in what decides between a media setting's byte rate and the nominal rate:
// format text, size, frame rate and GOP. A match gives the setting's own figure, for example
// 149600 bytes a second for NTSC CIF, and a miss gives 110000 for 800000 bits.
TEST_F(StorageEstimatorTest, AnMpeg4StreamTakesTheByteRateOfItsMediaSetting) {
  const struct {
    const char* why;
    Quality quality;
    // The length of the range beyond its start. The second in which it ends counts too: 0 gives
    // one second, 1 gives two (2 x 110000 = 220000), and 59.9 gives 60.
    int seconds;
    int milliseconds;
    RK_UINT64 expected;
  } kCases[] = {
      {"frame sizes, NTSC CIF, no time at all",
       {"Mpeg-4", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 800000},
       0,
       0,
       149600},
      {"the seconds started count whole",
       {"Mpeg-4", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 800000},
       59,
       900,
       149600 * 60},
      {"the PAL companion with PAL frame sizes",
       {"Mpeg-4", VIDEO::PAL, VIDEO::_CIF, 25, 25, false, 800000},
       0,
       0,
       158400},
      {"the setting's bit rate, pruned as set",
       {"Mpeg-4", VIDEO::NTSC, VIDEO::_CIF, 15, 15, true, 800000},
       0,
       0,
       275000},
      {"exact rates match whatever the pruning",
       {"Mpeg-4", VIDEO::NTSC, VIDEO::_CIF, 15, 15, false, 800000},
       0,
       0,
       275000},
      {"rates equal in tenths, inherited frame sizes",
       {"Mpeg-4", VIDEO::NTSC, VIDEO::_TWOCIF, 29.97, 30, false, 800000},
       0,
       0,
       171542},
      {"a tenth apart: the nominal rate",
       {"Mpeg-4", VIDEO::NTSC, VIDEO::_TWOCIF, 29.89, 30, false, 800000},
       0,
       0,
       110000},
      {"a size the frame sizes lack",
       {"Mpeg-4", VIDEO::NTSC, VIDEO::_D1, 30, 15, false, 800000},
       0,
       0,
       110000},
      {"the PAL companion without PAL frame sizes",
       {"Mpeg-4", VIDEO::PAL, VIDEO::_TWOCIF, 25.0 / (30.0 / 29.99), 25, false, 800000},
       0,
       0,
       110000},
      {"no setting of that size",
       {"Mpeg-4", VIDEO::PAL, VIDEO::_FOURCIF, 30, 30, false, 800000},
       1,
       0,
       220000},
      {"another format is the nominal rate",
       {"H.264", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 4000000},
       99,
       0,
       55000000},
      {"the format text is exact", {"MPEG4", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 800000}, 0, 0, 110000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    CZtAutoRef<StreamParameters> video = Video(c.quality);
    // Both ends are offset by 1000 seconds, so a result that depended on the absolute time instead
    // of the difference would show.
    EXPECT_EQ(Estimate(kFixtureDir, At(1000, 0), At(1000 + c.seconds, c.milliseconds), video.Raw()),
              c.expected);
  }
}

TEST_F(StorageEstimatorTest, AudioAddsItsBitRateAndABackwardRangeIsNothing) {
  CZtAutoRef<StreamParameters> audio = Audio(8000);
  ASSERT_EQ(CZtAutoRef<AudioQuality>(audio->GetAudioQuality(), 0)->GetBitRate(), 64000U);
  // From 0 to 100000 are 100001 counted seconds, and 100001 x 64000 = 6400064000. The sum exceeds
  // 32 bits, so it also shows that the estimate is computed in 64 bits.
  EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(100000, 0), nullptr, audio.Raw()), 6400064000ULL);
  CZtAutoRef<StreamParameters> video = Video({"H.264", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 4000000});
  // The two streams are summed over the same 100 seconds: 550000 x 100 for the video and 64000 x
  // 100 for the audio.
  EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(99, 0), video.Raw(), audio.Raw()), 55000000ULL + 6400000ULL);
  // An end one millisecond before the start gives nothing, while equal ends in the next check
  // still count as one second.
  EXPECT_EQ(Estimate(kFixtureDir, At(1000, 1), At(1000, 0), video.Raw(), audio.Raw()), 0U);
  EXPECT_EQ(Estimate(kFixtureDir, At(1000, 0), At(1000, 0), nullptr, audio.Raw()), 64000U);
  CZtAutoRef<StreamParameters> silent(new StreamParameters(), 0);  // NOLINT(cppcoreguidelines-owning-memory)
  // Parameters without any quality add nothing, just as a null stream does.
  EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(9, 0), nullptr, silent.Raw()), 0U);
  EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(9, 0), nullptr, nullptr), 0U);
}

// All steps use one estimator, so each result shows whether the previous attempt was taken as
// final. The nominal 110000 means that no setting was found, and 149600 that both files are in
// use.
TEST_F(StorageEstimatorTest, LoadingIsRetriedUntilTheMediaSettingsWereRead) {
  const zttest::TempDir dir("zt-estimator");
  const QString path = QString::fromStdString(dir.Path());
  CZtAutoRef<StreamParameters> video = Video({"Mpeg-4", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 800000});
  // QFile::copy does not overwrite, so an earlier file of that name is removed first; the broken
  // media settings are replaced this way. A failed assertion leaves only the lambda, not the test.
  const auto copy = [&](const char* name) {
    const QString to = path + QStringLiteral("/Private/") + QLatin1String(name);
    QDir().mkpath(path + QStringLiteral("/Private"));
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(kFixtureDir + QStringLiteral("/Private/") + QLatin1String(name), to));
  };
  // Nothing to read, then the frame sizes only, then a media settings file that is not XML.
  EXPECT_EQ(Estimate(path, At(0, 0), At(0, 0), video.Raw()), 110000U);
  copy("VideoSizeSettings.xml");
  EXPECT_EQ(Estimate(path, At(0, 0), At(0, 0), video.Raw()), 110000U);
  dir.Write("Private/MediaSettings.xml", "<MediaSettings><primary>");
  EXPECT_EQ(Estimate(path, At(0, 0), At(0, 0), video.Raw()), 110000U);
  copy("MediaSettings.xml");
  EXPECT_EQ(Estimate(path, At(0, 0), At(0, 0), video.Raw()), 149600U);
  // Once read, the settings stay.
  ASSERT_TRUE(QFile::remove(path + QStringLiteral("/Private/MediaSettings.xml")));
  // With the file gone, a new attempt at loading would fall back to 110000.
  EXPECT_EQ(Estimate(path, At(0, 0), At(0, 0), video.Raw()), 149600U);
}

// The stream's source names a device. If that device is online, its own stream decides and not the
// one passed in: 1600000 bits give 220000 bytes a second, over 10 seconds 2200000. An unknown
// source leaves the passed stream's 800000 bits, 1100000.
TEST_F(StorageEstimatorTest, ACameraIsEstimatedFromItsOwnStreamOrItsModel) {
  GUI_APP_OR_SKIP();
  const QString udn = QStringLiteral("uuid:estimator-cam");
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the online list owns it
  auto* camera = new COnlineCameraDeviceObj(udn, QString(), {}, {});
  CZtAutoRef<StreamParameters> own = Video({"H.264", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 1600000});
  camera->SetStreamParameters(own.Raw());
  CDataStore::Instance()->AddOnlineDevice(1, camera);

  CZtAutoRef<StreamParameters> fromCamera =
      Video({"H.264", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 800000}, "uuid:estimator-cam");
  CZtAutoRef<StreamParameters> fromElsewhere =
      Video({"H.264", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 800000}, "uuid:estimator-gone");
  EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(9, 0), fromCamera.Raw()), 2200000U) << "the camera's stream";
  EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(9, 0), fromElsewhere.Raw()), 1100000U) << "the stream's own";

  camera->AddAttribute(QStringLiteral("SYS_UpnpModelNumber"), QStringLiteral("GDA3100"));
  // This model has a rate of its own that replaces the stream's: 13750000 over 10 seconds is
  // 1375000 a second.
  EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(9, 0), fromCamera.Raw()), 13750000U);
  // One more digit makes it another model, so the number is compared whole and not by its
  // beginning, and the camera's stream counts again.
  camera->AddAttribute(QStringLiteral("SYS_UpnpModelNumber"), QStringLiteral("GDA31000"));
  EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(9, 0), fromCamera.Raw()), 2200000U);

  CDataStore::Instance()->RemoveOnlineDevice(camera);
  // Events still posted after the removal are delivered here and not in a later test.
  GuiTestHost::RunPostedEvents();
}

// Two cameras of one media setting: the IP camera's stream takes the IP frame sizes of that setting
// (NTSC CIF: 1 I-frame of 30000 and 29 P-frames of 6000 bytes a second, 10 % added), the other the
// frame sizes of a camera on the recorder's own encoder.
TEST_F(StorageEstimatorTest, AnIpCameraTakesTheIpByteRateOfItsSetting) {
  GUI_APP_OR_SKIP();
  const Quality setting{"Mpeg-4", VIDEO::NTSC, VIDEO::_CIF, 30, 30, false, 800000};
  const struct {
    const char* udn;
    bool ip;
    RK_UINT64 expected;
  } kCases[] = {{"uuid:estimator-ip", true, 224400U * 10}, {"uuid:estimator-analog", false, 149600U * 10}};
  std::vector<COnlineCameraDeviceObj*> cameras;
  for (const auto& c : kCases) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the online list owns it
    auto* camera = new COnlineCameraDeviceObj(QString::fromLatin1(c.udn), QString(), {}, {});
    camera->SetIPCamera(c.ip);
    CZtAutoRef<StreamParameters> own = Video(setting);
    camera->SetStreamParameters(own.Raw());
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    cameras.push_back(camera);
  }
  // Estimates start only when both cameras are online, so each stream has to find its own camera
  // by identifier among the two.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.udn);
    CZtAutoRef<StreamParameters> stream = Video(setting, c.udn);
    EXPECT_EQ(Estimate(kFixtureDir, At(0, 0), At(9, 0), stream.Raw()), c.expected);
  }
  for (COnlineCameraDeviceObj* camera : cameras) CDataStore::Instance()->RemoveOnlineDevice(camera);
  GuiTestHost::RunPostedEvents();
}

}  // namespace
