// RkStrToNumTest.cpp: decimal text conversions, with their 32-bit ranges on a 64-bit host.
#include "System/RkStrToNum.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Message number and parameter texts of an exception's catalogue text.
struct Message {
  unsigned int msgId = 0;
  std::vector<std::string> params;
};

Message MessageOf(const CRkException& e) {
  Message m;
  m.msgId = zttest::MsgIdOf(e);
  m.params = zttest::ParamsOf(e);
  return m;
}

// Runs `convert` without a status pointer and hands back what it threw.
CRkException Thrown(const std::function<void()>& convert) {
  // Only CRkException is caught; another type would go on to the test framework and fail the test
  // there.
  try {
    convert();
  } catch (const CRkException& e) {
    // Returned by value, and the copy keeps its chain of causes, which the wrapping test below
    // follows through GetNext.
    return e;
  }
  // Records the failure but does not stop the test; the default exception returned next lets the
  // caller's loop go on to its other cases.
  ADD_FAILURE() << "no exception";
  return CRkException();
}

// One result type for every conversion, so a single table can hold them. It needs a long double
// with at least 64 bits of precision, or neighbours such as 18446744073709551615 and
// 18446744073709551616 would compare equal.
typedef std::function<long double(const char*, int*)> Conversion;

struct StatusCase {
  // Used only to label a failing case; the conversion that runs is the one in convert.
  const char* type;
  Conversion convert;
  // May be null, which is a case of its own with status -9.
  const char* text;
  long double value;
  int status;
};

// The wrappers pick the const char* overload and widen each result to long double, which the
// differing return types and the std::string overloads would otherwise prevent in one table.
Conversion Int8 = [](const char* t, int* s) { return CRkStrToNum::Int8(t, s); };
Conversion Int16 = [](const char* t, int* s) { return CRkStrToNum::Int16(t, s); };
Conversion Int32 = [](const char* t, int* s) { return CRkStrToNum::Int32(t, s); };
Conversion Int64 = [](const char* t, int* s) { return CRkStrToNum::Int64(t, s); };
Conversion Uint8 = [](const char* t, int* s) { return CRkStrToNum::Uint8(t, s); };
Conversion Uint16 = [](const char* t, int* s) { return CRkStrToNum::Uint16(t, s); };
Conversion Uint32 = [](const char* t, int* s) { return CRkStrToNum::Uint32(t, s); };
Conversion Uint64 = [](const char* t, int* s) { return CRkStrToNum::Uint64(t, s); };
Conversion Float = [](const char* t, int* s) { return CRkStrToNum::Float(t, s); };
Conversion Double = [](const char* t, int* s) { return CRkStrToNum::Double(t, s); };
Conversion Bool = [](const char* t, int* s) { return CRkStrToNum::Bool(t, s) ? 1 : 0; };

}  // namespace

