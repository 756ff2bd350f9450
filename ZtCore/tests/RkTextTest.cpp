// RkTextTest.cpp: message texts: building, counts, evaluation, cloning, equality and XML forms.
#include "System/RkText.h"

#include "System/XML.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Exercises constant, catalogue and composite texts, largely through CRkText::MfiMsg. The top
// hexadecimal digit of a message number announces how many strings follow it: 0 gives a catalogue
// text alone, anything higher a composite. A composite holds its format at index 0 and its
// parameters after it, and its format's count decides how many there must be. RecordingEvaluator
// shows which operation a text called, while XmlFixture and ReadText carry texts to XML and back.
// Texts returned by the factories belong to the caller and go into a CZtAutoRef with 0, which adds
// no reference.
const char kGen[] = "System/MsgSystemGen";

// Evaluator that writes what it was handed, so that a test sees exactly which
// operation a text called and with what. Composites are evaluated the way a
// real evaluator does: the format and each parameter through their own Eval.
class RecordingEvaluator : public IRkTextEvaluator {
 public:
  // Joins the evaluated parts as "FM[format|first|second]" and gives up with 0 as soon as one part
  // fails.
  int EvalFmText(const IRkText* format, std::vector<const IRkText*>& params, std::string& out,
                 void* context) override {
    lastParamCount = static_cast<int>(params.size());
    std::string text;
    if (!format->Eval(this, text, context)) return 0;
    out = "FM[" + text;
    for (const IRkText* param : params) {
      // `text` is reused for every parameter, which works because the operations here assign their
      // output and do not append to it.
      if (!param->Eval(this, text, context)) return 0;
      out += "|" + text;
    }
    out += "]";
    return 1;
  }
  int EvalCsText(const char* text, std::string& out, void*) override {
    // The "CS:" and "MF:" prefixes tell the kinds apart even when their contents are alike.
    out = std::string("CS:") + text;
    return 1;
  }
  int EvalDbText(const char*, const char*, const std::vector<CRkTextDbKey*>&, std::string&, void*) override {
    return 0;
  }
  int EvalMfText(const char* mfi, unsigned int msgId, std::string& out, void*) override {
    out = std::string("MF:") + mfi + "#" + std::to_string(msgId);
    return 1;
  }
  // Starts at -2, a value no evaluation stores, so a recorded 0 proves that the evaluator was
  // really called with an empty sequence.
  int lastParamCount = -2;
};

// One document with a root element that texts write into.
struct XmlFixture {
  XmlFixture() {
    doc.Create();
    root.Create(doc, "text", nullptr);
    doc.AppendElement(root);
  }
  static std::string Value(XMLElement& element, const char* name) {
    XMLElement found;
    return element.GetElementByNameIdx(name, 0, found) ? found.GetElementValue() : "<none>";
  }
  XMLDocument doc;
  XMLElement root;
};

// Parses `xml` and reads its root with FromXMLGetText.
CRkText* ReadText(const std::string& xml) {
  // The document dies when this function returns, so the text handed back has to hold its own copy
  // of what it read.
  XMLDocument doc;
  doc.CreateFromString(xml.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  return CRkText::FromXMLGetText(root);
}

// Reaches the NewInst overload that takes an argument list. `format` is the last named parameter
// and so not part of the list; its count says how many arguments to read, and no closing null is
// needed.
CRkTextFm* NewInstFromList(CRkText* format, ...) {
  va_list params;
  va_start(params, format);
  CRkTextFm* text = CRkTextFm::NewInst(params, format);
  va_end(params);
  return text;
}

}  // namespace

TEST(CRkTextTest, MfiMsgWithoutParameterBitsGivesCatalogueMessage) {
  // The top digit is 0, so no string is read and the catalogue text is returned without a
  // composite around it.
  CZtAutoRef<CRkText> text(CRkText::MfiMsg(kGen, 0x03007532u), 0);
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_TRUE(text->ObjGuid().IsEqual(CRkTextMf::Guid()));
  EXPECT_EQ(text->GetParamNum(), 0);
  EXPECT_EQ(static_cast<CRkTextMf*>(text.Raw())->GetMsgId(), 0x03007532u);
}

