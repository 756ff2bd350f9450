// ObjectInfoTest.cpp: collections, object descriptions, parameter records and the description and device
// utilities.
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/DeviceUtils.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/ObjectParam.h"
#include "MPF/SDK/RkThrow.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using MPF_SDK::Collection;
using MPF_SDK::ObjectInfo;
using MPF_SDK::ObjectInfoUtils;
using RK_BASE::IRkUnknown;
using RK_BASE::RkException;
using SdkTest::Raised;
using SdkTest::RefCount;

namespace {

// Checks collections, object descriptions, parameter records and device comparison for three
// things: results, reference counts and the errors raised. The helpers build type records and two
// doubles, a device with a fixed identity and a collection whose slots may be empty. A test
// usually adopts the one reference a new object starts with, runs an operation and reads the count
// back, so a leaked or surplus release shows as a wrong number. Pointers obtained from an object
// collection's Item, from Find or from QueryInterface carry a reference that the test gives back
// before later counts are read. Expected failures run inside Raised, which hands back the
// exception so that its id, message and module can be checked separately.
MPF::_OBJECT_TYPE Type(MPF::_OBJECT_CLASS cls, MPF::_OBJECT_SUBCLASS sub, const _RK_UUID& id) {
  MPF::_OBJECT_TYPE type;
  // Clears the record before its fields are set, so that nothing in it starts out indeterminate
  // when whole records are compared.
  std::memset(&type, 0, sizeof type);
  type.Class = cls;
  type.Subclass = sub;
  type.ClassId = id;
  return type;
}

// The two ids differ only in their last digit, so a comparison that stopped short of the end would
// take them for equal.
const _RK_UUID kIdA = MPF_SDK::MakeUuid("11111111-2222-3333-4444-555555555555");
const _RK_UUID kIdB = MPF_SDK::MakeUuid("11111111-2222-3333-4444-555555555556");

// A device double: type, name and instance id are all Compare looks at.
class TestDevice : public MPF_SDK::BaseObject, public MPF::IDevice {
 public:
  TestDevice(MPF::_DEVICE_TYPE type, std::string name, unsigned instance)
      : m_type(type), m_name(std::move(name)), m_instance(instance) {}
  // Both bases have reference-counting methods; sending them to BaseObject keeps a single count
  // whichever base pointer a caller holds.
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IDevice::Uuid()) {
      // The reference belongs to the caller, who must release it. The cast before storing matters
      // as well: out is untyped, so it has to hold the address of the IDevice part, not that of
      // the whole object.
      AddRef();
      *out = static_cast<MPF::IDevice*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  MPF::_DEVICE_TYPE GetType() override { return m_type; }
  std::string GetName() override { return m_name; }
  unsigned GetInstanceId() override { return m_instance; }
  MPF::IPlugin* GetPlugin() override { return nullptr; }
  void StartUp() override {}
  void ShutDown() override {}

 private:
  MPF::_DEVICE_TYPE m_type;
  std::string m_name;
  unsigned m_instance;
};

// Subclass and class id are fixed, so two records made here differ only in the device class passed
// in.
MPF::_DEVICE_TYPE DeviceType(MPF::_DEVICE_CLASS cls) {
  MPF::_DEVICE_TYPE type;
  std::memset(&type, 0, sizeof type);
  type.Class = cls;
  type.Subclass = MPF::DEVSUBCLS_NONE;
  type.ClassId = kIdA;
  return type;
}

// A collection whose items can be taken away, as the framework's merged collections'
// slots are: Item then fails with -36.
class HoleyCollection : public MPF_SDK::BaseObject, public MPF::ICollection<IRkUnknown> {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  // Answers nothing beyond what BaseObject does. The tests hand the object straight to Find as a
  // collection, so no query for the collection interface is needed.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  // Hands out an added reference, which the caller releases. The index must be below Count, as the
  // vector access itself is unchecked.
  IRkUnknown* Item(unsigned index) override {
    // An empty slot throws whatever id m_removedError holds, which lets a test turn the same hole
    // into a different kind of failure.
    if (!m_items[index]) MPF_THROW(MPF_SDK::kSdkModuleId, m_removedError);
    m_items[index]->AddRef();
    return m_items[index].RawPtr();
  }
  // Empty slots are counted too, so a walk from 0 up to Count runs into them.
  int Count() override { return static_cast<int>(m_items.size()); }

