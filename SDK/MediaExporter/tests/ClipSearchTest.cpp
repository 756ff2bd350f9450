// ClipSearchTest.cpp: a recorder's catalog turned into the ordered, non-overlapping clips of a request,
// and the insertion of one clip among the request's clips.
#include "StreamControl.h"
#include "TraceCapture.h"
#include "ApiCommon/TimeUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using VarnoAPI::ExportInfo;
typedef StreamControl::CatalogEntry Entry;
typedef std::vector<std::pair<std::string, std::string>> Spans;

// The ten-minute window that the catalog tests ask for. It lies on the day that At() puts before
// each clock time, so the tables can give clocks alone: kStart equals At("10:00:00") and kEnd
// equals At("10:10:00").
const char kStart[] = "2026-12-28T10:00:00";
const char kEnd[] = "2026-12-28T10:10:00";
// Compared with a whole trace line, newline included, and it repeats the texts of kStart and kEnd:
// a change to the window has to be made here too.
const char kInfo[] =
    "Start time: 2026-12-28T10:00:00 or end time: 2026-12-28T10:10:00 doesn't match recorders on the NVR, or "
    "gap(s) are founded between the start time and end time.\n";

std::string At(const char* clock) { return std::string("2026-12-28T") + clock; }

// AddExportInfo takes a clip's start twice, as text and as seconds. Deriving both from the same
// clock text keeps the two in agreement.
long Seconds(const char* clock) {
  long seconds = 0;
  VarnoAPI::TimeUtil::StringToTime(At(clock), seconds);
  return seconds;
}

// The entry is filled by position: type, format, start, end. The parameters put the times first so
// that a row names a format or type only where it matters.
Entry Recorded(const char* from, const char* to, const char* format = "H264",
               const char* type = "AllRecord") {
  return Entry{type, format, At(from), At(to)};
}

// Copies the texts, so the spans stay valid after Free() has deleted the clips.
Spans SpansOf(const std::vector<ExportInfo*>& clips) {
  Spans spans;
  for (const ExportInfo* clip : clips) spans.emplace_back(clip->sStartTime, clip->sEndTime);
  return spans;
}

// Keeps the order given and does not sort: comparing with SpansOf() therefore checks the order of
// the clips as well as their times.
Spans Expect(std::initializer_list<std::pair<const char*, const char*>> clocks) {
  Spans spans;
  for (const auto& c : clocks) spans.emplace_back(At(c.first), At(c.second));
  return spans;
}

// The vector holds plain pointers and the test owns the clips behind them. Clearing it afterwards
// leaves no pointer to a deleted clip.
void Free(std::vector<ExportInfo*>& clips) {
  for (ExportInfo* clip : clips) StreamControl::DeleteExportInfo(clip);
  clips.clear();
}

