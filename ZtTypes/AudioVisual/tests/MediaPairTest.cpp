// MediaPairTest.cpp: quality pairs, the media settings that name them, and a camera's video properties.
#include "System/MediaSettings.h"
#include "System/VideoProperties.h"
#include "ZtTesting/Exception.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using avtest::Make;

class MediaPairTest : public avtest::AvFixture {};

CZtAutoRef<VideoQuality> Video(unsigned int bitRate) {
  auto q = Make<VideoQuality>();
  q->SetBitRate(bitRate);
  return q;
}

}  // namespace

TEST_F(MediaPairTest, NewPairWritesOnlyItsName) {
  auto pair = Make<VideoPair>();
  avtest::Written w(*pair);
  EXPECT_EQ(w.Children(), std::vector<std::string>{"name="});
  EXPECT_EQ(pair->IsValidPair(), 0);
}

TEST_F(MediaPairTest, QualitiesAreSharedAndSettingTheHeldOneIsSafe) {
  auto pair = Make<VideoPair>();
  auto q = Video(1);
  pair->Create("hi", q.Raw(), nullptr);
  EXPECT_EQ(q->AddRef(0), 2);
  EXPECT_EQ(pair->HasSecondary(), 0);
  pair->SetPrimary(q.Raw());  // the held quality itself
  EXPECT_EQ(q->AddRef(0), 2);
  CZtAutoRef<VideoQuality> got(pair->GetPrimary(), 0);
  EXPECT_EQ(got.Raw(), q.Raw());
  EXPECT_EQ(q->AddRef(0), 3);
  avtest::Written w(*pair);
  EXPECT_EQ(zttest::ChildNames(w.root), (std::vector<std::string>{"name", "primary"}));
}

TEST_F(MediaPairTest, RefusedArgumentsNameThemselves) {
  auto pair = Make<AudioPair>();
  auto q = Make<AudioQuality>();
  const struct {
    std::function<void()> call;
    std::vector<std::string> params;
  } kCases[] = {
      {[&] { pair->SetName(nullptr); }, {"name", "SetName"}},
      {[&] { pair->SetPrimary(nullptr); }, {"mediaQuality", "SetPrimary"}},
      {[&] { pair->SetSecondary(nullptr); }, {"mediaQuality", "SetSecondary"}},
      {[&] { pair->Create("n", nullptr, q.Raw()); }, {"mediaQuality", "SetPrimary"}},
  };
  for (const auto& c : kCases) {
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.params, c.params);
    EXPECT_EQ(f.throwFile, "MediaPair");
  }
  EXPECT_EQ(pair->GetName(), "n");  // Create's steps before the refusal stay done
  EXPECT_EQ(pair->HasSecondary(), 0);
}

TEST_F(MediaPairTest, XmlRoundTripMakesQualitiesThroughTheLoader) {
  auto pair = Make<VideoPair>();
  pair->Create("hi", Video(1).Raw(), Video(2).Raw());
  auto back = Make<VideoPair>();
  back->SetName("old");
  ASSERT_EQ(avtest::RoundTrip(*pair, *back), 1);
  EXPECT_EQ(back->Compare(*pair), 1);
  EXPECT_EQ(back->IsValidPair(), 1);
  // A secondary only; an empty primary still makes a default quality; no
  // name empties the name.
  auto partial = Make<VideoPair>();
  partial->SetName("x");
  ASSERT_EQ(
      avtest::Read(
          *partial,
          "<r><secondary><tvformat>0</tvformat><videosize>1</videosize><bitrate>9</bitrate></secondary></r>"),
      1);
  EXPECT_EQ(partial->GetName(), "");
  EXPECT_EQ(partial->HasPrimary(), 0);
  CZtAutoRef<VideoQuality> second(partial->GetSecondary(), 0);
  EXPECT_EQ(second->GetBitRate(), 9u);
  ASSERT_EQ(avtest::Read(*partial, "<r><primary/></r>"), 1);
  EXPECT_EQ(partial->HasPrimary(), 1);
  // Text that does not parse leaves the pair as it was.
  std::string bad = "<r><name>x</r>";
  EXPECT_EQ(pair->FromStr("r", bad), 0);
  EXPECT_EQ(pair->GetName(), "hi");
  std::string text;
  ASSERT_EQ(pair->ToStr("videoPair", text), 1);
  auto fromText = Make<VideoPair>();
  ASSERT_EQ(fromText->FromStr("videoPair", text), 1);
  EXPECT_EQ(fromText->Compare(*pair), 1);
}

