// DataMixerHostTest.cpp: the overlay mixer loaded through the framework and fed decoded pictures, and its
// object built in with a fake system manager: placement, time stamps, rescaling, pictures, camera names,
// the buffer checks and the traces.
#include "DataMixerIds.h"
#include "DataMixerObject.h"
#include "MediaHarness.h"
#include "PluginIdentity.h"
#include "SdkTestSupport.h"
#include "TraceCapture.h"
#ifdef ZT_DATAMIXER_SYSTEM_MANAGER
#include "SystemManagerProcess.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"
#endif

#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace MIX = VARNO_DATA_MIXER_PLUGIN;
using mediatest::As;
using RK_BASE::IRkUnknown;

namespace {

const std::string kPluginFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/dataMixer.so";
typedef std::vector<unsigned char> Bytes;

// A YUV 4:2:0 picture with colours RGB can hold, so that untouched pixels survive the
// round trip within two levels.
Bytes MakePicture(unsigned int w, unsigned int h) {
  // A full luma plane plus two chroma planes of a quarter each make 3/2 bytes per pixel. For 64x48
  // that is 3072 + 768 + 768 = 4608 bytes, the length several tests below count on.
  Bytes p(static_cast<size_t>(w) * h * 3 / 2, 128);
  const size_t luma = static_cast<size_t>(w) * h;
  // Luma runs from 70 to 159, well away from black (16) and white (235), so overlays in those
  // colours stand out against it by far more than the tolerance of Changed().
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x)
      p[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(70 + (x / 4 + y / 3) % 90);
  for (unsigned int y = 0; y < h / 2; ++y)
    for (unsigned int x = 0; x < w / 2; ++x) {
      // The two chroma planes follow the luma, the second one starting a further quarter of the
      // luma size on. Their values stay near the neutral 128: 112 to 141 in the first plane, 111
      // to 140 in the second.
      p[luma + static_cast<size_t>(y) * (w / 2) + x] = static_cast<unsigned char>(112 + (x / 8) % 30);
      p[luma + luma / 4 + static_cast<size_t>(y) * (w / 2) + x] =
          static_cast<unsigned char>(140 - (y / 8) % 30);
    }
  return p;
}

// The box around the luma samples that differ by more than two levels; empty: none.
struct Box {
  // The extreme start values let the first differing sample set all four sides through min and
  // max. While right is still -1, no sample has differed.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // right and bottom inclusive
  bool Empty() const { return right < 0; }
};

// Looks at the first w * h bytes alone, so given whole pictures it compares luma and ignores
// chroma. Both buffers must hold at least that many bytes.
Box Changed(const Bytes& before, const Bytes& after, unsigned int w, unsigned int h) {
  Box box;
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      // A pixel that is not drawn on still goes to RGB and back, and rounding can move it by a
      // level or two. Without this margin the box would grow to nearly the whole frame.
      if (std::abs(static_cast<int>(before[i]) - after[i]) <= 2) continue;
      box.left = std::min(box.left, static_cast<int>(x));
      box.top = std::min(box.top, static_cast<int>(y));
      box.right = std::max(box.right, static_cast<int>(x));
      box.bottom = std::max(box.bottom, static_cast<int>(y));
    }
  return box;
}

std::string Snapshots() {
  // The result is ignored because the directory is usually there from an earlier call, and mkdir
  // then fails without changing anything.
  mkdir(ZT_DATAMIXER_SNAPSHOTS, 0755);
  return ZT_DATAMIXER_SNAPSHOTS;
}

// A PNG of the picture for a person to look at, converted by ffmpeg when it is there.
void Snapshot(const std::string& name, const Bytes& picture, unsigned int w, unsigned int h) {
  const std::string raw = Snapshots() + "/" + name + ".yuv";
  {
    // The inner block closes the stream, and so flushes the file, before ffmpeg opens it. Only the
    // bytes of a w x h picture are written: a 352x240 result in a 704x480 buffer gives its first
    // 126,720 bytes.
    std::ofstream out(raw, std::ios::binary);
    out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(w * h * 3 / 2));
  }
  // A machine without ffmpeg does not fail the test. The raw file is kept in that case, whereas a
  // converted one is removed below.
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    std::printf("ffmpeg is not installed: snapshot %s left as raw YUV\n", raw.c_str());
    return;
  }
  const std::string command = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt yuv420p -s " +
                              std::to_string(w) + "x" + std::to_string(h) + " -i '" + raw + "' '" +
                              Snapshots() + "/" + name + ".png'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::remove(raw.c_str());
}

std::string SolidPng(const std::string& name, QColor colour, int w, int h) {
  // The process id in the name keeps test processes that run side by side from overwriting each
  // other's pictures. The caller removes the file once the mixer has drawn it.
  std::string path = Snapshots() + "/" + name + "-" + std::to_string(getpid()) + ".png";
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(colour);
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
  return path;
}

typedef std::map<std::string, RK_BASE::_RK_VARIANT> Meta;

Meta SizeMeta(unsigned int w, unsigned int h) {
  return {{MPF_PLUGINS::kMetaDataFrameWidth, mediatest::UInt32(w)},
          {MPF_PLUGINS::kMetaDataFrameHeight, mediatest::UInt32(h)}};
}

// The fake system manager of the camera-name tests, set per test.
struct FakeRegistry {
  int found = 2;
  std::string friendlyName;
  std::string upnpName;
  // Logs the calls in the order they arrive, so that a test can check which questions were put and
  // also that none followed a failed discovery.
  std::vector<std::string> asked;
};
// Global because SystemManagerLookupFactory is a plain function pointer: MakeFakeLookup can carry
// no state of its own. SetUp() resets it, so answers and log entries do not leak from one fixture
// test into the next.
FakeRegistry g_registry;

