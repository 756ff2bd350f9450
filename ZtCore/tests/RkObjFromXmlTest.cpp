// RkObjFromXmlTest.cpp: creating the object an XML form names and letting it read the form.
#include "System/RkObjFromXml.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "System/ZentorrFactory.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

// Checks how CRkObjFromXml turns an XML form into the object that its objGuid or objId child
// names. A Form parses the text, CfgFromXML gives the reader a factory, the place for the result
// and a throw flag, and FromXML then creates the object and lets it read the form; the static
// Create stops after creating. The test classes are reached through one shared type table, or
// through id 77 in the test's own factory. A live counter shows whether objects outlive their
// test.
typedef Zentorr<DynamicRef<MultiLock>> Object;

// Counts the Readable objects alive. Tests expect 0 at their end, so a missing release in one test
// also makes later checks of the counter fail. Mute objects are not counted.
std::atomic<int> g_live(0);

// A value type that reads its child "value"; the text "bad" makes it fail.
template <unsigned N>
class Readable : public zttest::XmlObject {
 public:
  Readable() { ++g_live; }
  ~Readable() override { --g_live; }
  // N goes into the first and last part, so each instantiation has its own GUID. Readable<255>
  // would get the same GUID as Mute and must not be registered beside it.
  static CRkGuid Guid() { return CRkGuid(0x0B1E0000u + N, 0, 0, N); }
  // Answers N, which lets a test tell which class was created. It is not the id the factory is
  // asked for: id 77 yields an object that answers 1.
  OBJECT_ID GetObjId() const override { return static_cast<OBJECT_ID>(N); }
  RK_BOOL ToXML(XMLElement&) override { return 0; }
  RK_BOOL FromXML(XMLElement& element) override {
    XMLElement child;
    // A form without a "value" child is refused, so the forms meant to succeed must carry one.
    if (element.GetElementByNameIdx("value", 0, child) != 1) return 0;
    value = child.GetElementValue();
    return value == "bad" ? 0 : 1;
  }
  std::string value;
};

// A class without an XML face.
class Mute : public Object {
 public:
  static CRkGuid Guid() { return CRkGuid(0x0B1E00FFu, 0, 0, 0xFF); }
};

// Only the classes registered here can be created by GUID through the table; a new test class
// needs its line here.
void Fill(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<Readable<1>>(map);
  RK_TYPE_ALLOC_MAP::Register<Readable<2>>(map);
  RK_TYPE_ALLOC_MAP::Register<Mute>(map);
}

// The table is built on the first call and then shared by every Factory, so the tests see the same
// mappings.
const CRkTypeAllocMap& Table() {
  static CRkTypeAllocMap table(&Fill);
  return table;
}

// Knows object id 77 besides the base's GUIDs.
class Factory : public ZentorrFactory {
 public:
  Factory() : ZentorrFactory(&Table(), nullptr) {}
  using ZentorrFactory::CreateObject;
  // An override hides the base's other CreateObject overloads; the using declaration above brings
  // them back.
  Object* CreateObject(int id, Object** out) override {
    // Ids other than 77 go to the base, which has no id 78 and fails with -7. The failure tests
    // rely on that.
    if (id != 77) return ZentorrFactory::CreateObject(id, out);
    *out = new Readable<1>();
    return *out;
  }
};

// A document parsed from `xml` and its root element.
struct Form {
  // The document must be parsed before its root can be fetched. As doc is declared before root, it
  // is also destroyed after it.
  explicit Form(const std::string& xml) {
    doc.CreateFromString(xml.c_str());
    doc.GetFirstElement(root);
  }
  XMLDocument doc;
  XMLElement root;
};

// The GUID comes first and rest is inserted as it stands, so it has to be well-formed markup or
// empty.
std::string WithGuid(const CRkGuid& guid, const std::string& rest) {
  return "<obj><objGuid>" + guid.ToStr() + "</objGuid>" + rest + "</obj>";
}

}  // namespace

