// AgentCommonTest.cpp: the entry forms, sink checks, exception styles and number rules every agent shares.
#include "AgentCommon/AgentEntry.h"
#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"

#include "System/RkException.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace AgentCommon;

namespace {

/// An agent stand-in whose construction fails as told.
struct Stub {
  static int failWith;  // 0 none, 1 bad_alloc, 2 runtime_error
  Stub(DeviceAgent*, const char*, const char*, const char* v) : version(v) {
    if (failWith == 1) throw std::bad_alloc();
    if (failWith == 2) throw std::runtime_error("no");
  }
  std::string version;
};
int Stub::failWith = 0;

DeviceAgent* const kOwner = reinterpret_cast<DeviceAgent*>(0x10);

/// A sink answering the GUID given, with a null view when told.
class Sink : public Zentorr<DynamicRef<MultiLock>> {
 public:
  Sink(const CRkGuid& guid, int answer) : m_guid(guid), m_answer(answer) {}
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (!iid.IsEqual(m_guid)) return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
    *out = m_answer > 0 ? this : nullptr;
    return m_answer;
  }

 private:
  CRkGuid m_guid;
  int m_answer;
};

const CRkGuid kSinkGuid("D09B0532-8E70-4baa-8B82-62BCF13BA677");

}  // namespace

TEST(AgentEntryTest, TheStandardFormGivesMinusSixForEveryExceptionAndTheGuardedFormMinusFiveForItsCreation) {
  Stub* out = reinterpret_cast<Stub*>(0x1);
  const char* urn = "urn:schemas-varno-com:service:Stub:2";
  for (int fail : {1, 2}) {
    Stub::failWith = fail;
    EXPECT_EQ(NewAgent(kOwner, urn, &out, "Stub", "1"), -6) << fail;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(NewAgentGuarded(kOwner, urn, &out, "Stub", "1"), -5) << fail;
    EXPECT_EQ(out, nullptr);
  }
  Stub::failWith = 0;
  ASSERT_EQ(NewAgentGuarded(kOwner, urn, &out, "Stub", "1"), 1);
  EXPECT_EQ(out->version, "1");
  delete out;
  // The guarded form: null arguments first, whatever the URN.
  EXPECT_EQ(NewAgentGuarded(nullptr, "bad", &out, "Stub", "1"), -9);
  EXPECT_EQ(NewAgentGuarded(kOwner, nullptr, &out, "Stub", "1"), -9);
  EXPECT_EQ(NewAgentGuarded(kOwner, urn, static_cast<Stub**>(nullptr), "Stub", "1"), -9);
  EXPECT_EQ(NewAgentGuarded(kOwner, "urn:schemas-other-com:service:Stub:1", &out, "Stub", "1"), -13);
  EXPECT_EQ(NewAgentGuarded(kOwner, "urn:schemas-varno-com:service:Stubs:1", &out, "Stub", "1"), -14);
  // The parser's own negative answer passes; the standard form says -11.
  std::string d, k, t, v;
  const int parsed = ZentorrURN::ParseURN("urn", d, k, t, v);
  ASSERT_LT(parsed, 0);
  EXPECT_EQ(NewAgentGuarded(kOwner, "urn", &out, "Stub", "1"), parsed);
  EXPECT_EQ(NewAgent(kOwner, "urn", &out, "Stub", "1"), -11);
}

TEST(AgentSinkTest, TheThreeStylesRefuseAsTheyShould) {
  Sink answers(kSinkGuid, 1);
  Sink nullView(kSinkGuid, 0);
  Sink refuses(kSinkGuid, -2);
  CheckSinkS1(&answers, kSinkGuid, "A::SetControlAsync", 9, "Source/A");
  CheckSinkS2(&answers, kSinkGuid, "I", "p", 9, "Source/A");
  CheckSinkS3(&answers, kSinkGuid, "A::SetControlAsync()", "urn:x", 9, "Source/A");
  // S3 takes a non-negative answer with a null view; S1 and S2 do not.
  CheckSinkS3(&nullView, kSinkGuid, "A::SetControlAsync()", "urn:x", 9, "Source/A");
  for (IZentorr* sink : {static_cast<IZentorr*>(nullptr), static_cast<IZentorr*>(&nullView),
                         static_cast<IZentorr*>(&refuses)}) {
    const zttest::Fault s1 =
        zttest::FaultFrom([&] { CheckSinkS1(sink, kSinkGuid, "A::SetControlAsync", 9, "Source/A"); });
    EXPECT_EQ(s1.code, -7);
    EXPECT_EQ(s1.msg, 0x23007530u);
    EXPECT_EQ(s1.params, (std::vector<std::string>{"zentorrPtr", "A::SetControlAsync"}));
    EXPECT_EQ(s1.throwLine, 9u);
    const zttest::Fault s2 =
        zttest::FaultFrom([&] { CheckSinkS2(sink, kSinkGuid, "I", "p", 9, "Source/A"); });
    EXPECT_EQ(s2.code, -7);
    EXPECT_EQ(s2.msg, 0x23007537u);
    EXPECT_EQ(s2.params, (std::vector<std::string>{"I", "p"}));
  }
  const zttest::Fault none = zttest::FaultFrom(
      [&] { CheckSinkS3(nullptr, kSinkGuid, "A::SetControlAsync()", "urn:x", 9, "Source/A"); });
  EXPECT_EQ(none.code, -9);
  EXPECT_EQ(none.msg, 0x23007531u);
  EXPECT_EQ(none.params, (std::vector<std::string>{"pZentorr", "A::SetControlAsync()"}));
  const zttest::Fault refused = zttest::FaultFrom(
      [&] { CheckSinkS3(&refuses, kSinkGuid, "A::SetControlAsync()", "urn:x", 9, "Source/A"); });
  EXPECT_EQ(refused.code, -10);
  EXPECT_EQ(refused.catalogue, "System/MsgSystemUpnp");
  EXPECT_EQ(refused.msg, 0x13007922u);
  EXPECT_EQ(refused.params, (std::vector<std::string>{"urn:x"}));
}