class FakeLookup : public MIX::SystemManagerLookup {
 public:
  int AutoDiscoverSM(int seconds) override {
    g_registry.asked.push_back("discover " + std::to_string(seconds));
    return g_registry.found;
  }
  int GetDeviceAttributeValue(int loginId, const std::string& udn, const std::string& attribute,
                              std::string& value) override {
    g_registry.asked.push_back(std::to_string(loginId) + " " + udn + " " + attribute);
    // Any attribute other than "friendlyName" gets the UPnP name, so the names of the attributes
    // asked for are checked through the log, not through the answer.
    value = attribute == "friendlyName" ? g_registry.friendlyName : g_registry.upnpName;
    return value.empty() ? 0 : 1;
  }
};

std::unique_ptr<MIX::SystemManagerLookup> MakeFakeLookup() {
  return std::unique_ptr<MIX::SystemManagerLookup>(new FakeLookup);
}

TEST(DataMixerEntryTest, IdentityRowAndNoDevice) {
  mediatest::ExpectPluginIdentity(
      kPluginFile,
      {"Varno Data Mixer Plugin", MPF_SDK::MakeUuid("07139DFC-8878-4B96-A8CD-DF383FACB3F2"),
       "VarnoDataMixer: DataMixerMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_TRANSFORM",
       MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM,
       MPF_SDK::MakeUuid("A568CD02-EF46-44E8-B87E-D4D0050717BA")},
      [](MPF_SDK::BasePlugin* plugin) { plugin->GetDeviceByIndex(0); }, MPF::F_NOT_IMPLEMENTED);
}

class DataMixerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One framework serves the whole suite, so the plug-in is loaded once. The tests share it but
    // build their own mixer, feeder and sink.
    s_framework = new mediatest::Framework(ZT_DATAMIXER_SCRATCH, {kPluginFile});
  }
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_framework->Ready());
    m_allocator = s_framework->Allocator(MIX::kClsIdDataMixer);
    ASSERT_TRUE(m_allocator);
    g_registry = FakeRegistry();
  }

  /// The plug-in's own object, or with `lookup` one built here around that look-up.
  void Build(MIX::SystemManagerLookupFactory lookup = nullptr) {
    // The built-in path exists to pass in another look-up, which the plug-in's NewObject() offers
    // no way to do. It also has to call Initialize() itself, with the same class, subclass and
    // object id as the plug-in's own row.
    if (lookup != nullptr) {
      RkAutoRef<MIX::DataMixerObject> own(
          new MIX::DataMixerObject(s_framework->Factory(), m_allocator, lookup), 0);
      RkAutoRef<MPF::IObjectInfo> info(
          MPF_SDK::ObjectInfoUtils::New(
              {MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, MIX::kClsIdDataMixerMediaObject}, "built in"),
          0);
      own->Initialize(info.RawPtr());
      m_mixer.RawPtrAssign(own->GetIRkUnknown(), 0);
    } else {
      m_mixer = s_framework->Create(MIX::kClsIdDataMixerMediaObject);
    }
    ASSERT_TRUE(m_mixer);
    m_feeder.RawPtrAssign(new mediatest::Feeder(s_framework->Factory(), m_allocator), 0);
    // These four size keys are the ones the tests read back from Received::meta: the two frame
    // sizes, and the two stream-info sizes that appear once a picture has been rescaled.
    m_sink.RawPtrAssign(
        new mediatest::Sink(
            s_framework->Factory(), m_allocator,
            {MPF_PLUGINS::kMetaDataFrameWidth, MPF_PLUGINS::kMetaDataFrameHeight,
             MPF_PLUGINS::kMetaDataStreamInfoFrameWidth, MPF_PLUGINS::kMetaDataStreamInfoFrameHeight}),
        0);
    // Feeder and sink belong to the test and not to a plug-in, so one made-up object id does for
    // both.
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM,
                                       MPF_SDK::MakeUuid("00000000-0000-0000-0000-000000000001")},
                                      "test"),
        0);
    m_feeder->Initialize(info.RawPtr());
    m_sink->Initialize(info.RawPtr());
    // Link 0 of the mixer is its input and link 1 its output. The chain becomes feeder, mixer,
    // sink, and each side is joined from the upstream end.
    m_in = mediatest::LinkAt(m_mixer.RawPtr(), 0);
    m_out = mediatest::LinkAt(m_mixer.RawPtr(), 1);
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_feeder.RawPtr()), 0)->Connect(m_in.RawPtr());
    m_out->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
  }

  void TearDown() override {
    // Tests that build several mixers call TearDown() themselves between runs, and the test
    // framework calls it once more at the end. The released m_mixer marks that there is nothing
    // left to take down; a test that never got through Build() also ends here.
    if (!m_mixer) return;
    // Stops from the source downwards, so that nothing new is written into an object that has
    // already stopped. The links are disconnected before the references to them and to the mixer
    // are dropped.
    m_feeder->Stop();
    As<MPF::IMediaControl>(m_mixer.RawPtr())->Stop();
    m_sink->Stop();
    m_in->Disconnect(1);
    m_out->Disconnect(1);
    m_in.RawPtrRelease();
    m_out.RawPtrRelease();
    m_mixer.RawPtrRelease();
    m_feeder->CleanUp();
    m_sink->CleanUp();
  }

  /// Parameters as the export side sets them: numbers and texts.
  void Set(const std::map<std::string, int>& numbers, const std::map<std::string, std::string>& texts = {}) {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(m_mixer.RawPtr());
    // All values go in between one BeginParams and EndParams. Numbers are set before texts, and
    // within each group the order is that of the sorted keys, not the order written in the test.
    params->BeginParams();
    for (const auto& n : numbers) params->SetInt(n.first, n.second);
    for (const auto& t : texts) params->SetString(t.first, t.second, 0);
    params->EndParams();
  }

  void Run() {
    // Starts from the sink upwards, the reverse of TearDown(), so that whoever receives a buffer
    // is already running when the feeder starts.
    m_sink->Run(1.0F);
    As<MPF::IMediaControl>(m_mixer.RawPtr())->Run(1.0F);
    m_feeder->Run(1.0F);
  }

  /// Writes a buffer of exactly `size` bytes (GetSize()) holding `data`, and waits for it.
  mediatest::Received Pass(const Bytes& data, const Meta& meta, size_t size = 0) {
    // Leaving size out means a buffer exactly as large as the data. A larger size leaves free room
    // behind the data, which is what a rescale to a bigger picture needs.
    if (size == 0) size = data.size();
    RkAutoRef<MPF::IBuffer> buffer = m_feeder->Make(nullptr, 0, meta);
    buffer = m_feeder->GetBuffer(static_cast<unsigned>(size), 1000);
    EXPECT_TRUE(buffer);
    {
      MPF_SDK::BufferGuard guard(buffer.RawPtr());
      guard.LockForWriting();
      // The allocator may hand out more than was asked for, which would blur the tests that are
      // one byte short. Moving the offset forward hides the surplus: for a request of 126,719
      // bytes met with 131,072, the offset would be 4,353 and GetSize() again 126,719.
      guard.SetDataLength(guard.GetSize());
      guard.SetOffset(guard.GetSize() - static_cast<unsigned>(size));
      EXPECT_EQ(guard.GetSize(), size);
      // The smaller of the two lengths bounds the copy, so it neither reads past the test's data
      // nor writes past the buffer. The data length is then cut back from the full size to what
      // was really copied.
      std::memcpy(guard.Map(), data.data(), std::min(size, data.size()));
      guard.SetDataLength(static_cast<unsigned>(std::min(size, data.size())));
    }
    RkAutoRef<MPF::IMetaData> store = As<MPF::IMetaData>(buffer.RawPtr());
    for (const auto& kv : meta) store->SetVariant(kv.first, kv.second);
    // The count is taken before the write, because the mixer's worker may deliver the buffer at
    // any moment afterwards. Waiting for one more than before makes the last entry the answer to
    // this very buffer.
    const size_t before = m_sink->Count();
    EXPECT_EQ(m_feeder->WriteBuffer(buffer.RawPtr(), nullptr), 1);
    const std::vector<mediatest::Received> got = m_sink->WaitFor(before + 1);
    EXPECT_EQ(got.size(), before + 1);
    return got.empty() ? mediatest::Received{} : got.back();
  }

  static mediatest::Framework* s_framework;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<IRkUnknown> m_mixer;
  RkAutoRef<mediatest::Feeder> m_feeder;
  RkAutoRef<mediatest::Sink> m_sink;
  RkAutoRef<MPF::ILink> m_in;
  RkAutoRef<MPF::ILink> m_out;
};