TEST(CRkObjFromXmlTest, CreatesTheNamedClassAndLetsItRead) {
  Factory factory;
  const struct {
    const char* name;
    std::string xml;
    OBJECT_ID created;
  } kCases[] = {
      {"by GUID", WithGuid(Readable<2>::Guid(), "<value>v</value>"), 2},
      {"by id", "<obj><value>v</value><objId>77</objId></obj>", 1},
      {"GUID wins over an id before it",
       "<obj><objId>77</objId><value>v</value><objGuid>" + Readable<2>::Guid().ToStr() + "</objGuid></obj>",
       2},
      {"prefixed name is another name",
       "<obj xmlns:x=\"urn:x\"><x:objGuid>" + Readable<2>::Guid().ToStr() +
           "</x:objGuid><objId>77</objId><value>v</value></obj>",
       1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Form form(c.xml);
    CRkObjFromXml reader;
    // A non-null start value that is not a usable object: the reader has to replace it without
    // using it. The class id checked below would not fit if it were left in place.
    Object* object = reinterpret_cast<Object*>(&reader);
    IXMLSerializable* face = reader.CfgFromXML(&factory, &object, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->FromXML(form.root), 1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetObjId(), c.created);
    // The caller holds the one reference: AddRef(0) reports 1, and the single Release below
    // destroys the object, as g_live confirms.
    EXPECT_EQ(object->AddRef(0), 1);
    object->Release(-1);
  }
  EXPECT_EQ(g_live.load(), 0);
}

TEST(CRkObjFromXmlTest, FailuresAnswerZeroAndLeaveNoObject) {
  Factory factory;
  const struct {
    const char* name;
    std::string xml;
    int throwFlag;
    // What the static Create answers. FromXML answers 0 in every row, so this column is where the
    // causes can be told apart.
    int create;
  } kCases[] = {
      {"names no class", "<obj><value>v</value></obj>", 1, -26},
      {"id is no number", "<obj><objId>12x</objId></obj>", 1, -26},
      {"no children at all", "<obj/>", 1, -26},
      {"factory raises, flag clear", "<obj><objId>78</objId></obj>", 0, -5},
      {"unknown GUID, flag clear", WithGuid(CRkGuid(9, 9, 9, 9), ""), 0, -5},
      {"object refuses its form", WithGuid(Readable<1>::Guid(), "<value>bad</value>"), 1, 1},
      {"object without XML face", WithGuid(Mute::Guid(), ""), 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Form form(c.xml);
    Object* created = nullptr;
    // Create does not let the object read the form. The last two rows therefore give 1 here,
    // although FromXML fails on them below.
    EXPECT_EQ(CRkObjFromXml::Create(&factory, form.root, &created, c.throwFlag), c.create);
    if (created != nullptr) created->Release(-1);

    CRkObjFromXml reader;
    // Starts non-null so that the null expected below shows that a failure clears the caller's
    // pointer.
    Object* object = reinterpret_cast<Object*>(&reader);
    reader.CfgFromXML(&factory, &object, c.throwFlag);
    EXPECT_EQ(reader.FromXML(form.root), 0);
    EXPECT_EQ(object, nullptr);
  }
  EXPECT_EQ(g_live.load(), 0);
}

// The same form with the flag clear gives plain failure codes in the table above; with the flag
// set, the factory's exception with code -7 reaches the caller.
TEST(CRkObjFromXmlTest, ThrowFlagLetsFactoryFailuresPass) {
  Factory factory;
  Form form("<obj><objId>78</objId></obj>");
  CRkObjFromXml reader;
  Object* object = nullptr;
  reader.CfgFromXML(&factory, &object, 1);
  try {
    reader.FromXML(form.root);
    FAIL() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -7);
  }
  EXPECT_EQ(object, nullptr);
}

TEST(CRkObjFromXmlTest, GuidTextThatIsNoGuidReachesTheLoaderAsEmpty) {
  Form form("<obj><objGuid>not-a-guid</objGuid><objId>77</objId></obj>");
  // Starts with a non-empty GUID, so IsEmpty proves it was overwritten. The call still answers 1,
  // because the element itself was found.
  CRkGuid guid(1, 2, 3, 4);
  EXPECT_EQ(CRkObjFromXml::GetObjGuid(form.root, guid, 1), 1);
  EXPECT_EQ(guid.IsEmpty(), 1);

  Object* object = nullptr;
  // The objId 77 in the form is not used as a fallback: an objGuid element is present, so its
  // empty GUID goes to the loader and is refused with -7.
  EXPECT_EQ(CRkObjFromXml::Create(form.root, &object, 0), -7);
  CRkObjFromXml reader;
  reader.CfgFromXML(&object, 1);
  try {
    reader.FromXML(form.root);
    FAIL() << "no exception";
  } catch (const CRkException& e) {
    // Without a factory the loader's failure arrives wrapped: the outer exception has -1 and its
    // cause has the -7 that Create returned above.
    EXPECT_EQ(e.GetEResult(), -1);
    ASSERT_NE(e.GetNext(), nullptr);
    EXPECT_EQ(e.GetNext()->GetEResult(), -7);
  }
}

TEST(CRkObjFromXmlTest, ReadsTheObjectId) {
  const struct {
    const char* xml;
    int found;
    int id;
  } kCases[] = {
      {"<obj><a/><objId>-5</objId></obj>", 1, -5},
      {"<obj><objId>12x</objId></obj>", 0, 0},
      {"<obj><objId>99999999999</objId></obj>", 0, 0},
      {"<obj><a/></obj>", 0, 0},
      {"<obj/>", 0, 42},  // no children: the id is left as it was
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    Form form(c.xml);
    // 42 appears in the table only where the id must stay untouched. A bad, too large or absent
    // objId in a form with children sets it to 0 instead.
    int id = 42;
    EXPECT_EQ(CRkObjFromXml::GetObjId(form.root, id, 1), c.found);
    EXPECT_EQ(id, c.id);
  }
}

TEST(CRkObjFromXmlTest, IsOnlyAReader) {
  CRkObjFromXml reader;
  Form form("<obj><objId>77</objId></obj>");
  EXPECT_EQ(reader.FromXML(form.root), 0);  // not configured
  // Writing is refused and must leave the element as it was: the text below still has its objId,
  // and index 1, the second one, does not exist.
  EXPECT_EQ(reader.ToXML(form.root), 0);
  std::string text;
  text << form.root;
  EXPECT_EQ(text.find("objId") != std::string::npos, true);
  XMLElement child;
  EXPECT_EQ(form.root.GetElementByNameIdx("objId", 1, child), 0);
}

TEST(CRkObjFromXmlTest, AnswersItsOwnInterfacesOnly) {
  CRkObjFromXml reader;
  // Starts non-null to show the difference between two failures: an empty GUID (-7) leaves the
  // pointer alone, an unknown one (-20) sets it to null.
  INTERFACE_ZT out = &reader;
  EXPECT_EQ(reader.QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(out, static_cast<INTERFACE_ZT>(&reader));
  EXPECT_EQ(reader.QueryInterface(IZentorr::Guid(), nullptr), -9);
  EXPECT_EQ(reader.QueryInterface(IXMLSerializable::Guid(), &out), 1);
  // The expected address is that of the base subobject. With several bases it can differ from the
  // address of the reader, hence the inner cast.
  EXPECT_EQ(out, static_cast<INTERFACE_ZT>(static_cast<IXMLSerializable*>(&reader)));
  EXPECT_EQ(reader.QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<INTERFACE_ZT>(static_cast<IZentorr*>(&reader)));
  EXPECT_EQ(reader.QueryInterface(CRkGuid(5, 6, 7, 8), &out), -20);
  EXPECT_EQ(out, nullptr);
  reader.AddRef(0);
}