// Status 1 means converted, -9 a null text, -7 bad syntax or a signed or narrowed range, and -1 a
// range error of Uint32, Uint64 or Double. The narrow types pass on their base's status: for
// Uint8, "256" is a valid Uint32 and fails the narrower check with -7, while "4294967296" already
// fails in the base with -1. The value is 0 in every failing row, so only the status tells failure
// from a real zero or an empty text.
TEST(CRkStrToNumTest, StatusAndValueOfEachType) {
  const StatusCase kCases[] = {
      // The base syntax: blanks before, nothing after, base 10 only.
      {"Int32", Int32, "", 0, 1},
      {"Int32", Int32, " 42", 42, 1},
      {"Int32", Int32, "+42", 42, 1},
      {"Int32", Int32, "42 ", 0, -7},
      {"Int32", Int32, "0x10", 0, -7},
      {"Int32", Int32, "010", 10, 1},
      {"Int32", Int32, "abc", 0, -7},
      {"Int32", Int32, nullptr, 0, -9},
      // long is 64-bit here: the 32-bit limits must still hold.
      {"Int32", Int32, "2147483647", 2147483647.0L, 1},
      {"Int32", Int32, "2147483648", 0, -7},
      {"Int32", Int32, "-2147483648", -2147483648.0L, 1},
      {"Int32", Int32, "-2147483649", 0, -7},
      {"Int64", Int64, "9223372036854775807", 9223372036854775807.0L, 1},
      {"Int64", Int64, "-9223372036854775808", -9223372036854775808.0L, 1},
      {"Int64", Int64, "9223372036854775808", 0, -7},
      {"Int64", Int64, "1 ", 0, -7},
      // Unsigned: a minus sign is refused, a range error is status -1.
      {"Uint32", Uint32, "4294967295", 4294967295.0L, 1},
      {"Uint32", Uint32, "4294967296", 0, -1},
      {"Uint32", Uint32, "-0", 0, -7},
      {"Uint32", Uint32, " \t-1", 0, -7},
      {"Uint32", Uint32, "", 0, 1},
      {"Uint32", Uint32, "7 ", 0, -7},
      {"Uint32", Uint32, nullptr, 0, -9},
      {"Uint64", Uint64, "18446744073709551615", 18446744073709551615.0L, 1},
      {"Uint64", Uint64, "18446744073709551616", 0, -1},
      {"Uint64", Uint64, "-1", 0, -7},
      {"Double", Double, "1.5", 1.5L, 1},
      {"Double", Double, "-2.5e3", -2500.0L, 1},
      {"Double", Double, "1e999", 0, -1},
      {"Double", Double, "1.5 ", 0, -7},
      {"Double", Double, "", 0, 1},
      {"Double", Double, nullptr, 0, -9},
      // Narrowed: the base's status passes on, then the range is checked.
      {"Int8", Int8, "127", 127, 1},
      {"Int8", Int8, "-128", -128, 1},
      {"Int8", Int8, "128", 0, -7},
      {"Int8", Int8, "-129", 0, -7},
      {"Int8", Int8, "2147483648", 0, -7},
      {"Int16", Int16, "-32768", -32768, 1},
      {"Int16", Int16, "32768", 0, -7},
      {"Uint8", Uint8, "255", 255, 1},
      {"Uint8", Uint8, "256", 0, -7},
      {"Uint8", Uint8, "4294967296", 0, -1},
      {"Uint8", Uint8, "-1", 0, -7},
      {"Uint16", Uint16, "65535", 65535, 1},
      {"Uint16", Uint16, "65536", 0, -7},
      {"Uint16", Uint16, nullptr, 0, -9},
      {"Float", Float, "-0", 0, 1},
      {"Float", Float, "0.5", 0.5L, 1},
      {"Float", Float, "3.5e38", 0, -7},
      {"Float", Float, "-3.5e38", 0, -7},
      {"Float", Float, "1e-39", 0, -7},
      {"Float", Float, "inf", 0, -7},
      {"Float", Float, "1e999", 0, -1},
      {"Float", Float, "x", 0, -7},
      // Only the numbers 0 and 1 in the syntax of Uint32.
      {"Bool", Bool, "0", 0, 1},
      {"Bool", Bool, "1", 1, 1},
      {"Bool", Bool, "01", 1, 1},
      {"Bool", Bool, " +1", 1, 1},
      {"Bool", Bool, "2", 0, -7},
      {"Bool", Bool, "true", 0, -7},
      {"Bool", Bool, "1 ", 0, -7},
      {"Bool", Bool, "4294967296", 0, -1},
  };
  for (const StatusCase& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + " of \"" + (c.text ? c.text : "<null>") + "\"");
    // A number that no row expects, so a conversion that forgets to write the status fails the
    // check.
    int status = 12345;
    const long double value = c.convert(c.text, &status);
    EXPECT_EQ(status, c.status);
    // An exact comparison works because the fractions in the table, such as 0.5 and 1.5, have
    // exact binary forms. The sign of zero is not checked, since -0 equals 0.
    EXPECT_EQ(value, c.value);
  }
}

TEST(CRkStrToNumTest, FloatLetsNaNThroughAndKeepsItsWrittenLimits) {
  int status = 0;
  // NaN is unequal even to itself, so this case cannot go into the table of values. Unlike "inf",
  // it is accepted with status 1.
  EXPECT_TRUE(std::isnan(CRkStrToNum::Float("nan", &status)));
  EXPECT_EQ(status, 1);

  // Floats are written as "%.9e" of the value widened to double; the
  // limits of the type must read back.
  for (const float limit : {FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN, 0.1f}) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.9e", static_cast<double>(limit));
    SCOPED_TRACE(text);
    status = 0;
    EXPECT_EQ(CRkStrToNum::Float(text, &status), limit);
    EXPECT_EQ(status, 1);
  }
  // The largest subnormal is below the smallest normal.
  char subnormal[64];
  // Half of FLT_MIN, about 5.88e-39, fits a float only as a subnormal. It is refused with -7 and
  // gives 0, not a value of reduced precision.
  std::snprintf(subnormal, sizeof(subnormal), "%.9e", static_cast<double>(FLT_MIN) * 0.5);
  EXPECT_EQ(CRkStrToNum::Float(subnormal, &status), 0.0f);
  EXPECT_EQ(status, -7);
}

