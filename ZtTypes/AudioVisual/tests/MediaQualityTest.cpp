// MediaQualityTest.cpp: video and audio qualities: the NTSC rule, XML forms, binary form and comparison.
#include "System/AudioQuality.h"
#include "System/VideoQuality.h"
#include "ZtTesting/Exception.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using avtest::Make;

class MediaQualityTest : public avtest::AvFixture {};

std::vector<unsigned char> Bytes(VideoQuality& q, int* result = nullptr) {
  unsigned char* data = nullptr;
  unsigned int length = 99;
  const int r = q.ToData(&data, &length);
  if (result != nullptr) *result = r;
  return data == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(data, data + length);
}

}  // namespace

TEST_F(MediaQualityTest, ClearedVideoQualityEncodesToTheKnownBytes) {
  auto q = Make<VideoQuality>();
  const std::vector<unsigned char> expected = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
                                               0x00, 0x40, 0x2E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,
                                               0x3E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x84,
                                               0x80, 'M',  'p',  'e',  'g',  '-',  '4',  0x00};
  EXPECT_EQ(Bytes(*q), expected);
  auto back = Make<VideoQuality>();
  back->Create(VIDEO::_CIF, 5, 7.0, 3.0, VIDEO::PAL);
  ASSERT_EQ(back->FromData(expected.data(), static_cast<unsigned int>(expected.size())), 1);
  EXPECT_EQ(back->Compare(*q), 1);
  // The buffer is the object's and is reused.
  unsigned char* first = nullptr;
  unsigned char* second = nullptr;
  unsigned int length = 0;
  ASSERT_EQ(q->ToData(&first, &length), 1);
  ASSERT_EQ(q->ToData(&second, &length), 1);
  EXPECT_EQ(first, second);
}

// The frame rate and GOP are kept in NTSC terms: multiplied on the way in,
// multiplied back on the way out, never rescaled when the format changes.
TEST_F(MediaQualityTest, NtscRuleScalesEveryFormatButNtscAndCustom) {
  const struct {
    VIDEO::TV_FORMAT format;
    double stored;
  } kCases[] = {{VIDEO::PAL, 30.0}, {VIDEO::TVF_UNDEF, 30.0}, {VIDEO::NTSC, 25.0}, {VIDEO::TVF_CUSTOM, 25.0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.format);
    auto q = Make<VideoQuality>();
    q->SetTVFormat(c.format);
    q->SetFrameRate(25.0);
    q->SetGOP(25.0);
    EXPECT_NEAR(q->GetFrameRate(), 25.0, 1e-9);
    std::vector<unsigned char> bytes = Bytes(*q);
    ASSERT_EQ(bytes.size(), 38u);
    auto raw = Make<VideoQuality>();
    raw->SetTVFormat(VIDEO::NTSC);
    ASSERT_EQ(raw->FromData(bytes.data(), 38), 1);
    raw->SetTVFormat(VIDEO::NTSC);
    EXPECT_DOUBLE_EQ(raw->GetFrameRate(), c.stored);
    EXPECT_DOUBLE_EQ(raw->GetGOP(), c.stored);
  }
  auto pal = Make<VideoQuality>();
  pal->SetTVFormat(VIDEO::PAL);
  pal->SetFrameRate(25.0);
  pal->SetTVFormat(VIDEO::NTSC);
  EXPECT_DOUBLE_EQ(pal->GetFrameRate(), 30.0);
}

TEST_F(MediaQualityTest, PalFrameRateTravelsAsXml) {
  auto q = Make<VideoQuality>();
  q->Create(VIDEO::_D1, 1000, 25.0, 10.0, VIDEO::PAL);
  avtest::Written w(*q);
  EXPECT_EQ(w.Children(), (std::vector<std::string>{"framerate=25", "bitrate=1000", "format=Mpeg-4",
                                                    "tvformat=1", "videosize=4", "gop=12"}));
  auto back = Make<VideoQuality>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  EXPECT_NEAR(back->GetFrameRate(), 25.0, 1e-9);
  EXPECT_EQ(back->Compare(*q), 1);
  EXPECT_EQ(back->GetResolutionName(), "PALD1");
}

