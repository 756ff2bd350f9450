// RkTextDbTest.cpp: database texts and their keys: setters, references, evaluation and XML.
#include "System/RkTextDb.h"

#include "System/RkText.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

// Builds database texts from a table, a field and a list of keys, then checks what they store,
// own, evaluate to and write as XML. Keys and texts made by NewInst go straight into CZtAutoRef
// with a second argument of 0, which takes over the reference NewInst returned instead of adding
// one. RecordingEvaluator turns what Eval hands over into a plain string, and XmlFixture supplies
// the element that ToXML fills and the readers take back. Ownership is checked by comparing
// reference counts before and after a call.
typedef CZtAutoRef<CRkTextDbKey> KeyRef;
typedef CZtAutoRef<CRkTextDb> DbRef;

// Adding 0 returns the count without changing it, so a test may ask repeatedly.
RK_INT32 Refs(IZentorr* object) { return object->AddRef(0); }

// Records what a database text hands to the evaluator.
struct RecordingEvaluator : IRkTextEvaluator {
  // Evaluates the format through its own Eval and appends only the number of parameters, so a
  // two-parameter composite ends in "(2)". The parameters themselves are not evaluated.
  int EvalFmText(const IRkText* format, std::vector<const IRkText*>& params, std::string& out,
                 void* context) override {
    std::string inner;
    if (!format->Eval(this, inner, context)) return 0;
    out = inner + "(" + std::to_string(params.size()) + ")";
    return 1;
  }
  int EvalCsText(const char* text, std::string& out, void*) override {
    out = text;
    return 1;
  }
  int EvalDbText(const char* table, const char* field, const std::vector<CRkTextDbKey*>& keys,
                 std::string& out, void* context) override {
    // Keys are written in list order, so the result also proves their order:
    // "Users.Name[Id=1][Lang=]". An empty value leaves nothing after the equals sign.
    out = std::string(table) + "." + field;
    for (const CRkTextDbKey* key : keys)
      out += std::string("[") + key->GetField() + "=" + key->GetValue() + "]";
    lastContext = context;
    return 1;
  }
  int EvalMfText(const char*, unsigned int, std::string&, void*) override { return 0; }
  void* lastContext = nullptr;
};

// One document with a root element that texts write into.
struct XmlFixture {
  XmlFixture() {
    doc.Create();
    root.Create(doc, "text", nullptr);
    doc.AppendElement(root);
  }
  XMLElement Child(const char* name) {
    XMLElement found;
    // A missing child is reported but does not stop the test, because an ASSERT cannot be used in
    // a function that returns a value. The caller then gets an unset element.
    EXPECT_TRUE(root.GetElementByNameIdx(name, 0, found)) << name;
    return found;
  }
  XMLDocument doc;
  XMLElement root;
};

// Just one of the reader cases carries this element. The others succeed or fail without it, so the
// text's own reader does not require it.
const std::string kGuidElem = "<objGuid>" + CRkTextDb::Guid().ToStr() + "</objGuid>";

// Sets `text` from an argument list, then hands back the next argument, to
// show how far the setter read.
CRkTextDbKey* SetFromList(CRkTextDb& text, int* result, ...) {
  va_list keys;
  va_start(keys, result);
  *result = text.Set(keys, "Users", "Name");
  CRkTextDbKey* next = va_arg(keys, CRkTextDbKey*);
  va_end(keys);
  return next;
}

}  // namespace

