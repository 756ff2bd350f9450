// DynaTypesTest.cpp: the text, time and bit-field values, their file forms and their bounds.
#include "KvfTestUtil.h"
#include "KvfWriter/DynaTypes.h"
#include "KvfWriter/Utf16.h"

#include <gtest/gtest.h>

#include <cstring>

using kvftest::Bytes;
using kvftest::Hex;
using kvftest::ToHex;
using kvftest::Wide;
using kvftest::Written;

namespace {

// Builds a string in either width from ASCII text. A fixed length of 0 means none is set, so a row
// cannot ask for a real fixed length of 0. The result is returned by value with its flags and its
// text.
DynaString Text(bool wide, bool terminator, const char* ascii, unsigned fixed = 0) {
  DynaString s;
  s.SetTerminatorReadWrite(terminator ? 1 : 0);
  if (fixed > 0) s.SetFixedLength(fixed);
  if (wide) {
    const std::vector<unsigned short> units = Wide(ascii);
    s.SetUnicode(units.data());
  } else {
    s.Set(ascii);
  }
  return s;
}

}  // namespace

// A fixed length L overrides the terminator flag: L characters are written, the last of them 0, so
// abcdef at 4 becomes abc and a zero, and a at 3 is padded with two. Empty text has no buffer to
// take a fixed length from, so that row writes nothing and returns 0.
TEST(KvfDynaStringTest, WritesTheCharactersAndTheTerminatorAsAsked) {
  const struct {
    const char* name;
    bool wide, terminator;
    const char* text;
    unsigned fixed;
    const char* bytes;
    int result;
  } kCases[] = {
      {"ascii", false, true, "abc", 0, "61 62 63 00", 1},
      {"ascii without terminator", false, false, "abc", 0, "61 62 63", 1},
      {"wide, little-endian pairs", true, true, "ab", 0, "61 00 62 00 00 00", 1},
      {"empty with terminator", false, true, "", 0, "00", 1},
      {"empty wide with terminator", true, true, "", 0, "00 00", 1},
      {"empty without terminator", false, false, "", 0, "", 1},
      {"fixed length holds L - 1 characters, no terminator", false, true, "abcdef", 4, "61 62 63 00", 1},
      {"fixed length pads with zeros", false, false, "a", 3, "61 00 00", 1},
      {"fixed wide", true, false, "abc", 2, "61 00 00 00", 1},
      {"fixed length without a buffer", false, true, "", 4, "", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DynaString s = Text(c.wide, c.terminator, c.text, c.fixed);
    // Neither 0 nor 1, so a Write that was never called would be noticed.
    int result = -1;
    EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { result = s.Write(&f); })), ToHex(Hex(c.bytes)));
    EXPECT_EQ(result, c.result);
  }
}

// Empty text is held as null and not as a pointer to a terminator, so callers have to test Get()
// before they use it.
TEST(KvfDynaStringTest, EmptyTextHasNoBuffer) {
  DynaString s = Text(false, true, "");
  EXPECT_EQ(s.Get(), nullptr);
  EXPECT_EQ(s.Length(), 0u);
  s.Set("xy");
  ASSERT_NE(s.Get(), nullptr);
  EXPECT_STREQ(s.Get(), "xy");
  s.Set(nullptr);
  EXPECT_EQ(s.Get(), nullptr);
  // The cast picks the overload that takes text; another one takes an int and sets only the width.
  // Setting null text still makes the string wide.
  s.SetUnicode(static_cast<const unsigned short*>(nullptr));
  EXPECT_EQ(s.GetUnicode(), nullptr);
  EXPECT_EQ(s.IsUnicode(), 1);
}

