// DataUnitsTest.cpp: every unit kind against bytes built by hand from the file layout, read back
// field by field, and the bounds a reader checks before it allocates or seeks.
#include "KvfTestUtil.h"
#include "KvfWriter/DataUnits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using kvftest::Bytes;
using kvftest::Hex;
using kvftest::ToHex;
using kvftest::Wide;
using kvftest::Written;

namespace {

// Builds a time from its four fields. The zone counts minutes west of UTC, as timeb defines it, so
// -60 is one hour east.
timeb Tb(long long seconds, unsigned short ms, short zone, short dst) {
  timeb t{};
  t.time = seconds;
  t.millitm = ms;
  t.timezone = zone;
  t.dstflag = dst;
  return t;
}

void ExpectTime(const timeb& t, long long seconds, unsigned short ms, short zone, short dst) {
  EXPECT_EQ(t.time, seconds);
  EXPECT_EQ(t.millitm, ms);
  EXPECT_EQ(t.timezone, zone);
  EXPECT_EQ(t.dstflag, dst);
}

// Holds its own copy of the bytes with a memory file opened over it. The file is opened on the
// member, not on the argument, which is often a temporary. The bytes are declared before the file,
// so they are constructed first and destroyed last.
struct MemoryFile {
  explicit MemoryFile(const Bytes& b) : bytes(b) {
    file.Open(bytes.data(), static_cast<unsigned>(bytes.size()));
  }
  Bytes bytes;
  CDynaFile file;
};

// Turns 16-bit text into something EXPECT_EQ can print. A null pointer gives an empty string, so a
// test that must tell null from empty checks the pointer itself. Units from 0x80 up become '?',
// which is why the accented names are compared unit by unit.
std::string Narrow(const unsigned short* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

// The size counts the 8-byte header: 8 + 3 * 10 for the times + 6 + 7 + 8 + 2 + 1 + 4 + 4 for the
// texts = 70 = 0x46. Numbers are stored high byte first while the 16-bit texts are stored low byte
// first, so the two orders meet in one unit. FF C4 is -60 in two's complement.
const char* kMnhd =
    "6D 6E 68 64 00 00 00 46"        // "mnhd", 70 bytes
    "5F 00 00 00 01 02 FF C4 00 01"  // start: seconds, 258 ms, zone -60, daylight saving
    "5F 00 00 10 00 00 00 00 00 00"  // end
    "00 00 00 00 00 00 00 00 00 00"  // creation
    "42 00 6F 00 00 00"              // user "Bo", UTF-16 little-endian pairs
    "75 75 69 64 2D 31 00"           // video encoder "uuid-1", ASCII
    "43 00 61 00 6D 00 00 00"        // video encoder friendly name "Cam"
    "00 00"                          // video recorder friendly name, empty
    "00"                             // audio encoder, empty
    "E9 00 00 00"                    // audio encoder friendly name U+00E9
    "AC 20 00 00";                   // audio recorder friendly name U+20AC

// The sizes add up to 8 + 20 + 8 + 7 + 8 + 8 + 4 + 7 = 70. The damaged variants further down patch
// bytes counted from the end of this text, so the stream header has to stay last and three bytes
// long.
const char* kVdcl =
    "76 64 63 6C 00 00 00 46"
    "00 00 00 01 00 02 00 00 00 00"  // start
    "00 00 00 03 00 00 00 00 00 00"  // end
    "00 00 00 0A 00 00 00 02"        // frames, I-frames
    "4D 70 65 67 2D 34 00"           // "Mpeg-4"
    "00 00 01 60 00 00 00 F0"        // 352 x 240
    "00 00 00 01 00 00 00 19"        // ticks per frame, per second
    "00 00 10 00"                    // largest frame
    "00 00 00 03 00 00 01";          // header length and bytes

// 8 + 20 + 4 + 6 + 8 = 46 = 0x2E bytes. The bit rate FA00 is 64000 and the largest frame A0 is
// 160.
const char* kAdcl =
    "61 64 63 6C 00 00 00 2E"
    "00 00 00 01 00 00 00 00 00 00"
    "00 00 00 02 00 00 00 00 00 00"
    "00 00 00 05 47 2E 37 31 31 00"  // frames, "G.711"
    "00 00 FA 00 00 00 00 A0";       // bit rate, largest frame

}  // namespace

// Setters are checked against the hand-built bytes, and the getters against a read of those same
// bytes. A mistake shared by Write and Read would pass a plain round trip but not this.
TEST(KvfDataUnitTest, HeaderWritesEveryField) {
  CDataUnitMnhd mnhd;
  // 258 is 0x0102, so swapped bytes in the milliseconds would show.
  timeb start = Tb(0x5F000000, 258, -60, 1), end = Tb(0x5F000010, 0, 0, 0), created = Tb(0, 0, 0, 0);
  EXPECT_EQ(mnhd.SetStartTime(&start), 1);
  mnhd.SetEndTime(&end);
  mnhd.SetCreationTime(&created);
  mnhd.SetUserName(Wide("Bo").data());
  mnhd.SetVideoEncoder("uuid-1");
  mnhd.SetVideoEncoderFriendlyName(Wide("Cam").data());
  mnhd.SetVideoNvrFriendlyName(Wide("").data());
  const unsigned short eAcute[] = {0xE9, 0}, euro[] = {0x20AC, 0};
  mnhd.SetAudioEncoderFriendlyName(eAcute);
  mnhd.SetAudioNvrFriendlyName(euro);
  EXPECT_EQ(mnhd.SizeOf(), 70u);
  EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { EXPECT_EQ(mnhd.Write(&f), 1); })), ToHex(Hex(kMnhd)));

  MemoryFile in(Hex(kMnhd));
  CDataUnitMnhd back;
  EXPECT_EQ(back.Read(&in.file), 1);
  // The read ends exactly at the unit's declared size, which is where the next unit would start.
  EXPECT_EQ(in.file.Pos(), 70);
  timeb t{};
  back.GetStartTime(&t);
  ExpectTime(t, 0x5F000000, 258, -60, 1);
  back.GetEndTime(&t);
  ExpectTime(t, 0x5F000010, 0, 0, 0);
  EXPECT_EQ(Narrow(back.GetUserName()), "Bo");
  EXPECT_EQ(back.GetUserNameLength(), 2u);
  EXPECT_STREQ(back.GetVideoEncoder(), "uuid-1");
  EXPECT_EQ(Narrow(back.GetVideoEncoderFriendlyName()), "Cam");
  EXPECT_EQ(back.GetVideoEncoderFriendlyNameLength(), 3u);
  // An empty name is two zero bytes in the file and no text in the record.
  EXPECT_EQ(back.GetVideoNvrFriendlyName(), nullptr);
  EXPECT_EQ(back.GetVideoNvrFriendlyNameLength(), 0u);
  EXPECT_EQ(back.GetAudioEncoder(), nullptr);
  ASSERT_NE(back.GetAudioEncoderFriendlyName(), nullptr);
  EXPECT_EQ(back.GetAudioEncoderFriendlyName()[0], 0xE9);
  EXPECT_EQ(back.GetAudioNvrFriendlyName()[0], 0x20AC);
  EXPECT_EQ(back.GetAudioNvrFriendlyNameLength(), 1u);
  // Names that read back as null are still written as bare terminators, so the rewritten unit
  // keeps all 70 bytes.
  EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { back.Write(&f); })), ToHex(Hex(kMnhd)));
}