TEST(CRkTextTest, MfiMsgWithParametersGivesWellFormedComposite) {
  // The top digit is 2, so both strings are read, and the format plus two parameters make a count
  // of 3.
  CZtAutoRef<CRkText> text(CRkText::MfiMsg(kGen, 0x23007530u, "guidStr", "CRkGuid::CRkGuid"), 0);
  ASSERT_FALSE(text.IsEmpty());
  // Has to stop the test on failure, because the cast below is only valid for a composite.
  ASSERT_TRUE(text->ObjGuid().IsEqual(CRkTextFm::Guid()));
  auto* fm = static_cast<CRkTextFm*>(text.Raw());
  EXPECT_EQ(fm->GetCount(), 3u);
  // The composite's own count is separate from its format's: the first stays at -1, undeclared,
  // while the format declares 2.
  EXPECT_EQ(fm->GetParamNum(), -1);
  EXPECT_EQ(fm->GetFormatParamNum(), 2);
  EXPECT_EQ(fm->Get(1)->GetParamNum(), -1);
  EXPECT_STREQ(static_cast<const CRkTextCs*>(fm->Get(1))->GetValue(), "guidStr");
  EXPECT_STREQ(static_cast<const CRkTextCs*>(fm->Get(2))->GetValue(), "CRkGuid::CRkGuid");
}

TEST(CRkTextTest, MfiMsgReadsExactlyTheAnnouncedStrings) {
  // One parameter bit: "b" is never read.
  CZtAutoRef<CRkText> one(CRkText::MfiMsg(kGen, 0x13007530u, "a", "b"), 0);
  ASSERT_FALSE(one.IsEmpty());
  auto* fm = static_cast<CRkTextFm*>(one.Raw());
  ASSERT_EQ(fm->GetCount(), 2u);
  EXPECT_STREQ(static_cast<const CRkTextCs*>(fm->Get(1))->GetValue(), "a");

  // Covers a null string among those announced, and a null or empty catalogue name both with and
  // without parameters.
  const struct {
    const char* mfi;
    unsigned msg;
    const char* first;
  } kNull[] = {
      {kGen, 0x23007530u, nullptr}, {nullptr, 0x23007530u, "a"}, {"", 0x23007530u, "a"},
      {nullptr, 0x03007532u, "a"},  {"", 0x03007532u, "a"},
  };
  for (const auto& c : kNull) {
    SCOPED_TRACE(c.msg);
    EXPECT_EQ(CRkText::MfiMsg(c.mfi, c.msg, c.first, "second"), nullptr);
  }
}

TEST(CRkTextTest, CatalogueMessageCountComesFromTheNumber) {
  CZtAutoRef<CRkTextMf> mf(CRkTextMf::NewInst(kGen, 0x23007530u), 0);
  ASSERT_FALSE(mf.IsEmpty());
  // The count cannot be changed apart from the number. SetParamNum accepts -1 or the count the
  // number already gives, here 2, and refuses 1.
  EXPECT_EQ(mf->SetParamNum(-1), 1);
  EXPECT_EQ(mf->SetParamNum(2), 1);
  EXPECT_EQ(mf->SetParamNum(1), 0);
  EXPECT_EQ(mf->GetMsgId(), 0x23007530u);
  EXPECT_EQ(mf->GetParamNum(), 2);
  // 15 parameters is the most a number announces; the count stays unsigned.
  mf->SetMsgId(0xF3000001u);
  EXPECT_EQ(mf->GetParamNum(), 15);

  EXPECT_EQ(CRkTextMf::NewInst("", 1u), nullptr);
  // A refused name also discards the old one, but the message number stays as it was.
  EXPECT_EQ(mf->SetMfi(nullptr), 0);
  EXPECT_EQ(mf->GetMfi(), nullptr);
  EXPECT_EQ(mf->GetMsgId(), 0xF3000001u);
}