// Each row hands one catalog to AddCatalogClips for the same window. The clips and the return
// value are judged apart: "around the window" is covered yet yields no clip, while "inside the
// window" yields a clip and is not covered.
TEST(MediaExporterClipSearch, CatalogsBecomeOrderedClipsOfTheWindow) {
  struct Case {
    const char* what;
    std::vector<Entry> catalog;
    Spans clips;
    // The expected return value, which also decides whether the recorder is remembered in
    // m_videoNvrUuid.
    bool covered;
    // Whether the kInfo line is traced. The rows expect it where more than one recording covers
    // the window, even when they join without a gap, as 10:00 to 10:05 and 10:05 to 10:10 do; one
    // recording over the whole window stays silent.
    bool info;
  } cases[] = {
      {"exact cover", {Recorded("10:00:00", "10:10:00")}, Expect({{"10:00:00", "10:10:00"}}), true, false},
      {"wider recording",
       {Recorded("09:00:00", "11:00:00")},
       Expect({{"10:00:00", "10:10:00"}}),
       true,
       false},
      {"adjacent spans",
       {Recorded("10:00:00", "10:05:00"), Recorded("10:05:00", "10:10:00")},
       Expect({{"10:00:00", "10:05:00"}, {"10:05:00", "10:10:00"}}),
       true,
       true},
      // The clip after a gap starts where the one before ended: the recorder plays on from there.
      {"a gap counts as covered",
       {Recorded("09:58:00", "10:03:00"), Recorded("10:06:00", "10:12:00")},
       Expect({{"10:00:00", "10:03:00"}, {"10:03:00", "10:10:00"}}),
       true,
       true},
      {"answered out of order",
       {Recorded("10:05:00", "10:10:00"), Recorded("10:00:00", "10:05:00")},
       Expect({{"10:00:00", "10:05:00"}, {"10:05:00", "10:10:00"}}),
       true,
       true},
      {"starts after the window",
       {Recorded("10:02:00", "10:10:00")},
       Expect({{"10:02:00", "10:10:00"}}),
       false,
       false},
      {"ends before the window",
       {Recorded("10:00:00", "10:08:00")},
       Expect({{"10:00:00", "10:08:00"}}),
       false,
       false},
      {"inside the window",
       {Recorded("10:02:00", "10:04:00")},
       Expect({{"10:02:00", "10:04:00"}}),
       false,
       false},
      {"marks add nothing", {Recorded("09:00:00", "11:00:00", "H264", "MarkRecord")}, {}, false, false},
      // Coverage reads the earliest start and the latest end only, so recordings around the window
      // cover it without a clip in it.
      {"around the window",
       {Recorded("09:00:00", "09:59:59"), Recorded("10:10:01", "10:20:00")},
       {},
       true,
       true},
      {"before the window", {Recorded("09:00:00", "09:59:59")}, {}, false, false},
      // The window's edges: a recording ending at its start is taken from there, one starting at its end
      // is not.
      {"ends at the window's start",
       {Recorded("09:50:00", "10:00:00")},
       Expect({{"10:00:00", "10:00:00"}}),
       false,
       false},
      {"starts at the window's end", {Recorded("10:10:00", "10:20:00")}, {}, false, false},
      {"an unknown format ends the reading",
       {Recorded("10:00:00", "10:04:00"), Recorded("10:04:00", "10:10:00", "MJPEG")},
       Expect({{"10:00:00", "10:04:00"}}),
       false,
       false},
  };
  for (Case& c : cases) {
    // A new control for each row: a recorder remembered from an earlier row would spoil the check
    // that m_videoNvrUuid stays empty when the window is not covered.
    StreamControl control(nullptr);
    std::vector<ExportInfo*> clips;
    VarnoAPI::VideoCodecType codec = VarnoAPI::CODEC_ID_MPEG1;
    TraceCapture trace;
    EXPECT_EQ(control.AddCatalogClips(c.catalog, "uuid:nvr-1", "", "uuid:cam-1", nullptr, kStart, kEnd, false,
                                      0, nullptr, clips, codec),
              c.covered)
        << c.what;
    EXPECT_EQ(SpansOf(clips), c.clips) << c.what;
    EXPECT_EQ(control.m_videoNvrUuid, c.covered ? "uuid:nvr-1" : "") << c.what;
    int infos = 0;
    // Counts exact matches, so a message traced twice fails the row just as a missing one does.
    for (const std::string& line : trace.Lines()) infos += line == kInfo ? 1 : 0;
    EXPECT_EQ(infos, c.info ? 1 : 0) << c.what << "\n" << trace.Joined();
    Free(clips);
  }
}