TEST(KvfDataUnitTest, HeaderTimesRefuseSecondsBeyondTheFilesRange) {
  CDataUnitMnhd mnhd;
  // The file stores seconds in 32 unsigned bits: 0x100000000 is the first value too large, and -1
  // the first too small.
  timeb ok = Tb(100, 0, 0, 0), late = Tb(0x100000000ll, 0, 0, 0), early = Tb(-1, 0, 0, 0);
  mnhd.SetStartTime(&ok);
  EXPECT_EQ(mnhd.SetStartTime(&late), 0);
  EXPECT_EQ(mnhd.SetStartTime(&early), 0);
  EXPECT_EQ(mnhd.SetStartTime(nullptr), 0);
  timeb t{};
  // A refused time leaves the earlier one in place, so 100 is still there after three failed
  // calls.
  mnhd.GetStartTime(&t);
  EXPECT_EQ(t.time, 100);
}

// Besides the bytes, this covers copying: the video declaration owns a header buffer, so
// assignment and copy construction must each duplicate it.
TEST(KvfDataUnitTest, DeclarationsWriteEveryField) {
  CDataUnitVdcl vdcl;
  timeb start = Tb(1, 2, 0, 0), end = Tb(3, 0, 0, 0);
  vdcl.SetStartTime(&start);
  vdcl.SetEndTime(&end);
  vdcl.SetNumFrames(10);
  vdcl.SetNumIFrames(2);
  vdcl.SetFormatString("Mpeg-4");
  vdcl.SetWidth(352);
  vdcl.SetHeight(240);
  vdcl.SetTicksPerFrame(1);
  vdcl.SetTicksPerSecond(25);
  vdcl.SetLargestFrame(0x1000);
  const unsigned char header[] = {0, 0, 1};
  vdcl.SetHeader(header, 3);
  EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { EXPECT_EQ(vdcl.Write(&f), 1); })), ToHex(Hex(kVdcl)));

  MemoryFile in(Hex(kVdcl));
  CDataUnitVdcl back;
  EXPECT_EQ(back.Read(&in.file), 1);
  CDataUnitVdcl copy;
  // Assigned to an object that already exists, which takes a different path from the copy
  // constructor used below.
  copy = back;
  EXPECT_EQ(copy.GetNumFrames(), 10u);
  EXPECT_EQ(copy.GetNumIFrames(), 2u);
  EXPECT_STREQ(copy.GetFormatString(), "Mpeg-4");
  EXPECT_EQ(copy.GetWidth(), 352u);
  EXPECT_EQ(copy.GetHeight(), 240u);
  EXPECT_EQ(copy.GetTicksPerSecond(), 25u);
  EXPECT_EQ(copy.GetLargestFrame(), 0x1000u);
  unsigned char* bytes = nullptr;
  unsigned int length = 0;
  copy.GetHeader(&bytes, length);
  ASSERT_EQ(length, 3u);
  unsigned char* original = nullptr;
  back.GetHeader(&original, length);
  EXPECT_NE(bytes, original);  // the copy owns its own header
  EXPECT_EQ(memcmp(bytes, header, 3), 0);
  // Writing a temporary copy of the copy shows that construction carries over every field that
  // reaches the file.
  EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { CDataUnitVdcl(copy).Write(&f); })), ToHex(Hex(kVdcl)));
  // Length 0 clears the header even though the pointer is valid; the getter then gives null and 0.
  copy.SetHeader(header, 0);
  copy.GetHeader(&bytes, length);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(length, 0u);

  CDataUnitAdcl adcl;
  timeb a1 = Tb(1, 0, 0, 0), a2 = Tb(2, 0, 0, 0);
  adcl.SetStartTime(&a1);
  adcl.SetEndTime(&a2);
  adcl.SetNumFrames(5);
  adcl.SetFormatString("G.711");
  adcl.SetBitRate(64000);
  adcl.SetLargestFrame(160);
  EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { adcl.Write(&f); })), ToHex(Hex(kAdcl)));
  MemoryFile ain(Hex(kAdcl));
  CDataUnitAdcl aback;
  EXPECT_EQ(aback.Read(&ain.file), 1);
  // The const object also requires the getters used below to be const.
  const CDataUnitAdcl acopy(aback);
  EXPECT_EQ(acopy.GetBitRate(), 64000u);
  EXPECT_STREQ(acopy.GetFormatString(), "G.711");
  EXPECT_EQ(acopy.GetLargestFrame(), 160u);
}