TEST(CRkTextTest, DecimalConstantTexts) {
  // INT_MIN has no positive counterpart in an int, and 4294967295 would print as -1 if taken as
  // signed. The explicit type argument selects the number form, since a literal 0 could also pass
  // for a null string.
  const struct {
    CRkTextCs* text;
    const char* expected;
  } kCases[] = {
      {CRkTextCs::NewInst<int>(0), "0"},
      {CRkTextCs::NewInst<int>(INT_MIN), "-2147483648"},
      {CRkTextCs::NewInst<int>(42), "42"},
      {CRkTextCs::NewInst<unsigned int>(4294967295u), "4294967295"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    // The texts were created along with the table; each is released here at the end of its round.
    CZtAutoRef<CRkTextCs> text(c.text, 0);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_STREQ(text->GetValue(), c.expected);
    EXPECT_EQ(text->GetParamNum(), -1);
  }
}

TEST(CRkTextTest, EmptyConstantTextEvaluatesButDoesNotReadBack) {
  // Null is refused, whereas an empty string makes a valid text. The cast tells the compiler which
  // overload is meant.
  EXPECT_EQ(CRkTextCs::NewInst(static_cast<const char*>(nullptr)), nullptr);
  CZtAutoRef<CRkTextCs> empty(CRkTextCs::NewInst(""), 0);
  ASSERT_FALSE(empty.IsEmpty());
  std::string out = "stale";
  // Nothing needs evaluating, so a null evaluator is no error and the stale output is cleared.
  EXPECT_EQ(empty->Eval(nullptr, out, nullptr), 1);
  EXPECT_EQ(out, "");

  XmlFixture xml;
  ASSERT_EQ(empty->ToXML(xml.root), 1);
  // The empty value is left out of the XML. Only the guid remains, which is not enough for the
  // reader to make a text.
  EXPECT_EQ(zttest::ChildNames(xml.root), std::vector<std::string>{"objGuid"});
  EXPECT_EQ(CRkText::FromXMLGetText(xml.root), nullptr);
  // Clone of an empty constant text still works.
  CZtAutoRef<CRkText> clone(empty->Clone(), 0);
  EXPECT_FALSE(clone.IsEmpty());
}

TEST(CRkTextTest, EvaluationCallsTheEvaluatorOfEachKind) {
  RecordingEvaluator evaluator;
  std::string out;
  CZtAutoRef<CRkText> text(CRkText::MfiMsg(kGen, 0x23007530u, "x", "y"), 0);
  ASSERT_EQ(text->Eval(&evaluator, out, nullptr), 1);
  // 587232560 is 0x23007530 in decimal: the evaluator receives the whole number, including the
  // digit that holds the count.
  EXPECT_EQ(out, "FM[MF:System/MsgSystemGen#587232560|CS:x|CS:y]");
  // A composite cannot be evaluated without an evaluator, and the result of the previous call must
  // not remain in `out`.
  EXPECT_EQ(text->Eval(nullptr, out, nullptr), 0);
  EXPECT_EQ(out, "");

  // A catalogue message without parameters as the format of a composite:
  // the evaluator gets an empty parameter sequence.
  CZtAutoRef<CRkTextMf> mf(CRkTextMf::NewInst(kGen, 0x03007532u), 0);
  CZtAutoRef<CRkTextFm> fm(CRkTextFm::NewInst(mf.Raw()), 0);
  ASSERT_FALSE(fm.IsEmpty());
  EXPECT_EQ(fm->GetCount(), 1u);
  ASSERT_EQ(fm->Eval(&evaluator, out, nullptr), 1);
  EXPECT_EQ(evaluator.lastParamCount, 0);

  CZtAutoRef<CRkTextFm> empty(CRkTextFm::Alloc(), 0);
  // Unlike an empty constant text, an empty composite fails without an evaluator. With one it
  // succeeds and gives empty output.
  EXPECT_EQ(empty->Eval(nullptr, out, nullptr), 0);
  out = "stale";
  EXPECT_EQ(empty->Eval(&evaluator, out, nullptr), 1);
  EXPECT_EQ(out, "");
}

TEST(CRkTextTest, CompositeTakesExactlyTheFormatsCount) {
  CZtAutoRef<CRkTextCs> plain(CRkTextCs::NewInst("plain"), 0);
  CZtAutoRef<CRkTextCs> format(CRkTextCs::NewInst(2, "%1 %2"), 0);
  CZtAutoRef<CRkTextCs> p1(CRkTextCs::NewInst("one"), 0);
  CZtAutoRef<CRkTextCs> p2(CRkTextCs::NewInst("two"), 0);

  // A constant string with count -1 declares no parameters: no format.
  EXPECT_EQ(CRkTextFm::NewInst(plain.Raw()), nullptr);
  // The format asks for two parameters and the second is null, so nothing is built. The next line
  // expects the same from the argument list form.
  EXPECT_EQ(CRkTextFm::NewInst(format.Raw(), p1.Raw(), nullptr), nullptr);
  EXPECT_EQ(NewInstFromList(format.Raw(), p1.Raw(), nullptr), nullptr);

  // The third argument lies beyond the count and is never read.
  CZtAutoRef<CRkTextFm> fm(NewInstFromList(format.Raw(), p1.Raw(), p2.Raw(), p1.Raw()), 0);
  ASSERT_FALSE(fm.IsEmpty());
  EXPECT_EQ(fm->GetCount(), 3u);
  // The composite holds references of its own.
  EXPECT_EQ(p1->AddRef(0), 2);
  fm.Clear();
  EXPECT_EQ(p1->AddRef(0), 1);
}

TEST(CRkTextTest, OverfullCompositeIsRefused) {
  CZtAutoRef<CRkText> text(CRkText::MfiMsg(kGen, 0x13007530u, "a"), 0);
  auto* fm = static_cast<CRkTextFm*>(text.Raw());
  CZtAutoRef<CRkTextCs> extra(CRkTextCs::NewInst("extra"), 0);
  // Append itself does not check the count: the format declares one parameter and this adds a
  // second. Eval, Clone and AppendDone are what refuse the result.
  ASSERT_EQ(fm->Append(extra.Raw()), 1);

  RecordingEvaluator evaluator;
  std::string out = "stale";
  EXPECT_EQ(fm->Eval(&evaluator, out, nullptr), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(fm->Clone(), nullptr);
  EXPECT_EQ(fm->AppendDone(-1), 0);
}

TEST(CRkTextTest, ReplaceAndGetStayInRange) {
  CZtAutoRef<CRkText> text(CRkText::MfiMsg(kGen, 0x23007530u, "a", "b"), 0);
  auto* fm = static_cast<CRkTextFm*>(text.Raw());
  CZtAutoRef<CRkTextCs> other(CRkTextCs::NewInst("z"), 0);
  const CRkText* format = fm->Get(0);
  // Index 0 is the format and cannot be replaced. Valid positions run from 1 to GetCount() - 1,
  // here 1 and 2.
  EXPECT_EQ(fm->Replace(0, other.Raw()), 0);
  EXPECT_EQ(fm->Replace(fm->GetCount(), other.Raw()), 0);
  EXPECT_EQ(fm->Replace(1, nullptr), 0);
  EXPECT_EQ(fm->Get(0), format);
  EXPECT_EQ(fm->Get(fm->GetCount()), nullptr);
  ASSERT_EQ(fm->Replace(2, other.Raw()), 1);
  EXPECT_EQ(fm->Get(2), other.Raw());
  // The composite took one reference in the successful call; the two refused calls with the same
  // text took none.
  EXPECT_EQ(other->AddRef(0), 2);
}

TEST(CRkTextTest, CloneIsDeepAndEqual) {
  CZtAutoRef<CRkText> text(CRkText::MfiMsg(kGen, 0x23007530u, "a", "b"), 0);
  CZtAutoRef<CRkText> clone(text->Clone(), 0);
  ASSERT_FALSE(clone.IsEmpty());
  EXPECT_NE(clone.Raw(), text.Raw());
  // The parameters are separate objects too, so changing one text cannot reach into the other.
  EXPECT_NE(static_cast<CRkTextFm*>(clone.Raw())->Get(1), static_cast<CRkTextFm*>(text.Raw())->Get(1));
  EXPECT_EQ(clone->IsEqual(text.Raw()), 1);

  // An empty catalogue message cannot be cloned.
  CZtAutoRef<CRkTextMf> emptyMf(CRkTextMf::Alloc(), 0);
  EXPECT_EQ(emptyMf->Clone(), nullptr);
}

TEST(CRkTextTest, EqualityNeedsTheSameKind) {
  // Holds the same characters as kGen, so that only the kind separates the two texts.
  CZtAutoRef<CRkTextCs> cs(CRkTextCs::NewInst("System/MsgSystemGen"), 0);
  CZtAutoRef<CRkTextMf> mf(CRkTextMf::NewInst(kGen, 0), 0);
  EXPECT_EQ(cs->IsEqual(mf.Raw()), 0);
  EXPECT_EQ(mf->IsEqual(cs.Raw()), 0);

  CZtAutoRef<CRkText> a(CRkText::MfiMsg(kGen, 0x23007530u, "a", "b"), 0);
  CZtAutoRef<CRkText> b(CRkText::MfiMsg(kGen, 0x23007530u, "a", "b"), 0);
  // Differs from the others in its last parameter alone, so the comparison has to go through to
  // the end.
  CZtAutoRef<CRkText> c(CRkText::MfiMsg(kGen, 0x23007530u, "a", "c"), 0);
  EXPECT_EQ(a->IsEqual(b.Raw()), 1);
  EXPECT_EQ(a->IsEqual(c.Raw()), 0);
}

TEST(CRkTextTest, QueryInterfaceHandsOutTheTextFaces) {
  CZtAutoRef<CRkTextCs> text(CRkTextCs::NewInst("x"), 0);
  INTERFACE_ZT out = nullptr;
  // QueryInterface takes a number as well as a guid; the tests expect 1440 to give the IRkText
  // face and 220 the IXMLSerializable one.
  ASSERT_EQ(text->QueryInterface(1440, &out), 1);
  EXPECT_EQ(out, static_cast<IRkText*>(text.Raw()));
  ASSERT_EQ(text->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(text.Raw()));
  ASSERT_EQ(text->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(text.Raw()));
  // The guid of the concrete class names no interface, so the object refuses it and sets the
  // output to null.
  EXPECT_EQ(text->QueryInterface(CRkTextCs::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(text->QueryInterface(IRkText::Guid(), nullptr), -9);
  // Any non-null address will do as a marker. It shows that the answer -7 leaves the output
  // untouched, whereas -2 above cleared it.
  out = &out;
  EXPECT_EQ(text->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(out, &out);
}

TEST(CRkTextTest, CompositeXmlFormMatchesTheWireLayout) {
  CZtAutoRef<CRkText> text(CRkText::MfiMsg(kGen, 0x23007530u, "guidStr", "CRkGuid::CRkGuid"), 0);
  XmlFixture xml;
  ASSERT_EQ(text->ToXML(xml.root), 1);
  // No "paramNum" here, because the composite's own count is -1.
  EXPECT_EQ(zttest::ChildNames(xml.root), (std::vector<std::string>{"objGuid", "texts"}));
  EXPECT_EQ(XmlFixture::Value(xml.root, "objGuid"), "85c840c7-9653-4c19-8386-bb2a7f3e10cc");

  XMLElement texts;
  ASSERT_EQ(xml.root.GetElementByNameIdx("texts", 0, texts), 1);
  // The entries follow the composite's order: the format first, then the two parameters.
  EXPECT_EQ(zttest::ChildNames(texts), (std::vector<std::string>{"entry", "entry", "entry"}));
  XMLElement entry;
  ASSERT_EQ(texts.GetElementByNameIdx("entry", 0, entry), 1);
  EXPECT_EQ(zttest::ChildNames(entry), (std::vector<std::string>{"objGuid", "mfi", "msgId"}));
  EXPECT_EQ(XmlFixture::Value(entry, "objGuid"), "3d047f46-5112-408b-aaa7-d8a19c4564f3");
  EXPECT_EQ(XmlFixture::Value(entry, "mfi"), kGen);
  EXPECT_EQ(XmlFixture::Value(entry, "msgId"), "587232560");
  ASSERT_EQ(texts.GetElementByNameIdx("entry", 2, entry), 1);
  EXPECT_EQ(zttest::ChildNames(entry), (std::vector<std::string>{"objGuid", "text"}));
  EXPECT_EQ(XmlFixture::Value(entry, "objGuid"), "f77a3580-df8f-4498-adce-b51cb46bf434");
  EXPECT_EQ(XmlFixture::Value(entry, "text"), "CRkGuid::CRkGuid");

  // Through printed text and back.
  std::string printed;
  printed << xml.root;
  // Parsing the printed form checks that nothing depends on the element still being in memory.
  CZtAutoRef<CRkText> back(ReadText(printed), 0);
  ASSERT_FALSE(back.IsEmpty());
  EXPECT_EQ(back->IsEqual(text.Raw()), 1);
}

TEST(CRkTextTest, CountsTravelInXml) {
  // A count of 0 differs from -1: it declares a format that takes no parameters, so this constant
  // can head a composite.
  CZtAutoRef<CRkTextCs> cs(CRkTextCs::NewInst(0, "fmt"), 0);
  // The 3 is the composite's own count. It need not match the format's 0, and both must come back
  // from the XML unchanged.
  CZtAutoRef<CRkTextFm> fm(CRkTextFm::NewInst(3, cs.Raw()), 0);
  ASSERT_FALSE(fm.IsEmpty());
  XmlFixture xml;
  ASSERT_EQ(fm->ToXML(xml.root), 1);
  EXPECT_EQ(zttest::ChildNames(xml.root), (std::vector<std::string>{"objGuid", "paramNum", "texts"}));
  CZtAutoRef<CRkText> back(CRkText::FromXMLGetText(xml.root), 0);
  ASSERT_FALSE(back.IsEmpty());
  EXPECT_EQ(back->GetParamNum(), 3);
  EXPECT_EQ(static_cast<CRkTextFm*>(back.Raw())->GetFormatParamNum(), 0);
}

TEST(CRkTextTest, CatalogueMessageXmlReading) {
  // The guid is in mixed case here although ToXML writes it in lower case; the reader accepts
  // either.
  const std::string mfGuid = "<objGuid>3D047F46-5112-408b-AAA7-D8A19C4564F3</objGuid>";
  // A repeated number keeps the last value. 4294967295 is the largest that fits in 32 bits;
  // 4294967296 must fail and not wrap round to 0, and -1 must not turn into the largest value.
  const struct {
    std::string xml;
    bool ok;
    unsigned msgId;
  } kCases[] = {
      // Number 0 is not written and reads back as 0.
      {"<t>" + mfGuid + "<mfi>A/B</mfi></t>", true, 0},
      {"<t>" + mfGuid + "<mfi>A/B</mfi><msgId>4294967295</msgId></t>", true, 4294967295u},
      {"<t>" + mfGuid + "<mfi>A/B</mfi><msgId>1</msgId><msgId>2</msgId></t>", true, 2},
      {"<t>" + mfGuid + "<mfi>A/B</mfi><msgId>abc</msgId></t>", false, 0},
      {"<t>" + mfGuid + "<mfi>A/B</mfi><msgId>-1</msgId></t>", false, 0},
      {"<t>" + mfGuid + "<mfi>A/B</mfi><msgId>4294967296</msgId></t>", false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    CZtAutoRef<CRkText> text(ReadText(c.xml), 0);
    ASSERT_EQ(!text.IsEmpty(), c.ok);
    if (c.ok) {
      EXPECT_EQ(static_cast<CRkTextMf*>(text.Raw())->GetMsgId(), c.msgId);
    }
  }

  CZtAutoRef<CRkTextMf> zero(CRkTextMf::NewInst(kGen, 0), 0);
  XmlFixture xml;
  ASSERT_EQ(zero->ToXML(xml.root), 1);
  // A number of 0 is left out, which agrees with the first case above, where a missing number
  // reads as 0.
  EXPECT_EQ(zttest::ChildNames(xml.root), (std::vector<std::string>{"objGuid", "mfi"}));
}

TEST(CRkTextTest, ReaderChoosesTheKindByObjGuid) {
  // The guid is needed to choose which kind of text to create, so a missing, malformed, all-zero
  // or unsuitable one gives null even though a readable "text" child follows.
  const struct {
    const char* xml;
    bool ok;
  } kCases[] = {
      {"<t><objGuid>7318F6D5-425B-44d3-90A8-FF3F0F4506DA</objGuid><text>x</text></t>", false},
      {"<t><objGuid>88E61EE3-E113-40dc-BA2E-6D259EB5744D</objGuid><text>x</text></t>", false},
      {"<t><text>x</text></t>", false},
      {"<t><objGuid>not-a-guid</objGuid><text>x</text></t>", false},
      {"<t><objGuid>00000000-0000-0000-0000-000000000000</objGuid><text>x</text></t>", false},
      {"<t><objGuid>F77A3580-DF8F-4498-ADCE-B51CB46BF434</objGuid><text>x</text></t>", true},
      // The first "objGuid" decides.
      {"<t><objGuid>F77A3580-DF8F-4498-ADCE-B51CB46BF434</objGuid>"
       "<objGuid>7318F6D5-425B-44d3-90A8-FF3F0F4506DA</objGuid><text>x</text></t>",
       true},
      {"<t><objGuid>7318F6D5-425B-44d3-90A8-FF3F0F4506DA</objGuid>"
       "<objGuid>F77A3580-DF8F-4498-ADCE-B51CB46BF434</objGuid><text>x</text></t>",
       false},
      // A bad entry inside a composite fails the whole text.
      {"<t><objGuid>85C840C7-9653-4c19-8386-BB2A7F3E10CC</objGuid><texts><entry>"
       "<objGuid>bad</objGuid></entry></texts></t>",
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    CZtAutoRef<CRkText> text(ReadText(c.xml), 0);
    EXPECT_EQ(!text.IsEmpty(), c.ok);
  }
}

TEST(CRkTextTest, ElementWithoutChildrenReadsAsEmptyText) {
  XmlFixture xml;
  CZtAutoRef<CRkText> kinds[] = {CZtAutoRef<CRkText>(CRkTextCs::NewInst("x"), 0),
                                 CZtAutoRef<CRkText>(CRkTextMf::NewInst(kGen, 1u), 0),
                                 CZtAutoRef<CRkText>(CRkText::MfiMsg(kGen, 0x13000001u, "p"), 0)};
  for (auto& text : kinds) {
    SCOPED_TRACE(text->ObjGuid().ToStr());
    // Reading from an element without children counts as success and wipes what the text held
    // before, for all three kinds.
    EXPECT_EQ(text->FromXML(xml.root), 1);
    EXPECT_EQ(text->IsEmpty(), 1);
  }
}

TEST(CRkTextTest, ConstantStringKeepsTheLastValueAndRefusesBadCounts) {
  const std::string csGuid = "<objGuid>F77A3580-DF8F-4498-ADCE-B51CB46BF434</objGuid>";
  // The value appears twice with the count in between; the later "b" replaces "a" and the count is
  // kept.
  CZtAutoRef<CRkText> text(
      ReadText("<t>" + csGuid + "<text>a</text><paramNum>2</paramNum><text>b</text></t>"), 0);
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_STREQ(static_cast<CRkTextCs*>(text.Raw())->GetValue(), "b");
  EXPECT_EQ(text->GetParamNum(), 2);

  // 2147483648 is one more than an int can hold. The bad count fails the whole text although its
  // value was readable.
  CZtAutoRef<CRkText> bad(ReadText("<t>" + csGuid + "<text>a</text><paramNum>2147483648</paramNum></t>"), 0);
  EXPECT_TRUE(bad.IsEmpty());
}