// The spelling is matched with its case: "H264" is taken and "h264" is refused. The recording
// spans the whole window, so a false result can come only from its format.
TEST(MediaExporterClipSearch, CodecTextsInBothSpellings) {
  struct Case {
    const char* format;
    VarnoAPI::VideoCodecType codec;
    bool valid;
  } cases[] = {
      {"MPEG4", VarnoAPI::CODEC_ID_MPEG4, true}, {"Mpeg-4", VarnoAPI::CODEC_ID_MPEG4, true},
      {"H264", VarnoAPI::CODEC_ID_H264, true},   {"H.264", VarnoAPI::CODEC_ID_H264, true},
      {"MJPEG", VarnoAPI::CODEC_ID_NONE, false}, {"h264", VarnoAPI::CODEC_ID_NONE, false},
  };
  for (const Case& c : cases) {
    StreamControl control(nullptr);
    std::vector<ExportInfo*> clips;
    // Starts at a value that no row expects, which shows that the call sets the codec even when it
    // refuses the format and answers CODEC_ID_NONE.
    VarnoAPI::VideoCodecType codec = VarnoAPI::CODEC_ID_MPEG1;
    TraceCapture trace;
    EXPECT_EQ(control.AddCatalogClips({Recorded("10:00:00", "10:10:00", c.format)}, "uuid:nvr-1", "",
                                      "uuid:cam-1", nullptr, kStart, kEnd, false, 0, nullptr, clips, codec),
              c.valid)
        << c.format;
    EXPECT_EQ(codec, c.codec) << c.format;
    EXPECT_EQ(clips.size(), c.valid ? 1u : 0u) << c.format;
    if (c.valid) {
      EXPECT_EQ(clips[0]->codec, c.codec);
    } else {
      // The whole trace is compared, so a refused format must not bring the kInfo line along.
      EXPECT_EQ(trace.Joined(), "Invalid codec format\n");
    }
    Free(clips);
  }
}

// Adds the clip [from, to] of camera 1 with the request's clips from position k.
void Add(StreamControl& control, std::vector<ExportInfo*>& clips, const char* from, const char* to,
         unsigned k = 0) {
  // Null audio device and null audio recorder, and not video only: the clip takes its sound from
  // the defaults that ClipFieldsComeFromTheRequest checks.
  control.AddExportInfo("uuid:cam-1", "uuid:nvr-1", nullptr, nullptr, At(from).c_str(), At(to).c_str(),
                        Seconds(from), false, VarnoAPI::CODEC_ID_H264, 0, nullptr, k, clips);
}

// Where two clips overlap, the shared time goes to the one that starts first. Adding 10:00 to
// 10:07 before 10:05 to 10:10 moves the later start to 10:07; adding 10:03 to 10:08 after 10:00 to
// 10:05 moves the added start to 10:05. A clip wholly inside another disappears, and equal starts
// leave one clip with the later end.
TEST(MediaExporterClipSearch, InsertionKeepsStartOrderWithoutOverlaps) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> existing;
    std::pair<const char*, const char*> added;
    Spans result;
  } cases[] = {
      {"contained in the last clip",
       {{"10:00:00", "10:10:00"}},
       {"10:02:00", "10:05:00"},
       Expect({{"10:00:00", "10:10:00"}})},
      {"before, overlapping: the later clip is cut",
       {{"10:05:00", "10:10:00"}},
       {"10:00:00", "10:07:00"},
       Expect({{"10:00:00", "10:07:00"}, {"10:07:00", "10:10:00"}})},
      {"before, touching",
       {{"10:05:00", "10:10:00"}},
       {"10:00:00", "10:05:00"},
       Expect({{"10:00:00", "10:05:00"}, {"10:05:00", "10:10:00"}})},
      {"covering later clips replaces them",
       {{"10:02:00", "10:04:00"}, {"10:06:00", "10:08:00"}},
       {"10:01:00", "10:09:00"},
       Expect({{"10:01:00", "10:09:00"}})},
      {"the same start extends the last clip",
       {{"10:00:00", "10:05:00"}},
       {"10:00:00", "10:08:00"},
       Expect({{"10:00:00", "10:08:00"}})},
      {"after, overlapping: starts at the last end",
       {{"10:00:00", "10:05:00"}},
       {"10:03:00", "10:08:00"},
       Expect({{"10:00:00", "10:05:00"}, {"10:05:00", "10:08:00"}})},
  };
  for (const Case& c : cases) {
    StreamControl control(nullptr);
    std::vector<ExportInfo*> clips;
    for (const auto& e : c.existing) Add(control, clips, e.first, e.second);
    // The existing clips pass through the same insertion, so a row must list them apart from each
    // other; a merge here would make the row test something else.
    ASSERT_EQ(clips.size(), c.existing.size()) << c.what;
    Add(control, clips, c.added.first, c.added.second);
    EXPECT_EQ(SpansOf(clips), c.result) << c.what;
    Free(clips);
  }
}