// Each row goes through a base pointer, so Write and SizeOf must reach the unit's own version.
// SizeOf has to equal the number of bytes in the row, the 8-byte header included.
TEST(KvfDataUnitTest, SmallUnitsWriteTheirBytes) {
  CDataUnitSiof siof;
  siof.SetVersion(3);
  siof.SetOffset(0x1234);
  CDataUnitVtok vtok;
  vtok.SetSecurityToken("tok");
  // Left without a token: the unit still writes the text's terminator and so takes 9 bytes,
  // whereas the empty audio frame is just its 8-byte header.
  CDataUnitAtok atok;
  unsigned char payload[] = {1, 2, 3};
  CDataUnitVdat vdat;
  vdat.SetFrameData(payload, 3);
  CDataUnitAdat adat;
  const struct {
    const char* name;
    CDataUnitBase* unit;
    const char* bytes;
  } kCases[] = {
      {"siof", &siof, "73 69 6F 66 00 00 00 14 00 00 00 03 00 00 00 00 00 00 12 34"},
      {"vtok", &vtok, "76 74 6F 6B 00 00 00 0C 74 6F 6B 00"},
      {"atok, empty", &atok, "61 74 6F 6B 00 00 00 09 00"},
      {"vdat", &vdat, "76 64 61 74 00 00 00 0B 01 02 03"},
      {"adat, empty", &adat, "61 64 61 74 00 00 00 08"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { EXPECT_EQ(c.unit->Write(&f), 1); })), c.bytes);
    EXPECT_EQ(c.unit->SizeOf(), Hex(c.bytes).size());
  }
  EXPECT_EQ(siof.SizeOfBase(), 8u);
  // The offset is 64 bits wide with the high half first, so 00 00 00 01 00 00 00 00 is
  // 0x100000000, a value that a 32-bit read would turn into 0.
  MemoryFile in(Hex("73 69 6F 66 00 00 00 14 00 00 00 03 00 00 00 01 00 00 00 00"));
  CDataUnitSiof back;
  EXPECT_EQ(back.Read(&in.file), 1);
  EXPECT_EQ(back.GetVersion(), 3u);
  EXPECT_EQ(back.GetOffset(), 0x100000000ll);
}