TEST_F(MediaQualityTest, CustomSizeTravelsAsXml) {
  auto q = Make<VideoQuality>();
  q->SetResolutionWidth(640);
  EXPECT_EQ(q->GetTVFormat(), VIDEO::TVF_CUSTOM);
  EXPECT_EQ(q->GetVideoSize(), VIDEO::VS_CUSTOM);
  EXPECT_EQ(q->GetResolutionName(), "");
  EXPECT_EQ(q->GetResolutionWidth(), 640u);
  EXPECT_EQ(q->GetResolutionHeight(), 0u);
  avtest::Written w(*q);
  const std::vector<std::string> children = w.Children();
  EXPECT_EQ(children[3], "tvformat=4294967295");
  EXPECT_EQ(children[4], "videosize=4294967295");
  EXPECT_EQ(children[5], "customResWidth=640");
  auto back = Make<VideoQuality>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  EXPECT_EQ(back->GetTVFormat(), VIDEO::TVF_CUSTOM);
  EXPECT_EQ(back->GetResolutionWidth(), 640u);
  EXPECT_EQ(back->Compare(*q), 1);
  // "-1" reads as the custom value, as strtoul wraps it.
  auto minus = Make<VideoQuality>();
  ASSERT_EQ(avtest::Read(*minus, "<r><tvformat>-1</tvformat><videosize>-1</videosize></r>"), 1);
  EXPECT_EQ(minus->GetTVFormat(), VIDEO::TVF_CUSTOM);
}

TEST_F(MediaQualityTest, ACustomResolutionKeepsTheSizeCode) {
  auto q = Make<VideoQuality>();
  q->Create(VIDEO::_CIF, 1000, 30.0, 15.0, VIDEO::PAL);
  q->SetCustomResolution(1920, 1080);
  EXPECT_EQ(q->GetVideoSize(), VIDEO::_CIF);
  EXPECT_EQ(q->GetTVFormat(), VIDEO::TVF_CUSTOM);
  EXPECT_EQ(q->GetResolutionWidth(), 1920u);
  EXPECT_EQ(q->GetResolutionHeight(), 1080u);
  EXPECT_EQ(q->GetResolutionName(), "");
  // The XML form carries the code beside the dimensions and reads back.
  avtest::Written w(*q);
  const std::vector<std::string> children = w.Children();
  EXPECT_EQ(children[3], "tvformat=4294967295");
  EXPECT_EQ(children[4], "videosize=1");
  auto back = Make<VideoQuality>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  EXPECT_EQ(back->GetVideoSize(), VIDEO::_CIF);
  EXPECT_EQ(back->GetResolutionWidth(), 1920u);
  EXPECT_EQ(back->GetResolutionHeight(), 1080u);
  EXPECT_EQ(back->Compare(*q), 1);
}

// A refused form changes nothing at all.
TEST_F(MediaQualityTest, RefusedVideoXmlChangesNothing) {
  const char* const kForms[] = {
      "<r/>",
      "<r><videosize>1</videosize></r>",
      "<r><tvformat>1</tvformat></r>",
      "<r><tvformat>1x</tvformat><videosize>1</videosize></r>",
      "<r><tvformat></tvformat><videosize>1</videosize></r>",
      "<r><tvformat>-2</tvformat><videosize>1</videosize></r>",
      "<r><tvformat>1</tvformat><videosize>1</videosize><customResWidth>5</customResWidth></r>",
      "<r><tvformat>1</tvformat><videosize>1</videosize><pruneStoredVideo>x</pruneStoredVideo></r>",
      "<r><tvformat>1</tvformat><videosize>1</videosize><customResHeight>-4</customResHeight></r>",
      // Only direct children count.
      "<r><x><tvformat>1</tvformat><videosize>1</videosize></x></r>",
  };
  for (const char* form : kForms) {
    SCOPED_TRACE(form);
    auto q = Make<VideoQuality>();
    q->Create(VIDEO::_CIF, 77, 12.0, 4.0, VIDEO::NTSC);
    auto before = Make<VideoQuality>();
    before->Assign(*q);
    EXPECT_EQ(avtest::Read(*q, form), 0);
    EXPECT_EQ(q->Compare(*before), 1);
    EXPECT_EQ(q->GetTVFormat(), VIDEO::NTSC);
  }
}