mediatest::Framework* DataMixerTest::s_framework = nullptr;

// The time is 2010-01-01 16:05:06 UTC. The zone counts minutes west of UTC, so 300 with no
// daylight offset gives 11:05:06 local time, shown as GMT -5:00.
const Meta kStamp = {{MPF_PLUGINS::kMetaDataTimestampTime, mediatest::UInt32(1262361906)},
                     {MPF_PLUGINS::kMetaDataTimestampTimeZone, mediatest::Int16(300)},
                     {MPF_PLUGINS::kMetaDataTimestampDSTOffset, mediatest::Int16(0)}};

Meta With(Meta a, const Meta& b) {
  // A map's insert keeps the entry that is already there, so on a key present in both, the value
  // of a wins.
  a.insert(b.begin(), b.end());
  return a;
}

// The time stamp of the example lands at the bottom right with its base line at
// H − font height − 5 and its right end 5 pixels in; nothing else moves beyond two levels.
TEST_F(DataMixerTest, TimeStampAtTheBottomRight) {
  Build();
  // No date or time format is set, so this also checks the defaults: they must give the same text
  // as formats 0 and 10 in the GetTimeStamp call below.
  Set({{VarnoAPI::TIME_STAMP_LOCATION, VarnoAPI::OVERLAY_LOCATION_BOTTOM_RIGHT},
       {VarnoAPI::TIME_STAMP_FONT_SIZE, 14},
       {VarnoAPI::TIME_STAMP_FONT_COLOR, static_cast<int>(0xFFFFFFFF)},
       {VarnoAPI::TIME_STAMP_FONT_BGCOLOR, static_cast<int>(0xFF000000)},
       {VarnoAPI::QAPPCREATED, 0}},
      {{VarnoAPI::TIME_STAMP_FONT_NAME, "DejaVu Sans"}});
  Run();
  const Bytes picture = MakePicture(704, 480);
  const mediatest::Received out = Pass(picture, With(SizeMeta(704, 480), kStamp));
  ASSERT_EQ(out.data.size(), picture.size());
  Snapshot("timestamp-bottom-right", out.data, 704, 480);

  std::string text;
  MIX::DataMixerObject::GetTimeStamp(1262361906, 300, 0, 0, 10, text);
  ASSERT_EQ(text, "1/1/2010 11:05:06 AM  (GMT -5:00)");
  // The mixer made the process's application; measure as it did.
  ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
  // Qt can measure fonts only once a QGuiApplication exists, so this has to come after the first
  // picture has gone through the mixer. The mixer draws in bold, and a regular font would give a
  // different width.
  const QFontMetrics metrics(QFont("DejaVu Sans", 14, QFont::Bold));
  const int width = metrics.horizontalAdvance(QString::fromLatin1(text.c_str()));
  const int x = 704 - width - 5;
  const int baseline = 480 - metrics.height() - 5;
  const Box box = Changed(picture, out.data, 704, 480);
  ASSERT_FALSE(box.Empty());
  // The opaque black background changes the whole text rectangle, so the box is compared with the
  // full advance width and the ascent and descent around the base line, not with the outlines of
  // the letters. The tolerances allow for rounding at the edges.
  EXPECT_NEAR(box.left, x, 1);
  EXPECT_NEAR(box.right, x + width - 1, 2);
  EXPECT_NEAR(box.top, baseline - metrics.ascent(), 2);
  EXPECT_NEAR(box.bottom, baseline + metrics.descent() - 1, 2);
}

