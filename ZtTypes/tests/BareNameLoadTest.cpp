// BareNameLoadTest.cpp: a process that links only the runtime finds both types libraries by their bare names.
//
// Nothing of the types libraries is linked or imported here: they are opened
// by the loader ("libZtValueTypes.so" directly, "libZtCoreTypes.so" through
// the library map) and reached through the object base's virtual calls only.
// The core types library records no link to the runtime, so it must work on
// the runtime this process has already loaded.
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <gtest/gtest.h>

#include <list>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

}  // namespace

TEST(TypesBareNameTest, BothLibrariesLoadSideBySide) {
  const CRkGuid dateTime("CBFED5A3-8DF2-4ba7-B767-CF64708FA524");
  CZtAutoRef<Object> date;
  ASSERT_EQ(ZentorrLoader::LoadClass(dateTime, &date.Raw(), 1), 1);
  EXPECT_TRUE(date->ObjGuid().IsEqual(dateTime));
  EXPECT_EQ(date->AddRef(0), 1);

  CZtAutoRef<ZentorrFactory> values(ZentorrLoader::LoadFactory("libZtValueTypes.so", 1), 0);
  ASSERT_FALSE(values.IsEmpty());
  CZtAutoRef<ZentorrFactory> core(ZentorrLoader::LoadFactory("libZtCoreTypes.so", 1), 0);
  ASSERT_FALSE(core.IsEmpty());
  std::list<CRkGuid> guids;
  core->GetGuids(guids);
  EXPECT_EQ(guids.size(), 3u);
  EXPECT_EQ(values->HasType(dateTime), 0);

  Object* str = nullptr;
  values->CreateObject(770, &str);
  CZtAutoRef<Object> held(str, 0);
  EXPECT_TRUE(str->ObjGuid().IsEqual(CRkGuid("8723F3C3-BA47-491b-92F5-24B85C2A059C")));
  // A framework exception thrown in a types library is caught here.
  EXPECT_THROW(values->CreateObject(1, &str), CRkException);
  EXPECT_THROW(core->CreateObject(1, &str), CRkException);
}
