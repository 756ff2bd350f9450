// TypesLoaderTest.cpp: both types libraries as their users reach them: through the loader and the library
// map.
//
// Runs in a device directory whose "Private/Libmap.xml" is generated from the
// libraries' class tables. Objects are made through the loader and used
// through their virtual operations, as the libraries' users do.
#include "System/DateTime.h"
#include "System/DmdDbId.h"
#include "System/DmdQueryStr.h"
#include "System/DmdStr.h"
#include "System/PageHeader.h"
#include "System/RkObjFromXml.h"
#include "System/SecurityToken.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// The common base through which the loader and the factory hand out objects of any class.
typedef Zentorr<DynamicRef<MultiLock>> Object;

// Gives the held object as a T, or null when nothing is held or its GUID is not T's. The check has
// to come first because static_cast verifies nothing at run time. No reference is added: the
// pointer is valid only while held keeps the object.
template <class T>
T* As(CZtAutoRef<Object>& held) {
  return held.IsEmpty() || !held->ObjGuid().IsEqual(T::Guid()) ? nullptr : static_cast<T*>(held.Raw());
}

const CRkGuid kDateTime("CBFED5A3-8DF2-4ba7-B767-CF64708FA524");
const CRkGuid kToken("6C95E5EE-5DF5-4e4d-BA93-0CA968269B5A");
const CRkGuid kHeader("21C266CE-E93C-45a9-8529-AB45F81E6C61");

}  // namespace

TEST(TypesLoaderTest, CoreTypesByGuidAndId) {
  CZtAutoRef<Object> date;
  // Raw() exposes the holder's pointer for the loader to fill. The object arrives with one
  // reference, which the holder gives up at the end of the scope.
  ASSERT_EQ(ZentorrLoader::LoadClass(kDateTime, &date.Raw(), 1), 1);
  ZENTORR::DateTime* d = As<ZENTORR::DateTime>(date);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->AddRef(0), 1);
  // The setter reports success as non-zero. The text must come back unchanged, down to the
  // milliseconds.
  ASSERT_NE(d->SetValueFromUTCString("2009-06-01T12:30:05.042"), 0);
  EXPECT_EQ(d->GetValueAsUTCString(), "2009-06-01T12:30:05.042");

  for (const CRkGuid& guid : {kToken, kHeader}) {
    CZtAutoRef<Object> byGuid;
    ASSERT_EQ(ZentorrLoader::LoadClass(guid, &byGuid.Raw(), 1), 1);
    EXPECT_TRUE(byGuid->ObjGuid().IsEqual(guid));
  }

  CZtAutoRef<Object> token;
  // Classes can also be asked for by number; As then confirms by GUID that 650 led to the expected
  // class.
  ASSERT_EQ(ZentorrLoader::LoadClass(650, &token.Raw(), 1), 1);
  SecurityToken* t = As<SecurityToken>(token);
  ASSERT_NE(t, nullptr);
  t->SetUUID("u");
  t->SetHASH("h");
  t->SetENC("e");
  t->SetSIG("s");
  std::string text;
  ASSERT_EQ(t->ToStr(text), 1);
  // Each field is followed by a semicolon, the last one included.
  EXPECT_EQ(text, "{UUID=u;HASH=h;ENC=e;SIG=s;}");

  CZtAutoRef<Object> header;
  ASSERT_EQ(ZentorrLoader::LoadClass(1220, &header.Raw(), 1), 1);
  PageHeader* h = As<PageHeader>(header);
  ASSERT_NE(h, nullptr);
  // The 30 is a number stored along with the query id; it has to survive the XML form too and is
  // read back through the pointer argument below.
  h->SetQueryId("q", 30);
  h->SetNextEntry(11);
  h->SetTotalEntries(50);
  std::string xml;
  ASSERT_EQ(h->ToStr("pageHeader", xml), 1);
  XMLDocument doc;
  doc.CreateFromString(xml.c_str());
  XMLElement root;
  ASSERT_EQ(doc.GetFirstElement(root), 1);
  EXPECT_EQ(root.GetLocalName(), "pageHeader");
  CZtAutoRef<Object> back;
  // The second header is a new object, so the values checked below can have reached it only
  // through the XML text.
  ASSERT_EQ(ZentorrLoader::LoadClass(1220, &back.Raw(), 1), 1);
  PageHeader* b = As<PageHeader>(back);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->FromXML(root), 1);
  unsigned number = 0;
  EXPECT_EQ(b->GetQueryId(&number), "q");
  EXPECT_EQ(number, 30u);
  EXPECT_EQ(b->GetNextEntry(), 11u);
  EXPECT_EQ(b->GetTotalEntries(), 50u);
}

