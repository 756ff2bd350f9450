// StreamParametersTest.cpp: stream sessions and stream parameters: XML forms, the binary item and quality
// kinds.
#include "System/StreamParameters.h"
#include "ZtTesting/Exception.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using avtest::Make;

class StreamParametersTest : public avtest::AvFixture {};

std::vector<unsigned char> Bytes(StreamParameters& p) {
  unsigned char* data = nullptr;
  unsigned int length = 0;
  if (p.ToData(&data, &length) != 1) return {};
  return std::vector<unsigned char>(data, data + length);
}

unsigned int Word(const std::vector<unsigned char>& b, std::size_t at) {
  return (unsigned(b[at]) << 24) | (unsigned(b[at + 1]) << 16) | (unsigned(b[at + 2]) << 8) | b[at + 3];
}

}  // namespace

TEST_F(StreamParametersTest, SessionDefaultsAndTheirForm) {
  auto s = Make<StreamSession>();
  EXPECT_EQ(avtest::Written(*s).Children(), std::vector<std::string>{"refreshInterval=900"});
  EXPECT_EQ(s->GetStreamState(), "INVALID");
  EXPECT_EQ(s->GetDeletionPriority(), 2);
  s->SetRefreshInterval(0);
  s->SetDeletionPriority(MEDIA::DISCARD);
  s->SetStreamState("");
  s->SetIFrameOnly(0, 5);
  s->SetSourceURI("udn", "");
  s->SetControlURI("a/b", "c");
  avtest::Written w(*s);
  EXPECT_EQ(w.Children(), (std::vector<std::string>{"controlURI=a/b/c", "streamState=", "secsPerIFrame=5",
                                                    "deletionPriority=0"}));
  auto back = Make<StreamSession>();
  back->SetSessionId("old");
  ASSERT_EQ(back->FromXML(w.root), 1);
  EXPECT_EQ(back->GetSessionId(), "");
  EXPECT_EQ(back->GetRefreshInterval(), 900u);
  EXPECT_EQ(back->GetDeletionPriority(), 0);
  EXPECT_EQ(back->GetStreamState(), "");
  EXPECT_EQ(back->GetSecsPerIFrame(), 0u);  // read only with "iFrameOnly"
  std::string udn, service;
  back->GetControlURI(udn, service);
  EXPECT_EQ(udn, "a/b");
  EXPECT_EQ(service, "c");
  back->GetSourceURI(udn, service);
  EXPECT_EQ(udn, "");
}

