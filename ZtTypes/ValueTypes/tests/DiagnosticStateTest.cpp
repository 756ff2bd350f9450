// DiagnosticStateTest.cpp: diagnostic reports: their texts, message numbers and messages, linked reports,
// and an XML form whose reader keeps each report's own identity and bounds the nesting.
#include "System/DiagnosticState.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMsgCache.h"
#include "System/ZtMsgDeprecated.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {

// The loop has to stop at the count: beyond it GetParameter answers "<NULL>", which looks just
// like a stored null text.
std::vector<std::string> ParamsOf(DiagnosticState& state) {
  std::vector<std::string> out;
  for (int i = 0; i < state.NumberOfParameters(); ++i) out.push_back(state.GetParameter(i));
  return out;
}

// The same list for a built message, where the two names come before the report's own texts.
std::vector<std::string> ParamsOf(const CZtMsgDeprecated& m) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < m.GetParamCount(); ++i) out.push_back(m.GetParam(i));
  return out;
}

}  // namespace

TEST(DiagnosticStateTest, CreateTakesTheAnnouncedTexts) {
  New<DiagnosticState> state;
  // The top hex digit of the id is the number of texts that follow, 2 here. The null one is stored
  // as "<NULL>" and still counts.
  ZT_DIAGNOSTIC::Create<0x200027E2u>(*state, "a", nullptr);
  EXPECT_EQ(ParamsOf(*state), (std::vector<std::string>{"a", "<NULL>"}));
  EXPECT_EQ(state->GetParameter(2), "<NULL>");
  EXPECT_EQ(state->GetParameter(-1), "<NULL>");
  // The top bits are 0: extra arguments are not taken.
  state->Create(10220, "x", "y");
  EXPECT_EQ(state->NumberOfParameters(), 0);
  EXPECT_EQ(state->GetDiagnosticId(), 10220);
  // An id of 0 is ignored, so this call cannot turn a filled report back into an empty one.
  state->SetDiagnosticId(0);
  EXPECT_EQ(state->GetDiagnosticId(), 10220);

  // The cursor form walks an array of texts and is left after those taken.
  const char* texts[] = {"p", "q", "r"};
  // The cursor is a char pointer in type but steps over whole const char pointers, so it must
  // start at the array and not at a text.
  char* cursor = reinterpret_cast<char*>(texts);
  state->Create(0x10000001, cursor);
  EXPECT_EQ(ParamsOf(*state), (std::vector<std::string>{"p"}));
  // Set adds to the texts already there, unlike Create, and goes on where the cursor was left: the
  // digit 2 takes "q" and "r" after "p".
  state->Set(cursor, 0x20000001);
  EXPECT_EQ(ParamsOf(*state), (std::vector<std::string>{"p", "q", "r"}));
  EXPECT_EQ(cursor, reinterpret_cast<char*>(texts + 3));
}

TEST(DiagnosticStateTest, MessageNumberCountsTheTwoNamesAndWraps) {
  // The top digit becomes the announced count plus 2 for the names, modulo 16: 1 gives 3, 0xE
  // gives 0 and 0xF gives 1. The second digit is always set to 3 in these cases, even over an F,
  // and the low 24 bits stay.
  const struct {
    unsigned int id;
    unsigned int number;
  } kCases[] = {{10220, 0x23000000u + 10220},
                {0x100027E2u, 0x330027E2u},
                {0x0F0027E2u, 0x230027E2u},
                {0xE00027E2u, 0x030027E2u},
                {0xF00027E2u, 0x130027E2u}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    New<DiagnosticState> state;
    state->SetDiagnosticId(static_cast<int>(c.id));
    CZtMsgDeprecated m;
    // The message starts with a foreign id and a text, and both must be gone afterwards:
    // BuildMessage replaces, it does not append.
    m.SetId(5, 1);
    m.AddParam("old");
    state->BuildMessage(&m);
    EXPECT_EQ(m.GetId(), c.number);
    EXPECT_STREQ(m.GetFileId(), "System/MsgDiagnostics");
    // Just the two names are present, even where the number announces more, because
    // SetDiagnosticId stores no texts.
    EXPECT_EQ(ParamsOf(m), (std::vector<std::string>{"<NULL>", "<NULL>"}));
  }
}