TEST(TypesLoaderTest, ValueTypesFactoryMakesRecords) {
  // The 0 makes the holder take over the reference LoadFactory returned without adding another,
  // which the count of 1 confirms. Adding one would leave the factory with a reference nobody
  // releases.
  CZtAutoRef<ZentorrFactory> factory(ZentorrLoader::LoadFactory("libZtValueTypes.so", 1), 0);
  ASSERT_FALSE(factory.IsEmpty());
  EXPECT_EQ(factory->AddRef(0), 1);
  for (int id : {750, 770, 910, 520}) {
    SCOPED_TRACE(id);
    // A plain pointer, so the loop has to release the object itself; a result of 0 shows that
    // nothing else, the factory included, still holds it.
    Object* object = nullptr;
    ASSERT_NE(factory->CreateObject(id, &object), nullptr);
    EXPECT_EQ(object->AddRef(0), 1);
    EXPECT_EQ(object->Release(-1), 0);
  }
  // The loader's map leads to the same, single copy of the library.
  CZtAutoRef<Object> viaMap;
  ASSERT_EQ(ZentorrLoader::LoadClass(770, &viaMap.Raw(), 1), 1);
  EXPECT_TRUE(viaMap->ObjGuid().IsEqual(CDmdStr::Guid()));
  // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process. A
  // successful call still raises the library's count, hence the dlclose.
  void* handle = dlopen("libZtValueTypes.so", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  dlclose(handle);
}

TEST(TypesLoaderTest, XmlFormsNamingTheirClassBecomeObjects) {
  CZtAutoRef<ZentorrFactory> factory(ZentorrLoader::LoadFactory("libZtValueTypes.so", 1), 0);
  XMLDocument doc;
  // Each item names its class by objId or by objGuid, and the GUID's letters may be in either
  // case. The remaining children are the fields of the object itself.
  doc.CreateFromString(
      "<items>"
      "<item><objId>770</objId><str>by id</str></item>"
      "<item><objGuid>2ea74953-dfbb-4059-9966-a3160da4e06a</objGuid><str>q</str><notMatch/></item>"
      "<item><objGuid>4F7DB434-6B20-4210-80F2-517E4A8D3CF4</objGuid><dbId>-5</dbId></item>"
      "</items>");
  XMLElement items;
  ASSERT_EQ(doc.GetFirstElement(items), 1);
  XMLElement item[3];
  for (unsigned i = 0; i < 3; ++i) ASSERT_EQ(items.GetElementByNameIdx("item", i, item[i]), 1);

  // Through a given factory, and through the loader's map.
  for (ZentorrFactory* through : {factory.Raw(), static_cast<ZentorrFactory*>(nullptr)}) {
    SCOPED_TRACE(through != nullptr ? "factory" : "loader");
    CZtAutoRef<Object> str;
    // Create only picks the class and makes the object; its fields are filled by the FromXML call
    // on the same element. A null factory sends the lookup through the loader's map.
    ASSERT_EQ(CRkObjFromXml::Create(through, item[0], &str.Raw(), 1), 1);
    CDmdStr* s = As<CDmdStr>(str);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->FromXML(item[0]), 1);
    EXPECT_EQ(s->GetValue(), "by id");

    CZtAutoRef<Object> query;
    ASSERT_EQ(CRkObjFromXml::Create(through, item[1], &query.Raw(), 1), 1);
    CDmdQueryStr* q = As<CDmdQueryStr>(query);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->FromXML(item[1]), 1);
    EXPECT_EQ(q->GetValue(), "q");
    // The empty notMatch element counts as set: being present is enough to read as 1.
    EXPECT_EQ(q->GetNotMatch(), 1);

    CZtAutoRef<Object> id;
    ASSERT_EQ(CRkObjFromXml::Create(through, item[2], &id.Raw(), 1), 1);
    CDmdDbId* i = As<CDmdDbId>(id);
    ASSERT_NE(i, nullptr);
    ASSERT_EQ(i->FromXML(item[2]), 1);
    EXPECT_EQ(i->GetValue(), -5);
  }

  // The reader that fills the object itself.
  CZtAutoRef<Object> filled;
  CRkObjFromXml reader;
  // Here one call does both steps. The class is known only from the element passed to FromXML, so
  // that call makes the object, puts it into filled and reads its fields. The reader is given the
  // address of filled's pointer beforehand, so filled must still exist at that point.
  IXMLSerializable* face = reader.CfgFromXML(&filled.Raw(), 1);
  ASSERT_EQ(face->FromXML(item[0]), 1);
  CDmdStr* s = As<CDmdStr>(filled);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetValue(), "by id");
}
