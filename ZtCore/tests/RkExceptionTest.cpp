// RkExceptionTest.cpp: the framework exception: setters, copies and chains, XML and throw-string forms, throw
// helpers.
#include "System/RkException.h"

#include "System/RkTextDb.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

// The catalogue used by the messages in these tests. A message number holds its parameter count in
// its top four bits, so 0x13007530 goes with one parameter and 0x23007530 with two.
const char kGen[] = "System/MsgSystemGen";

// A text whose XML writer fails, to drive the writer's failure paths.
class UnwritableText : public CRkTextCs {
 public:
  UnwritableText() { Set("unwritable"); }
  // Returning 0 reports a failed write. ToXML passes it up, so ToStr fails too and gives empty
  // text.
  int ToXMLAux(XMLElement&) override { return 0; }
  // The clone must have this same type. Wrapping an exception copies it as the cause and clones
  // its text; a clone of the base type could be written, and the failing-cause check on the
  // wrapper would no longer drive the failure path.
  CRkText* Clone() const override { return new UnwritableText(); }
};

// Writes `e` under a root "exception" of a fresh document.
struct Written {
  // The order matters: the document exists before the root is created in it, and the root is
  // attached before ToXML fills it. The outcome goes into `result` because a constructor cannot
  // use the ASSERT macros, so each test checks it first.
  explicit Written(CRkException& e) {
    doc.Create();
    root.Create(doc, "exception", nullptr);
    doc.AppendElement(root);
    result = e.ToXML(root);
  }
  // Declared before `root`, so it is built first and destroyed after the element that belongs to
  // it.
  XMLDocument doc;
  XMLElement root;
  int result;
};

using zttest::MessageOf;
using zttest::ParamOf;

// StrThrow ends in a throw even for text it cannot read, and the handler returns a copy of what
// was caught. Coming back normally is recorded as a failure, and the default exception then
// returned carries -6 instead of the caller's code.
CRkException Caught(const char* throwString, int code) {
  try {
    CRkException::StrThrow(throwString, code);
  } catch (const CRkException& e) {
    return e;
  }
  ADD_FAILURE() << "StrThrow returned";
  return CRkException();
}

// An exception as the usual thrower builds it: code, catalogue text, throw point.
CRkException Thrown(int code, const char* param, unsigned line) {
  // The leading 1 of 0x13007530 asks for one parameter, which is why exactly one string follows
  // the number.
  CRkException e(kGen, code, 0x13007530u, param);
  // The throw point keeps only what follows the last separator, so the stored file name is
  // "Thrower".
  e.SetThrowPoint(line, "Source/Thrower");
  return e;
}

// Wraps the variadic arguments in a va_list to reach the setter form that takes one. Callers cast
// a null parameter to CRkText*, because va_arg must read the same pointer type that was passed.
// The result is stored so that va_end runs before the return.
int SetFromList(CRkException& e, int code, CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = e.Set(args, code, format);
  va_end(args);
  return result;
}

}  // namespace

// The code of a new exception is -6, not 0. Clearing returns to the same state, so later tests
// read -6 together with a null text as proof that a setter failed.
TEST(CRkExceptionTest, StartsInTheNewState) {
  CRkException e;
  EXPECT_EQ(e.GetEResult(), -6);
  EXPECT_EQ(e.GetText(), nullptr);
  EXPECT_EQ(e.GetLogId(), nullptr);
  EXPECT_EQ(e.GetThrowSrcFile(), nullptr);
  EXPECT_EQ(e.GetNext(), nullptr);
  EXPECT_EQ(e.GetSrcType(), 0u);
  EXPECT_EQ(e.GetThrowLine(), 0u);
}

TEST(CRkExceptionTest, FailingSettersLeaveAClearedException) {
  // A constructor has no result to report failure with, so the test looks at the state left
  // behind: the given -5 is gone and -6 stands. The cast selects the overload that takes a text
  // object.
  CRkException nullFormat(-5, static_cast<CRkText*>(nullptr));
  EXPECT_EQ(nullFormat.GetEResult(), -6);
  EXPECT_EQ(nullFormat.GetText(), nullptr);

  // The holder is given 0 as its second argument and takes over the reference that NewInst made,
  // without adding one. The count of 2 checked in the next test, one for the holder and one for
  // the exception, rests on this.
  CZtAutoRef<CRkTextCs> format(CRkTextCs::NewInst(2, "%1 %2"), 0);
  CZtAutoRef<CRkTextCs> p1(CRkTextCs::NewInst("one"), 0);
  // The format declares two parameters but the list gives one text and then null. The missing
  // second parameter fails the whole setter; no half-filled message is kept.
  CRkException shortList(-5, format.Raw(), p1.Raw(), static_cast<CRkText*>(nullptr));
  EXPECT_EQ(shortList.GetEResult(), -6);
  EXPECT_EQ(shortList.GetText(), nullptr);

  // The number asks for two strings and the second is null, so the exception ends up cleared,
  // losing the code -7 as well. Source parts differ: there a null string is stored as an empty
  // one.
  CRkException nullString(kGen, -7, 0x23007530u, "a", static_cast<const char*>(nullptr));
  EXPECT_EQ(nullString.GetEResult(), -6);
  EXPECT_EQ(nullString.GetText(), nullptr);

  // A filled exception whose setter fails loses everything it had.
  CRkException filled = Thrown(-7, "x", 12);
  filled.SetLogId("log-1", 0);
  // The setter answers 0 and clears everything, including the log id and throw point, which the
  // failed call did not mention. A caller that needs the old content has to copy it first.
  EXPECT_EQ(SetFromList(filled, -5, format.Raw(), p1.Raw(), static_cast<CRkText*>(nullptr)), 0);
  EXPECT_EQ(filled.GetEResult(), -6);
  EXPECT_EQ(filled.GetLogId(), nullptr);
  EXPECT_EQ(filled.GetThrowLine(), 0u);
  EXPECT_EQ(filled.GetText(), nullptr);
}