TEST_F(MediaQualityTest, BinaryFormBounds) {
  auto q = Make<VideoQuality>();
  q->SetMediaFormat("H.264");
  EXPECT_EQ(Bytes(*q).size(), 37u);
  q->SetMediaFormat("Mpeg-4x");
  int result = 1;
  EXPECT_TRUE(Bytes(*q, &result).empty());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(q->ToData(nullptr, nullptr), 0);

  q->SetMediaFormat("Mpeg-4");
  std::vector<unsigned char> good = Bytes(*q);
  auto target = Make<VideoQuality>();
  target->Create(VIDEO::_CIF, 5, 6.0, 7.0, VIDEO::NTSC);
  std::vector<unsigned char> wrongVersion = good;
  wrongVersion[0] = 2;
  EXPECT_EQ(target->FromData(wrongVersion.data(), 38), 0);
  EXPECT_EQ(target->FromData(good.data(), 31), 0);
  EXPECT_EQ(target->FromData(nullptr, 38), 0);
  EXPECT_EQ(target->GetBitRate(), 5u);
  // The name's NUL must lie within the bytes given: 32 bytes hold only "M".
  EXPECT_EQ(target->FromData(good.data(), 32), 0);
  EXPECT_EQ(target->GetMediaFormat(), "Mpeg-4");
  EXPECT_EQ(target->GetBitRate(), 2000000u);  // the fields before the name stay replaced
  // ... and within the 38 bytes of the longest form.
  std::vector<unsigned char> longName(good.begin(), good.begin() + 31);
  for (int i = 0; i < 8; ++i) longName.push_back('A');
  longName.push_back(0);
  EXPECT_EQ(target->FromData(longName.data(), static_cast<unsigned int>(longName.size())), 0);
  std::vector<unsigned char> shortName(good.begin(), good.begin() + 31);
  shortName.push_back(0);
  EXPECT_EQ(target->FromData(shortName.data(), 32), 1);
  EXPECT_EQ(target->GetMediaFormat(), "");
  // A custom form carries the dimensions in place of format and size.
  auto custom = Make<VideoQuality>();
  custom->SetResolutionHeight(123);
  custom->SetResolutionWidth(456);
  std::vector<unsigned char> bytes = Bytes(*custom);
  ASSERT_EQ(bytes.size(), 38u);
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(bytes[5], 123);
  EXPECT_EQ(bytes[8] * 256 + bytes[9], 456);
  auto back = Make<VideoQuality>();
  ASSERT_EQ(back->FromData(bytes.data(), 38), 1);
  EXPECT_EQ(back->GetResolutionHeight(), 123u);
  EXPECT_EQ(back->GetTVFormat(), VIDEO::TVF_CUSTOM);
}