// The std::string overloads must give the same values and statuses as the pointer forms. Leaving
// the status out or passing null is fine for good input; on a failure it would make the conversion
// throw.
TEST(CRkStrToNumTest, StringFormsConvertTheCharacters) {
  int status = 0;
  EXPECT_EQ(CRkStrToNum::Int32(std::string("-17"), &status), -17);
  EXPECT_EQ(CRkStrToNum::Uint64(std::string("18446744073709551615"), nullptr), UINT64_MAX);
  EXPECT_EQ(CRkStrToNum::Int16(std::string("x"), &status), 0);
  EXPECT_EQ(status, -7);
  EXPECT_TRUE(CRkStrToNum::Bool(std::string("1")));
  EXPECT_DOUBLE_EQ(CRkStrToNum::Double(std::string("2.25")), 2.25);
  EXPECT_EQ(CRkStrToNum::Uint8(std::string("200")), 200);
}

TEST(CRkStrToNumTest, RealNumbersReadWithAPointWhateverTheLocale) {
  // The thread's locale, which the C library's conversions follow as they
  // follow the process's.
  const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  // newlocale answers null when the system lacks the locale. That says nothing about the
  // conversions, so the test is skipped and does not fail.
  if (german == nullptr)
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps.sh generates it)";
  // uselocale changes the calling thread only and returns the locale it replaces, which is kept to
  // be restored.
  const locale_t previous = uselocale(german);
  int status = 0;
  // Results go into locals and are checked only after the old locale is back, so no assertion runs
  // or prints under the German one. Each status is copied because the next call overwrites it.
  const double half = CRkStrToNum::Double("0.5", &status);
  const int halfStatus = status;
  const float quarter = CRkStrToNum::Float("1.25", &status);
  const int quarterStatus = status;
  const double comma = CRkStrToNum::Double("0,5", &status);
  const int commaStatus = status;
  // The order matters: a locale must not be freed while the thread still uses it.
  uselocale(previous);
  freelocale(german);
  EXPECT_EQ(half, 0.5);
  EXPECT_EQ(halfStatus, 1);
  EXPECT_EQ(quarter, 1.25f);
  EXPECT_EQ(quarterStatus, 1);
  // The comma is the decimal separator of this locale, yet "0,5" is refused with -7 like other bad
  // syntax and is not read as 0.5.
  EXPECT_EQ(comma, 0.0);
  EXPECT_EQ(commaStatus, -7);
}