TEST(AgentSinkTest, TheGuardedQueryInterfaceRefusesANullOutAndClearsTheOther) {
  EXPECT_EQ(GuardQueryInterface(nullptr), -9);
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(GuardQueryInterface(&out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(AgentExceptionTest, RethrowPassesFrameworkExceptionsAndWrapMakesThemTheCause) {
  CRkException device;
  device.SetEResult(-42);
  const zttest::Fault passed = zttest::FaultFrom([&] { Rethrow("Source/A", 7, [&] { throw device; }); });
  EXPECT_EQ(passed.code, -42);
  const zttest::Fault std =
      zttest::FaultFrom([&] { Rethrow("Source/A", 7, [] { throw std::runtime_error("x"); }); });
  EXPECT_EQ(std.code, -21);
  EXPECT_EQ(std.msg, 0x03007532u);
  EXPECT_TRUE(std.params.empty());
  EXPECT_EQ(std.throwFile, "A");
  EXPECT_EQ(std.throwLine, 7u);
  EXPECT_EQ(std.cause, nullptr);
  EXPECT_EQ(zttest::FaultFrom([&] { Rethrow("Source/A", 7, [] { throw 1; }); }).code, -6);
  // The form with a line for each foreign case.
  const zttest::Fault stdAt =
      zttest::FaultFrom([&] { Rethrow("Source/A", 132, 136, [] { throw std::runtime_error("x"); }); });
  EXPECT_EQ(stdAt.code, -21);
  EXPECT_EQ(stdAt.throwLine, 132u);
  const zttest::Fault otherAt = zttest::FaultFrom([&] { Rethrow("Source/A", 132, 136, [] { throw 1; }); });
  EXPECT_EQ(otherAt.code, -6);
  EXPECT_EQ(otherAt.msg, 0x03007532u);
  EXPECT_EQ(otherAt.throwLine, 136u);
  EXPECT_EQ(zttest::FaultFrom([&] { Rethrow("Source/A", 132, 136, [&] { throw device; }); }).code, -42);

  const zttest::Fault wrapped =
      zttest::FaultFrom([&] { Wrap("Source/A", 8, "GetSync", [&] { throw device; }); });
  EXPECT_EQ(wrapped.code, -1);
  EXPECT_EQ(wrapped.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(wrapped.msg, 0x130075E2u);
  EXPECT_EQ(wrapped.params, (std::vector<std::string>{"GetSync"}));
  EXPECT_EQ(wrapped.throwLine, 8u);
  ASSERT_NE(wrapped.cause, nullptr);
  EXPECT_EQ(wrapped.cause->code, -42);
  EXPECT_EQ(
      zttest::FaultFrom([&] { Wrap("Source/A", 8, "GetSync", [] { throw std::runtime_error("x"); }); }).code,
      -21);
  EXPECT_EQ(zttest::FaultFrom([&] { Wrap("Source/A", 8, "GetSync", [] { throw 1; }); }).code, -6);
}

TEST(AgentSendTest, DirectSendsWithoutAControlPointAndReplyValuesWithoutAFactoryThrowMinusSeven) {
  zttest::Held<ServiceAgent> agent(new ServiceAgent(nullptr, "schemas-varno-com", "LensControl", "1"));
  AgentRequest request(*agent.ptr, "Stop");
  struct Row {
    std::function<void()> call;
    const char* name;
    const char* operation;
    unsigned line;
  };
  const std::vector<Row> rows = {
      {[&] { SendDirectSync(*agent.ptr, *request, 15); }, "controlPtr", "ServiceAgent::SendActionRequestSync",
       52},
      {[&] { SendDirectAsync(*agent.ptr, *request, agent.ptr, 15); }, "controlPtr",
       "ServiceAgent::SendActionRequestAsync", 59},
      {[&] { NewReplyValue(*agent.ptr, 390); }, "factoryPtr", "ServiceAgent::GetFactory", 69},
  };
  for (const Row& row : rows) {
    const zttest::Fault fault = zttest::FaultFrom(row.call);
    EXPECT_EQ(fault.code, -7) << row.operation;
    EXPECT_EQ(fault.catalogue, "System/MsgSystemGen");
    EXPECT_EQ(fault.msg, 0x23007530u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{row.name, row.operation}));
    EXPECT_EQ(fault.throwFile, "AgentSends");
    EXPECT_EQ(fault.throwLine, row.line) << row.operation;
  }
}

TEST(AgentNumbersTest, RepliesReadAsThirtyTwoBitsAndSixteenBitsKeepTheLowHalf) {
  struct Case {
    const char* text;
    std::int32_t value;
    std::uint16_t low16;
  };
  const std::vector<Case> cases = {
      {"70000", 70000, 4464},
      {"65537", 65537, 1},
      {"", 0, 0},
      {"abc", 0, 0},
      {"12xyz", 12, 12},
      {"-1", -1, 65535},
      {"2147483647", 2147483647, 65535},
      {"2147483648", 2147483647, 65535},
      // Held at the bound, not wrapped: 2^32 + 1 would keep 1.
      {"4294967297", 2147483647, 65535},
      {"-2147483649", -2147483647 - 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Int32OfDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(Low16OfDecimal(c.text), c.low16) << c.text;
  }
  EXPECT_EQ(DecimalOfUnsigned(65535), "65535");
  EXPECT_EQ(DecimalOfSigned(-1), "-1");
}

namespace {

// A process locale that writes a decimal comma and groups thousands.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(AgentNumbersTest, DoublesGoOutAsADefaultStreamWritesThemWhateverTheProcessLocale) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct()));
  const std::vector<std::pair<double, const char*>> rows = {
      {2.0, "2"},           {0.5, "0.5"},    {-1.0, "-1"}, {1234567.0, "1.23457e+06"},
      {123456.0, "123456"}, {1e-5, "1e-05"},
  };
  for (const auto& row : rows) EXPECT_EQ(AgentCommon::StreamTextOfDouble(row.first), row.second);
  std::locale::global(previous);
}

TEST(AgentNumbersTest, FlagsGoOutAsOneOrZeroAndOnlyTheExactTextOneReadsBackAsOn) {
  for (int value : {1, 5, -1}) EXPECT_STREQ(TextOfFlag(value), "1") << value;
  EXPECT_STREQ(TextOfFlag(0), "0");
  const std::vector<std::pair<const char*, std::int32_t>> rows = {
      {"1", 1}, {"0", 0}, {"2", 0}, {"01", 0}, {" 1", 0}, {"1 ", 0}, {"true", 0}, {"", 0},
  };
  for (const auto& row : rows) EXPECT_EQ(FlagOfExactText(row.first), row.second) << "[" << row.first << "]";
}

TEST(AgentNumbersTest, ANegativeCountReadsZero) {
  const std::vector<std::pair<const char*, std::uint32_t>> rows = {
      {"12", 12u},         {" 7 inputs", 7u}, {"0", 0u}, {"-1", 0u},
      {"-2147483649", 0u}, {"", 0u},          {"x", 0u}, {"2147483647", 2147483647u},
  };
  for (const auto& row : rows) EXPECT_EQ(CountOfDecimal(row.first), row.second) << row.first;
}

TEST(AgentNumbersTest, UnsignedRepliesFollowThe32BitRule) {
  struct Case {
    const char* text;
    std::uint32_t value;
  };
  const std::vector<Case> cases = {
      {"12abc", 12},
      {"", 0},
      {"abc", 0},
      {"+", 0},
      {"--1", 0},
      {" \t\n+7", 7},
      {"-1", 4294967295u},
      {"-4294967295", 1},
      {"4294967295", 4294967295u},
      // Beyond 32 bits: held at the bound, never wrapped, and not negated.
      {"4294967296", 4294967295u},
      {"-4294967296", 4294967295u},
      {"184467440737095516170", 4294967295u},
      {"99999999999999999999", 4294967295u},
      {" -5", 4294967291u},
  };
  for (const Case& c : cases) EXPECT_EQ(Uint32OfDecimal(c.text), c.value) << c.text;
}