TEST(CRkTextDbTest, NewInstTakesKeysUpToTheFirstNull) {
  KeyRef k1(CRkTextDbKey::NewInst("Id", "1"), 0);
  KeyRef k2(CRkTextDbKey::NewInst("Lang", "en"), 0);
  KeyRef k3(CRkTextDbKey::NewInst("Ver", "3"), 0);
  // A typed null, so that the argument ending a key list has the same type as the keys before it.
  CRkTextDbKey* const none = nullptr;

  // A single key is accepted with no null behind it; the longer lists below end with one.
  DbRef one(CRkTextDb::NewInst("Users", "Name", k1.Raw()), 0);
  ASSERT_FALSE(one.IsEmpty());
  EXPECT_EQ(one->GetParamNum(), -1);
  EXPECT_EQ(one->GetKeyCount(), 1u);
  EXPECT_STREQ(one->GetTable(), "Users");
  EXPECT_STREQ(one->GetField(), "Name");

  DbRef three(CRkTextDb::NewInst("Users", "Name", k1.Raw(), k2.Raw(), k3.Raw(), none), 0);
  ASSERT_FALSE(three.IsEmpty());
  ASSERT_EQ(three->GetKeyCount(), 3u);
  EXPECT_EQ(three->GetKey(0), k1.Raw());
  EXPECT_EQ(three->GetKey(1), k2.Raw());
  EXPECT_EQ(three->GetKey(2), k3.Raw());
  EXPECT_EQ(three->GetKey(3), nullptr);

  // The leading 2 is the parameter count and says nothing about keys: the text reports 2
  // parameters but holds one key.
  DbRef counted(CRkTextDb::NewInst(2, "Users", "Name", k1.Raw(), none), 0);
  ASSERT_FALSE(counted.IsEmpty());
  EXPECT_EQ(counted->GetKeyCount(), 1u);
  EXPECT_EQ(counted->GetParamNum(), 2);
}

TEST(CRkTextDbTest, ArgumentListStopsAtTheFirstNull) {
  KeyRef k1(CRkTextDbKey::NewInst("Id", "1"), 0);
  KeyRef after(CRkTextDbKey::NewInst("never", "read"), 0);
  CRkTextDb text;
  int result = 0;
  CRkTextDbKey* const none = nullptr;
  // The setter takes k1 and the null, so the next argument left in the list is `after`.
  EXPECT_EQ(SetFromList(text, &result, k1.Raw(), none, after.Raw()), after.Raw());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(text.GetKeyCount(), 1u);

  // With the null first there is no key, so Set fails, and it also drops the key stored by the
  // call before.
  EXPECT_EQ(SetFromList(text, &result, none, after.Raw()), after.Raw());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text.IsEmpty(), 1);
}

TEST(CRkTextDbTest, RefusedSettingsGiveNullOrAClearedText) {
  KeyRef key(CRkTextDbKey::NewInst("Id", "1"), 0);
  CRkTextDbKey* const none = nullptr;
  // A text needs at least one key, and a table and field that are neither null nor empty. Each
  // call here breaks one of these conditions.
  EXPECT_EQ(CRkTextDb::NewInst("Users", "Name", none), nullptr);
  EXPECT_EQ(CRkTextDb::NewInst("", "Name", key.Raw()), nullptr);
  EXPECT_EQ(CRkTextDb::NewInst(nullptr, "Name", key.Raw()), nullptr);
  EXPECT_EQ(CRkTextDb::NewInst("Users", nullptr, key.Raw()), nullptr);
  EXPECT_EQ(CRkTextDb::NewInst("Users", "", key.Raw(), none), nullptr);
  EXPECT_EQ(Refs(key.Raw()), 1) << "refused texts keep no reference";

  CRkTextDb text(4, "Users", "Name", key.Raw());
  ASSERT_EQ(text.IsEmpty(), 0);
  // A failed Set does not keep the old content: the key goes, the count falls from 4 back to -1
  // and the table becomes null.
  EXPECT_EQ(text.Set("Users", nullptr, key.Raw()), 0);
  EXPECT_EQ(text.IsEmpty(), 1);
  EXPECT_EQ(text.GetKeyCount(), 0u);
  EXPECT_EQ(text.GetParamNum(), -1);
  EXPECT_EQ(text.GetTable(), nullptr);
}