// A count of 0 reads up to the terminator. Otherwise the count and one terminator are consumed:
// count 2 over 61 62 63 fits exactly and keeps the third byte as text, while count 3 needs four
// bytes and returns 0 with the three it found. The huge count must end at the data too.
TEST(KvfDynaStringTest, ReadsUpToTheTerminatorOrTheEndOfTheData) {
  const struct {
    const char* name;
    bool wide;
    unsigned count;
    const char* data;
    const char* text;
    long long position;
    int result;
  } kCases[] = {
      {"terminated", false, 0, "61 62 63 00 78 79", "abc", 4, 1},
      {"wide terminated", true, 0, "61 00 62 00 00 00 78 00", "ab", 6, 1},
      {"cut short keeps what was read", false, 0, "61 62", "ab", 2, 0},
      {"counted with terminator", false, 2, "61 62 00 63", "ab", 3, 1},
      {"count beyond the data", false, 0xFFFFFFF0u, "61 62 63", "abc", 3, 0},
      {"count one beyond the data", false, 3, "61 62 63", "abc", 3, 0},
      {"count and terminator exactly the data", false, 2, "61 62 63", "abc", 3, 1},
      {"terminator alone is no text", false, 0, "00 61", "", 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes data = Hex(c.data);
    CDynaFile file;
    ASSERT_EQ(file.Open(data.data(), static_cast<unsigned>(data.size())), 1);
    DynaString s;
    s.SetTerminatorReadWrite(1);
    // The width is chosen before the read, since it decides whether one or two bytes make a
    // character.
    s.SetUnicode(c.wide ? 1 : 0);
    EXPECT_EQ(s.Read(&file, c.count), c.result);
    EXPECT_EQ(file.Pos(), c.position);
    std::string text;
    if (c.wide) {
      for (const unsigned short* u = s.GetUnicode(); u != nullptr && *u != 0; ++u)
        text += static_cast<char>(*u);
    } else if (s.Get() != nullptr) {
      text = s.Get();
    }
    EXPECT_EQ(text, c.text);
  }
}

TEST(KvfDynaStringTest, CopiesEveryFlagAndTheText) {
  DynaString a = Text(true, true, "name");
  DynaString b(a);  // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
  DynaString c;
  c = b;
  EXPECT_EQ(c.IsUnicode(), 1);
  EXPECT_EQ(c.Length(), 4u);
  // Different pointers show that the copy has a buffer of its own.
  EXPECT_NE(c.GetUnicode(), a.GetUnicode());
  // Four characters of two bytes plus a two-byte terminator: both the width and the terminator
  // flag came through two copies.
  EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { c.Write(&f); })), "6E 00 61 00 6D 00 65 00 00 00");
  unsigned short out[8];
  EXPECT_EQ(c.UnicodeStrCpy(nullptr, c.GetUnicode()), 0);
  EXPECT_EQ(c.UnicodeStrCpy(out, nullptr), 0);
  // The copy takes no length, so the destination must have room; here 4 characters and the
  // terminator go into 8 units.
  EXPECT_EQ(c.UnicodeStrCpy(out, c.GetUnicode()), 1);
  EXPECT_EQ(c.UnicodeStrLen(out), 4u);
  EXPECT_EQ(c.UnicodeStrLen(nullptr), 0u);
}

// Ten bytes: 4 for the seconds, then 2 each for milliseconds, zone and daylight saving, high byte
// first.
TEST(KvfDynaTimeTest, WritesTenBytesAndDerivesTheOffset) {
  timeb t{};
  t.time = 0x01020304;
  t.millitm = 5;
  t.timezone = -60;
  t.dstflag = 0;
  DynaTime time;
  // Set returns the offset east of UTC in minutes, the zone with its sign turned.
  EXPECT_EQ(time.Set(&t), 60);
  EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { time.Write(&f); })), "01 02 03 04 00 05 FF C4 00 00");
  const Bytes data = Hex("01 02 03 04 00 05 00 B4 00 01");  // zone 180, daylight saving
  CDynaFile file;
  file.Open(data.data(), static_cast<unsigned>(data.size()));
  time.Read(&file);
  EXPECT_EQ(time.GetTimeZone(), 180);
  // -180 for the zone plus 60 for daylight saving.
  EXPECT_EQ(time.GetUtcOffset(), -120);
  timeb back{};
  time.Get(&back);
  EXPECT_EQ(back.time, 0x01020304);
  EXPECT_EQ(back.dstflag, 1);
}