TEST(CRkExceptionTest, FormTextsFollowTheFormatsCount) {
  CZtAutoRef<CRkTextCs> plain(CRkTextCs::NewInst(0, "plain"), 0);
  // With a parameter count of 0 there is nothing to combine, so the exception holds the given text
  // object itself and adds one reference to it. AddRef(0) reports the count without changing it.
  CRkException held(-3, plain.Raw());
  EXPECT_EQ(held.GetEResult(), -3);
  EXPECT_EQ(held.GetText(), plain.Raw());
  EXPECT_EQ(plain->AddRef(0), 2);

  CZtAutoRef<CRkTextMf> format(CRkTextMf::NewInst(kGen, 0x23007530u), 0);
  CZtAutoRef<CRkTextCs> a(CRkTextCs::NewInst("a"), 0);
  CZtAutoRef<CRkTextCs> b(CRkTextCs::NewInst("b"), 0);
  // This form takes no code and so keeps -6. The number asks for two parameters, which makes the
  // text a composite: the message sits at index 0 and the parameters count from 1, so index 2 is
  // "b".
  CRkException composite(format.Raw(), a.Raw(), b.Raw());
  EXPECT_EQ(composite.GetEResult(), -6);
  ASSERT_NE(MessageOf(composite), nullptr);
  EXPECT_STREQ(ParamOf(composite, 2), "b");

  CRkException catalogue(kGen, -7, 0x23007530u, "guidStr", "CRkGuid::CRkGuid");
  EXPECT_EQ(catalogue.GetEResult(), -7);
  ASSERT_NE(MessageOf(catalogue), nullptr);
  EXPECT_EQ(MessageOf(catalogue)->GetMsgId(), 0x23007530u);
  EXPECT_STREQ(ParamOf(catalogue, 1), "guidStr");
  EXPECT_STREQ(ParamOf(catalogue, 2), "CRkGuid::CRkGuid");

  // The top bits of 0x03007532 are 0, so the text is the bare catalogue message and not a
  // composite around it. Code that casts GetText() must check the object's GUID first.
  CRkException noParams(kGen, 0x03007532u);
  EXPECT_EQ(noParams.GetEResult(), -6);
  EXPECT_TRUE(noParams.GetText()->ObjGuid().IsEqual(CRkTextMf::Guid()));
}