TEST(CRkTextDbTest, HoldsOneReferencePerKeyAndReleasesIt) {
  KeyRef key(CRkTextDbKey::NewInst("Id", "1"), 0);
  {
    DbRef a(CRkTextDb::NewInst("T", "F", key.Raw()), 0);
    DbRef b(CRkTextDb::NewInst("T", "F", key.Raw(), key.Raw(), static_cast<CRkTextDbKey*>(nullptr)), 0);
    // One reference from `key`, one from `a` and two from `b`, which lists the same key twice,
    // make 4.
    EXPECT_EQ(Refs(key.Raw()), 4);
    a->KeysClear();
    EXPECT_EQ(Refs(key.Raw()), 3);
    EXPECT_EQ(a->KeyAppend(static_cast<CRkTextDbKey*>(nullptr)), 0);
    EXPECT_EQ(a->KeyAppend(key.Raw()), 1);
    EXPECT_EQ(Refs(key.Raw()), 4);
  }
  // Both texts are gone at the end of the block, and their three references with them.
  EXPECT_EQ(Refs(key.Raw()), 1);

  CRkTextDb text;
  // This form creates the key itself, and the text ends up as its only owner.
  EXPECT_EQ(text.KeyAppend("Id", "7"), 1);
  EXPECT_EQ(Refs(text.GetKey(0)), 1) << "the temporary reference is given back";
  EXPECT_EQ(text.KeyAppend(nullptr, "7"), 0);
}

TEST(CRkTextDbTest, CloneCopiesKeysDeeply) {
  KeyRef key(CRkTextDbKey::NewInst("Id", "1"), 0);
  DbRef text(CRkTextDb::NewInst(1, "Users", "Name", key.Raw()), 0);
  CZtAutoRef<CRkText> clone(text->Clone(), 0);
  ASSERT_FALSE(clone.IsEmpty());
  EXPECT_EQ(clone->IsEqual(text.Raw()), 1);
  // Clone hands back the base type, so reaching the keys takes a cast.
  const CRkTextDb* copy = dynamic_cast<const CRkTextDb*>(clone.Raw());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetKey(0), key.Raw());
  // The references are those of `key` and `text`. A clone that shared the key would make it 3.
  EXPECT_EQ(Refs(key.Raw()), 2);

  CRkTextDb empty;
  EXPECT_EQ(empty.Clone(), nullptr);

  // Keys cleared: still a table and a field, so it clones.
  text->KeysClear();
  EXPECT_STREQ(text->GetTable(), "Users");
  CZtAutoRef<CRkText> keyless(text->Clone(), 0);
  EXPECT_FALSE(keyless.IsEmpty());
}

TEST(CRkTextDbTest, EqualityComparesEverything) {
  KeyRef a(CRkTextDbKey::NewInst("Id", "1"), 0);
  KeyRef b(CRkTextDbKey::NewInst("Id", "2"), 0);
  CRkTextDb base("T", "F", a.Raw());
  EXPECT_TRUE(base == CRkTextDb("T", "F", a.Raw()));
  // A different key object with the same field and value still compares equal, so keys are
  // compared by content and not by address.
  KeyRef sameContent(CRkTextDbKey::NewInst("Id", "1"), 0);
  EXPECT_TRUE(base == CRkTextDb("T", "F", sameContent.Raw()));
  EXPECT_TRUE(base != CRkTextDb("T", "F", b.Raw()));
  // The only difference here is the parameter count, 3 against -1.
  EXPECT_TRUE(base != CRkTextDb(3, "T", "F", a.Raw()));
  EXPECT_TRUE(base != CRkTextDb("T", "G", a.Raw()));
  CZtAutoRef<CRkText> cs(CRkTextCs::NewInst("T"), 0);
  EXPECT_EQ(base.IsEqual(cs.Raw()), 0);
  EXPECT_EQ(base.IsEqual(nullptr), 0);
}

TEST(CRkTextDbTest, EvalHandsTableFieldAndKeysToTheEvaluator) {
  CRkTextDb empty;
  std::string out = "stale";
  // An empty text succeeds even without an evaluator, and still overwrites the old output.
  EXPECT_EQ(empty.Eval(nullptr, out, nullptr), 1);
  EXPECT_EQ(out, "");

  KeyRef k1(CRkTextDbKey::NewInst("Id", "1"), 0);
  KeyRef k2(CRkTextDbKey::NewInst("Lang", ""), 0);
  CRkTextDb text("Users", "Name", k1.Raw(), k2.Raw(), static_cast<CRkTextDbKey*>(nullptr));
  out = "stale";
  // A filled text cannot do without an evaluator. It fails, but the stale output is cleared all
  // the same.
  EXPECT_EQ(text.Eval(nullptr, out, nullptr), 0);
  EXPECT_EQ(out, "");

  RecordingEvaluator evaluator;
  int context = 0;
  EXPECT_EQ(text.Eval(&evaluator, out, &context), 1);
  EXPECT_EQ(out, "Users.Name[Id=1][Lang=]");
  EXPECT_EQ(evaluator.lastContext, &context);
}