TEST_F(MediaPairTest, CloneIsABareDeepCopy) {
  auto pair = Make<VideoPair>();
  pair->Create("hi", Video(1).Raw(), nullptr);
  CZtAutoRef<TMediaPair<VideoQuality>> clone(pair->Clone(), 0);
  EXPECT_TRUE(clone->ObjGuid().IsEqual(CRkGuid("D1CE4425-82D5-4523-9E8F-AE89891A06FE")));
  EXPECT_EQ(clone->Compare(*pair), 1);
  CZtAutoRef<VideoQuality> mine(clone->GetPrimary(), 0);
  CZtAutoRef<VideoQuality> theirs(pair->GetPrimary(), 0);
  EXPECT_NE(mine.Raw(), theirs.Raw());
  mine->SetBitRate(5);
  EXPECT_EQ(theirs->GetBitRate(), 1u);
  // The bare pair makes no qualities when it reads.
  ASSERT_EQ(avtest::RoundTrip(*pair, *clone), 1);
  EXPECT_EQ(clone->GetName(), "hi");
  EXPECT_EQ(clone->HasPrimary(), 0);
  // Self-assignment keeps the pair.
  *pair = *pair;
  EXPECT_EQ(pair->HasPrimary(), 1);
  EXPECT_EQ(pair->GetName(), "hi");
}

TEST_F(MediaPairTest, CompareRules) {
  auto a = Make<VideoPair>();
  auto b = Make<VideoPair>();
  a->Create("n", Video(1).Raw(), nullptr);
  b->Create("n", Video(1).Raw(), Video(2).Raw());
  EXPECT_EQ(a->Compare(*b), 0);
  b->Create("n", Video(1).Raw(), nullptr);
  CZtAutoRef<VideoPair> fresh = Make<VideoPair>();
  fresh->Create("n", Video(1).Raw(), nullptr);
  EXPECT_EQ(a->Compare(*fresh), 1);
  fresh->SetName("N");
  EXPECT_EQ(a->Compare(*fresh), 0);
}

TEST_F(MediaPairTest, SettingsKeepPairsByName) {
  auto settings = Make<MediaSettings>();
  EXPECT_EQ(settings->IsEmpty(), 1);
  EXPECT_EQ(settings->GetVideoQuality("x"), nullptr);
  auto primary = Video(7);
  settings->SetVideoQuality("Hi", primary.Raw(), nullptr);
  auto first = Make<VideoPair>();
  first->SetName("Hi");
  settings->SetVideoQuality(first.Raw());
  settings->SetVideoQuality("hi", Video(3).Raw(), nullptr);
  EXPECT_EQ(first->AddRef(0), 2);
  settings->SetVideoQuality("Hi", primary.Raw(), nullptr);  // replaces, and releases, the earlier pair
  EXPECT_EQ(first->AddRef(0), 1);
  CZtAutoRef<VideoQuality> got(settings->GetPrimaryVideoQuality("Hi"), 0);
  EXPECT_EQ(got.Raw(), primary.Raw());
  EXPECT_EQ(settings->GetSecondaryVideoQuality("Hi"), nullptr);
  settings->SetAudioQuality("b", Make<AudioQuality>().Raw(), nullptr);
  settings->SetAudioQuality("a", Make<AudioQuality>().Raw(), Make<AudioQuality>().Raw());
  settings->SetAudioQuality("Hi", Make<AudioQuality>().Raw(), nullptr);
  avtest::Written w(*settings);
  EXPECT_EQ(zttest::ChildNames(w.root),
            (std::vector<std::string>{"audioSetting", "audioSetting", "audioSetting", "videoSetting",
                                      "videoSetting"}));
  auto back = Make<MediaSettings>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  CZtAutoRef<AudioPair> a(back->GetAudioQuality("a"), 0);
  ASSERT_NE(a.Raw(), nullptr);
  EXPECT_EQ(a->IsValidPair(), 1);
  CZtAutoRef<VideoQuality> hi(back->GetPrimaryVideoQuality("Hi"), 0);
  ASSERT_NE(hi.Raw(), nullptr);
  EXPECT_EQ(hi->GetBitRate(), 7u);
  CZtAutoRef<VideoPair> lower(back->GetVideoQuality("hi"), 0);
  EXPECT_NE(lower.Raw(), nullptr);
  ASSERT_EQ(avtest::Read(*back, "<r/>"), 1);
  EXPECT_EQ(back->IsEmpty(), 1);
}