// No parameters: nothing drawn, the picture only goes to RGB and back. Buffers the mixer
// cannot draw on go on as they came, with a trace where the metadata is wrong.
TEST_F(DataMixerTest, PassThroughCases) {
  Build();
  Run();
  const Bytes picture = MakePicture(64, 48);
  {
    const mediatest::Received out = Pass(picture, SizeMeta(64, 48));
    EXPECT_TRUE(Changed(picture, out.data, 64, 48).Empty());
    // The two 32x24 chroma planes lie one behind the other, so they can be compared in one go as a
    // single 32x48 plane.
    const size_t luma = 64 * 48;
    EXPECT_TRUE(Changed(Bytes(picture.begin() + luma, picture.end()),
                        Bytes(out.data.begin() + luma, out.data.end()), 32, 48)
                    .Empty());
  }
  // The buffer holds 4608 bytes, exactly a 64x48 picture, while 64x49 needs 4704. In the huge case
  // width times height is 2 to the power of 62, which wraps to 0 in 32-bit arithmetic and would
  // then seem to fit, so the check has to calculate in a wider type.
  const struct {
    const char* name;
    Meta meta;
    std::string trace;
  } kCases[] = {
      {"empty metadata",
       {},
       "DataMixe::ConvertYUV420toRGB(): Failed\nDataMixe::ConvertRGBtoYUV420(): Failed\n"},
      {"no size",
       {{MPF_PLUGINS::kMetaDataFrameWidth, mediatest::UInt32(64)}},
       "DataMixe::ConvertYUV420toRGB(): Failed\nDataMixe::ConvertRGBtoYUV420(): Failed\n"},
      {"picture longer than the buffer", SizeMeta(64, 49),
       "DataMixer::ProcessBuffer(): 4608 bytes hold no 64x49 picture\n"},
      {"huge size", SizeMeta(0x80000000U, 0x80000000U),
       "DataMixer::ProcessBuffer(): 4608 bytes hold no 2147483648x2147483648 picture\n"},
  };
  const std::string blue = SolidPng("pass", QColor(0, 0, 255), 8, 8);
  // With a blue picture wanted at the top left, a mixer that drew on any of the buffers below
  // would change their bytes. Without an overlay, an unchanged buffer would prove much less.
  Set({{VarnoAPI::PICTURE_PATH_LOCATION, 1}}, {{VarnoAPI::PICTURE_PATH, blue}});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TraceCapture capture;
    const mediatest::Received out = Pass(picture, c.meta);
    // Compared byte for byte, without the two-level margin: these buffers must not even take the
    // trip to RGB and back.
    EXPECT_EQ(out.data, picture);
    EXPECT_EQ(capture.Joined(), c.trace);
  }
  std::remove(blue.c_str());
}

// The picture must fit the buffer's data, and a rescaled one the buffer's whole size;
// otherwise picture and keys stay as they are.
TEST_F(DataMixerTest, BufferBoundsForThePictureAndTheRescale) {
  Build();
  const std::string blue = SolidPng("bounds", QColor(0, 0, 255), 4, 4);
  Set({{VarnoAPI::PICTURE_PATH_LOCATION, 1}, {VarnoAPI::TARGET_WIDTH, 0}}, {{VarnoAPI::PICTURE_PATH, blue}});
  Run();
  const Bytes picture = MakePicture(64, 48);
  // A 64x48 picture needs 4608 bytes and a 352x240 one 126,720, so these rows test one byte less
  // and the exact fit. The 98,304 bytes of the last four rows are just what 32768x2 takes; that
  // target is refused for its side length, not for lack of room, and 32767 is the longest side
  // accepted.
  const struct {
    const char* name;
    int targetWidth, targetHeight;
    size_t dataLength, size;
    bool drawn;
    unsigned int width, height;  // what leaves in the keys
  } kCases[] = {
      {"data one short", 0, 0, 4607, 4607, false, 64, 48},
      {"data just long enough", 0, 0, 4608, 4608, true, 64, 48},
      {"rescale one short", 352, 240, 4608, 126719, true, 64, 48},
      {"rescale just fits", 352, 240, 4608, 126720, true, 352, 240},
      {"rescale too wide", 32768, 2, 4608, 98304, true, 64, 48},
      {"rescale widest", 32767, 2, 4608, 98304, true, 32767, 2},
      {"rescale too high", 2, 32768, 4608, 98304, true, 64, 48},
      {"rescale highest", 2, 32767, 4608, 98304, true, 2, 32767},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Changes the targets while the mixer is running. The blue picture set before Run() stays in
    // force, since only the parameters named here are replaced.
    Set({{VarnoAPI::TARGET_WIDTH, c.targetWidth}, {VarnoAPI::TARGET_HEIGHT, c.targetHeight}});
    TraceCapture capture;
    const mediatest::Received out = Pass(
        Bytes(picture.begin(), picture.begin() + static_cast<long>(c.dataLength)), SizeMeta(64, 48), c.size);
    // Even a rescale to 352x240 leaves the data length at 4608, although the new picture takes up
    // 126,720 bytes of the buffer.
    EXPECT_EQ(out.data.size(), c.dataLength);
    EXPECT_EQ(mediatest::AsUInt(out.meta.at(MPF_PLUGINS::kMetaDataFrameWidth)), c.width);
    EXPECT_EQ(mediatest::AsUInt(out.meta.at(MPF_PLUGINS::kMetaDataFrameHeight)), c.height);
    // The stream-info keys are not in the metadata sent, so they appear only when the mixer writes
    // a new size. In this table a width of 64 going out means that no rescale took place.
    EXPECT_EQ(out.meta.count(MPF_PLUGINS::kMetaDataStreamInfoFrameWidth), c.width == 64 ? 0U : 1U);
    // Two bools are compared: the bytes equal to the input must be the opposite of drawn. A
    // refused rescale still counts as drawn, because the overlay then goes on at the old size.
    EXPECT_NE(out.data == Bytes(picture.begin(), picture.begin() + static_cast<long>(c.dataLength)), c.drawn);
    // Silence is expected when the picture was drawn and either no rescale was asked for or it was
    // carried out. A picture that does not fit and a refused rescale must both leave a trace.
    EXPECT_EQ(capture.Joined().empty(), c.drawn && (c.width != 64 || c.targetWidth == 0));
  }
  std::remove(blue.c_str());
}