TEST(MediaExporterClipSearch, ClipsOfEarlierRequestsAreLeftAlone) {
  StreamControl control(nullptr);
  std::vector<ExportInfo*> clips;
  // An earlier request of another camera over a longer window.
  control.AddExportInfo("uuid:cam-2", "uuid:nvr-2", nullptr, nullptr, At("09:00:00").c_str(),
                        At("11:00:00").c_str(), Seconds("09:00:00"), true, VarnoAPI::CODEC_ID_MPEG4, 0,
                        nullptr, 0, clips);
  // Position 1 keeps clip 0 out of the comparison. It runs from 09:00 to 11:00, so from position 0
  // both additions would count as contained in it and vanish. The later clip goes in first, so the
  // second call has to insert between the two.
  Add(control, clips, "10:05:00", "10:10:00", 1);
  Add(control, clips, "10:00:00", "10:05:00", 1);
  EXPECT_EQ(SpansOf(clips),
            Expect({{"09:00:00", "11:00:00"}, {"10:00:00", "10:05:00"}, {"10:05:00", "10:10:00"}}));
  EXPECT_EQ(clips[0]->sDeviceID, "uuid:cam-2");
  EXPECT_EQ(clips[2]->sDeviceID, "uuid:cam-1");
  Free(clips);
}

TEST(MediaExporterClipSearch, ClipFieldsComeFromTheRequest) {
  StreamControl control(nullptr);
  // Each element gets a different field set, so a copy that stopped after the first overlay would
  // show.
  VarnoAPI::OverlayInfo overlays[2] = {};
  overlays[0].type = VarnoAPI::OVERLAY_TYPE_TEXTSTRING;
  overlays[1].fontSize = 17;
  std::vector<ExportInfo*> clips;
  // The three clips lie ten minutes apart, so no insertion cuts or merges another and each index
  // below matches its call.
  control.AddExportInfo("uuid:cam-1", "uuid:nvr-1", nullptr, nullptr, kStart, kEnd, Seconds("10:00:00"), true,
                        VarnoAPI::CODEC_ID_H264, 2, overlays, 0, clips);
  // The audio recorder is an empty text here and null in the call above; both count as none given,
  // and the video-only flag then decides what the clip gets.
  control.AddExportInfo("uuid:cam-1", "uuid:nvr-1", nullptr, "", At("10:20:00").c_str(),
                        At("10:30:00").c_str(), Seconds("10:20:00"), false, VarnoAPI::CODEC_ID_H264, 0,
                        nullptr, 0, clips);
  control.AddExportInfo("uuid:cam-1", "uuid:nvr-1", "uuid:mic-1", "uuid:nvr-9", At("10:40:00").c_str(),
                        At("10:50:00").c_str(), Seconds("10:40:00"), false, VarnoAPI::CODEC_ID_H264, 0,
                        nullptr, 0, clips);
  // Stops the test on a wrong count, since the checks below index the clips directly.
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(clips[0]->sAudioDeviceID, "uuid:cam-1") << "no audio device: the camera";
  EXPECT_EQ(clips[0]->sAudioNvrID, "") << "video only without an audio recorder";
  EXPECT_TRUE(clips[0]->bVideoOnly);
  EXPECT_EQ(clips[0]->overlayNum, 2);
  ASSERT_NE(clips[0]->overlayInfo, nullptr);
  // The array belongs to the caller; a clip that kept this pointer would depend on the array
  // outliving it.
  EXPECT_NE(clips[0]->overlayInfo, overlays) << "a copy of its own";
  EXPECT_EQ(clips[0]->overlayInfo[0].type, VarnoAPI::OVERLAY_TYPE_TEXTSTRING);
  EXPECT_EQ(clips[0]->overlayInfo[1].fontSize, 17);
  EXPECT_EQ(clips[1]->sAudioNvrID, "uuid:nvr-1") << "with audio: the video recorder";
  EXPECT_EQ(clips[1]->overlayInfo, nullptr);
  EXPECT_EQ(clips[2]->sAudioDeviceID, "uuid:mic-1");
  EXPECT_EQ(clips[2]->sAudioNvrID, "uuid:nvr-9");
  EXPECT_EQ(clips[2]->sNvrID, "uuid:nvr-1");
  Free(clips);
}

}  // namespace