TEST_F(StreamParametersTest, SessionReadRules) {
  auto s = Make<StreamSession>();
  ASSERT_EQ(avtest::Read(*s,
                         "<r><iFrameOnly>1</iFrameOnly><secsPerIFrame>5</secsPerIFrame>"
                         "<controlURI>nodash</controlURI><clients>4294967295</clients>"
                         "<refreshInterval> -3x</refreshInterval></r>"),
            1);
  EXPECT_EQ(s->GetIFrameOnly(), 1);
  EXPECT_EQ(s->GetSecsPerIFrame(), 5u);
  // Numbers saturate at the signed 32-bit bounds, stored as their pattern.
  EXPECT_EQ(s->GetClients(), 2147483647u);
  EXPECT_EQ(s->GetRefreshInterval(), static_cast<unsigned int>(-3));
  std::string udn = "x", service = "y";
  s->GetControlURI(udn, service);
  EXPECT_EQ(udn + service, "");
  // A refused stream type fails the read, read last: the rest is in place.
  EXPECT_EQ(avtest::Read(*s, "<r><sessionId>7</sessionId><H264StreamType>rfc_3984</H264StreamType></r>"), 0);
  EXPECT_EQ(s->GetSessionId(), "7");
  EXPECT_EQ(s->GetH264StreamType(), "");
  const zttest::Fault f = zttest::FaultFrom([&] { s->SetH264StreamType("BYTE"); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.params, (std::vector<std::string>{"pStreamType", "StreamSession::SetH264StreamingFormat"}));
  s->SetH264StreamType("BYTE_STREAM");
  EXPECT_EQ(zttest::FaultFrom([&] { s->SetH264StreamType(nullptr); }).code, -7);
  EXPECT_EQ(s->GetH264StreamType(), "BYTE_STREAM");
  CZtAutoRef<StreamSession> clone(s->Clone(), 0);
  EXPECT_NE(clone.Raw(), s.Raw());
  EXPECT_EQ(clone->Compare(*s), 1);
  clone->SetClients(1);
  EXPECT_EQ(clone->Compare(*s), 0);
}

TEST_F(StreamParametersTest, NewParametersAndTheirForm) {
  auto p = Make<StreamParameters>();
  EXPECT_EQ(p->GetMediaType(), MEDIA::VIDEO);
  CZtAutoRef<VideoQuality> video(p->GetVideoQuality(), 0);
  EXPECT_NE(video.Raw(), nullptr);
  EXPECT_EQ(p->GetAudioQuality(), nullptr);
  EXPECT_EQ(p->GetPreAlarmDurationInManualRecord(), 30u);
  avtest::Written w(*p);
  EXPECT_EQ(zttest::ChildNames(w.root),
            (std::vector<std::string>{"streamSession", "compatability", "videoQuality"}));
  EXPECT_NE(w.Text().find("<resolution height=\"480\" width=\"704\">4SIF</resolution>"), std::string::npos);
}

// Every duration other than the default travels, 2 among them.
TEST_F(StreamParametersTest, PreAlarmDurationTravels) {
  for (unsigned int duration : {0u, 2u, 31u, 30u}) {
    SCOPED_TRACE(duration);
    auto p = Make<StreamParameters>();
    p->SetPreAlarmDurationInManualRecord(duration);
    auto back = Make<StreamParameters>();
    back->SetPreAlarmDurationInManualRecord(77);
    ASSERT_EQ(avtest::RoundTrip(*p, *back), 1);
    EXPECT_EQ(back->GetPreAlarmDurationInManualRecord(), duration);
  }
}

TEST_F(StreamParametersTest, XmlRoundTrip) {
  auto p = Make<StreamParameters>();
  p->SetDisplayName("cam");
  p->SetUserComment("c");
  p->SetSourceURI("uuid:1", "svc");
  p->SetFramerate(25.0);
  p->SetResolution("PALD1", 0, 0);
  p->SetGOP(10.0);
  auto back = Make<StreamParameters>();
  ASSERT_EQ(avtest::RoundTrip(*p, *back), 1);
  EXPECT_EQ(back->Compare(*p), 1);
  EXPECT_EQ(back->GetResolution(nullptr, nullptr), "PALD1");
  p->SetFormat("G711");
  EXPECT_EQ(p->GetMediaType(), MEDIA::AUDIO);
  EXPECT_EQ(p->GetFormat(), "G711");
  ASSERT_EQ(avtest::RoundTrip(*p, *back), 1);
  EXPECT_EQ(back->GetMediaType(), MEDIA::AUDIO);
  EXPECT_EQ(back->Compare(*p), 1);
  back->Clear();
  EXPECT_EQ(back->GetMediaType(), MEDIA::AUDIO);  // a held audio quality stays
  std::string text = "old";
  ASSERT_EQ(p->ToStr("streamParameters", text), 1);
  EXPECT_EQ(text.find("old"), std::string::npos);
  EXPECT_EQ(text.rfind("<streamParameters>", 0), 0u);
}

// The older flat form: the quality's and the session's fields stand
// directly under the element.
TEST_F(StreamParametersTest, ReadsTheFlatForm) {
  auto p = Make<StreamParameters>();
  ASSERT_EQ(avtest::Read(*p,
                         "<r><format>G711</format><samplerate>16000</samplerate>"
                         "<sessionId>s1</sessionId><framerate>25</framerate></r>"),
            1);
  EXPECT_EQ(p->GetMediaType(), MEDIA::AUDIO);
  CZtAutoRef<AudioQuality> audio(p->GetAudioQuality(), 0);
  EXPECT_EQ(audio->GetSampleRate(), 16000u);
  EXPECT_EQ(p->GetSessionId(), "s1");
  ASSERT_EQ(
      avtest::Read(*p, "<r><format>Mpeg-4</format><framerate>25</framerate><resolution>CIF</resolution></r>"),
      1);
  CZtAutoRef<VideoQuality> video(p->GetVideoQuality(), 0);
  ASSERT_NE(video.Raw(), nullptr);
  EXPECT_EQ(video->GetTVFormat(), VIDEO::PAL);
  EXPECT_EQ(video->GetVideoSize(), VIDEO::_CIF);
  EXPECT_DOUBLE_EQ(video->GetGOP(), 12.5 * VIDEO::NTSC_TO_PAL_RATIO * VIDEO::PAL_TO_NTSC_RATIO);
}

TEST_F(StreamParametersTest, QualityKindsAndResolutions) {
  auto p = Make<StreamParameters>();
  p->SetFormat("H264");
  EXPECT_EQ(p->GetFormat(), "Mpeg-4");
  p->SetFormat("g711");
  EXPECT_EQ(p->GetMediaType(), MEDIA::VIDEO);
  const zttest::Fault f = zttest::FaultFrom([&] { p->SetResolution("VGA", 0, 0); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.params, (std::vector<std::string>{"resolution", "StreamParameters::SetResolution"}));
  for (double rate : {25.0, 12.0, 12.5, 30.0}) {
    p->SetFramerate(rate);
    CZtAutoRef<VideoQuality> video(p->GetVideoQuality(), 0);
    EXPECT_EQ(video->GetTVFormat(), rate == 25.0 || rate == 12.0 ? VIDEO::PAL : VIDEO::NTSC) << rate;
  }
  const struct {
    unsigned int rate;
    double gop;
  } kGops[] = {{25, 12.5}, {12, 5.0}, {15, 6.0}, {30, 15.0}, {0, 15.0}};
  for (const auto& g : kGops) EXPECT_EQ(p->EstimateGop(g.rate), g.gop) << g.rate;
  p->SetMediaType(MEDIA::AUDIO);
  p->SetResolution("nothing", 0, 0);  // no effect, no refusal
  double gop = 7.0;
  EXPECT_EQ(p->GetGOP(&gop), 0u);
  EXPECT_EQ(gop, 7.0);
  const std::vector<unsigned char> bytes = Bytes(*p);
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(Word(bytes, 16), 0u);
  EXPECT_EQ(Word(bytes, 8), 64000u);
}

// The binary item: 20 bytes only; a size without a name selects the named
// size it is, or a custom one, and the rest follows.
TEST_F(StreamParametersTest, BinaryItem) {
  auto p = Make<StreamParameters>();
  p->SetFramerate(25.0);
  p->SetResolution("4CIF", 0, 0);
  p->SetBitrate(3000);
  p->SetGOP(10.0);
  std::vector<unsigned char> bytes = Bytes(*p);
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(Word(bytes, 0), 576u);
  EXPECT_EQ(Word(bytes, 4), 704u);
  EXPECT_EQ(Word(bytes, 12), 25u);
  auto back = Make<StreamParameters>();
  ASSERT_EQ(back->FromData(bytes.data(), 20), 1);
  EXPECT_EQ(back->GetResolution(nullptr, nullptr), "4CIF");
  EXPECT_EQ(back->GetBitrate(), 3000u);
  EXPECT_EQ(back->GetFramerate(nullptr), 25u);
  EXPECT_EQ(back->GetGOP(nullptr), 10u);
  EXPECT_EQ(back->FromData(bytes.data(), 19), 0);
  EXPECT_EQ(back->FromData(bytes.data(), 21), 0);
  EXPECT_EQ(back->FromData(nullptr, 20), 0);
  // 640 x 480 is no named size: it stays custom, with its frame rate.
  bytes[0] = 0, bytes[1] = 0, bytes[2] = 1, bytes[3] = 224;  // 480
  bytes[4] = 0, bytes[5] = 0, bytes[6] = 2, bytes[7] = 128;  // 640
  ASSERT_EQ(back->FromData(bytes.data(), 20), 1);
  CZtAutoRef<VideoQuality> video(back->GetVideoQuality(), 0);
  EXPECT_EQ(video->GetTVFormat(), VIDEO::TVF_CUSTOM);
  EXPECT_EQ(video->GetResolutionWidth(), 640u);
  EXPECT_EQ(video->GetResolutionHeight(), 480u);
  EXPECT_EQ(back->GetFramerate(nullptr), 25u);
  EXPECT_EQ(back->GetBitrate(), 3000u);
}

TEST_F(StreamParametersTest, CompareAndInterfaces) {
  auto a = Make<StreamParameters>();
  auto b = Make<StreamParameters>();
  EXPECT_EQ(a->Compare(*b), 1);
  b->SetUserComment("x");
  EXPECT_EQ(a->Compare(*b), 0);
  *b = *a;
  EXPECT_EQ(a->Compare(*b), 1);
  b->SetPreAlarmDurationInManualRecord(31);
  EXPECT_EQ(a->Compare(*b), 0);
  CZtAutoRef<StreamParameters> clone(a->Clone(), 0);
  EXPECT_EQ(clone->Compare(*a), 1);
  void* out = &out;
  EXPECT_EQ(a->QueryInterface(IAVUserData::Guid(), nullptr), -9);
  EXPECT_EQ(a->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(a->QueryInterface(StreamParameters::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(a->QueryInterface(640, &out), 1);
  EXPECT_TRUE(static_cast<IAVUserData*>(out)->ObjGuid().IsEqual(StreamParameters::Guid()));
  const zttest::Fault f = zttest::FaultFrom([&] { a->SetAudioQuality(nullptr); });
  EXPECT_EQ(f.params, (std::vector<std::string>{"quality", "StreamParameters::SetAudioQuality"}));
  EXPECT_EQ(zttest::FaultFrom([&] { a->SetStreamSession(nullptr); }).params,
            (std::vector<std::string>{"session", "StreamParameters::SetStreamSession"}));
}
