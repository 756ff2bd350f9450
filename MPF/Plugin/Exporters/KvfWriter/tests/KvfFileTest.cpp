// KvfFileTest.cpp: whole export files written with the units as the exporter writes them, read
// back the way a player reads them (kvfdump, the locator, the offset tables), the long entries of
// a file past 4 GiB, and damaged files.
#include "KvfTestUtil.h"
#include "KvfWriter/DataUnits.h"
#include "ZtTesting/Command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

using kvftest::Bytes;
using kvftest::Hex;
using kvftest::ReadFileBytes;
using kvftest::ToHex;
using kvftest::Wide;

namespace {

// One export described by its payloads: `video` and `audio` hold bare frame bytes, without unit
// headers. An empty vector means that the stream is absent, so its tokens and description are not
// written either.
struct Clip {
  std::vector<Bytes> video;
  // Each number should lie within 1 to `video.size()`. A higher one would still be counted in the
  // vdcl unit but would never get an ifof entry.
  std::set<unsigned> iframes;  // 1-based frame numbers
  std::vector<Bytes> audio;
  std::string videoToken, audioToken;
  std::string user;
  unsigned width = 0, height = 0;
};

// The exporter's order of writing: frames as they come (I-frame entries before their unit),
// audio into a side file, then the side file appended and the trailing units.
void WriteClip(const std::string& path, const Clip& clip) {
  // Both tables and the audio side file derive their names from this base, giving `_tmp_ifof`,
  // `_tmp_afof` and `_tmp_audio` beside the output.
  const std::string base = path + "_tmp";
  CDataUnitIfof ifof;
  CDataUnitAfof afof;
  ifof.StartSavingOffsets(&base);
  afof.StartSavingOffsets(&base);
  CDynaFile out, audio;
  // A failed ASSERT returns from this helper only. The calling test goes on and then fails on the
  // incomplete file.
  ASSERT_EQ(out.Open(path, "wb"), 1);
  ASSERT_EQ(audio.Open(base + "_audio", "wb"), 1);
  unsigned largest = 0;
  for (size_t i = 0; i < clip.video.size(); ++i) {
    const unsigned number = static_cast<unsigned>(i + 1);
    if (clip.iframes.count(number) != 0) {
      // The position has to be taken before the unit is written, because the entry must name the
      // start of the vdat header and not its end.
      ASSERT_EQ(ifof.AddOffset(out.Pos(), number), 1);
    }
    CDataUnitVdat vdat;
    vdat.SetFrameData(const_cast<unsigned char*>(clip.video[i].data()),
                      static_cast<unsigned>(clip.video[i].size()));
    ASSERT_EQ(vdat.Write(&out), 1);
    largest = std::max(largest, static_cast<unsigned>(clip.video[i].size()));
  }
  unsigned largestAudio = 0;
  for (size_t i = 0; i < clip.audio.size(); ++i) {
    // Audio positions are relative to the side file, since the place of the audio in the final
    // file is unknown until the last video frame is written.
    ASSERT_EQ(afof.AddOffset(audio.Pos(), static_cast<unsigned>(i + 1)), 1);
    CDataUnitAdat adat;
    adat.SetFrameData(const_cast<unsigned char*>(clip.audio[i].data()),
                      static_cast<unsigned>(clip.audio[i].size()));
    adat.Write(&audio);
    largestAudio = std::max(largestAudio, static_cast<unsigned>(clip.audio[i].size()));
  }
  ifof.StopSavingOffsets();
  afof.StopSavingOffsets();
  // Closed before the bytes are read back by path through another stream, so that the whole side
  // file is on disk by then.
  audio.Close();
  // The output now ends where the audio will begin, so this position is the base to add to every
  // audio entry. In the small clip the video units take 8+1 and 8+2 bytes, which makes the base
  // 19. Taken after the append, it would point behind the audio.
  afof.SetOffsetsOffset(out.Pos());
  {
    const Bytes bytes = ReadFileBytes(base + "_audio");
    if (!bytes.empty()) out.WriteBytes(bytes.data(), static_cast<int>(bytes.size()), 1);
    audio.Remove();
  }
  CDataUnitSiof siof;
  siof.SetVersion(3);
  // The locator must name the mnhd unit, so the position is stored before that unit is written,
  // although siof itself goes out last. For the small clip it is 19 + 9 = 28.
  siof.SetOffset(out.Pos());
  CDataUnitMnhd mnhd;
  mnhd.SetUserName(Wide(clip.user).data());
  mnhd.Write(&out);
  const bool video = !clip.video.empty(), sound = !clip.audio.empty();
  if (video && !clip.videoToken.empty()) {
    CDataUnitVtok vtok;
    vtok.SetSecurityToken(clip.videoToken.c_str());
    vtok.Write(&out);
  }
  if (sound && !clip.audioToken.empty()) {
    CDataUnitAtok atok;
    atok.SetSecurityToken(clip.audioToken.c_str());
    atok.Write(&out);
  }
  if (video) {
    CDataUnitVdcl vdcl;
    vdcl.SetNumFrames(static_cast<unsigned>(clip.video.size()));
    // Must agree with the number of ifof entries, which holds as long as every listed I-frame
    // exists in `video`.
    vdcl.SetNumIFrames(static_cast<unsigned>(clip.iframes.size()));
    vdcl.SetFormatString("M");
    vdcl.SetWidth(clip.width);
    vdcl.SetHeight(clip.height);
    vdcl.SetLargestFrame(largest);
    vdcl.Write(&out);
  }
  if (sound) {
    CDataUnitAdcl adcl;
    adcl.SetNumFrames(static_cast<unsigned>(clip.audio.size()));
    adcl.SetFormatString("A");
    adcl.SetBitRate(8000);
    adcl.SetLargestFrame(largestAudio);
    adcl.Write(&out);
  }
  if (video) {
    EXPECT_EQ(ifof.Write(&out), 1);
  }
  if (sound) {
    EXPECT_EQ(afof.Write(&out), 1);
  }
  // Has to stay the last unit, because readers look for the locator at the very end of the file.
  siof.Write(&out);
  out.Close();
}

// The expected file is kept as commented hex text, which `Hex` turns into bytes. If the text
// cannot be opened the result is empty.
Bytes GoldenSmall() {
  std::ifstream in(std::string(KVF_TEST_DATA) + "/small.kvf.hex");
  std::stringstream text;
  text << in.rdbuf();
  return Hex(text.str());
}

// Has to stay in step with small.kvf.hex: any change of a payload, token or size here changes the
// expected bytes and the fixed offsets 28 and 202 used by the damage tests.
Clip SmallClip() {
  Clip clip;
  clip.video = {Hex("AA"), Hex("BB CC")};
  clip.iframes = {1};
  clip.audio = {Hex("11")};
  clip.videoToken = "v";
  clip.audioToken = "a";
  clip.width = 16;
  clip.height = 8;
  return clip;
}

// The 4-letter types of the file's units from its start.
std::vector<std::string> UnitTypes(const std::string& path) {
  std::vector<std::string> types;
  CDynaFile file;
  file.Open(path, "rb");
  // The bound ends the walk even if a unit gives a size that does not move the file forward.
  for (int i = 0; i < 10000; ++i) {
    CDataUnitBase unit;
    if (unit.Peek(&file) == 0) break;
    std::string name;
    // The type is a number with its first letter in the highest byte, so shifting by 24, 16, 8 and
    // 0 yields the letters in file order.
    for (int shift = 24; shift >= 0; shift -= 8) name += static_cast<char>((unit.GetType() >> shift) & 0xFF);
    types.push_back(name);
    // Peek leaves the position at the start of the unit, and the size includes the 8-byte header,
    // so their sum is the start of the next unit.
    file.Seek(file.Pos() + unit.GetSize());
  }
  return types;
}

// The path is quoted because some case names contain spaces, while `args` is left unquoted so that
// it can hold several words. Error output is merged in, so a failing test can print it.
std::string Dump(const std::string& path, const std::string& args, bool* ok) {
  return zttest::RunCommand(std::string(KVFDUMP) + " " + args + " '" + path + "' 2>&1", ok);
}

Clip SeventyFrames() {
  Clip clip;
  // Sizes run from 10 to 16 bytes, so offsets cannot be guessed from a constant stride, and every
  // byte holds the frame number, so a read frame identifies itself. Frame 31 is 10 + 31 % 7 = 13
  // bytes of value 31.
  for (unsigned i = 1; i <= 70; ++i) clip.video.push_back(Bytes(10 + i % 7, static_cast<unsigned char>(i)));
  clip.iframes = {1, 31, 61};
  // Audio bytes start at 0x81, above the highest video value of 70, so a seek that lands in the
  // wrong stream shows. Each unit is 8 + 4 = 12 bytes.
  for (unsigned i = 1; i <= 10; ++i) clip.audio.push_back(Bytes(4, static_cast<unsigned char>(0x80 + i)));
  clip.videoToken = "video-token";
  clip.user = "operator";
  clip.width = 352;
  clip.height = 240;
  return clip;
}

}  // namespace