TEST_F(MediaPairTest, SettingsRefuseNulls) {
  auto settings = Make<MediaSettings>();
  const struct {
    std::function<void()> call;
    std::vector<std::string> params;
  } kCases[] = {
      {[&] { settings->SetVideoQuality(static_cast<VideoPair*>(nullptr)); },
       {"videoPair", "MediaSettings::SetVideoQuality"}},
      {[&] { settings->SetAudioQuality(static_cast<AudioPair*>(nullptr)); },
       {"audioPair", "MediaSettings::SetAudioQuality"}},
      {[&] { settings->GetPrimaryAudioQuality(nullptr); },
       {"qualityName", "MediaSettings::GetPrimaryAudioQuality"}},
      {[&] { settings->GetVideoQuality(nullptr); }, {"qualityName", "MediaSettings::GetVideoQuality"}},
      // The pair refuses a null primary; the settings stay unchanged.
      {[&] { settings->SetVideoQuality("n", nullptr, nullptr); }, {"mediaQuality", "SetPrimary"}},
  };
  for (const auto& c : kCases) {
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.params, c.params);
  }
  EXPECT_EQ(settings->IsEmpty(), 1);
}

TEST_F(MediaPairTest, VideoPropertiesLevelsAndForm) {
  auto p = Make<VideoProperties>();
  EXPECT_EQ(p->GetHue(nullptr, nullptr), 50u);
  p->SetContrast(0, 100);
  const zttest::Fault f = zttest::FaultFrom([&] { p->SetContrast(0, 101); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.params, (std::vector<std::string>{"value", "SetContrast"}));
  int mode = 9;
  unsigned int value = 9;
  EXPECT_EQ(p->GetContrast(&mode, &value), 100u);
  EXPECT_EQ(mode, 0);
  p->SetSaturation(1, 30);
  EXPECT_EQ(p->GetSaturation(nullptr, &value), 50u);
  EXPECT_EQ(value, 30u);
  p->SetBrightness(-1, 20);
  p->SetFilterLevel(static_cast<CAMERA_CONFIGURATION::FILTER_LEVEL>(7));
  avtest::Written w(*p);
  EXPECT_EQ(zttest::PrintFlat(w.root).find("<brightness><mode>1</mode><value>20</value></brightness>") !=
                std::string::npos,
            true);
  auto back = Make<VideoProperties>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  EXPECT_EQ(back->GetFilterLevel(), 7);
  EXPECT_EQ(back->Compare(*p), 0);  // the mode -1 came back as 1
  p->SetBrightness(1, 20);
  EXPECT_EQ(back->Compare(*p), 1);
  // The reader checks nothing; a missing setting keeps its defaults.
  ASSERT_EQ(avtest::Read(*back, "<r><brightness><value>250</value></brightness></r>"), 1);
  EXPECT_EQ(back->GetBrightness(&mode, &value), 50u);
  EXPECT_EQ(value, 250u);
  EXPECT_EQ(back->GetHue(&mode, &value), 50u);
  EXPECT_EQ(mode, 1);
}