// Without a status pointer a failure throws. The types that parse by themselves throw directly,
// with no cause attached; the message number separates a null text, a range error and bad syntax.
TEST(CRkStrToNumTest, BaseFailuresThrowTheirCatalogueMessages) {
  const struct {
    const char* what;
    // The null cases cast nullptr to const char*, because a bare nullptr would not say whether the
    // pointer or the std::string overload is meant.
    std::function<void()> convert;
    // Not always the status of the same input: an overflowing Uint32 reports status -1 but throws
    // -7, whereas Double keeps -1 in both.
    E_RESULT code;
    unsigned int msgId;
    std::vector<std::string> params;
  } kCases[] = {
      {"Int32 null",
       [] { CRkStrToNum::Int32(static_cast<const char*>(nullptr)); },
       -9,
       0x23007530,
       {"pNumStr", "CRkStrToNum::Int32"}},
      {"Int64 null",
       [] { CRkStrToNum::Int64(static_cast<const char*>(nullptr)); },
       -9,
       0x23007530,
       {"pNumStr", "CRkStrToNum::Int64"}},
      {"Uint32 null",
       [] { CRkStrToNum::Uint32(static_cast<const char*>(nullptr)); },
       -9,
       0x23007530,
       {"pNumStr", "CRkStrToNum::Uint32"}},
      {"Uint64 null",
       [] { CRkStrToNum::Uint64(static_cast<const char*>(nullptr)); },
       -9,
       0x23007530,
       {"pNumStr", "CRkStrToNum::Uint64"}},
      {"Double null",
       [] { CRkStrToNum::Double(static_cast<const char*>(nullptr)); },
       -9,
       0x23007530,
       {"pNumStr", "CRkStrToNum::Double"}},
      {"Int32 32-bit overflow", [] { CRkStrToNum::Int32("2147483648"); }, -7, 0x130075D8, {"34"}},
      {"Int64 overflow", [] { CRkStrToNum::Int64("9223372036854775808"); }, -7, 0x130075D8, {"34"}},
      {"Int32 trailing blank", [] { CRkStrToNum::Int32("42 "); }, -7, 0x130075D9, {"42 "}},
      // The status says -1 for this range error, the exception -7.
      {"Uint32 32-bit overflow", [] { CRkStrToNum::Uint32("4294967296"); }, -7, 0x130075D8, {"34"}},
      {"Uint64 overflow", [] { CRkStrToNum::Uint64("18446744073709551616"); }, -7, 0x130075D8, {"34"}},
      {"Uint32 minus", [] { CRkStrToNum::Uint32(" -5"); }, -7, 0x130075D9, {" -5"}},
      {"Double overflow", [] { CRkStrToNum::Double("1e999"); }, -1, 0x130075D8, {"34"}},
      {"Double trailing", [] { CRkStrToNum::Double("1.0x"); }, -7, 0x130075D9, {"1.0x"}},
      // Bool throws its own range error unwrapped.
      {"Bool 2", [] { CRkStrToNum::Bool("2"); }, -7, 0x130075D8, {"34"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const CRkException e = Thrown(c.convert);
    EXPECT_EQ(e.GetEResult(), c.code);
    const Message m = MessageOf(e);
    EXPECT_EQ(m.msgId, c.msgId);
    EXPECT_EQ(m.params, c.params);
    ASSERT_NE(e.GetThrowSrcFile(), nullptr);
    // The source is named without directory or extension, so renaming that file would change this
    // text.
    EXPECT_STREQ(e.GetThrowSrcFile(), "RkStrToNum");
    EXPECT_GT(e.GetThrowLine(), 0u);
    // These exceptions are the end of the chain; only the narrowed types add a wrapper around
    // them.
    EXPECT_EQ(e.GetNext(), nullptr);
  }
}

// The narrow types convert through a wider one and wrap whatever fails: the outer exception has
// one fixed message without parameters, and the detail sits in its cause. Int8("128"), for
// example, throws the wrapper with the range message behind it.
TEST(CRkStrToNumTest, NarrowedFailuresAreWrappedWithTheirCause) {
  const struct {
    const char* what;
    std::function<void()> convert;
    unsigned int causeMsgId;
    // For a null Float the cause names CRkStrToNum::Double, because Float converts through Double
    // and the check happens there.
    std::vector<std::string> causeParams;
  } kCases[] = {
      {"Int8 out of range", [] { CRkStrToNum::Int8("128"); }, 0x130075D8, {"34"}},
      {"Int16 not a number", [] { CRkStrToNum::Int16("1x"); }, 0x130075D9, {"1x"}},
      {"Uint8 out of range", [] { CRkStrToNum::Uint8("256"); }, 0x130075D8, {"34"}},
      {"Uint16 minus", [] { CRkStrToNum::Uint16("-1"); }, 0x130075D9, {"-1"}},
      {"Float subnormal", [] { CRkStrToNum::Float("1e-39"); }, 0x130075D8, {"34"}},
      {"Float null",
       [] { CRkStrToNum::Float(static_cast<const char*>(nullptr)); },
       0x23007530,
       {"pNumStr", "CRkStrToNum::Double"}},
      // Bool lets the exception of its base pass unchanged: Uint8's wrapper.
      {"Bool word", [] { CRkStrToNum::Bool("true"); }, 0x130075D9, {"true"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const CRkException e = Thrown(c.convert);
    // The wrapper has -7 whatever the cause. A null text, for which the status form answers -9,
    // also arrives as -7 here, so callers that need the difference must look at the cause.
    EXPECT_EQ(e.GetEResult(), -7);
    EXPECT_EQ(MessageOf(e).msgId, 0x030075D7u);
    EXPECT_TRUE(MessageOf(e).params.empty());
    const CRkException* cause = e.GetNext();
    // Stops this test if there is no cause, since the next lines dereference it.
    ASSERT_NE(cause, nullptr);
    const Message m = MessageOf(*cause);
    EXPECT_EQ(m.msgId, c.causeMsgId);
    EXPECT_EQ(m.params, c.causeParams);
  }
}

TEST(CRkStrToNumTest, ToStdStrWritesPlainDecimal) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
  // negating that literal would not give an int.
  EXPECT_EQ(ZENTORR::ToStdStr<int>(-2147483647 - 1), "-2147483648");
  // Seven digits show that no thousands separators are put in.
  EXPECT_EQ(ZENTORR::ToStdStr<int>(1234567), "1234567");
  // The highest unsigned value would come out as -1 if it were passed through a signed int.
  EXPECT_EQ(ZENTORR::ToStdStr<unsigned int>(4294967295u), "4294967295");
}