// Sizes outside the table never index it.
TEST_F(MediaQualityTest, ResolutionOutsideTheTable) {
  auto q = Make<VideoQuality>();
  q->SetTVFormat(VIDEO::TVF_UNDEF);
  EXPECT_EQ(q->GetResolutionName(), "4CIF");
  EXPECT_EQ(q->GetResolutionHeight(), 0u);
  q->SetTVFormat(VIDEO::NTSC);
  q->SetVideoSize(static_cast<VIDEO::VIDEO_SIZE>(5));
  EXPECT_EQ(q->GetResolutionName(), "QSIF");
  EXPECT_EQ(q->GetResolutionWidth(), 0u);
  q->SetVideoSize(VIDEO::VS_UNDEF);
  EXPECT_EQ(q->GetResolutionName(), "QSIF");
  EXPECT_EQ(q->GetResolutionHeight(), 0u);
  q->SetVideoSize(VIDEO::_QCIF);
  EXPECT_EQ(q->GetResolutionHeight(), 112u);
}

TEST_F(MediaQualityTest, AudioBitRateIsDerived) {
  auto a = Make<AudioQuality>();
  a->SetBitRate(128000);
  EXPECT_EQ(a->GetBitRate(), 64000u);
  avtest::Written w(*a);
  EXPECT_EQ(w.Children(), (std::vector<std::string>{"framerate=20", "bitrate=64000", "format=G711",
                                                    "samplesize=16", "samplerate=8000", "volume=100"}));
  auto b = Make<AudioQuality>();
  b->SetSampleRate(16000);
  ASSERT_EQ(avtest::Read(*b, "<r><volume>70000</volume><x><samplesize>-8</samplesize></x></r>"), 1);
  EXPECT_EQ(b->GetSampleRate(), 8000u);  // cleared first
  EXPECT_EQ(b->GetVolume(), 70000 % 65536);
  EXPECT_EQ(b->GetSampleSize(), 4294967288u);
}

TEST_F(MediaQualityTest, CompareAndCopyAcrossKinds) {
  auto v1 = Make<VideoQuality>();
  auto v2 = Make<VideoQuality>();
  auto a = Make<AudioQuality>();
  EXPECT_EQ(v1->Compare(*v2), 1);
  v2->SetTVFormat(VIDEO::PAL);
  v2->SetVideoSize(VIDEO::_FOURCIF);
  EXPECT_EQ(v1->Compare(static_cast<MediaQuality&>(*v2)), 1);  // the TV format takes no part
  EXPECT_EQ(v1->Compare(static_cast<MediaQuality&>(*a)), 0);
  EXPECT_EQ(a->Compare(static_cast<MediaQuality&>(*v1)), 0);
  v1->SetBitRate(1);
  v1->Assign(static_cast<MediaQuality&>(*a));
  EXPECT_EQ(v1->GetBitRate(), 1u);
  CZtAutoRef<MediaQuality> clone(v1->Clone(static_cast<MediaQuality&>(*a)), 0);
  EXPECT_TRUE(clone->ObjGuid().IsEqual(VideoQuality::Guid()));
  EXPECT_EQ(clone->GetBitRate(), 2000000u);
  CZtAutoRef<MediaQuality> same(v1->Clone(), 0);
  EXPECT_NE(same.Raw(), v1.Raw());
  EXPECT_EQ(same->Compare(*v1), 1);
}

TEST_F(MediaQualityTest, InterfacesAndRefusals) {
  auto v = Make<VideoQuality>();
  auto a = Make<AudioQuality>();
  void* out = &out;
  EXPECT_EQ(v->QueryInterface(VideoQuality::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(v->QueryInterface(IAVUserData::Guid(), nullptr), -9);
  ASSERT_EQ(v->QueryInterface(640, &out), 1);
  EXPECT_EQ(out, static_cast<IAVUserData*>(v.Raw()));
  ASSERT_EQ(v->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(v.Raw()));
  EXPECT_EQ(a->QueryInterface(640, &out), -2);
  EXPECT_EQ(v->GetDataId(), 1010u);
  const zttest::Fault f = zttest::FaultFrom([&] { a->SetMediaFormat(nullptr); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.params, (std::vector<std::string>{"format", "MediaQuality::SetMediaFormat"}));
  EXPECT_EQ(f.throwFile, "MediaQuality");
  EXPECT_EQ(a->GetMediaFormat(), "G711");
}