TEST(DiagnosticStateTest, MessagesCarryTheNamesThenTheTexts) {
  New<DiagnosticState> state;
  ZT_DIAGNOSTIC::Create<0x100027E2u>(*state, "disk");
  state->SetModelName("M");
  state->SetFriendlyName("F");
  // The holder takes over the reference returned by GetMessage and releases it at the end of the
  // test.
  CZtAutoRef<CRkText> text(state->GetMessage(), 0);
  ASSERT_FALSE(text.IsEmpty());
  CZtMsgDeprecated back;
  ASSERT_EQ(back.Convert(text.Raw()), 1);
  EXPECT_EQ(back.GetId(), 0x330027E2u);
  // The order is fixed: model name, friendly name, then the report's texts, so 0x33 at the front
  // of the number announces exactly these three.
  EXPECT_EQ(ParamsOf(back), (std::vector<std::string>{"M", "F", "disk"}));

  CZtAutoRef<CRkTextFm> composite(CRkTextFm::Alloc(), 0);
  state->BuildMessage(composite.Raw());
  EXPECT_EQ(composite->GetCount(), 4u);

  // One more text against a number that declares three.
  const char* more[] = {"extra"};
  char* cursor = reinterpret_cast<char*>(more);
  // Set adds the text but leaves the id as it was. The message now has two names and two texts,
  // four values against the three that its number declares, and building the text fails with -6.
  state->Set(cursor, 0x100027E2);
  const zttest::Fault fault = zttest::FaultFrom([&] { CZtAutoRef<CRkText> t(state->GetMessage(), 0); });
  EXPECT_EQ(fault.code, -6);
  EXPECT_EQ(fault.msg, 0x1300753Fu);
  EXPECT_EQ(fault.params, std::vector<std::string>{"CRkText"});
  CZtMsgCache cache;
  cache.AllowMissingData(1);
  // With missing data allowed, the string form still returns something for the same mismatched
  // report instead of raising the fault.
  EXPECT_FALSE(state->GetMessage(&cache).empty());

  vttest::ExpectInvalidArg([&] { state->GetMessage(nullptr); }, "ztMsgCache", "DiagnosticState::GetMessage",
                           "DiagnosticState");
  // The cast is needed because a bare nullptr would fit both BuildMessage overloads.
  vttest::ExpectInvalidArg([&] { state->BuildMessage(static_cast<CZtMsgDeprecated*>(nullptr)); }, "m",
                           "DiagnosticState::BuildMessage", "DiagnosticState");
  New<DiagnosticState> empty;
  CZtMsgDeprecated m;
  // A report whose id is still 0 has no message, so an id must be set before BuildMessage is
  // called.
  vttest::ExpectInvalidArg([&] { empty->BuildMessage(&m); }, "m_DiagnosticId",
                           "DiagnosticState::BuildMessage", "DiagnosticState");
}

