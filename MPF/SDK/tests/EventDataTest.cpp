// EventDataTest.cpp: the event payload: key spaces, references handed out, bytes and objects.
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/PluginKeys.h"

#include "SdkTestSupport.h"

#include "RkCore/RkVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using MPF_SDK::EventData;
using RK_BASE::RkException;
using SdkTest::Raised;
using SdkTest::RefCount;

namespace {

// Stores strings, uuids, variants, bytes and objects in an event payload under text keys and reads
// them back. The payload is built with the module id below, and the errors of its own getters and
// setters carry that id, while a null QueryInterface target is reported under the SDK's id. Uuids
// and variants come back as references into the payload, bytes as a pointer to its copy, and
// objects with a reference that the caller must give back.
const char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Receivers/Rtp";
const _RK_UUID kUuid = MPF_SDK::MakeUuid("00112233-4455-6677-8899-AABBCCDDEEFF");

}  // namespace

TEST(EventDataTest, EachKindIsItsOwnKeySpace) {
  RkAutoRef<EventData> data(new EventData(kModuleId), 0);
  EXPECT_EQ(data->GetBaseObjectName(), "MPF_SDK::EventData");
  data->SetString(MPF_PLUGINS::kEventDataTimestampTime, "text");
  // A string is stored under this very key, yet the uuid lookup finds nothing, because each kind
  // has its own set of keys.
  const RkException e = Raised([&] { data->GetUuid(MPF_PLUGINS::kEventDataTimestampTime); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_STREQ(e.GetMsg(), "Value timestamp_time not found in event data.");
  EXPECT_STREQ(e.GetModuleId(), kModuleId);
  // The uuid joins the string under the same key without replacing it.
  data->SetUuid(MPF_PLUGINS::kEventDataTimestampTime, kUuid);
  EXPECT_EQ(data->GetString("timestamp_time"), "text");

  // Variants and uuids are handed out by reference into the payload.
  const _RK_UUID& uuid = data->GetUuid("timestamp_time");
  EXPECT_TRUE(RK_CORE::RkUuid(uuid) == kUuid);
  // The same address twice shows that no copy is made per call.
  EXPECT_EQ(&uuid, &data->GetUuid("timestamp_time"));
  data->SetVariant(MPF_PLUGINS::kEventDataNewFrameWidth, RK_CORE::RkVariant(1920u));
  const RK_BASE::_RK_VARIANT& width = data->GetVariant("new_frame_width");
  EXPECT_EQ(RK_CORE::RkVariant(width).GetAsInt16(), 1920);
  // The plus sign turns each lambda into a plain function pointer, which gives the list one common
  // type.
  for (auto get : {+[](EventData* d) { d->GetString("none"); }, +[](EventData* d) { d->GetVariant("none"); },
                   +[](EventData* d) { d->GetIRkUnknown("none"); },
                   +[](EventData* d) { d->GetBuffer("none", nullptr); }}) {
    EXPECT_EQ(Raised([&] { get(data.RawPtr()); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  }
}

TEST(EventDataTest, BytesAreCopied) {
  RkAutoRef<EventData> data(new EventData("payload", kModuleId), 0);
  EXPECT_EQ(data->GetBaseObjectName(), "payload");
  const unsigned char four[4] = {1, 2, 3, 4};
  data->SetBuffer("b", four, sizeof four);
  unsigned length = 0;
  const void* stored = data->GetBuffer("b", &length);
  EXPECT_NE(stored, static_cast<const void*>(four));
  EXPECT_EQ(length, 4u);
  // The length is optional: null asks for the pointer alone.
  EXPECT_EQ(data->GetBuffer("b", nullptr), stored);
  const unsigned char one[1] = {7};
  // Setting a key again replaces both bytes and length: four bytes become one.
  data->SetBuffer("b", one, 1);
  EXPECT_EQ(*static_cast<const unsigned char*>(data->GetBuffer("b", &length)), 7);
  EXPECT_EQ(length, 1u);

  const RkException empty = Raised([&] { data->SetBuffer("c", four, 0); });
  EXPECT_EQ(empty.GetErrorId(), MPF::F_INVALID_ARGUMENT);
  EXPECT_STREQ(empty.GetMsg(), "EventData::SetBuffer: 'length' argument is NULL");
  EXPECT_STREQ(empty.GetModuleId(), kModuleId);
  // Both arguments are bad here, and the pointer error wins, so the pointer is checked before the
  // length.
  const RkException null = Raised([&] { data->SetBuffer("c", nullptr, 0); });
  EXPECT_EQ(null.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(null.GetMsg(), "EventData::SetBuffer: 'pBuffer' argument is NULL");
  // The two refused calls left no entry behind.
  EXPECT_EQ(Raised([&] { data->GetBuffer("c", nullptr); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
}

TEST(EventDataTest, ObjectsAreHeldUntilThePayloadGoes) {
  RkAutoRef<MPF_SDK::BaseObject> first(new MPF_SDK::BaseObject, 0);
  RkAutoRef<MPF_SDK::BaseObject> second(new MPF_SDK::BaseObject, 0);
  RkAutoRef<EventData> data(new EventData(kModuleId), 0);
  // The payload takes its own reference: one for the test, one for the payload.
  data->SetIRkUnknown("o", first.RawPtr());
  EXPECT_EQ(RefCount(first.RawPtr()), 2);
  // Replacing the entry gives back the reference to the first object.
  data->SetIRkUnknown("o", second.RawPtr());
  EXPECT_EQ(RefCount(first.RawPtr()), 1);
  // The getter adds a reference for the caller, which this holder takes over. Three now exist: the
  // test's, the payload's and this one.
  RkAutoRef<RK_BASE::IRkUnknown> got(data->GetIRkUnknown("o"), 0);
  EXPECT_EQ(RefCount(second.RawPtr()), 3);
  got.RawPtrRelease();
  // Null is a value like any other: the key exists, so reading it returns null and does not raise
  // an error.
  data->SetIRkUnknown("null", nullptr);
  EXPECT_EQ(data->GetIRkUnknown("null"), nullptr);
  // Destroying the payload releases what it held.
  data.RawPtrRelease();
  EXPECT_EQ(RefCount(second.RawPtr()), 1);
}

TEST(EventDataTest, AnswersTheEventDataInterface) {
  RkAutoRef<EventData> data(new EventData(kModuleId), 0);
  RkAutoRef<MPF::IEventData> payload(
      static_cast<MPF::IEventData*>(data.RawPtr())->GetInterface<MPF::IEventData>(), 0);
  // The interface query leads back to the same object, not to a wrapper around it.
  EXPECT_EQ(payload.RawPtr(), static_cast<MPF::IEventData*>(data.RawPtr()));
  EXPECT_TRUE(RK_CORE::RkUuid(data->GetClassId()) == MPF_SDK::kClsIdEventData);
  const RkException e = Raised([&] { data->QueryInterface(MPF::IEventData::Uuid(), nullptr); });
  EXPECT_STREQ(e.GetMsg(), "Null pointer passed to QueryInterface");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
}