// The printed clock time is UTC plus the derived offset. Zone 300 with daylight saving gives -300
// + 60 = -240 minutes, so second 0 falls at 20:00 on the day before. Zone 60 with daylight saving
// comes to 0 and prints Z, just like plain UTC.
TEST(KvfDynaTimeTest, PrintsTheLocalTimeWithItsOffset) {
  const struct {
    long long seconds;
    unsigned short ms;
    short zone, dst;
    const char* text;
  } kCases[] = {
      {0, 5, -60, 0, "1970-01-01T01:00:00.005+01:00"},           {0, 5, 0, 0, "1970-01-01T00:00:00.005Z"},
      {0, 5, 300, 1, "1969-12-31T20:00:00.005-04:00"},           {0, 999, 60, 1, "1970-01-01T00:00:00.999Z"},
      {1800000000, 0, -330, 0, "2027-01-15T13:30:00.000+05:30"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    timeb t{};
    t.time = c.seconds;
    t.millitm = c.ms;
    t.timezone = c.zone;
    t.dstflag = c.dst;
    DynaTime time;
    time.Set(&t);
    std::string out;
    // The result is the caller's own pointer, and null when null was passed.
    EXPECT_EQ(time.ToString(&out), &out);
    EXPECT_EQ(out, c.text);
  }
  DynaTime time;
  EXPECT_EQ(time.ToString(nullptr), nullptr);
}

TEST(KvfDynaTimeTest, RefusesSecondsOutsideTheFilesRange) {
  DynaTime time;
  timeb t{};
  t.time = 77;
  time.Set(&t);
  // Cut to 32 bits these would become 0xFFFFFFFF, 0 and 0xFFFFFFFF, all of them plausible times,
  // so they must be refused before the conversion.
  const long long kCases[] = {-1, 0x100000000ll, 0x7FFFFFFFFFFFll};
  for (long long seconds : kCases) {
    SCOPED_TRACE(seconds);
    timeb bad{};
    bad.time = seconds;
    bad.timezone = -60;
    // 0 is also what a valid UTC time returns, so the refusal is confirmed by the fields: the
    // seconds stay 77 and the zone -60 is not taken over.
    EXPECT_EQ(time.Set(&bad), 0);
    EXPECT_EQ(time.GetSeconds(), 77u);
    EXPECT_EQ(time.GetTimeZone(), 0);
  }
  timeb last{};
  last.time = 0xFFFFFFFFll;  // the file's u32 reaches 2106
  time.Set(&last);
  EXPECT_EQ(time.GetSeconds(), 0xFFFFFFFFu);
  EXPECT_EQ(time.Set(nullptr), 0);
}

// 10.200 - 8.700 borrows a second: 200 + 1000 - 700 = 500 ms, and 10 - 8 - 1 = 1 s. The last row
// shows that the seconds may be negative.
TEST(KvfDynaTimeTest, SubtractsWithABorrowedSecond) {
  const struct {
    unsigned a, am, b, bm;
    int seconds;
    unsigned short ms;
  } kCases[] = {{10, 200, 8, 700, 1, 500}, {10, 700, 8, 200, 2, 500}, {8, 0, 10, 0, -2, 0}};
  for (const auto& c : kCases) {
    timeb ta{}, tb{};
    ta.time = c.a, ta.millitm = static_cast<unsigned short>(c.am);
    tb.time = c.b, tb.millitm = static_cast<unsigned short>(c.bm);
    DynaTime a, b;
    a.Set(&ta);
    b.Set(&tb);
    int seconds = 99;
    unsigned short ms = 99;
    a.Subtract(&b, &seconds, &ms);
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_EQ(ms, c.ms);
    // Null outputs and a null operand must be accepted; these calls only have to return.
    a.Subtract(&b, nullptr, nullptr);
    a.Subtract(nullptr, &seconds, &ms);
  }
}

TEST(KvfDynaTimeTest, CurrentTimeCarriesTheLocalZone) {
  DynaTime now;
  now.SetToCurrent();
  EXPECT_GT(now.GetSeconds(), 1700000000u);
  EXPECT_LT(now.GetMilliSeconds(), 1000);
  // tzset fills the global timezone, in seconds west of UTC, so it has to run before the
  // comparison; dividing by 60 gives the minutes that the record stores.
  tzset();
  EXPECT_EQ(now.GetTimeZone(), static_cast<short>(timezone / 60));
}

// A width of 64 needs care because shifting a 64-bit value by 64 is undefined in C++. Widths
// beyond 64 give an empty mask.
TEST(KvfDynaBitsTest, MasksToItsWidth) {
  EXPECT_EQ(DynaBits::CreateBitMask(0), 0u);
  EXPECT_EQ(DynaBits::CreateBitMask(1), 1u);
  EXPECT_EQ(DynaBits::CreateBitMask(13), 0x1FFFu);
  EXPECT_EQ(DynaBits::CreateBitMask(63), 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(DynaBits::CreateBitMask(64), ~0ull);
  EXPECT_EQ(DynaBits::CreateBitMask(65), 0u);
  DynaBits bits(4);
  bits.Set(0x1F);
  EXPECT_EQ(bits.Get(), 0xFu);
  // 0x1F is cut to 1111, and the byte is padded with zeros on closing.
  EXPECT_EQ(ToHex(Written([&](CDynaFile& f) { bits.Write(&f); })), "F0");
  // Without a width the value has no bits, so whatever is set reads back as 0.
  DynaBits none;
  none.Set(5);
  EXPECT_EQ(none.Get(), 0u);
}

// Malformed input becomes U+FFFD and conversion goes on: a cut sequence gives one replacement and
// the following z survives, while C0 AF gives two. For the pair, U+1F600 less 0x10000 is 0xF600,
// whose upper part 0x3D goes into D83D and low ten bits 0x200 into DE00. The result ends with a 0
// unit, even for empty input, and a 0 byte inside the text ends it early.
TEST(KvfUtf8ToUtf16Test, ConvertsWithoutALocale) {
  const struct {
    const char* name;
    std::string in;
    std::vector<unsigned short> out;
  } kCases[] = {
      {"ascii", "Cam", {'C', 'a', 'm', 0}},
      {"two bytes", "\xC3\xA9", {0xE9, 0}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC, 0}},
      {"last of the plane", "\xEF\xBF\xBF", {0xFFFF, 0}},
      {"surrogate pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00, 0}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF, 0}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0}},
      {"stray continuation", "a\x80z", {'a', 0xFFFD, 'z', 0}},
      {"cut sequence", "\xE2\x82z", {0xFFFD, 'z', 0}},
      {"cut at the end", "a\xE2\x82", {'a', 0xFFFD, 0}},
      {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD, 0}},
      {"overlong three bytes", "\xE0\x80\xAF", {0xFFFD, 0}},
      {"encoded surrogate", "\xED\xA0\x80", {0xFFFD, 0}},
      {"invalid lead", "\xFF", {0xFFFD, 0}},
      {"ends at a 0 byte", std::string("ab\0cd", 5), {'a', 'b', 0}},
      {"empty", "", {0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KvfUtf8ToUtf16(c.in), c.out);
  }
}