TEST(CRkExceptionTest, ThrowPointKeepsTheFileName) {
  // Both kinds of slash separate, and the last of either wins: "dir\mixed/last" gives "last". A
  // path that ends in a separator leaves no name, so null is stored, yet the call still answers 1.
  const struct {
    const char* file;
    const char* stored;
  } kCases[] = {
      {"Source/XMLElement", "XMLElement"},
      {"a\\b\\Win.cpp", "Win.cpp"},
      {"dir\\mixed/last", "last"},
      {"Plain", "Plain"},
      {"Source/", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    CRkException e;
    EXPECT_EQ(e.SetThrowPoint(661, c.file), 1);
    EXPECT_EQ(e.GetThrowLine(), 661u);
    if (c.stored == nullptr) {
      EXPECT_EQ(e.GetThrowSrcFile(), nullptr);
    } else {
      EXPECT_STREQ(e.GetThrowSrcFile(), c.stored);
    }
  }
  CRkException e;
  e.SetThrowPoint(1, "Source/Old");
  // A null file answers 0 but is not without effect: the line becomes 7 while the old name stays.
  // The pair can therefore mix two throw points if the result is ignored.
  EXPECT_EQ(e.SetThrowPoint(7, nullptr), 0);
  EXPECT_EQ(e.GetThrowLine(), 7u);
  EXPECT_STREQ(e.GetThrowSrcFile(), "Old");
}

TEST(CRkExceptionTest, SourceFitsItsKind) {
  CRkException e;
  // Kind 2 takes three parts, indexed 0 to 2; asking for index 3 gives null. Kind 1 takes two
  // parts and kind 3 takes one.
  ASSERT_EQ(e.SetSrc(2, "udn", "service", "device"), 1);
  EXPECT_EQ(e.GetSrcType(), 2u);
  EXPECT_STREQ(e.GetSrc(2), "device");
  EXPECT_EQ(e.GetSrc(3), nullptr);

  // A refused SetSrc does not keep the earlier source. The kind falls back to 0 and the old parts
  // are gone.
  EXPECT_EQ(e.SetSrc(5), 0);
  EXPECT_EQ(e.GetSrcType(), 0u);
  EXPECT_EQ(e.GetSrc(0), nullptr);

  // The cast makes null a string argument. It fills its place as an empty string, so the part
  // count still fits kind 1 and the call succeeds.
  ASSERT_EQ(e.SetSrc(1, "udn", static_cast<const char*>(nullptr)), 1);
  EXPECT_STREQ(e.GetSrc(1), "");

  // A negative kind must be refused as well as one that is too large. For an unknown kind such as
  // 6 the part count is 0, so a count of 0 alone does not show that a kind is known.
  EXPECT_EQ(CRkException::IsKnownSrcType(static_cast<CRkException::SRC_TYPE>(-1)), 0);
  EXPECT_EQ(CRkException::IsKnownSrcType(5), 1);
  EXPECT_EQ(CRkException::GetSrcNamePartCount(6), 0u);

  // Building a source part by part.
  EXPECT_EQ(e.AppendSrcNamePart(nullptr, 1), 1);
  EXPECT_EQ(e.GetSrcType(), 0u);
  EXPECT_EQ(e.AppendSrcNamePart(nullptr, 0), 0);
  EXPECT_EQ(e.AppendSrcNamePart("", 0), 0);
  EXPECT_EQ(e.AppendSrcNamePart("udn", 0), 1);
  // Kind 1 needs two parts and only one was added. The refusal also discards that part, so the
  // next attempt has to add "udn" again before "urn".
  EXPECT_EQ(e.AppendSrcNamePartDone(1), 0);
  EXPECT_EQ(e.GetSrc(0), nullptr);
  EXPECT_EQ(e.AppendSrcNamePart("udn", 0), 1);
  EXPECT_EQ(e.AppendSrcNamePart("urn", 0), 1);
  EXPECT_EQ(e.AppendSrcNamePartDone(1), 1);
  EXPECT_EQ(e.GetSrcType(), 1u);
  // An unknown kind is refused even without parts.
  EXPECT_EQ(e.AppendSrcNamePart(nullptr, 1), 1);
  EXPECT_EQ(e.AppendSrcNamePartDone(9), 0);
  EXPECT_EQ(e.GetSrcType(), 0u);
}

TEST(CRkExceptionTest, LogIdWithResetKeepsOnlyTheCode) {
  CRkException e = Thrown(-7, "x", 12);
  e.SetSrc(3, "udn");
  // An empty or null id is refused before the reset takes place, so the text is still there
  // afterwards. Only an accepted id drops the text, source and throw point; the code -7 survives.
  EXPECT_EQ(e.SetLogId("", 1), 0);
  EXPECT_EQ(e.SetLogId(nullptr, 1), 0);
  EXPECT_NE(e.GetText(), nullptr);
  ASSERT_EQ(e.SetLogId("log-7", 1), 1);
  EXPECT_EQ(e.GetEResult(), -7);
  EXPECT_STREQ(e.GetLogId(), "log-7");
  EXPECT_EQ(e.GetText(), nullptr);
  EXPECT_EQ(e.GetSrcType(), 0u);
  EXPECT_EQ(e.GetThrowLine(), 0u);
}

TEST(CRkExceptionTest, QueryInterface) {
  CRkException e;
  // The variable starts with its own address, a value no query would return. This tells "left
  // untouched" apart from "set to null".
  INTERFACE_ZT out = &out;
  for (const CRkGuid& g : {IXMLSerializable::Guid(), IZentorr::Guid(), CRkGuid()}) {
    // The missing output pointer is checked before the GUID. That is why even the empty GUID,
    // which otherwise gives -7, gives -9 here.
    EXPECT_EQ(e.QueryInterface(g, nullptr), -9);
  }
  ASSERT_EQ(e.QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(&e));
  ASSERT_EQ(e.QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(&e));
  out = &out;
  // The two failures treat the output differently: an empty GUID gives -7 and leaves the variable
  // alone, while an interface that is not supported gives -2 and sets it to null.
  EXPECT_EQ(e.QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(out, &out);
  EXPECT_EQ(e.QueryInterface(IRkText::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  // The numeric form with id 220 leads to the same interface pointer as the IXMLSerializable GUID.
  ASSERT_EQ(e.QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(&e));
}

TEST(CRkExceptionTest, CopiesCloneTheTextAndShareTheCauses) {
  // A copy constructor that throws while a handler's by-value object is being set up ends the
  // program through std::terminate, so the promise is checked at compile time.
  static_assert(std::is_nothrow_copy_constructible<CRkException>::value,
                "copies are made while an exception propagates");
  CRkException cause = Thrown(-9, "inner", 3);
  CRkException outer(cause, kGen, -5, 0x13007530u, "outer");
  ASSERT_NE(outer.GetNext(), nullptr);
  EXPECT_EQ(outer.GetNext()->GetEResult(), -9);
  EXPECT_EQ(outer.GetNext()->GetNext(), nullptr);

  CRkException* first = outer.GetNext();
  // The wrapper holds its own copy of the cause, with a count of 1. Cloning the wrapper raises it
  // to 2 because the clone points at that same object instead of copying the chain.
  EXPECT_EQ(first->AddRef(0), 1);
  CZtAutoRef<CRkException> clone(outer.Clone(), 0);
  ASSERT_FALSE(clone.IsEmpty());
  EXPECT_EQ(clone->GetNext(), first);
  EXPECT_EQ(first->AddRef(0), 2);
  // The texts are equal but separate objects, so changing one copy's text cannot show through
  // another. The causes are shared, so a change to a linked cause would be seen by every holder of
  // it.
  EXPECT_NE(clone->GetText(), outer.GetText());
  EXPECT_EQ(clone->GetText()->IsEqual(outer.GetText()), 1);
  EXPECT_EQ(clone->GetEResult(), -5);

  CRkException copy(outer);
  EXPECT_EQ(copy.GetNext(), first);
  EXPECT_NE(copy.GetText(), outer.GetText());
  auto& same = copy;  // through a reference: clang warns on "x = x"
  // Assigning to itself must not release the chain before taking it over again, or the shared
  // cause could be gone.
  copy = same;
  EXPECT_EQ(copy.GetNext(), first);

  // An argument of 0 copies the exception without its causes.
  CZtAutoRef<CRkException> bare(outer.CloneAux(0), 0);
  EXPECT_EQ(bare->GetNext(), nullptr);

  // BuildChain: with itself a copy continued by the shared causes.
  CZtAutoRef<CRkException> self(outer.BuildChain(1), 0);
  EXPECT_EQ(self->GetEResult(), -5);
  EXPECT_EQ(self->GetNext(), first);
  // Without itself, BuildChain hands out the first shared cause and no new object, and null when
  // there is none. The holder takes over the returned reference.
  CZtAutoRef<CRkException> causes(outer.BuildChain(0), 0);
  EXPECT_EQ(causes.Raw(), first);
  EXPECT_EQ(cause.BuildChain(0), nullptr);
}

TEST(CRkExceptionTest, NestedWrappingReadsOutermostFirst) {
  CRkException a = Thrown(-1, "a", 1);
  // Each wrapper links a copy of its cause together with the causes below it. Walking from `c`
  // therefore gives -3, -2, -1.
  CRkException b(a, kGen, -2, 0x13007530u, "b");
  CRkException c(b, kGen, -3, 0x13007530u, "c");
  std::vector<int> codes;
  for (const CRkException* e = &c; e != nullptr; e = e->GetNext()) codes.push_back(e->GetEResult());
  EXPECT_EQ(codes, (std::vector<int>{-3, -2, -1}));

  // An exception may name itself as its cause.
  CRkException self = Thrown(-4, "self", 4);
  // The same object is both source and target. Set has to copy the cause before it clears itself;
  // otherwise the linked cause would show a cleared -6 and no text, not -4 and "self".
  ASSERT_EQ(self.Set(self, kGen, -8, 0x13007530u, "wrapper"), 1);
  EXPECT_EQ(self.GetEResult(), -8);
  ASSERT_NE(self.GetNext(), nullptr);
  EXPECT_EQ(self.GetNext()->GetEResult(), -4);
  EXPECT_STREQ(ParamOf(*self.GetNext(), 1), "self");
}

TEST(CRkExceptionTest, ChainLinksCopiesFirstOrLast) {
  // The second argument picks the place: 0 links at the end, 1 directly after the head. The chain
  // grows from -1 to -1, -2, then -1, -3, -2, and finally -1, -3, -2, -4. Chain has to copy,
  // because some arguments are temporaries that die with the statement.
  CRkException head = Thrown(-1, "head", 1);
  head.Chain(Thrown(-2, "last", 2), 0);
  head.Chain(Thrown(-3, "first", 3), 1);
  CRkException withCause(Thrown(-5, "cause", 5), kGen, -4, 0x13007530u, "end");
  head.Chain(withCause, 0);
  std::vector<int> codes;
  for (const CRkException* e = &head; e != nullptr; e = e->GetNext()) codes.push_back(e->GetEResult());
  // The linked copy of `withCause` comes without its own causes.
  EXPECT_EQ(codes, (std::vector<int>{-1, -3, -2, -4}));
}

TEST(CRkExceptionTest, LongChainsReleaseWithoutRecursion) {
  // A chain read from a peer's fault XML may hold any number of causes;
  // releasing it must not recurse once per cause.
  const CRkException cause;
  CZtAutoRef<CRkException> firstCause;
  {
    CRkException e;
    // The entries are linked at the front. The count is large enough that one nested release call
    // for each cause would exhaust an ordinary thread stack.
    for (int i = 0; i < 200000; ++i) ASSERT_EQ(e.Chain(cause, 1), 1);
    // Declared outside the block, the holder outlives `e`. When `e` is destroyed the chain
    // survives through this one reference, and the whole rest is released at the end of the test.
    firstCause = e.BuildChain(0);
    ASSERT_FALSE(firstCause.IsEmpty());
  }
  // `e` is gone; the shared rest of the chain goes with the holder.
  EXPECT_EQ(firstCause->AddRef(0), 1);
}

TEST(CRkExceptionTest, LoggedExceptionWritesCodeAndLogIdOnly) {
  CRkException e;
  e.SetEResult(-11);
  e.SetLogId("L42", 0);
  e.SetThrowPoint(5, "Source/Any");
  Written xml(e);
  ASSERT_EQ(xml.result, 1);
  // Once a log id is set, the throw point is left out although it was filled in. A reader of this
  // XML gets the code and the id, and has to find the details in the log.
  EXPECT_EQ(zttest::ChildNames(xml.root), (std::vector<std::string>{"eResult", "logId"}));

  CRkException back;
  EXPECT_EQ(back.FromXML(xml.root), 1);
  EXPECT_EQ(back.GetEResult(), -11);
  EXPECT_STREQ(back.GetLogId(), "L42");
}

TEST(CRkExceptionTest, XmlRoundTripRestoresEverything) {
  CRkException inner = Thrown(-9, "inner", 10);
  CRkException middle(inner, kGen, -7, 0x13007530u, "middle");
  middle.SetThrowPoint(20, "Source/Middle");
  CRkException e(middle, kGen, -5, 0x23007533u, "64", "Alloc");
  e.SetThrowPoint(2471, "Source/ZentorrControlPoint");
  e.SetSrc(2, "uuid:dev", "urn:svc", "urn:dev");

  Written xml(e);
  ASSERT_EQ(xml.result, 1);
  // The names are compared in order, so moving a child in the writer breaks this test.
  EXPECT_EQ(zttest::ChildNames(xml.root),
            (std::vector<std::string>{"eResult", "source", "throwLine", "throwSrcFile", "text", "chain"}));
  // The chain is one flat list: no entry holds a chain of its own.
  XMLElement chain;
  ASSERT_EQ(xml.root.GetElementByNameIdx("chain", 0, chain), 1);
  EXPECT_EQ(zttest::ChildNames(chain), (std::vector<std::string>{"entry", "entry"}));
  XMLElement nested;
  EXPECT_EQ(chain.GetElementByNameIdx("chain", 0, nested), 0);

  // The element is printed and parsed again, so the escaping and layout of the text form are
  // covered too, not just the tree in memory.
  std::string printed;
  printed << xml.root;
  CRkException back;
  ASSERT_EQ(zttest::ReadXml(printed, back), 1);
  EXPECT_EQ(back.GetEResult(), -5);
  EXPECT_EQ(back.GetSrcType(), 2u);
  EXPECT_STREQ(back.GetSrc(0), "uuid:dev");
  EXPECT_STREQ(back.GetSrc(1), "urn:svc");
  EXPECT_STREQ(back.GetSrc(2), "urn:dev");
  EXPECT_EQ(back.GetThrowLine(), 2471u);
  EXPECT_STREQ(back.GetThrowSrcFile(), "ZentorrControlPoint");
  ASSERT_NE(back.GetText(), nullptr);
  EXPECT_EQ(back.GetText()->IsEqual(e.GetText()), 1);
  // The two flat entries are linked again in their order: -5 leads to -7, then to -9, and there
  // the chain ends.
  ASSERT_NE(back.GetNext(), nullptr);
  EXPECT_EQ(back.GetNext()->GetEResult(), -7);
  EXPECT_STREQ(back.GetNext()->GetThrowSrcFile(), "Middle");
  ASSERT_NE(back.GetNext()->GetNext(), nullptr);
  EXPECT_EQ(back.GetNext()->GetNext()->GetEResult(), -9);
  EXPECT_EQ(back.GetNext()->GetNext()->GetNext(), nullptr);
}

TEST(CRkExceptionTest, WriterLeavesOutEmptyThrowPointAndFailsOnUnwritableText) {
  CRkException plain;
  Written xml(plain);
  ASSERT_EQ(xml.result, 1);
  // A new exception still writes its source, with kind 0, while the zero throw line, missing file
  // name, text and chain are left out.
  EXPECT_EQ(zttest::ChildNames(xml.root), (std::vector<std::string>{"eResult", "source"}));

  CZtAutoRef<UnwritableText> text(new UnwritableText(), 0);
  CRkException e(-5, text.Raw());
  // Starts filled so that the check shows a failed write empties the output. The form that returns
  // a string has no result code and gives empty text.
  std::string out = "stale";
  EXPECT_EQ(e.ToStr(nullptr, out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(e.ToStr("x"), "");
  // A cause that cannot be written fails its wrapper too.
  CRkException wrapper(e, kGen, -1, 0x13007530u, "w");
  EXPECT_EQ(wrapper.ToStr(nullptr, out), 0);
}

TEST(CRkExceptionTest, XmlTextUsesTheRootName) {
  CRkException e = Thrown(-7, "p", 9);
  std::string text;
  // A null name selects the default root "exception"; any other name replaces it.
  ASSERT_EQ(e.ToStr(nullptr, text), 1);
  EXPECT_NE(text.find("<exception>"), std::string::npos);
  // The printer's final line end is dropped whole.
  EXPECT_EQ(text.back(), '>');
  EXPECT_EQ(e.ToStr("fault").find("<exception>"), std::string::npos);
  EXPECT_NE(e.ToStr("fault").find("<fault>"), std::string::npos);

  CRkException back;
  ASSERT_EQ(back.FromStr(text.c_str()), 1);
  EXPECT_EQ(back.GetEResult(), -7);
  // Null and malformed text both answer 0, and afterwards the -7 read before is gone. A failed
  // read must not be taken as leaving the object unchanged.
  EXPECT_EQ(back.FromStr(nullptr), 0);
  EXPECT_EQ(back.FromStr("<unclosed>"), 0);
  EXPECT_EQ(back.GetEResult(), -6);
}

TEST(CRkExceptionTest, ReaderGoesOnPastBadChildren) {
  // `result` becomes 0 as soon as one child is bad, but the others are still read: a throw line of
  // "x" leaves 0 and the code -5 stays. An unreadable code leaves -6, as with -2147483649, one
  // below the 32-bit minimum. Unknown children are ignored. A source needs the exact part count of
  // its kind, so kind 1 with one part fails while kind 3 with one part passes.
  const struct {
    const char* xml;
    int result;
    int code;
    unsigned line;
    unsigned chainLength;
  } kCases[] = {
      {"<e/>", 0, -6, 0, 0},
      {"<e><eResult>-5</eResult><throwLine>x</throwLine><throwSrcFile>F</throwSrcFile></e>", 0, -5, 0, 0},
      {"<e><eResult>abc</eResult><throwLine>4</throwLine></e>", 0, -6, 4, 0},
      {"<e><eResult>-2147483649</eResult><throwLine>4</throwLine></e>", 0, -6, 4, 0},
      {"<e><unknown/><eResult>-3</eResult></e>", 1, -3, 0, 0},
      {"<e><eResult>-3</eResult><logId></logId></e>", 0, -3, 0, 0},
      {"<e><eResult>-3</eResult><chain/></e>", 0, -3, 0, 0},
      {"<e><eResult>-3</eResult><source><type>6</type></source></e>", 0, -3, 0, 0},
      {"<e><eResult>-3</eResult><source><type>1</type><name><entry>a</entry></name></source></e>", 0, -3, 0,
       0},
      {"<e><eResult>-3</eResult><source><type>3</type><name><entry>a</entry></name></source></e>", 1, -3, 0,
       0},
      {"<e><eResult>-3</eResult><source><type>5</type></source></e>", 1, -3, 0, 0},
      {"<e><eResult>-3</eResult><text><objGuid>bad</objGuid></text><throwLine>8</throwLine></e>", 0, -3, 8,
       0},
      // A bad entry is still linked; the reading goes on.
      {"<e><chain><entry><eResult>x</eResult></entry><entry><eResult>-4</eResult></entry>"
       "</chain></e>",
       0, -6, 0, 2},
      // A second chain replaces the first.
      {"<e><chain><entry><eResult>-1</eResult></entry><entry><eResult>-2</eResult></entry>"
       "</chain><chain><entry><eResult>-9</eResult></entry></chain></e>",
       1, -6, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    CRkException e;
    EXPECT_EQ(zttest::ReadXml(c.xml, e), c.result);
    EXPECT_EQ(e.GetEResult(), c.code);
    EXPECT_EQ(e.GetThrowLine(), c.line);
    unsigned length = 0;
    for (const CRkException* n = e.GetNext(); n != nullptr; n = n->GetNext()) ++length;
    EXPECT_EQ(length, c.chainLength);
  }
  CRkException replaced;
  // Index 13 is the last row, the one with two chains. A row added before it shifts the index. The
  // length of 1 checked above could also come from the wrong chain; the code -9 shows that the
  // second one won.
  zttest::ReadXml(kCases[13].xml, replaced);
  EXPECT_EQ(replaced.GetNext()->GetEResult(), -9);
}

TEST(CRkExceptionTest, ThrowStringGrammar) {
  // Message numbers carry their parameter count in the top four bits.
  std::string eight;
  std::string fifteen;
  // Each piece is one constant-string entry "p". The loop puts 8 pieces in one string and 7 in the
  // other, and the next line joins them to 15, the most that four bits can count.
  for (int i = 0; i < 15; ++i) (i < 8 ? eight : fifteen) += "CST,;p,:";
  fifteen = eight + fifteen;
  // In a throw string ",;" parts the fields of an entry and ",:" closes the entry. A record is
  // "0", then file and line, then the text with its parameters, then an empty entry as end marker.
  // For example 587232563 is 0x23007533, whose leading 2 demands two parameters, here "64" and
  // "Alloc". Further records become causes.
  const struct {
    std::string text;
    bool hasText;
    // The line and file are kept even when the text after them is bad. With "1x" as line the file
    // "F" stays and the line is 0; a wrong separator after the file loses both.
    unsigned line;
    const char* file;
    // 0 means that the row expects no composite with a known number, so the message check is
    // skipped.
    unsigned msgId;
    std::vector<std::string> params;
    unsigned causes;
  } kCases[] = {
      {"0,:Main,;12,:MFT,;587232563,;System/MsgSystemGen,:CST,;64,:CST,;Alloc,:,:",
       true,
       12,
       "Main",
       0x23007533u,
       {"64", "Alloc"},
       0},
      // Leading white space and a sign are accepted in number fields.
      {"  +0,:Source/Main,; 12,:MFT,;50361650,;System/MsgSystemGen,:,:",
       true,
       12,
       "Main",
       0x03007532u,
       {},
       0},
      // ",," is a literal comma, also at the end of a field.
      {"0,:F,;1,:MFT,;318797104,;Cat,:CST,;a,,b,,,:,:", true, 1, "F", 0x13007530u, {"a,b,"}, 0},
      // A constant string alone is the whole text, with count 0.
      {"0,:F,;1,:CST,;only,:,:", true, 1, "F", 0, {}, 0},
      {"0,:F,;1,:MFT,;318797104,;Cat,:CST,;a,:,:0,:G,;2,:CST,;b,:,:", true, 1, "F", 0x13007530u, {"a"}, 1},
      // The reading stops at the first bad record; earlier records stay.
      {"0,:F,;1,:CST,;a,:,:1,:G,;2,:CST,;b,:,:0,:H,;3,:CST,;c,:,:", true, 1, "F", 0, {}, 0},
      {"1,:F,;1,:CST,;a,:,:", false, 0, nullptr, 0, {}, 0},
      {"x,:F,;1,:CST,;a,:,:", false, 0, nullptr, 0, {}, 0},
      {"0,;F,;1,:CST,;a,:,:", false, 0, nullptr, 0, {}, 0},
      {"0,:", false, 0, nullptr, 0, {}, 0},
      {"0,:F,;1,:", false, 1, "F", 0, {}, 0},
      {"0,:F,;1x,:CST,;a,:,:", false, 0, "F", 0, {}, 0},
      {"0,:F,:1,:CST,;a,:,:", false, 0, nullptr, 0, {}, 0},
      // No text entry before the end marker.
      {"0,:F,;1,:,:", false, 1, "F", 0, {}, 0},
      {"0,:F,;1,:XXX,;a,:,:", false, 1, "F", 0, {}, 0},
      // The catalogue message's bits must match the number of parameters.
      {"0,:F,;1,:MFT,;587232563,;Cat,:CST,;a,:,:", false, 1, "F", 0, {}, 0},
      {"0,:F,;1,:MFT,;4294967296,;Cat,:,:", false, 1, "F", 0, {}, 0},
      // Numbers take all 32 bits, unsigned.
      {"0,:F,;4294967295,:MFT,;4294967295,;Cat,:" + fifteen + ",:", true, 4294967295u, "F", 0xFFFFFFFFu,
       std::vector<std::string>(15, "p"), 0},
      {"0,:F,;2147483648,:MFT,;2147483648,;Cat,:" + eight + ",:", true, 2147483648u, "F", 0x80000000u,
       std::vector<std::string>(8, "p"), 0},
      {"0,:F,;-1,:CST,;a,:,:", true, 4294967295u, "F", 0, {}, 0},
      {"0,:F,;4294967296,:CST,;a,:,:", false, 0, "F", 0, {}, 0},
      {"0,:F,;1,:MFT,;1,;,:,:", false, 1, "F", 0, {}, 0},
      // An entry may not end the string, nor a field lack its terminator.
      {"0,:F,;1,:CST,;a,:", false, 1, "F", 0, {}, 0},
      {"0,:F,;1,:CST,;a", false, 1, "F", 0, {}, 0},
      {"0,:F,;1,:CST,;a,:,", false, 1, "F", 0, {}, 0},
      {"", false, 0, nullptr, 0, {}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // The code comes from the caller, not from the string, so the outer exception and all its
    // causes carry -42.
    const CRkException e = Caught(c.text.c_str(), -42);
    EXPECT_EQ(e.GetEResult(), -42);
    EXPECT_EQ(e.GetText() != nullptr, c.hasText);
    EXPECT_EQ(e.GetThrowLine(), c.line);
    if (c.file == nullptr) {
      EXPECT_EQ(e.GetThrowSrcFile(), nullptr);
    } else {
      EXPECT_STREQ(e.GetThrowSrcFile(), c.file);
    }
    if (c.msgId != 0) {
      ASSERT_NE(MessageOf(e), nullptr);
      EXPECT_EQ(MessageOf(e)->GetMsgId(), c.msgId);
    }
    // Parameters count from 1, because index 0 of the composite is the message itself.
    for (unsigned i = 0; i < c.params.size(); ++i) {
      ASSERT_NE(ParamOf(e, i + 1), nullptr);
      EXPECT_EQ(ParamOf(e, i + 1), c.params[i]);
    }
    unsigned causes = 0;
    for (const CRkException* n = e.GetNext(); n != nullptr; n = n->GetNext()) {
      EXPECT_EQ(n->GetEResult(), -42);
      ++causes;
    }
    EXPECT_EQ(causes, c.causes);
  }
  const CRkException nullText = Caught(nullptr, -3);
  EXPECT_EQ(nullText.GetEResult(), -3);
}

TEST(CRkExceptionTest, ThrowStringDatabaseTexts) {
  // A database text names a table and a field, then key and value pairs. The first pair shares the
  // entry with the table, a further pair has its own entry, and an empty entry ends the keys. The
  // constant string after that is a parameter of the text.
  const CRkException e = Caught("0,:F,;1,:DBT,;Users,;Name,;Id,;7,:Site,;,:,:CST,;p,:,:", -1);
  ASSERT_NE(e.GetText(), nullptr);
  // The cast is not checked at run time. It relies on the parameter "p", which makes the text a
  // composite holding the database text and "p".
  const auto* fm = static_cast<const CRkTextFm*>(e.GetText());
  ASSERT_EQ(fm->GetCount(), 2u);
  ASSERT_TRUE(fm->Get(0)->ObjGuid().IsEqual(CRkTextDb::Guid()));
  const auto* db = static_cast<const CRkTextDb*>(fm->Get(0));
  EXPECT_STREQ(db->GetTable(), "Users");
  EXPECT_STREQ(db->GetField(), "Name");
  ASSERT_EQ(db->GetKeyCount(), 2u);
  EXPECT_STREQ(db->GetKey(1)->GetField(), "Site");
  // A key may have an empty value, but the table and field names may not be empty, as the bad
  // strings below show.
  EXPECT_STREQ(db->GetKey(1)->GetValue(), "");
  EXPECT_EQ(db->GetParamNum(), 1);

  const char* kBad[] = {
      "0,:F,;1,:DBT,;,;Name,;Id,;7,:,:,:",       // empty table
      "0,:F,;1,:DBT,;Users,;,;Id,;7,:,:,:",      // empty field
      "0,:F,;1,:DBT,;Users,;Name,;,:,:",         // no key
      "0,:F,;1,:DBT,;Users,;Name,;Id,:7,:,:,:",  // key without its value
  };
  for (const char* bad : kBad) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Caught(bad, -1).GetText(), nullptr);
  }
}

TEST(CRkExceptionTest, TypedThrowHelpers) {
  try {
    RkThrowInvalidArg("guidStr", "CRkGuid::CRkGuid", 52, "Source/RkGuid");
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -7);
    ASSERT_NE(MessageOf(e), nullptr);
    EXPECT_EQ(MessageOf(e)->GetMsgId(), 0x23007530u);
    EXPECT_STREQ(MessageOf(e)->GetMfi(), kGen);
    EXPECT_STREQ(ParamOf(e, 1), "guidStr");
    EXPECT_STREQ(ParamOf(e, 2), "CRkGuid::CRkGuid");
    EXPECT_EQ(e.GetThrowLine(), 52u);
    EXPECT_STREQ(e.GetThrowSrcFile(), "RkGuid");
  }
  try {
    // 4294967296 is 2 to the power of 32. Its digits appear in full only if the size is formatted
    // with more than 32 bits.
    RkThrowAllocFailed(4294967296ul, "CRkThing", 9, "System/MutexMap");
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -5);
    EXPECT_EQ(MessageOf(e)->GetMsgId(), 0x23007533u);
    EXPECT_STREQ(ParamOf(e, 1), "4294967296");
    EXPECT_STREQ(ParamOf(e, 2), "CRkThing");
    EXPECT_STREQ(e.GetThrowSrcFile(), "MutexMap");
  }
  // Lambdas without captures convert to plain function pointers, so one table can hold calls with
  // different signatures. The standard-exception helper runs here with no exception in flight and
  // must still throw -21. Null names still give the full two-parameter message, although a null
  // string given to the exception's own constructor clears it to -6.
  const struct {
    void (*thrower)();
    int code;
    unsigned msgId;
  } kGeneric[] = {
      {[] { RkThrowNullArg("p", "Op", 1, "Source/X"); }, -9, 0x23007531u},
      {[] { RkThrowStdException(1, "Source/X"); }, -21, 0x03007532u},
      {[] { RkThrowUnexpected(1, "Source/X"); }, -6, 0x03007532u},
      {[] { RkThrowInvalidArg(nullptr, nullptr, 1, "Source/X"); }, -7, 0x23007530u},
  };
  for (const auto& c : kGeneric) {
    SCOPED_TRACE(c.code);
    try {
      c.thrower();
      ADD_FAILURE() << "returned";
    } catch (const CRkException& e) {
      EXPECT_EQ(e.GetEResult(), c.code);
      ASSERT_NE(MessageOf(e), nullptr);
      EXPECT_EQ(MessageOf(e)->GetMsgId(), c.msgId);
    }
  }

  const CRkException made =
      RkMakeException<0x13007D07>(-6, "System/MsgSystemXml", 30, "Source/XMLDocument", "a.xml");
  // This helper returns the exception instead of throwing it. The message number is a template
  // argument, and its leading 1 matches the single parameter "a.xml".
  EXPECT_EQ(made.GetEResult(), -6);
  EXPECT_STREQ(ParamOf(made, 1), "a.xml");
  try {
    // The new exception gets its own throw point, while the cause keeps the one it was made with,
    // 30.
    RkThrowWithCause<0x03007D45>(made, -1, "System/MsgSystemXml", 31, "Source/XMLElement");
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -1);
    ASSERT_NE(e.GetNext(), nullptr);
    EXPECT_EQ(e.GetNext()->GetThrowLine(), 30u);
  }
}

TEST(CRkExceptionTest, TypeIdentityIsExportedByTheRuntimeLibrary) {
  // Plug-ins opened with dlopen catch what the runtime throws only when the
  // type information is one definition, exported by libZtRuntime.
  void* runtime = dlopen("libZtRuntime.so", RTLD_LAZY | RTLD_NOLOAD);
  // RTLD_NOLOAD does not load anything; it gives a handle only if the library is already in the
  // process. Null therefore means that this test program does not run with the shared runtime. A
  // handle adds a reference, which dlclose gives back.
  ASSERT_NE(runtime, nullptr);
  // This is the mangled name of the class's type information, with 12 as the length of the class
  // name; _ZTV below is its virtual table. Renaming the class or moving it into a namespace
  // changes both strings.
  void* typeInfo = dlsym(runtime, "_ZTI12CRkException");
  ASSERT_NE(typeInfo, nullptr);
  EXPECT_EQ(*static_cast<const std::type_info*>(typeInfo), typeid(CRkException));
  EXPECT_NE(dlsym(runtime, "_ZTV12CRkException"), nullptr);
  dlclose(runtime);
}