// 704 × 480 to 352 × 240: the new size in all four keys, the rescaled picture in the first
// 126,720 bytes, the data length as it came.
TEST_F(DataMixerTest, RescalesAndWritesTheNewSize) {
  Build();
  Set({{VarnoAPI::TARGET_WIDTH, 352}, {VarnoAPI::TARGET_HEIGHT, 240}});
  Run();
  const Bytes picture = MakePicture(704, 480);
  const mediatest::Received out = Pass(picture, SizeMeta(704, 480));
  ASSERT_EQ(out.data.size(), picture.size());
  for (const char* key : {MPF_PLUGINS::kMetaDataFrameWidth, MPF_PLUGINS::kMetaDataStreamInfoFrameWidth})
    EXPECT_EQ(mediatest::AsUInt(out.meta.at(key)), 352U);
  for (const char* key : {MPF_PLUGINS::kMetaDataFrameHeight, MPF_PLUGINS::kMetaDataStreamInfoFrameHeight})
    EXPECT_EQ(mediatest::AsUInt(out.meta.at(key)), 240U);
  Snapshot("rescaled-352x240", out.data, 352, 240);
  // Each new sample is one of the 2 × 2 it stands for.
  int worst = 0;
  // The sample at column 10, row 20 is held against columns 20 and 21 of rows 40 and 41. The
  // closest of the four counts, so the test does not depend on which of them the scaler picks;
  // worst then keeps the largest of these differences, which the colour round trip may bring to
  // two levels.
  for (unsigned int y = 0; y < 240; ++y)
    for (unsigned int x = 0; x < 352; ++x) {
      int best = 255;
      for (unsigned int dy = 0; dy < 2; ++dy)
        for (unsigned int dx = 0; dx < 2; ++dx)
          best = std::min(best, std::abs(static_cast<int>(out.data[y * 352 + x]) -
                                         picture[(2 * y + dy) * 704 + 2 * x + dx]));
      worst = std::max(worst, best);
    }
  EXPECT_LE(worst, 2);
  // The smaller picture fills a quarter of the 506,880 bytes. What lies behind it must still be
  // the input, byte for byte, so the mixer writes nothing beyond the new picture.
  const Bytes rest(out.data.begin() + 126720, out.data.end());
  EXPECT_EQ(rest, Bytes(picture.begin() + 126720, picture.end()));
}

// A target that differs in one axis only is a rescale too: both sizes go to the keys.
TEST_F(DataMixerTest, ATargetDifferingInOneAxisRescales) {
  Build();
  Run();
  const Bytes picture = MakePicture(64, 48);
  const struct { int width, height; } kTargets[] = {{64, 24}, {32, 48}};
  for (const auto& t : kTargets) {
    SCOPED_TRACE(std::to_string(t.width) + "x" + std::to_string(t.height));
    // Each target keeps one side of the 64x48 input and halves the other. A mixer that rescaled
    // only when both sides differ would leave the stream-info keys out, and at() would throw.
    Set({{VarnoAPI::TARGET_WIDTH, t.width}, {VarnoAPI::TARGET_HEIGHT, t.height}});
    const mediatest::Received out = Pass(picture, SizeMeta(64, 48));
    for (const char* key : {MPF_PLUGINS::kMetaDataFrameWidth, MPF_PLUGINS::kMetaDataStreamInfoFrameWidth})
      EXPECT_EQ(mediatest::AsUInt(out.meta.at(key)), static_cast<unsigned>(t.width));
    for (const char* key : {MPF_PLUGINS::kMetaDataFrameHeight, MPF_PLUGINS::kMetaDataStreamInfoFrameHeight})
      EXPECT_EQ(mediatest::AsUInt(out.meta.at(key)), static_cast<unsigned>(t.height));
  }
}