TEST(KvfFileTest, SmallClipIsTheHandBuiltFile) {
  zttest::TempDir dir("kvf");
  const std::string path = dir.Path("small.kvf");
  WriteClip(path, SmallClip());
  // Compared as hex text so that a mismatch prints readable bytes.
  EXPECT_EQ(ToHex(ReadFileBytes(path)), ToHex(GoldenSmall()));
  struct stat info {};
  EXPECT_NE(stat((path + "_tmp_ifof").c_str(), &info), 0);  // the tables removed their side files
}

TEST(KvfFileTest, KvfdumpReadsTheLocatorFirstThenEveryUnit) {
  zttest::TempDir dir("kvf");
  const std::string path = dir.Path("clip.kvf");
  const Clip clip = SeventyFrames();
  WriteClip(path, clip);
  bool ok = false;
  const std::string out = Dump(path, "--frame 45", &ok);
  ASSERT_TRUE(ok) << out;
  // Offsets of the I-frames: every vdat is 8 bytes of header and its payload.
  std::vector<long long> at(clip.video.size() + 1, 0);
  // `at[i]` is the start of frame i + 1, and `at[70]` is the end of the video. Here at[30] = 627,
  // at[60] = 1258 and at[70] = 1470, which puts the header at 1470 + 120 = 1590.
  for (size_t i = 0; i < clip.video.size(); ++i)
    at[i + 1] = at[i] + 8 + static_cast<long long>(clip.video[i].size());
  const long long audioBase = at[70];
  const long long header = audioBase + 10 * 12;
  // Lines may be left out between these, but their order counts. The first siof line stands ahead
  // of mnhd because the locator is read first, and siof appears again at its real place. The tenth
  // audio entry shows 9 x 12 = 108, still without the base.
  const std::string expected[] = {
      "siof header at " + std::to_string(header),
      "mnhd user \"operator\"",
      "vtok \"video-token\"",
      "vdcl frames 70 iframes 3 format \"M\" size 352x240 ticks 0/0 largest 16 header 0",
      "adcl frames 10 format \"A\" bitrate 8000 largest 4",
      "ifof entries 3",
      "  1 frame 1 short offset 0",
      "  2 frame 31 short offset " + std::to_string(at[30]),
      "  3 frame 61 short offset " + std::to_string(at[60]),
      "afof base " + std::to_string(audioBase),
      "afof entries 10",
      "  10 frame 10 short offset 108",
      "siof version 3 offset " + std::to_string(header),
      "frame 45 iframe entry 2 frame 31 exact 0 offset " + std::to_string(at[30]) + " unit vdat",
  };
  size_t from = 0;
  for (const std::string& line : expected) {
    SCOPED_TRACE(line);
    // The added newline pins the end of the line, so that "ifof entries 3" cannot match "ifof
    // entries 30".
    const size_t found = out.find(line + "\n", from);
    ASSERT_NE(found, std::string::npos) << out;
    from = found + line.size();  // in this order
  }
  EXPECT_EQ(out.find("atok"), std::string::npos);  // no audio token was given
}