TEST(CRkTextDbTest, WritesKeysAlwaysAndReadsBack) {
  KeyRef k1(CRkTextDbKey::NewInst("Id", "1"), 0);
  // Same field as the first key, and an empty value: repeated fields are allowed and both keys
  // must survive the round trip.
  KeyRef k2(CRkTextDbKey::NewInst("Id", ""), 0);
  CRkTextDb text(2, "Users", "Name", k1.Raw(), k2.Raw(), static_cast<CRkTextDbKey*>(nullptr));
  XmlFixture xml;
  ASSERT_EQ(text.ToXML(xml.root), 1);
  // "paramNum" appears because the count is 2. The keyless test below, with the default -1, gets
  // no such element.
  EXPECT_EQ(zttest::ChildNames(xml.root),
            (std::vector<std::string>{"objGuid", "paramNum", "table", "field", "keys"}));
  XMLElement keys = xml.Child("keys");
  EXPECT_EQ(zttest::ChildNames(keys), (std::vector<std::string>{"key", "key"}));
  XMLElement second;
  ASSERT_TRUE(keys.GetElementByNameIdx("key", 1, second));
  // The empty value is not written. The equality check below shows that the missing element reads
  // back as an empty string.
  EXPECT_EQ(zttest::ChildNames(second), (std::vector<std::string>{"field"}));

  CZtAutoRef<CRkText> read(CRkText::FromXMLGetText(xml.root), 0);
  ASSERT_FALSE(read.IsEmpty());
  EXPECT_EQ(read->IsEqual(&text), 1);
  EXPECT_EQ(read->GetParamNum(), 2);

  // With count 2 it serves as the format of a composite of two parameters.
  CZtAutoRef<CRkText> p1(CRkTextCs::NewInst("a"), 0);
  CZtAutoRef<CRkText> p2(CRkTextCs::NewInst("b"), 0);
  CZtAutoRef<CRkTextFm> composite(CRkTextFm::NewInst(read.Raw(), p1.Raw(), p2.Raw()), 0);
  ASSERT_FALSE(composite.IsEmpty());
  RecordingEvaluator evaluator;
  std::string out;
  EXPECT_EQ(composite->Eval(&evaluator, out, nullptr), 1);
  EXPECT_EQ(out, "Users.Name[Id=1][Id=](2)");
}

TEST(CRkTextDbTest, KeylessTextWritesEmptyKeysAndDoesNotReadBack) {
  KeyRef key(CRkTextDbKey::NewInst("Id", "1"), 0);
  CRkTextDb text("Users", "Name", key.Raw());
  // NewInst refuses a text without keys, so the test builds one with a key and then removes it.
  text.KeysClear();
  XmlFixture xml;
  ASSERT_EQ(text.ToXML(xml.root), 1);
  EXPECT_EQ(zttest::ChildNames(xml.root), (std::vector<std::string>{"objGuid", "table", "field", "keys"}));
  XMLElement keys = xml.Child("keys");
  EXPECT_TRUE(zttest::ChildNames(keys).empty());

  CRkTextDb read;
  // Reading fails for want of a key although writing succeeded. The direct reader keeps the table
  // it had read, while FromXMLGetText returns no text at all.
  EXPECT_EQ(read.FromXML(xml.root), 0);
  EXPECT_STREQ(read.GetTable(), "Users") << "what was read is kept";
  EXPECT_EQ(CRkText::FromXMLGetText(xml.root), nullptr);
}