TEST(DiagnosticStateTest, LinkedReportsWrapTheInnerMessage) {
  New<DiagnosticState> inner;
  ZT_DIAGNOSTIC::Create<0x100027E2u>(*inner, "disk");
  inner->SetModelName("IM");
  New<DiagnosticState> outer;
  outer->SetModelName("OM");
  outer->CreateLinked(inner.p);
  EXPECT_EQ(outer->GetDiagnosticId(), DiagnosticState::kLinkedId);
  // CreateLinked resets the names, so "OM", set earlier, is lost. Names for a linking report have
  // to be set after the link.
  EXPECT_EQ(outer->GetModelName(), "<NULL>");
  EXPECT_EQ(outer->GetLinked(), inner.p);
  const char* more[] = {"late"};
  char* cursor = reinterpret_cast<char*>(more);
  // Neither a further text nor setting the linked id again disturbs the link, and the added text
  // "late" stays out of the message.
  outer->Set(cursor, 0x10000000 | DiagnosticState::kLinkedId);
  outer->SetDiagnosticId(DiagnosticState::kLinkedId);
  CZtMsgDeprecated m;
  outer->BuildMessage(&m);
  // BuildMessage gives the two names alone; the inner report is added by GetMessage, as the third
  // parameter below.
  EXPECT_EQ(ParamsOf(m), (std::vector<std::string>{"<NULL>", "<NULL>"}));

  CZtMsgCache cache;
  cache.AllowMissingData(1);
  EXPECT_EQ(outer->GetMessage(&cache),
            "FileId(System/MsgDiagnostics) MsgId(10070) P0(<NULL>) P1(<NULL>) "
            "P2(FileId(System/MsgDiagnostics) MsgId(10210) P0(IM) P1(<NULL>) P2(disk))");
  // Without its own message text, a linked report gives the inner one's.
  CZtAutoRef<CRkText> text(outer->GetMessage(), 0);
  CZtMsgDeprecated back;
  ASSERT_EQ(back.Convert(text.Raw()), 1);
  // This is the inner report's number: 0x100027E2 with the two names counted in.
  EXPECT_EQ(back.GetId(), 0x330027E2u);

  // Relinking to the report held (referenced only by this report) is safe.
  outer->CreateLinked(outer->GetLinked());
  EXPECT_EQ(outer->GetLinked(), inner.p);

  vttest::ExpectInvalidArg([&] { outer->CreateLinked(nullptr); }, "linked", "DiagnosticState::CreateLinked",
                           "DiagnosticState");
  New<DiagnosticState> zero;
  // An inner report with id 0 is refused, since it could not give a message of its own.
  vttest::ExpectInvalidArg([&] { outer->CreateLinked(zero.p); }, "linked->m_diagnosticState",
                           "DiagnosticState::CreateLinked", "DiagnosticState");
  // A chain leading back to the report would never end.
  vttest::ExpectInvalidArg([&] { inner->CreateLinked(outer.p); }, "linked", "DiagnosticState::CreateLinked",
                           "DiagnosticState");
  vttest::ExpectInvalidArg([&] { outer->CreateLinked(outer.p); }, "linked", "DiagnosticState::CreateLinked",
                           "DiagnosticState");
  // The refused calls left no link behind, so the inner report is still the end of the chain.
  EXPECT_EQ(inner->GetLinked(), nullptr);

  New<DiagnosticState> lonely;
  lonely->SetDiagnosticId(DiagnosticState::kLinkedId);
  // The linked id without a link puts "<NULL>" where the inner message would be. The text form has
  // no inner report to fall back on and fails with -6.
  EXPECT_EQ(lonely->GetMessage(&cache),
            "FileId(System/MsgDiagnostics) MsgId(10070) P0(<NULL>) P1(<NULL>) P2(<NULL>)");
  EXPECT_EQ(zttest::FaultFrom([&] { CZtAutoRef<CRkText> t(lonely->GetMessage(), 0); }).code, -6);
}

TEST(DiagnosticStateTest, WritesNothingForIdZeroAndLeavesEmptyNamesOut) {
  New<DiagnosticState> state;
  EXPECT_EQ(Outline(*state), "");
  ASSERT_EQ(vttest::Read(*state, ""), 1);
  EXPECT_EQ(state->GetModelName(), "<NULL>");
  ZT_DIAGNOSTIC::Create<0x200027E2u>(*state, "a", "b");
  state->SetModelName("");
  state->SetDeviceUDN("uuid:d");
  // 536881122 is 0x200027E2 in decimal. The model name was set to the empty string and is left
  // out, while the untouched friendly name is written as the text "<NULL>".
  EXPECT_EQ(Outline(*state),
            "diagnosticId=536881122 paramList(param=a param=b) friendlyName=<NULL> udn=uuid:d");
  std::string text;
  ASSERT_EQ(state->ToStr("diagnosticState", text), 1);
  New<DiagnosticState> back;
  ASSERT_EQ(back->FromStr("diagnosticState", text), 1);
  // The model name was left out, so it reads back as the default.
  EXPECT_EQ(
      Outline(*back),
      "diagnosticId=536881122 paramList(param=a param=b) modelName=<NULL> friendlyName=<NULL> udn=uuid:d");
  // An element name that is not in the text gives 0 and leaves the report as it was, device UDN
  // included.
  EXPECT_EQ(back->FromStr("missing", text), 0);
  EXPECT_EQ(back->GetDeviceUDN(), "uuid:d");
}