// A PNG lands at its coordinates and opacity; one over half the frame is drawn at an eighth.
TEST_F(DataMixerTest, PictureOverlayAtItsOpacityAndSize) {
  Build();
  Set({{VarnoAPI::QAPPCREATED, 0}});
  Run();
  // The expected right and bottom are inclusive: 40x30 at (100, 50) ends at 139 and 79. In the
  // second case 400x300 exceeds half the frame both ways, and the result is an eighth of the
  // frame, 80x60, not an eighth of the picture. In the third, 300x200 stays below the 320x240
  // limit and keeps its size.
  const struct {
    const char* name;
    unsigned int frameW, frameH;
    int pngW, pngH, x, y, opacity;
    Box expected;
  } kCases[] = {
      {"half white", 704, 480, 40, 30, 100, 50, 50, {100, 50, 139, 79}},
      {"both halves exceeded", 640, 480, 400, 300, 20, 30, 100, {20, 30, 99, 89}},
      {"kept size", 640, 480, 300, 200, 20, 30, 100, {20, 30, 319, 229}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string png = SolidPng(c.name, QColor(255, 255, 255), c.pngW, c.pngH);
    // No location is set: two coordinates other than -1 are enough for the mixer to want the
    // picture drawn.
    Set({{VarnoAPI::PICTURE_COORDINATE_X, c.x},
         {VarnoAPI::PICTURE_COORDINATE_Y, c.y},
         {VarnoAPI::PICTURE_OPACITY, c.opacity}},
        {{VarnoAPI::PICTURE_PATH, png}});
    const Bytes picture = MakePicture(c.frameW, c.frameH);
    const mediatest::Received out = Pass(picture, SizeMeta(c.frameW, c.frameH));
    const Box box = Changed(picture, out.data, c.frameW, c.frameH);
    EXPECT_EQ(box.left, c.expected.left);
    EXPECT_EQ(box.top, c.expected.top);
    EXPECT_EQ(box.right, c.expected.right);
    EXPECT_EQ(box.bottom, c.expected.bottom);
    // White is Y 235: at opacity 50 the luma lies half way there.
    const size_t at = static_cast<size_t>(c.expected.top + 5) * c.frameW + c.expected.left + 5;
    EXPECT_NEAR(out.data[at], c.opacity == 100 ? 235 : (picture[at] + 235) / 2, 3);
    if (c.opacity == 50) Snapshot("picture-half-opacity", out.data, c.frameW, c.frameH);
    std::remove(png.c_str());
  }
}

// Location 8 keeps the explicit coordinates, the time stamp's base line starting there,
// and traces once for every such item of every picture.
TEST_F(DataMixerTest, ExplicitCoordinatesAndTheLocationTrace) {
  Build();
  const std::string green = SolidPng("far", QColor(0, 255, 0), 8, 8);
  // The text and the picture sit at the ends of the int range, far outside the frame. Adding a
  // width or height to such a coordinate would overflow, so this checks that they draw nothing and
  // that the time stamp still comes out.
  Set({{VarnoAPI::TIME_STAMP_LOCATION, VarnoAPI::OVERLAY_LOCATION_COORDINATE},
       {VarnoAPI::TIME_STAMP_COORDINATE_X, 20},
       {VarnoAPI::TIME_STAMP_COORDINATE_Y, 40},
       {VarnoAPI::TIME_STAMP_FONT_SIZE, 12},
       {VarnoAPI::TEXT_STRINIG_LOCATION, VarnoAPI::OVERLAY_LOCATION_COORDINATE},
       {VarnoAPI::TEXT_STRINIG_COORDINATE_X, INT_MAX},
       {VarnoAPI::TEXT_STRINIG_COORDINATE_Y, INT_MIN},
       {VarnoAPI::PICTURE_COORDINATE_X, INT_MAX},
       {VarnoAPI::PICTURE_COORDINATE_Y, INT_MAX},
       {VarnoAPI::QAPPCREATED, 0}},
      {{VarnoAPI::TEXT_STRINIG, "far away"}, {VarnoAPI::PICTURE_PATH, green}});
  Run();
  const Bytes picture = MakePicture(320, 240);
  TraceCapture capture;
  Pass(picture, With(SizeMeta(320, 240), kStamp));
  const mediatest::Received out = Pass(picture, With(SizeMeta(320, 240), kStamp));
  const std::string line = "DataMixer::GetCoordinate(): Wrong OverlayLocation\n";
  // Four lines come from two items at location 8, the time stamp and the text, in each of two
  // pictures. The picture overlay has coordinates but no location, and adds no line.
  EXPECT_EQ(capture.Joined(), line + line + line + line);
  const Box box = Changed(picture, out.data, 320, 240);
  EXPECT_EQ(box.left, 20);
  // No font name was set for the time stamp, so the measuring font is made with an empty name too
  // and Qt resolves both to the same default.
  const QFontMetrics metrics(QFont("", 12, QFont::Bold));
  EXPECT_NEAR(box.top, 40 - metrics.ascent(), 2);
  EXPECT_LE(box.bottom, 40 + metrics.descent());
  std::remove(green.c_str());
}

// Top locations move the base line down by the font's height; the text is measured in
// the font it is drawn with.
TEST_F(DataMixerTest, TextAtTheTopRight) {
  Build();
  Set({{VarnoAPI::TEXT_STRINIG_LOCATION, VarnoAPI::OVERLAY_LOCATION_TOP_RIGHT},
       {VarnoAPI::TEXT_STRING_FONT_SIZE, 20},
       {VarnoAPI::QAPPCREATED, 0}},
      {{VarnoAPI::TEXT_STRINIG, "Gate 4"}, {VarnoAPI::TEXT_STRING_FONT_NAME, "DejaVu Sans"}});
  Run();
  const Bytes picture = MakePicture(352, 240);
  const mediatest::Received out = Pass(picture, SizeMeta(352, 240));
  Snapshot("text-top-right", out.data, 352, 240);
  const QFontMetrics metrics(QFont("DejaVu Sans", 20, QFont::Bold));
  const int width = metrics.horizontalAdvance("Gate 4");
  const Box box = Changed(picture, out.data, 352, 240);
  // Right-hand items end 5 pixels before the edge. The base line lies at 5 plus the font height,
  // and the box starts one ascent above it, which explains the vertical sum below.
  EXPECT_NEAR(box.left, 352 - width - 5, 1);
  EXPECT_NEAR(box.top, 5 + metrics.height() - metrics.ascent(), 2);
}

// Sizes below one point leave Qt its default size, never a giant one.
TEST_F(DataMixerTest, FontSizesBelowOnePointTakeTheDefault) {
  Build();
  Set({{VarnoAPI::TEXT_STRINIG_LOCATION, VarnoAPI::OVERLAY_LOCATION_CENTER}, {VarnoAPI::QAPPCREATED, 0}},
      {{VarnoAPI::TEXT_STRINIG, "Gate 4"}, {VarnoAPI::TEXT_STRING_FONT_NAME, "DejaVu Sans"}});
  Run();
  const Bytes picture = MakePicture(160, 120);
  std::map<int, Bytes> drawn;
  // Sizes -1 and 0 must give identical pictures, both in the default size. Size 1 must differ from
  // them, so that the fallback does not swallow the smallest valid size; the last check makes sure
  // that text was drawn at all.
  for (int size : {-1, 0, 1}) {
    Set({{VarnoAPI::TEXT_STRING_FONT_SIZE, size}});
    drawn[size] = Pass(picture, SizeMeta(160, 120)).data;
  }
  EXPECT_EQ(drawn[-1], drawn[0]);
  EXPECT_NE(drawn[1], drawn[0]);
  EXPECT_NE(drawn[0], picture);
}

// The camera name of "camera_uuid" comes from the system manager; without one it is the
// UDN. Drawn the same as when set as "camera_name".
TEST_F(DataMixerTest, CameraNameFromTheSystemManager) {
  // The rows follow the order of preference: friendly name, UPnP name, then the UDN. The last row
  // does have a friendly name on offer, yet the UDN is expected, because discovery failed and the
  // registry must not be asked.
  const struct {
    const char* name;
    int found;
    std::string friendly, upnp, drawn;
    std::string trace;
  } kCases[] = {
      {"friendly name", 2, "Lobby", "Lobby upnp", "Lobby", ""},
      {"upnp name", 1, "", "Lobby upnp", "Lobby upnp", ""},
      {"no names", 1, "", "", "uuid:cam-1", ""},
      {"no system manager", 0, "Lobby", "", "uuid:cam-1",
       "DataMixer::GetCameraName(): Failed to auto locate SM\n"},
  };
  const Bytes picture = MakePicture(320, 240);
  std::vector<std::string> asked;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes drawn[2];
    // Run 0 sets the UDN as camera_uuid on a mixer with the fake look-up; run 1 gives the
    // plug-in's own mixer the expected name directly. Equal pictures then show that the look-up
    // arrived at that name, without reading text out of pixels.
    for (int i = 0; i < 2; ++i) {
      Build(i == 0 ? &MakeFakeLookup : nullptr);
      g_registry = FakeRegistry();
      g_registry.found = c.found;
      g_registry.friendlyName = c.friendly;
      g_registry.upnpName = c.upnp;
      TraceCapture capture;
      // The look-up runs inside this call, on the test's own thread. That is why the traces and
      // the log can be read straight after it, before any picture is sent.
      Set({{VarnoAPI::CAMERA_NAME_LOCATION, VarnoAPI::OVERLAY_LOCATION_TOP_LEFT}, {VarnoAPI::QAPPCREATED, 0}},
          {{i == 0 ? VarnoAPI::CAMERA_UUID : VarnoAPI::CAMERA_NAME,
            i == 0 ? std::string("uuid:cam-1") : c.drawn}});
      if (i == 0) {
        EXPECT_EQ(capture.Joined(), c.trace);
        asked = g_registry.asked;
      }
      Run();
      drawn[i] = Pass(picture, SizeMeta(320, 240)).data;
      // Takes this mixer and its links down before the next Build() replaces them. SetUp() does
      // not run again, so the framework and the allocator are kept.
      TearDown();
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_NE(drawn[0], picture);
  }
  // Without a system manager nothing more is asked.
  EXPECT_EQ(asked, std::vector<std::string>{"discover 120"});
}

#ifdef ZT_DATAMIXER_SYSTEM_MANAGER
// The plug-in's own look-up against the system manager stand-in, whose registry names the camera as its
// report left it (no "friendlyName", only the device's own name): the stamp shows that name, drawn the
// same as when set as "camera_name", not the UDN.
TEST_F(DataMixerTest, CameraNameFromTheStandInsRegistry) {
  const std::string udn = "uuid:stamp-camera-1";
  smtest::SystemManagerProcess sm;
  {
    // The block ends the registry and the store before the process starts on the same directory,
    // so the two do not have it open together.
    auto store = std::make_shared<sm::SmStore>(sm.Dir());
    sm::SmRegistry registry(store);
    sm::SmDeviceRecord camera;
    camera.udn = udn;
    camera.attributes = {{"SYS_UpnpDeviceType", "urn:schemas-varno-com:device:Camera:1"},
                         {"SYS_UpnpDevDescUrl", "http://10.1.0.1:49152/Camera.xml"},
                         {"SYS_UpnpFriendlyName", "Lobby North"}};
    registry.Report({camera}, 3600, static_cast<std::int64_t>(std::time(nullptr)));
  }
  ASSERT_TRUE(sm.Start(60)) << sm.Error();
  // Read by the look-up on this thread, at the parameter's setting.
  setenv("VARNO_SM_NET_CONFIG", sm.NetConfig().c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  const Bytes picture = MakePicture(320, 240);
  Bytes drawn[3];
  // The first entry is not used, since run 0 sets the UDN as camera_uuid. Runs 1 and 2 draw the
  // registry's name and the bare UDN for comparison.
  const std::string names[3] = {"", "Lobby North", udn};
  for (int i = 0; i < 3; ++i) {
    Build();
    TraceCapture capture;
    Set({{VarnoAPI::CAMERA_NAME_LOCATION, VarnoAPI::OVERLAY_LOCATION_TOP_LEFT}, {VarnoAPI::QAPPCREATED, 0}},
        {{i == 0 ? VarnoAPI::CAMERA_UUID : VarnoAPI::CAMERA_NAME, i == 0 ? udn : names[i]}});
    if (i == 0) {
      EXPECT_EQ(capture.Joined().find("Failed to auto locate SM"), std::string::npos);
    }
    Run();
    drawn[i] = Pass(picture, SizeMeta(320, 240)).data;
    TearDown();
  }
  // Cleared so that a later test in this process does not look for a system manager that ended
  // with this one.
  unsetenv("VARNO_SM_NET_CONFIG");  // NOLINT(concurrency-mt-unsafe)
  EXPECT_EQ(drawn[0], drawn[1]);
  // Equality with run 1 shows the registry's name; this check rules out that the mixer fell back
  // to the UDN, which is also what a failed look-up would draw.
  EXPECT_NE(drawn[0], drawn[2]);
  EXPECT_NE(drawn[0], picture);
}
#endif

TEST(DataMixerObjectTest, CameraNameQueries) {
  g_registry = FakeRegistry();
  g_registry.upnpName = "Yard";
  // GetCameraName() needs only the look-up, so the object is made without factory or allocator and
  // is never initialized or run.
  RkAutoRef<MIX::DataMixerObject> mixer(new MIX::DataMixerObject(nullptr, {}, &MakeFakeLookup), 0);
  std::string name = "old";
  EXPECT_TRUE(mixer->GetCameraName("uuid:x", name));
  EXPECT_EQ(name, "Yard");
  // With no friendly name in the fake, a second question must follow for the UPnP one. Discovery
  // comes first with its limit of 120 seconds, and both questions use login id 0.
  EXPECT_EQ(g_registry.asked, (std::vector<std::string>{"discover 120", "0 uuid:x friendlyName",
                                                        "0 uuid:x SYS_UpnpFriendlyName"}));
  // The look-up without a system manager finds nothing, at once.
  RkAutoRef<MIX::DataMixerObject> plain(new MIX::DataMixerObject(nullptr, {}, &MIX::NoSystemManager), 0);
  TraceCapture capture;
  // Set to a known text first, to show that a failed query leaves the caller's name as it was.
  name = "old";
  EXPECT_FALSE(plain->GetCameraName("uuid:x", name));
  EXPECT_EQ(name, "old");
  EXPECT_EQ(capture.Joined(), "DataMixer::GetCameraName(): Failed to auto locate SM\n");
}

TEST(DataMixerObjectTest, TimeStampFormats) {
  const long kExample = 1262361906;  // 2010-01-01 16:05:06 UTC
  // The shown offset is dst minus zone: 60 - 300 = -240 minutes gives 12:05:06 and GMT -4:00. Zone
  // 30 gives -0:30, where the sign must survive although the hours are 0. Adding 730 days to
  // midnight of 2010-01-01 lands on 2012-01-01, as neither year between is a leap year. Unknown
  // formats such as 99 and -1 leave out just their own part.
  const struct {
    long utc;
    int zone, dst, date, time;
    const char* text;
  } kCases[] = {
      {kExample, 300, 0, 0, 10, "1/1/2010 11:05:06 AM  (GMT -5:00)"},
      {kExample, 300, 0, 5, 13, "2010-01-01 11:05:06 (GMT -5:00)"},
      {kExample, 300, 60, 1, 11, "1/1/10 12:05:06 PM  (GMT -4:00)"},
      {kExample, 0, 0, 2, 12, "01/01/10 16:05:06 (GMT 0:00)"},
      {kExample, -330, 0, 3, 14, "01/01/2010 21:35:6 PM (GMT 5:30)"},
      {kExample, 30, 0, 4, 15, "10/01/01 PM 15:35:6 (GMT -0:30)"},
      {kExample, -60, 0, 6, 16, "01-01-10 PM 17:05:06 (GMT 1:00)"},
      {kExample, 0, 0, 7, 17, "1/1/10 16:5:6 (GMT 0:00)"},
      {kExample, 0, 0, 8, 10, "01/01/10 04:05:06 PM  (GMT 0:00)"},
      {kExample, 0, 0, 9, 99, "1/1/2010  (GMT 0:00)"},
      {kExample, 0, 0, 10, 13, "01/01/2010 16:05:06 (GMT 0:00)"},
      {kExample - 16 * 3600 + 2 * 86400 * 365, 0, 0, 11, 10, "12/1/1 00:05:06 AM  (GMT 0:00)"},
      {kExample, 0, 0, 12, 13, "2010/1/1 16:05:06 (GMT 0:00)"},
      {kExample, 0, 0, 13, 13, "2010/01/01 16:05:06 (GMT 0:00)"},
      {kExample, 0, 0, 14, 13, "2010-1-1 16:05:06 (GMT 0:00)"},
      {kExample, 0, 0, 15, 13, "16:05:06 (GMT 0:00)"},
      {kExample, 0, 0, -1, 9, " (GMT 0:00)"},
      // Midnight reads 0 on the 12-hour clock, noon 12.
      {kExample - 16 * 3600, 0, 0, 0, 11, "1/1/2010 0:05:06 AM  (GMT 0:00)"},
      {kExample - 4 * 3600, 0, 0, 0, 10, "1/1/2010 12:05:06 PM  (GMT 0:00)"},
      {kExample, INT_MIN, INT_MAX, 0, 13, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text == nullptr ? "extreme" : c.text);
    std::string text;
    MIX::DataMixerObject::GetTimeStamp(c.utc, c.zone, c.dst, c.date, c.time, text);
    // The row with INT_MIN and INT_MAX has no expected text, because the difference of the two
    // does not fit an int. There it is enough that the call returns.
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST(DataMixerObjectTest, Coordinates) {
  // In the 704x480 frame a 100x16 item is centred at (704 - 100) / 2 = 302 and (480 - 16) / 2 =
  // 232, and at the far edges starts at 704 - 100 - 5 = 599 and 480 - 16 - 5 = 459. An item one
  // pixel larger than the frame gives -1 / 2, which integer division rounds to 0. With INT_MIN as
  // size the result passes the int range and is held at INT_MAX.
  const struct {
    int location, w, h;
    int x, y;
    bool traced;
  } kCases[] = {
      {1, 100, 16, 5, 5, false},
      {2, 100, 16, 302, 5, false},
      {3, 100, 16, 599, 5, false},
      {4, 100, 16, 302, 232, false},
      {5, 100, 16, 5, 459, false},
      {6, 100, 16, 302, 459, false},
      {7, 100, 16, 599, 459, false},
      {7, 101, 17, 598, 458, false},
      {4, 705, 481, 0, 0, false},
      {8, 100, 16, 20, 40, true},
      {0, 100, 16, 20, 40, true},
      {9, 100, 16, 20, 40, true},
      {-1, 100, 16, 20, 40, true},
      {7, INT_MAX, INT_MAX, 704 - INT_MAX - 5, 480 - INT_MAX - 5, false},
      {7, INT_MIN, INT_MIN, INT_MAX, INT_MAX, false},  // saturates
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.location) + " " + std::to_string(c.w));
    TraceCapture capture;
    // The start values 20 and 40 are what the rows with an unknown location expect back, so they
    // show that x and y were left alone and not set to zero.
    int x = 20;
    int y = 40;
    MIX::DataMixerObject::GetCoordinate(704, 480, static_cast<VarnoAPI::OverlayLocation>(c.location), c.w,
                                        c.h, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(capture.Joined(), c.traced ? "DataMixer::GetCoordinate(): Wrong OverlayLocation\n" : "");
  }
}

}  // namespace