TEST(CRkTextDbTest, ReaderCases) {
  // The key count shows how far reading got. In "two keys elements add up" each element gives one
  // key, 1 + 1 = 2, and "other" is skipped. A missing field fails with its key already stored, so
  // the count is 1; a bad paramNum comes before the keys and leaves 0.
  const struct {
    const char* what;
    std::string xml;
    int result;
    unsigned keys;
  } kCases[] = {
      {"no child at all", "<text/>", 1, 0},
      {"key without field and value",
       "<text>" + kGuidElem + "<table>T</table><field>F</field><keys><key/></keys></text>", 1, 1},
      {"two keys elements add up",
       "<text><keys><key><field>a</field></key></keys><table>T</table><field>F</field>"
       "<keys><key><value>v</value></key><other/></keys></text>",
       1, 2},
      {"later table wins",
       "<text><table>A</table><table>T</table><field>F</field>"
       "<keys><key/></keys></text>",
       1, 1},
      {"missing field", "<text><table>T</table><keys><key/></keys></text>", 0, 1},
      {"bad paramNum",
       "<text><paramNum>x</paramNum><table>T</table><field>F</field>"
       "<keys><key/></keys></text>",
       0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CRkTextDb text;
    EXPECT_EQ(zttest::ReadXml(c.xml, text), c.result);
    EXPECT_EQ(text.GetKeyCount(), c.keys);
  }
  CRkTextDb later;
  // The table above has already checked the result of this input; here only the surviving table
  // name matters.
  zttest::ReadXml("<text><table>A</table><table>T</table><field>F</field><keys><key/></keys></text>", later);
  EXPECT_STREQ(later.GetTable(), "T");
}

TEST(CRkTextDbKeyTest, KeepsEmptyStringsAndWritesOnlyWhatIsSet) {
  KeyRef key(CRkTextDbKey::NewInst("Id", ""), 0);
  ASSERT_FALSE(key.IsEmpty());
  ASSERT_NE(key->GetValue(), nullptr);
  EXPECT_STREQ(key->GetValue(), "");
  EXPECT_EQ(CRkTextDbKey::NewInst(nullptr, "v"), nullptr);
  EXPECT_EQ(CRkTextDbKey::NewInst("f", nullptr), nullptr);

  XmlFixture xml;
  ASSERT_EQ(key->ToXML(xml.root), 1);
  EXPECT_EQ(zttest::ChildNames(xml.root), (std::vector<std::string>{"field"}));

  // Both strings start as "old" so that the test notices if reading leaves the value alone. The
  // XML has no value element, yet the value must become empty.
  CRkTextDbKey read("old", "old");
  ASSERT_EQ(read.FromXML(xml.root), 1);
  EXPECT_TRUE(read == *key);

  CRkTextDbKey copy;
  copy = read;
  EXPECT_STREQ(copy.GetField(), "Id");
  // A refused Set empties the key. Such a key can still be cloned, unlike an empty CRkTextDb,
  // whose Clone gives null.
  EXPECT_EQ(copy.Set(nullptr, "x"), 0);
  EXPECT_STREQ(copy.GetField(), "");
  KeyRef clone(copy.Clone(), 0);
  EXPECT_FALSE(clone.IsEmpty());
}

TEST(CRkTextDbKeyTest, QueryInterfaceAnswersMinus20ForOtherInterfaces) {
  CRkTextDbKey key("Id", "1");
  // Starts out non-null, so the null check below proves that the refused query wrote to it.
  void* out = &key;
  EXPECT_EQ(key.QueryInterface(IRkText::Guid(), &out), -20);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(key.QueryInterface(IXMLSerializable::Guid(), &out), 1);
  // The cast matters: with several base classes, the address of a base part can differ from that
  // of the whole object.
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(&key));
  EXPECT_EQ(key.QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(&key));
  EXPECT_EQ(key.QueryInterface(CRkGuid(), &out), -7);
  // This guid gave -20 above, so the check for a null output pointer takes precedence.
  EXPECT_EQ(key.QueryInterface(IRkText::Guid(), nullptr), -9);
  EXPECT_TRUE(key.ObjGuid().IsEqual(CRkGuid("d32852d1-2407-4484-b4bb-3097885c784f")));
  EXPECT_TRUE(CRkTextDb().ObjGuid().IsEqual(CRkGuid("FF21BF25-D06B-4255-9402-B515D0CCF27A")));
}