TEST(KvfDataUnitTest, PeekNamesTheNextUnitWithoutMoving) {
  MemoryFile in(Hex("00 00 76 64 61 74 00 00 00 0A AA BB"));
  // Starts at 2, not 0, so that a Peek which went back to the start of the file would be noticed.
  in.file.Seek(2);
  CDataUnitBase unit;
  EXPECT_EQ(unit.Peek(&in.file), 1);
  EXPECT_EQ(unit.GetType(), KvfUnitType("vdat"));
  EXPECT_EQ(unit.GetSize(), 10u);
  EXPECT_EQ(in.file.Pos(), 2);
  // A unit of another type consumes the header only.
  CDataUnitAdat adat;
  // The header at offset 2 is consumed, leaving the file at 2 + 8 = 10, the first payload byte.
  // GetType then reports the type found, not the type expected.
  EXPECT_EQ(adat.Read(&in.file), 0);
  EXPECT_EQ(adat.GetType(), KvfUnitType("vdat"));
  EXPECT_EQ(in.file.Pos(), 10);
  // It stays an audio frame: another video frame's header is still refused.
  MemoryFile again(Hex("76 64 61 74 00 00 00 08"));
  EXPECT_EQ(adat.Read(&again.file), 0);
}

// A frame set by the caller is borrowed, so the caller's buffer has to stay alive while the unit
// uses it. A frame read from a file, or one joined with a prefix, lives in a buffer of the unit's
// own.
TEST(KvfDataUnitTest, FramesBorrowOrOwnTheirBytes) {
  unsigned char payload[] = {9, 8, 7};
  CDataUnitVdat vdat;
  vdat.SetFrameData(payload, 3);
  unsigned char* bytes = nullptr;
  unsigned int length = 0;
  vdat.GetFrameData(&bytes, &length, nullptr, 0);
  EXPECT_EQ(bytes, payload);  // no copy
  unsigned char prefix[] = {0xAA, 0xBB};
  vdat.GetFrameData(&bytes, &length, prefix, 2);
  // 2 prefix bytes + 3 payload bytes, joined in a new buffer.
  ASSERT_EQ(length, 5u);
  EXPECT_EQ(ToHex(Bytes(bytes, bytes + length)), "AA BB 09 08 07");
  unsigned char* again = nullptr;
  vdat.GetFrameData(&again, &length, prefix, 2);
  // Asking again returns the same buffer and does not put the prefix in front a second time, which
  // would make the length 7.
  EXPECT_EQ(again, bytes);
  EXPECT_EQ(ToHex(Bytes(again, again + length)), "AA BB 09 08 07");
  vdat.Init();
  vdat.GetFrameData(&bytes, &length, nullptr, 0);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(ToHex(Bytes(payload, payload + 3)), "09 08 07");  // the caller's bytes untouched

  MemoryFile in(Hex("61 64 61 74 00 00 00 0A 01 02"));
  CDataUnitAdat adat;
  EXPECT_EQ(adat.Read(&in.file), 1);
  adat.GetFrameData(&bytes, &length);
  // The declared size 0A less the 8-byte header leaves 2 payload bytes.
  ASSERT_EQ(length, 2u);
  EXPECT_EQ(bytes[1], 2);
}

// The size is worked out from the length alone: 1048576 + 8 for a payload of 1 MiB. Afterwards the
// getter still returns the caller's pointer, so asking for the size made no copy.
TEST(KvfDataUnitTest, SizeOfDoesNotDependOnThePayloadsPlace) {
  std::vector<unsigned char> big(1 << 20, 0x5A);
  CDataUnitVdat vdat;
  vdat.SetFrameData(big.data(), static_cast<unsigned>(big.size()));
  EXPECT_EQ(vdat.SizeOf(), (1u << 20) + 8);
  unsigned char* bytes = nullptr;
  unsigned int length = 0;
  vdat.GetFrameData(&bytes, &length, nullptr, 0);
  EXPECT_EQ(bytes, big.data());
}