  std::vector<RkAutoRef<IRkUnknown>> m_items;
  int m_removedError = MPF::F_OBJECT_REMOVED;
};

}  // namespace

TEST(CollectionTest, AddsWithReferencesAndIndexes) {
  // The second argument of RkAutoRef decides ownership: 0 adopts the reference the new object
  // already has, 1 adds another.
  RkAutoRef<Collection<IRkUnknown>> collection(new Collection<IRkUnknown>, 0);
  RkAutoRef<MPF_SDK::BaseObject> item(new MPF_SDK::BaseObject, 0);
  EXPECT_EQ(collection->GetBaseObjectName(), "MPF_SDK::Collection");
  // Add returns the index of the new entry. The same object may go in twice and then takes two
  // slots and two references: 1 held by the test plus 2 makes 3.
  EXPECT_EQ(collection->Add(item.RawPtr()), 0);
  EXPECT_EQ(collection->Add(item.RawPtr()), 1);
  EXPECT_EQ(RefCount(item.RawPtr()), 3);
  EXPECT_EQ(collection->Count(), 2);

  // Item adds a reference for the caller, taking the count from 3 to 4; the Release below brings
  // it back to 3.
  IRkUnknown* got = collection->Item(1);
  EXPECT_EQ(got, static_cast<IRkUnknown*>(item.RawPtr()));
  EXPECT_EQ(RefCount(item.RawPtr()), 4);
  got->Release();

  // With two entries, 2 is the first index past the end, so this pins the boundary.
  const RkException range = Raised([&] { collection->Item(2); });
  EXPECT_EQ(range.GetErrorId(), MPF::F_INDEX_OUT_OF_RANGE);
  EXPECT_STREQ(range.GetMsg(), "Index out-of-range");
  EXPECT_EQ(range.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  EXPECT_EQ(Raised([&] { collection->Add(nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);

  // Drops the only reference to the collection; destroying it gives back both references to the
  // item, 3 - 2 = 1.
  collection.RawPtrRelease();
  EXPECT_EQ(RefCount(item.RawPtr()), 1);
}

TEST(CollectionTest, EachKindAnswersOnlyItsOwnInterface) {
  RkAutoRef<Collection<IRkUnknown>> objects(new Collection<IRkUnknown>, 0);
  RkAutoRef<Collection<MPF::_MEDIA_TYPE>> types(new Collection<MPF::_MEDIA_TYPE>, 0);
  // Both forms share the interface id; each hands out its own form under it.
  void* out = nullptr;
  ASSERT_EQ(objects->QueryInterface(MPF::ICollection<IRkUnknown>::Uuid(), &out), 1);
  EXPECT_EQ(out, static_cast<MPF::ICollection<IRkUnknown>*>(objects.RawPtr()));
  // Balances the reference that the successful query added.
  objects->Release();
  ASSERT_EQ(types->QueryInterface(MPF::ICollection<MPF::_MEDIA_TYPE>::Uuid(), &out), 1);
  EXPECT_EQ(out, static_cast<MPF::ICollection<MPF::_MEDIA_TYPE>*>(types.RawPtr()));
  types->Release();
  EXPECT_TRUE(RK_CORE::RkUuid(objects->GetClassId()) == types->GetClassId());
  EXPECT_TRUE(RK_CORE::RkUuid(objects->GetClassId()) == MPF_SDK::kClsIdCollection);

  // The failure carries the Framework's module id, unlike the index failure in the previous test,
  // which carries the SDK's.
  const RkException e = Raised([&] { types->QueryInterface(IRkUnknown::Uuid(), nullptr); });
  EXPECT_STREQ(e.GetMsg(), "Null pointer passed to QueryInterface");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/Framework"));
}

TEST(CollectionTest, MediaTypesKeepDuplicatesInOrder) {
  RkAutoRef<Collection<MPF::_MEDIA_TYPE>> types(new Collection<MPF::_MEDIA_TYPE>, 0);
  MPF::_MEDIA_TYPE audio{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  EXPECT_EQ(types->Add(&audio), 0);
  EXPECT_EQ(types->Add(&audio), 1);
  // In this form Item gives a pointer to a plain record, so there is no reference to release.
  EXPECT_EQ(types->Item(1)->mediaSubclass, MPF::MEDIASUBCLS_AUDIO_PCM);
  EXPECT_EQ(Raised([&] { types->Item(2); }).GetErrorId(), MPF::F_INDEX_OUT_OF_RANGE);
  const RkException null = Raised([&] { types->Add(nullptr); });
  EXPECT_EQ(null.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(null.GetMsg(), "");
}

TEST(ObjectInfoTest, NewDescriptionCarriesTypeAndName) {
  const MPF::_OBJECT_TYPE type = Type(MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kIdA);
  // New returns a raw pointer that owns one reference. No RkAutoRef holds it here, so the Release
  // at the end has to free it, and its result of 0 shows that nobody else kept a reference.
  MPF::IObjectInfo* info = ObjectInfoUtils::New(type, "Replicator");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(ObjectInfoUtils::Compare(info, type));
  EXPECT_EQ(info->GetName(), "Replicator");
  // The downcast relies on New creating an ObjectInfo; SetName and GetBaseObjectName are called
  // through that type.
  auto* object = static_cast<ObjectInfo*>(info);
  EXPECT_EQ(object->GetBaseObjectName(), "MPFSDK::ObjectInfo <- Replicator");
  // The length of 8 covers "cut", the null character and "here". The name ends at the null, and
  // the base object name follows the change instead of keeping "Replicator".
  object->SetName(std::string("cut\0here", 8));
  EXPECT_EQ(info->GetName(), "cut");
  EXPECT_EQ(object->GetBaseObjectName(), "MPFSDK::ObjectInfo <- cut");
  EXPECT_EQ(info->Release(), 0);
}

TEST(ObjectInfoTest, DefaultDescriptionIsUndefined) {
  RkAutoRef<ObjectInfo> info(new ObjectInfo, 0);
  const MPF::_OBJECT_TYPE type = info->GetType();
  // A default description carries the MAX values, an empty id and an empty name; only the base
  // object name spells out the undefined state.
  EXPECT_EQ(type.Class, MPF::OBJCLS_MAX);
  EXPECT_EQ(type.Subclass, MPF::OBJSUBCLS_MAX);
  EXPECT_TRUE(RkUuidIsEmpty(&type.ClassId));
  EXPECT_EQ(info->GetName(), "");
  EXPECT_EQ(info->GetBaseObjectName(), "MPFSDK::ObjectInfo <- <UNDEFINED>");
  const RkException e = Raised([&] { info->QueryInterface(MPF::IObjectInfo::Uuid(), nullptr); });
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/Framework"));
}

TEST(ObjectInfoTest, ComparisonsReadTheWholeRecordAndName) {
  const MPF::_OBJECT_TYPE a = Type(MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kIdA);
  const MPF::_OBJECT_TYPE b = Type(MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kIdB);
  RkAutoRef<MPF::IObjectInfo> first(ObjectInfoUtils::New(a, "one"), 0);
  RkAutoRef<MPF::IObjectInfo> renamed(ObjectInfoUtils::New(a, "two"), 0);
  // Class and subclass agree here, so the result rests on the last digit of the class id alone.
  EXPECT_FALSE(ObjectInfoUtils::Compare(first.RawPtr(), b));
  EXPECT_TRUE(ObjectInfoUtils::Compare(first.RawPtr(), a, "one"));
  // Names must match exactly; one trailing space is enough to fail.
  EXPECT_FALSE(ObjectInfoUtils::Compare(first.RawPtr(), a, "one "));
  // Comparing two descriptions takes in the name as well: these have the same type but are called
  // "one" and "two".
  EXPECT_FALSE(ObjectInfoUtils::Compare(first.RawPtr(), renamed.RawPtr()));
  EXPECT_TRUE(ObjectInfoUtils::Compare(first.RawPtr(), first.RawPtr()));

  // A null pointer raises an error in either position; it is not treated as a mismatch.
  const RkException e = Raised([&] { ObjectInfoUtils::Compare(first.RawPtr(), nullptr); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(e.GetMsg(), "");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  EXPECT_EQ(Raised([&] { ObjectInfoUtils::Compare(nullptr, a); }).GetErrorId(), MPF::F_NULL_POINTER);
}

TEST(ObjectInfoTest, FindReturnsTheMatchWithOneReferenceAndSkipsRemovedEntries) {
  const MPF::_OBJECT_TYPE a = Type(MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kIdA);
  const MPF::_OBJECT_TYPE b = Type(MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kIdB);
  RkAutoRef<MPF::IObjectInfo> first(ObjectInfoUtils::New(a, "first"), 0);
  RkAutoRef<MPF::IObjectInfo> second(ObjectInfoUtils::New(b, "second"), 0);
  RkAutoRef<HoleyCollection> collection(new HoleyCollection, 0);
  // With no items at all, Find throws instead of returning null.
  EXPECT_EQ(Raised([&] { ObjectInfoUtils::Find(collection.RawPtr(), b); }).GetErrorId(),
            MPF::F_OBJECT_NOT_FOUND);

  collection->m_items.emplace_back();  // a removed slot first
  collection->m_items.emplace_back(first.RawPtr(), 1);
  collection->m_items.emplace_back(second.RawPtr(), 1);
  MPF::IObjectInfo* found = ObjectInfoUtils::Find(collection.RawPtr(), b);
  EXPECT_EQ(found, second.RawPtr());
  // One reference each for the test, the collection and the pointer Find returned. The first
  // description was examined too but is back at 2, so Find releases the entries it passes over.
  EXPECT_EQ(RefCount(second.RawPtr()), 3);
  EXPECT_EQ(RefCount(first.RawPtr()), 2);
  found->Release();

  // Neither stored description has this class, so Find walks the whole collection, removed slot
  // included, before it gives up. The counts below must be unchanged by that failed search.
  const MPF::_OBJECT_TYPE none = Type(MPF::OBJCLS_SERVICE, MPF::OBJSUBCLS_TIMER, kIdA);
  const RkException missing = Raised([&] { ObjectInfoUtils::Find(collection.RawPtr(), none); });
  EXPECT_EQ(missing.GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_STREQ(missing.GetMsg(), "");
  EXPECT_EQ(RefCount(first.RawPtr()), 2);
  EXPECT_EQ(RefCount(second.RawPtr()), 2);
  EXPECT_EQ(Raised([&] { ObjectInfoUtils::Find(nullptr, a); }).GetErrorId(), MPF::F_NULL_POINTER);
}

TEST(ObjectInfoTest, FindStopsAtOtherFailuresAndItemsWithoutTheInterface) {
  const MPF::_OBJECT_TYPE a = Type(MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kIdA);
  RkAutoRef<MPF::IObjectInfo> match(ObjectInfoUtils::New(a, "match"), 0);
  RkAutoRef<HoleyCollection> collection(new HoleyCollection, 0);
  collection->m_items.emplace_back();
  collection->m_items.emplace_back(match.RawPtr(), 1);
  // Only the removed-object error lets Find move on. With any other id from slot 0 the error
  // reaches the caller, even though slot 1 holds a match.
  collection->m_removedError = MPF::F_INDEX_OUT_OF_RANGE;
  EXPECT_EQ(Raised([&] { ObjectInfoUtils::Find(collection.RawPtr(), a); }).GetErrorId(),
            MPF::F_INDEX_OUT_OF_RANGE);

  // A bare BaseObject does not offer the description interface. Find raises a null pointer error
  // for it and does not go on to the match in the next slot.
  RkAutoRef<MPF_SDK::BaseObject> stranger(new MPF_SDK::BaseObject, 0);
  collection->m_items[0].RawPtrAssign(stranger.RawPtr(), 1);
  EXPECT_EQ(Raised([&] { ObjectInfoUtils::Find(collection.RawPtr(), a); }).GetErrorId(), MPF::F_NULL_POINTER);
  // One reference for the test and one for the collection: what Item added was given back even
  // though Find left by an exception.
  EXPECT_EQ(RefCount(stranger.RawPtr()), 2);
  EXPECT_EQ(RefCount(match.RawPtr()), 2);
}

TEST(ObjectParamTest, HoldsNameAndValueAsCStrings) {
  RkAutoRef<MPFSDK::ObjectParam> param(new MPFSDK::ObjectParam, 0);
  EXPECT_EQ(param->GetBaseObjectName(), "MPFSDK::ObjectParam");
  EXPECT_EQ(param->GetName(), "");
  param->SetName("rate");
  // The seven characters include a null after "25", so the stored value ends there.
  param->SetValue(std::string("25\0junk", 7));
  EXPECT_EQ(param->GetName(), "rate");
  EXPECT_EQ(param->GetValue(), "25");
  // The text equals that of the collection's null query, but the module id is the SDK's here, so
  // each type's module has to be checked on its own.
  const RkException e = Raised([&] { param->QueryInterface(MPF::IObjectParam::Uuid(), nullptr); });
  EXPECT_STREQ(e.GetMsg(), "Null pointer passed to QueryInterface");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
}

TEST(DeviceUtilsTest, ComparesTypeNameAndInstance) {
  const MPF::_DEVICE_TYPE video = DeviceType(MPF::DEVCLS_VIDEO_RENDER);
  // The two devices differ only in instance id, which alone must make them unequal.
  RkAutoRef<TestDevice> zero(new TestDevice(video, "screen", 0), 0);
  RkAutoRef<TestDevice> one(new TestDevice(video, "screen", 1), 0);
  EXPECT_TRUE(MPFSDK::DeviceUtils::Compare(zero.RawPtr(), video));
  EXPECT_FALSE(MPFSDK::DeviceUtils::Compare(zero.RawPtr(), DeviceType(MPF::DEVCLS_AUDIO_RENDER)));
  EXPECT_FALSE(MPFSDK::DeviceUtils::Compare(zero.RawPtr(), one.RawPtr()));
  EXPECT_TRUE(MPFSDK::DeviceUtils::Compare(zero.RawPtr(), zero.RawPtr()));
  EXPECT_EQ(Raised([&] { MPFSDK::DeviceUtils::Compare(nullptr, video); }).GetErrorId(), MPF::F_NULL_POINTER);
}

TEST(DeviceUtilsTest, FindsADeviceOfTheType) {
  RkAutoRef<TestDevice> audio(new TestDevice(DeviceType(MPF::DEVCLS_AUDIO_RENDER), "sound", 0), 0);
  RkAutoRef<TestDevice> video(new TestDevice(DeviceType(MPF::DEVCLS_VIDEO_RENDER), "screen", 0), 0);
  RkAutoRef<Collection<IRkUnknown>> collection(new Collection<IRkUnknown>, 0);
  // TestDevice reaches IRkUnknown through both of its bases; the cast picks the path through
  // IDevice.
  collection->Add(static_cast<MPF::IDevice*>(audio.RawPtr()));
  collection->Add(static_cast<MPF::IDevice*>(video.RawPtr()));
  // The audio device comes first and has to be passed over. The result carries a reference,
  // released below.
  MPF::IDevice* found = MPFSDK::DeviceUtils::Find(collection.RawPtr(), DeviceType(MPF::DEVCLS_VIDEO_RENDER));
  EXPECT_EQ(found, static_cast<MPF::IDevice*>(video.RawPtr()));
  found->Release();
  EXPECT_EQ(Raised([&] {
              MPFSDK::DeviceUtils::Find(collection.RawPtr(), DeviceType(MPF::DEVCLS_NETWORK));
            }).GetErrorId(),
            MPF::F_OBJECT_NOT_FOUND);
}