// Each report takes its identity from its own element only; two levels of
// linked reports read back as written.
TEST(DiagnosticStateTest, NestedReportsReadBackWithTheirOwnIdentities) {
  New<DiagnosticState> deepest;
  ZT_DIAGNOSTIC::Create<0x100027E2u>(*deepest, "x");
  deepest->SetModelName("D");
  New<DiagnosticState> middle;
  middle->CreateLinked(deepest.p);
  // Empty names are not written, so the innermost "D" is the one model name in the text. A reader
  // searching all descendants would give it to the outer reports too.
  middle->SetModelName("");
  New<DiagnosticState> outer;
  outer->CreateLinked(middle.p);
  outer->SetModelName("");
  outer->SetDeviceUDN("");
  std::string text;
  ASSERT_EQ(outer->ToStr("s", text), 1);
  New<DiagnosticState> back;
  ASSERT_EQ(back->FromStr("s", text), 1);
  EXPECT_EQ(back->GetModelName(), "<NULL>");
  EXPECT_EQ(back->GetDeviceUDN(), "<NULL>");
  ASSERT_NE(back->GetLinked(), nullptr);
  EXPECT_EQ(back->GetLinked()->GetModelName(), "<NULL>");
  ASSERT_NE(back->GetLinked()->GetLinked(), nullptr);
  EXPECT_EQ(back->GetLinked()->GetLinked()->GetModelName(), "D");
  EXPECT_EQ(back->GetLinked()->GetLinked()->GetDiagnosticId(), 0x100027E2);

  // A report read from a "linkedState" element takes its own child, not itself.
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement linked;
  // Index 0 is the first linkedState in the text, the middle report; the deepest one lies inside
  // it.
  ASSERT_NE(doc.GetElementByNameIdx("linkedState", 0, linked), 0);
  New<DiagnosticState> part;
  ASSERT_EQ(part->FromXML(linked), 1);
  ASSERT_NE(part->GetLinked(), nullptr);
  EXPECT_EQ(part->GetLinked()->GetModelName(), "D");
  EXPECT_EQ(part->GetLinked()->GetLinked(), nullptr);
}

TEST(DiagnosticStateTest, NestingIsReadToEightLevels) {
  // Builds the given number of links, so one report more than that: nested(1) is a report with id
  // 1 that holds one with id 2.
  const auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<diagnosticId>1</diagnosticId><linkedState>";
    text += "<diagnosticId>2</diagnosticId>";
    for (int i = 0; i < levels; ++i) text += "</linkedState>";
    return text;
  };
  // Counts the links below the report, not the report itself, and relies on the chain having an
  // end.
  const auto depth = [](DiagnosticState& state) {
    int n = 0;
    for (DiagnosticState* p = state.GetLinked(); p != nullptr; p = p->GetLinked()) ++n;
    return n;
  };
  New<DiagnosticState> state;
  ASSERT_EQ(vttest::Read(*state, nested(8)), 1);
  EXPECT_EQ(depth(*state), 8);
  // The ninth link is dropped without an error: reading still answers 1, so a caller is not told
  // that the chain was cut.
  ASSERT_EQ(vttest::Read(*state, nested(9)), 1);
  EXPECT_EQ(depth(*state), 8);
  // The limit bounds the reader's depth however deep the input is, and the chain of the previous
  // reading is replaced, not extended.
  ASSERT_EQ(vttest::Read(*state, nested(200)), 1);
  EXPECT_EQ(depth(*state), 8);
}

TEST(DiagnosticStateTest, OperationsKeepTheirSlots) {
  using vttest::SlotOf;
  using S = DiagnosticState;
  // The casts name the overloads of Create, GetMessage and BuildMessage one by one, because each
  // pair takes two slots and swapping them would go unnoticed by the compiler.
  vttest::ExpectOwnSlots({SlotOf(&S::Clear),
                          SlotOf(static_cast<void (S::*)(int, ...)>(&S::Create)),
                          SlotOf(static_cast<void (S::*)(int, char*&)>(&S::Create)),
                          SlotOf(&S::CreateLinked),
                          SlotOf(&S::GetLinked),
                          SlotOf(&S::GetDiagnosticId),
                          SlotOf(&S::SetDiagnosticId),
                          SlotOf(&S::GetParameter),
                          SlotOf(&S::NumberOfParameters),
                          SlotOf(static_cast<CRkText* (S::*)()>(&S::GetMessage)),
                          SlotOf(static_cast<std::string (S::*)(CZtMsgCache*)>(&S::GetMessage)),
                          SlotOf(&S::SetModelName),
                          SlotOf(&S::SetFriendlyName),
                          SlotOf(&S::SetDeviceUDN),
                          SlotOf(&S::GetModelName),
                          SlotOf(&S::GetFriendlyName),
                          SlotOf(&S::GetDeviceUDN),
                          SlotOf(&S::ToStr),
                          SlotOf(&S::FromStr),
                          SlotOf(&S::ToXML),
                          SlotOf(&S::FromXML),
                          SlotOf(static_cast<void (S::*)(CZtMsgDeprecated*)>(&S::BuildMessage)),
                          SlotOf(static_cast<void (S::*)(CRkTextFm*)>(&S::BuildMessage)),
                          SlotOf(&S::Set)});
}