// The device /dev/full can be opened but fails writes for lack of space. A frame of 64 KiB is
// larger than the usual stdio buffer, so the failure shows in Write's own result and not only at
// close.
TEST(KvfDataUnitTest, VideoFrameReportsAShortWrite) {
  struct stat info {};
  if (stat("/dev/full", &info) != 0) GTEST_SKIP() << "no /dev/full";
  std::vector<unsigned char> frame(64 * 1024, 1);
  CDataUnitVdat vdat;
  vdat.SetFrameData(frame.data(), static_cast<unsigned>(frame.size()));
  CDynaFile full;
  ASSERT_EQ(full.Open("/dev/full", "wb"), 1);
  EXPECT_EQ(vdat.Write(&full), 0);
  CDataUnitVdcl vdcl;
  vdcl.SetHeader(frame.data(), static_cast<unsigned>(frame.size()));
  EXPECT_EQ(vdcl.Write(&full), 0);
  // A memory file takes no writes at all.
  MemoryFile memory(Hex("00 00 00 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(vdat.Write(&memory.file), 0);
}

// The declared size is compared with what is left in the file before any payload is read. 0B
// claims 3 payload bytes where 2 remain, 0A claims exactly 2, and 07 is below the header, so that
// an unsigned 7 - 8 would wrap to a huge length.
TEST(KvfDataUnitTest, ReadersCheckSizesBeforeTheyAllocate) {
  const struct {
    const char* name;
    const char* bytes;
    int result;
  } kCases[] = {
      {"frame size beyond the data", "76 64 61 74 FF FF FF F0 01 02", 0},
      {"frame size one beyond the data", "76 64 61 74 00 00 00 0B 01 02", 0},
      {"frame size exactly the data", "76 64 61 74 00 00 00 0A 01 02", 1},
      {"size below the header", "76 64 61 74 00 00 00 07 01 02", 0},
      {"header cut short", "76 64 61 74 00 00", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryFile in(Hex(c.bytes));
    CDataUnitVdat vdat;
    EXPECT_EQ(vdat.Read(&in.file), c.result);
    unsigned char* bytes = nullptr;
    // Starts at 99, so the 0 expected after a failed read must have been stored by the getter.
    unsigned int length = 99;
    vdat.GetFrameData(&bytes, &length, nullptr, 0);
    EXPECT_EQ(length, c.result != 0 ? 2u : 0u);
  }
  // The stream header must fit its unit: exactly fitting and one byte over.
  Bytes vdcl = Hex(kVdcl);
  {
    MemoryFile in(vdcl);
    CDataUnitVdcl unit;
    EXPECT_EQ(unit.Read(&in.file), 1);
  }
  Bytes over = vdcl;
  // The unit ends with a 4-byte length and 3 header bytes, so the fourth byte from the end is the
  // low byte of that length.
  over[over.size() - 4] = 4;  // header length 4, one more than the unit holds
  over.push_back(0xEE);       // and the data has it, past the unit's end
  {
    MemoryFile in(over);
    CDataUnitVdcl unit;
    // The limit is the unit's declared 70 bytes, not the 71 in the file.
    EXPECT_EQ(unit.Read(&in.file), 0);
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    unit.GetHeader(&bytes, length);
    // A refused read leaves no header behind, so the getter reports length 0.
    EXPECT_EQ(length, 0u);
  }
  Bytes huge = vdcl;
  // The seventh byte from the end is the high byte of the length. The low byte stays 3, so only a
  // check of the full 32 bits refuses it.
  huge[huge.size() - 7] = 0xFF;  // header length FF000003
  {
    MemoryFile in(huge);
    CDataUnitVdcl unit;
    EXPECT_EQ(unit.Read(&in.file), 0);
  }
  // A text that runs past its unit ends the read as damaged.
  MemoryFile token(Hex("76 74 6F 6B 00 00 00 0A 61 62 63 00"));
  CDataUnitVtok vtok;
  // Size 0A leaves two bytes of text, a and b, while the terminator is only found at the twelfth
  // byte.
  EXPECT_EQ(vtok.Read(&token.file), 0);
}