TEST(KvfFileTest, LayoutFollowsTheStreamsPresent) {
  zttest::TempDir dir("kvf");
  Clip videoOnly = SeventyFrames();
  videoOnly.audio.clear();
  Clip audioOnly = SeventyFrames();
  audioOnly.video.clear();
  audioOnly.iframes.clear();
  // The video token from `SeventyFrames` stays set here, which checks that a token without its
  // stream is not written.
  audioOnly.audioToken = "at";
  const struct {
    const char* name;
    Clip clip;
    std::vector<std::string> types;
  } kCases[] = {
      {"video only", videoOnly, {"vdat", "mnhd", "vtok", "vdcl", "ifof", "siof"}},
      {"audio only", audioOnly, {"adat", "mnhd", "atok", "adcl", "afof", "siof"}},
      {"nothing", Clip(), {"mnhd", "siof"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path(std::string(c.name) + ".kvf");
    WriteClip(path, c.clip);
    std::vector<std::string> types = UnitTypes(path);
    // Runs of equal neighbours collapse to one, so seventy vdat units compare as a single "vdat".
    // Only the order of the kinds is tested, not their number.
    types.erase(std::unique(types.begin(), types.end()), types.end());
    EXPECT_EQ(types, c.types);
    bool ok = false;
    const std::string out = Dump(path, "", &ok);
    EXPECT_TRUE(ok) << out;
  }
}

TEST(KvfFileTest, FindsTheIFrameAtOrBeforeAFrame) {
  zttest::TempDir dir("kvf");
  const std::string path = dir.Path("clip.kvf");
  WriteClip(path, SeventyFrames());
  Clip late = SeventyFrames();
  // With no entry at frame 1, frames 2 to 4 have no I-frame before them, which the last two cases
  // need.
  late.iframes = {5, 40};
  const std::string latePath = dir.Path("late.kvf");
  WriteClip(latePath, late);
  // `hint` is the entry where the search starts, with -1 for none, and `exact` tells whether the
  // entry is the frame itself. Frame 45 lies between entries 31 and 61 and gives entry 2, not
  // exact. A frame before the first entry still succeeds with entry 1, so a caller may get an
  // I-frame later than the one it asked for.
  const struct {
    const char* name;
    bool late;
    unsigned frame;
    int hint;
    int index, exact;
  } kCases[] = {
      {"between entries", false, 45, -1, 2, 0},
      {"on an entry", false, 61, -1, 3, 1},
      {"past the last", false, 100, -1, 3, 0},
      {"the first", false, 1, -1, 1, 1},
      {"hint above the table starts next to last", false, 10, 99, 1, 0},
      {"hint walking down", false, 30, 3, 1, 0},
      {"hint walking up", false, 70, 1, 3, 0},
      {"hint 0", false, 31, 0, 2, 1},
      {"below the first entry", true, 2, -1, 1, 0},
      {"below the first, walking down", true, 2, 2, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Opened anew for each case, so no position or table state carries over. The table works
    // through this file after Read, so the file must outlive it.
    CDynaFile file;
    ASSERT_EQ(file.Open(c.late ? latePath : path, "rb"), 1);
    ASSERT_GE(KvfSeekToHeader(&file), 0);
    CDataUnitIfof ifof;
    // Steps over mnhd, the token and the stream descriptions until ifof is next, since their sizes
    // vary. Peek keeps the position, so Read still finds the whole unit.
    for (int i = 0; i < 10; ++i) {
      CDataUnitBase next;
      ASSERT_EQ(next.Peek(&file), 1);
      if (next.GetType() == KvfUnitType("ifof")) break;
      file.Seek(file.Pos() + next.GetSize());
    }
    ASSERT_EQ(ifof.Read(&file), 1);
    // Neither value is a possible answer, so an output that was not set fails the checks.
    int index = -5, exact = -5;
    EXPECT_EQ(ifof.GetIFrameIndex(c.frame, c.hint, index, exact), 1);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(exact, c.exact);
  }
}

TEST(KvfFileTest, SeeksToAnEntryUnlessAlreadyThere) {
  zttest::TempDir dir("kvf");
  const std::string path = dir.Path("clip.kvf");
  const Clip clip = SeventyFrames();
  WriteClip(path, clip);
  CDynaFile file;
  ASSERT_EQ(file.Open(path, "rb"), 1);
  ASSERT_GE(KvfSeekToHeader(&file), 0);
  CDataUnitIfof ifof;
  CDataUnitAfof afof;
  for (int i = 0; i < 10; ++i) {
    CDataUnitBase next;
    ASSERT_EQ(next.Peek(&file), 1);
    if (next.GetType() == KvfUnitType("ifof")) {
      // Read moves past the unit, so only the branch for other kinds needs a seek of its own.
      ASSERT_EQ(ifof.Read(&file), 1);
    } else if (next.GetType() == KvfUnitType("afof")) {
      ASSERT_EQ(afof.Read(&file), 1);
    } else if (next.GetType() == KvfUnitType("siof")) {
      break;
    } else {
      file.Seek(file.Pos() + next.GetSize());
    }
  }
  const long long here = file.Pos();
  unsigned int frame = 0;
  // The last argument is the frame at which the caller already stands. When it equals the entry's
  // frame the file is not moved, yet `frame` is still filled in.
  EXPECT_EQ(ifof.SeekToIFrameIndex(2, frame, 31), 1);  // the caller is at frame 31 already
  EXPECT_EQ(frame, 31u);
  EXPECT_EQ(file.Pos(), here);
  // Same entry, but the caller claims to be at frame 1, so this time the file moves to the unit of
  // frame 31.
  EXPECT_EQ(ifof.SeekToIFrameIndex(2, frame, 1), 1);
  CDataUnitVdat vdat;
  ASSERT_EQ(vdat.Read(&file), 1);
  unsigned char* bytes = nullptr;
  unsigned int length = 0;
  vdat.GetFrameData(&bytes, &length, nullptr, 0);
  ASSERT_EQ(length, clip.video[30].size());
  EXPECT_EQ(bytes[0], 31);
  const long long after = file.Pos();
  EXPECT_EQ(ifof.SeekToIFrameIndex(4, frame, 0), 0);  // beyond the table: no move
  EXPECT_EQ(ifof.SeekToIFrameIndex(0, frame, 0), 0);
  EXPECT_EQ(file.Pos(), after);
  // Proves that the base is added to audio entries: entry 7 holds 6 x 12 = 72, so the unit is at
  // 1470 + 72 = 1542. Without the base the read would land among the video units.
  EXPECT_EQ(afof.SeekToFrameIndex(7, frame, 0), 1);
  EXPECT_EQ(frame, 7u);
  CDataUnitAdat adat;
  ASSERT_EQ(adat.Read(&file), 1);
  adat.GetFrameData(&bytes, &length);
  EXPECT_EQ(bytes[0], 0x87);
  int index = 0, exact = 0;
  EXPECT_EQ(afof.GetFrameIndex(7, -1, index, exact), 1);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(exact, 1);
  file.Close();
  EXPECT_EQ(ifof.GetIFrameIndex(1, -1, index, exact), 0);  // the file is closed
  EXPECT_EQ(ifof.SeekToIFrameIndex(1, frame, 0), 0);
  CDataUnitIfof unread;
  EXPECT_EQ(unread.GetIFrameIndex(1, -1, index, exact), 0);
}

TEST(KvfOffsetTableTest, ShortEntriesUpToTwoToTheThirtySecondMinusOne) {
  zttest::TempDir dir("kvf");
  const std::string base = dir.Path("t");
  CDataUnitIfof ifof;
  ifof.StartSavingOffsets(&base);
  EXPECT_EQ(ifof.GetFileName(), base + "_ifof");
  // The largest offset that fits 32 bits makes an 8-byte entry, and one byte more needs the
  // 12-byte form.
  EXPECT_EQ(ifof.AddOffset(0xFFFFFFFFll, 1), 1);
  EXPECT_EQ(ifof.AddOffset(0x100000000ll, 2), 1);
  // All short entries must come before the long ones, because the place of an entry is computed
  // from the two counts alone.
  EXPECT_EQ(ifof.AddOffset(0xFFFFFFFFll, 3), 0);  // a short entry after a long one
  EXPECT_EQ(ifof.AddOffset(-1, 4), 0);
  // The two refused calls left no trace in the counts.
  EXPECT_EQ(ifof.GetNumOffsets(), 2u);
  // The unit is 20 bytes of header, counts and a zero word, then 8 for the short entry and 12 for
  // the long one: 40, or 0x28. Each entry begins with its frame number.
  const char* kBytes =
      "69 66 6F 66 00 00 00 28 00 00 00 01 00 00 00 01 00 00 00 00"
      "00 00 00 01 FF FF FF FF"
      "00 00 00 02 00 00 00 01 00 00 00 00";
  // Written without stopping first, and twice: the entries are read from their file each time.
  EXPECT_EQ(ToHex(kvftest::Written([&](CDynaFile& f) { EXPECT_EQ(ifof.Write(&f), 1); })), ToHex(Hex(kBytes)));
  EXPECT_EQ(ToHex(kvftest::Written([&](CDynaFile& f) { ifof.Write(&f); })), ToHex(Hex(kBytes)));
  EXPECT_EQ(ifof.AddOffset(5, 5), 0);  // closed by the write
  long long offset = -1;
  int isLong = -1;
  // The result is the place of the entry within the table's entries, not the media offset stored
  // in it.
  EXPECT_EQ(ifof.GetIndexOffset(1, offset, isLong), 1);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(isLong, 0);
  EXPECT_EQ(ifof.GetIndexOffset(2, offset, isLong), 1);
  EXPECT_EQ(offset, 8);  // 8 x the short count
  EXPECT_EQ(isLong, 1);
  EXPECT_EQ(ifof.GetIndexOffset(3, offset, isLong), 0);
  EXPECT_EQ(CDataUnitOffsetTable::SizeOfOffset(), 8u);
  EXPECT_EQ(CDataUnitOffsetTable::SizeOf64Offset(), 12u);
  struct stat info {};
  // Writing leaves the side file in place, which is what allows the second write above.
  EXPECT_EQ(stat((base + "_ifof").c_str(), &info), 0);
  ifof.RemoveOffsetsFile();
  EXPECT_NE(stat((base + "_ifof").c_str(), &info), 0);
  {
    CDataUnitAfof afof;
    afof.StartSavingOffsets(&base);
    afof.AddOffset(0, 1);
    EXPECT_EQ(stat((base + "_afof").c_str(), &info), 0);
  }
  EXPECT_NE(stat((base + "_afof").c_str(), &info), 0);  // the destructor removes it
}

TEST(KvfOffsetTableTest, SideFileCutShortStillGivesTheDeclaredSize) {
  zttest::TempDir dir("kvf");
  const std::string base = dir.Path("t");
  CDataUnitIfof ifof;
  ifof.StartSavingOffsets(&base);
  ifof.AddOffset(0x10, 1);
  ifof.AddOffset(0x20, 2);
  // The table lets go of its side file before the test empties it behind its back.
  ifof.StopSavingOffsets();
  { std::ofstream cut(base + "_ifof", std::ios::binary | std::ios::trunc); }
  int result = -1;
  const Bytes bytes = kvftest::Written([&](CDynaFile& f) { result = ifof.Write(&f); });
  EXPECT_EQ(result, 0);  // the loss is reported
  // Size and counts come from what was added, not from the file: 20 + 2 x 8 = 36, or 0x24. Missing
  // entries are filled with zeros, so the units that follow keep their places even though the
  // write reports failure.
  EXPECT_EQ(ToHex(bytes), ToHex(Hex("69 66 6F 66 00 00 00 24 00 00 00 02 00 00 00 00 00 00 00 00"
                                    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")));
}

TEST(KvfOffsetTableTest, UnopenedSideFileAddsNothing) {
  CDataUnitAfof afof;
  EXPECT_EQ(afof.AddOffset(0, 1), 0);
  const std::string missing = "/nonexistent-dir/x";
  afof.StartSavingOffsets(&missing);
  EXPECT_EQ(afof.AddOffset(0, 1), 0);
  afof.SetOffsetsOffset(0x20);
  // An empty table is still a valid unit and its write succeeds: 20 bytes plus the 8-byte base
  // that afof carries at its end.
  EXPECT_EQ(ToHex(kvftest::Written([&](CDynaFile& f) { EXPECT_EQ(afof.Write(&f), 1); })),
            "61 66 6F 66 00 00 00 1C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 20");
}

TEST(KvfOffsetTableTest, ReadRefusesCountsBeyondTheUnit) {
  // A size of 0x1C leaves 28 - 20 = 8 bytes, room for one short entry but not for a 12-byte long
  // one. The huge counts guard against wrapping: in 32 bits, 20 + 8 x 0xFFFFFFFF + 12 x 0xFFFFFFFF
  // comes to 0 and would seem to fit.
  const struct {
    const char* name;
    const char* bytes;
    int result;
  } kCases[] = {
      {"entries fill the unit",
       "69 66 6F 66 00 00 00 1C 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00", 1},
      {"one short entry too many",
       "69 66 6F 66 00 00 00 1C 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00", 0},
      {"a long entry in a short entry's place",
       "69 66 6F 66 00 00 00 1C 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 00", 0},
      {"huge counts", "69 66 6F 66 00 00 00 1C FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 01 00 00 00 00",
       0},
      {"payload shorter than the counts", "69 66 6F 66 00 00 00 10 00 00 00 00 00 00 00 00", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Hex(c.bytes);
    CDynaFile file;
    file.Open(bytes.data(), static_cast<unsigned>(bytes.size()));
    CDataUnitIfof ifof;
    EXPECT_EQ(ifof.Read(&file), c.result);
    // A refused table must also look empty, so that no caller indexes into it.
    EXPECT_EQ(ifof.GetNumOffsets(), c.result != 0 ? 1u : 0u);
  }
  // An entry must name a whole unit header inside the file; one that does not moves nothing.
  const struct {
    const char* offset;
    int result;
    // The file is 28 bytes long and a unit header takes 8, so 20 is the last acceptable place and
    // 21 already fails. After a refusal the position stays at 28, where Read left it.
    long long position;
  } kPlaces[] = {{"00 00 00 14", 1, 20}, {"00 00 00 15", 0, 28}, {"FF FF FF FF", 0, 28}};
  for (const auto& c : kPlaces) {
    SCOPED_TRACE(c.offset);
    const Bytes bytes = Hex(
        std::string("69 66 6F 66 00 00 00 1C 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 07 ") + c.offset);
    CDynaFile file;
    file.Open(bytes.data(), static_cast<unsigned>(bytes.size()));
    CDataUnitIfof ifof;
    ASSERT_EQ(ifof.Read(&file), 1);
    unsigned int frame = 0;
    EXPECT_EQ(ifof.SeekToIFrameIndex(1, frame, 0), c.result);
    EXPECT_EQ(file.Pos(), c.position);
  }
}

TEST(KvfFileTest, LocatorMustNameAHeaderInsideTheFile) {
  Bytes good = GoldenSmall();
  const long long length = static_cast<long long>(good.size());
  auto withOffset = [&](long long offset) {
    Bytes b = good;
    // Overwrites the last eight bytes, the locator's offset, with the lowest byte at the very end.
    for (int i = 0; i < 8; ++i) b[b.size() - 1 - i] = static_cast<unsigned char>(offset >> (8 * i));
    return b;
  };
  const struct {
    const char* name;
    Bytes bytes;
    // -1 stands for refusal. The second case passes although its place lies inside the table
    // before the locator, so only the room for a 28-byte header is checked, not what stands there.
    long long result;
  } kCases[] = {
      {"good", good, 28},
      {"last place a header fits", withOffset(length - 28), length - 28},
      {"one past it", withOffset(length - 27), -1},
      {"far beyond", withOffset(0x7FFFFFFFFFFFll), -1},
      {"negative", withOffset(-8), -1},
      {"no locator", Bytes(good.begin(), good.end() - 1), -1},
      {"shorter than a locator", Bytes(good.end() - 19, good.end()), -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CDynaFile file;
    file.Open(c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
    EXPECT_EQ(KvfSeekToHeader(&file), c.result);
  }
}

TEST(KvfFileTest, KvfdumpFailsOnADamagedFile) {
  zttest::TempDir dir("kvf");
  Bytes good = GoldenSmall();
  Bytes badCount = good;
  // The count rises from 1 to 64 entries, which need 512 bytes where the unit has 8.
  badCount[202 + 11] = 0x40;  // the ifof short count
  Bytes badSize = good;
  badSize[28 + 7] = 0xFF;  // mnhd size beyond the file
  const struct {
    const char* name;
    Bytes bytes;
  } kCases[] = {
      {"cut short", Bytes(good.begin(), good.end() - 1)}, {"table count", badCount}, {"unit size", badSize}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        dir.Write(std::string(c.name) + ".kvf", std::string(c.bytes.begin(), c.bytes.end()));
    // Starts as true so that the check cannot pass merely because the flag was left alone.
    bool ok = true;
    Dump(path, "--frame 1", &ok);
    EXPECT_FALSE(ok);
  }
  const std::string path = dir.Write("good.kvf", std::string(good.begin(), good.end()));
  bool ok = false;
  const std::string out = Dump(path, "--frame 2", &ok);
  EXPECT_TRUE(ok) << out;
  EXPECT_NE(out.find("frame 2 iframe entry 1 frame 1 exact 0 offset 0 unit vdat"), std::string::npos) << out;
}

TEST(KvfFileTest, LongEntriesPastFourGibibytesReadBack) {
  zttest::TempDir dir("kvf");
  const std::string path = dir.Path("big.kvf");
  const std::string base = path + "_tmp";
  // The second unit starts just below 4 GiB and ends at 2^32 - 4, so its entry is still short. The
  // third and fourth start above and need long entries.
  const long long kFour = 1ll << 32;
  const long long places[] = {0, kFour - 16, kFour + 16, kFour + 4096};
  {
    CDataUnitIfof ifof;
    ifof.StartSavingOffsets(&base);
    CDynaFile out;
    ASSERT_EQ(out.Open(path, "wb"), 1);
    unsigned char payload[4] = {1, 2, 3, 4};
    for (size_t i = 0; i < 4; ++i) {
      // A seek past the end leaves a hole: the file stays small on disk.
      ASSERT_EQ(out.Seek(places[i]), 1);
      ASSERT_EQ(ifof.AddOffset(out.Pos(), static_cast<unsigned>(1 + 30 * i)), 1);
      // Marks each unit with its index, so that the reading loop can tell them apart.
      payload[0] = static_cast<unsigned char>(i);
      CDataUnitVdat vdat;
      vdat.SetFrameData(payload, 4);
      ASSERT_EQ(vdat.Write(&out), 1);
    }
    ifof.StopSavingOffsets();
    CDataUnitSiof siof;
    siof.SetVersion(3);
    siof.SetOffset(out.Pos());
    CDataUnitMnhd mnhd;
    mnhd.Write(&out);
    ASSERT_EQ(ifof.Write(&out), 1);
    siof.Write(&out);
    out.Close();
  }
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_GT(info.st_size, kFour);
  CDynaFile file;
  ASSERT_EQ(file.Open(path, "rb"), 1);
  // The header itself lies beyond 4 GiB, at 2^32 + 4096 + 12, so the locator's 64-bit offset is
  // exercised too.
  ASSERT_GT(KvfSeekToHeader(&file), kFour);
  CDataUnitMnhd mnhd;
  ASSERT_EQ(mnhd.Read(&file), 1);
  CDataUnitIfof ifof;
  ASSERT_EQ(ifof.Read(&file), 1);
  EXPECT_EQ(ifof.GetNumOffsets(), 4u);
  long long offset = 0;
  int isLong = 0;
  ASSERT_EQ(ifof.GetIndexOffset(3, offset, isLong), 1);
  EXPECT_EQ(offset, 16);  // after the two short entries
  EXPECT_EQ(isLong, 1);
  for (unsigned index = 1; index <= 4; ++index) {
    SCOPED_TRACE(index);
    unsigned int frame = 0;
    // Entries 1 and 2 are read in the short form and 3 and 4 in the long one. The units are
    // reached through the table alone, as holes separate them.
    ASSERT_EQ(ifof.SeekToIFrameIndex(index, frame, 0), 1);
    EXPECT_EQ(frame, 1 + 30 * (index - 1));
    EXPECT_EQ(file.Pos(), places[index - 1]);
    CDataUnitVdat vdat;
    ASSERT_EQ(vdat.Read(&file), 1);
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    vdat.GetFrameData(&bytes, &length, nullptr, 0);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(bytes[0], index - 1);
  }
  int index = 0, exact = 0;
  // Frame 80 lies between the entries for 61 and 91, so the search must compare frame numbers held
  // in long entries.
  EXPECT_EQ(ifof.GetIFrameIndex(80, -1, index, exact), 1);
  EXPECT_EQ(index, 3);
  bool ok = false;
  const std::string out = Dump(path, "", &ok);
  EXPECT_TRUE(ok) << out;
  EXPECT_NE(out.find("  4 frame 91 long offset " + std::to_string(kFour + 4096)), std::string::npos) << out;
}
