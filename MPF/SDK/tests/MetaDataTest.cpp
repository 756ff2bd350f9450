// MetaDataTest.cpp: the buffer metadata store: allocation, key spaces, objects, bytes and the checksum.
#include "MPF/SDK/MetaData.h"

#include "SdkTestSupport.h"

#include "RkCore/RkVariant.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>

using MPF_SDK::MetaData;
using RK_BASE::RkException;
using SdkTest::Raised;
using SdkTest::RefCount;

namespace {

// Pins down what the metadata store promises to its users: where its memory comes from, how it
// keeps each kind of value, who owns stored objects and what its checksum covers. Each test gets a
// fresh store built on a recording allocator, works on it through the setters and getters, and
// compares contents, reference counts or the error raised. The checksum test rebuilds the hashed
// bytes by hand and runs zlib's crc32 over them.
const char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Framework";
const _RK_UUID kUuid = MPF_SDK::MakeUuid("00112233-4455-6677-8899-AABBCCDDEEFF");

class MetaDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_allocator.RawPtrAssign(new SdkTest::TestAllocator, 0);
    // The 1 adds a reference for the store, so the fixture and the store each hold the allocator.
    m_store = MetaData::Allocate(RkAutoRef<MPF::IMemoryAllocator>(m_allocator.RawPtr(), 1), 0, kModuleId);
  }
  RkAutoRef<SdkTest::TestAllocator> m_allocator;
  // Declared after the allocator and so destroyed first, while the allocator that takes its memory
  // back is still held by the fixture.
  RkAutoRef<MetaData> m_store;
};

}  // namespace

TEST_F(MetaDataTest, MemoryComesFromAndGoesBackToTheAllocator) {
  // A single request of exactly the object's size: the store itself is placed in memory from the
  // allocator, not from plain new.
  EXPECT_EQ(m_allocator->m_allocated, std::vector<unsigned>{sizeof(MetaData)});
  EXPECT_EQ(m_store->GetBaseObjectName(), "MPF_SDK::MetaData");
  EXPECT_TRUE(RK_CORE::RkUuid(m_store->GetClassId()) == MPF_SDK::kClsIdMetaData);
  EXPECT_EQ(RefCount(m_allocator.RawPtr()), 2);
  // Noted before the release, since the pointer is needed afterwards to compare with the block
  // given back.
  void* address = m_store.RawPtr();
  m_store.RawPtrRelease();
  ASSERT_EQ(m_allocator->m_freed.size(), 1u);
  EXPECT_EQ(m_allocator->m_freed[0], std::make_pair(address, static_cast<unsigned>(sizeof(MetaData))));
  // Back from 2 to 1: the store gave up its reference to the allocator as well as its memory.
  EXPECT_EQ(RefCount(m_allocator.RawPtr()), 1);

  const RkException e = Raised([] { MetaData::Allocate(RkAutoRef<MPF::IMemoryAllocator>(), 0, kModuleId); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(e.GetMsg(), "Allocate: The allocator pointer is NULL.");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  const RkException query = Raised([&] {
    RkAutoRef<MetaData> store =
        MetaData::Allocate(RkAutoRef<MPF::IMemoryAllocator>(m_allocator.RawPtr(), 1), 0, "");
    store->QueryInterface(RK_BASE::IRkUnknown::Uuid(), nullptr);
  });
  EXPECT_STREQ(query.GetMsg(), "Null pointer passed to BaseObject::QueryInterface");
  // The store made inside the lambda is released while the exception unwinds, so its block is the
  // second one returned.
  EXPECT_EQ(m_allocator->m_freed.size(), 2u);
}

TEST_F(MetaDataTest, EachKindIsItsOwnKeySpace) {
  EXPECT_EQ(m_store->HasValue("k"), 0);
  m_store->SetString("k", "text");
  m_store->SetVariant("k", RK_CORE::RkVariant(1920u));
  EXPECT_EQ(m_store->GetString("k"), "text");
  // The text under the same key is untouched, as each kind has a map of its own.
  EXPECT_EQ(RK_CORE::RkVariant(m_store->GetVariant("k")).GetAsUint32(), 1920u);
  EXPECT_EQ(m_store->HasValue("k"), 1);
  // HasValue looks across the kinds and says 1, yet asking for a kind that was not set under the
  // key still fails.
  const RkException e = Raised([&] { m_store->GetUuid("k"); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_STREQ(e.GetMsg(), "Value k not found in meta data.");
  EXPECT_STREQ(e.GetModuleId(), kModuleId);
  // The unary plus turns each lambda into a plain function pointer; without it the list would mix
  // different closure types and the loop could not deduce one.
  for (auto get : {+[](MetaData* m) { m->GetString("none"); }, +[](MetaData* m) { m->GetVariant("none"); },
                   +[](MetaData* m) { m->GetIRkUnknown("none"); },
                   +[](MetaData* m) { m->GetBuffer("none", nullptr); }}) {
    EXPECT_EQ(Raised([&] { get(m_store.RawPtr()); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  }
  m_store->SetUuid("k", kUuid);
  EXPECT_TRUE(RK_CORE::RkUuid(m_store->GetUuid("k")) == kUuid);
  EXPECT_EQ(m_store->GetString("k"), "text");
  m_store->SetString("", "empty keys count");
  EXPECT_EQ(m_store->GetString(""), "empty keys count");

  m_store->Clear();
  // Clearing an empty store must do no harm, and the store stays usable afterwards.
  m_store->Clear();
  EXPECT_EQ(m_store->HasValue("k"), 0);
  m_store->SetString("k", "again");
  EXPECT_EQ(m_store->GetString("k"), "again");
}

TEST_F(MetaDataTest, ObjectsAreHeldWithOneReference) {
  RkAutoRef<MPF_SDK::BaseObject> first(new MPF_SDK::BaseObject, 0);
  RkAutoRef<MPF_SDK::BaseObject> second(new MPF_SDK::BaseObject, 0);
  m_store->SetIRkUnknown("o", first.RawPtr());
  EXPECT_EQ(RefCount(first.RawPtr()), 2);
  // The getter hands out a reference that the caller owns, so the 0 takes it over without adding
  // another. The count of first is then 3: test, store and got.
  RkAutoRef<RK_BASE::IRkUnknown> got(m_store->GetIRkUnknown("o"), 0);
  EXPECT_EQ(got.RawPtr(), static_cast<RK_BASE::IRkUnknown*>(first.RawPtr()));
  got.RawPtrRelease();
  m_store->SetIRkUnknown("o", second.RawPtr());
  // Releasing got leaves 2, and replacing the entry drops the store's share, so only the test's
  // own reference is left.
  EXPECT_EQ(RefCount(first.RawPtr()), 1);
  m_store->Clear();
  EXPECT_EQ(RefCount(second.RawPtr()), 1);
  m_store->SetIRkUnknown("null", nullptr);
  EXPECT_EQ(m_store->GetIRkUnknown("null"), nullptr);
  // A stored null counts as a value: the key exists, and the getter returns null and does not
  // raise.
  EXPECT_EQ(m_store->HasValue("null"), 1);
}

TEST_F(MetaDataTest, BytesAreCopiedAndReplacedWhole) {
  const unsigned char four[4] = {1, 2, 3, 4};
  const unsigned char two[2] = {9, 8};
  m_store->SetBuffer("b", four, sizeof four);
  unsigned length = 0;
  const void* stored = m_store->GetBuffer("b", &length);
  // The addresses differ, so the caller can reuse or free its array after the call.
  EXPECT_NE(stored, static_cast<const void*>(four));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::memcmp(stored, four, 4), 0);
  m_store->SetBuffer("b", two, sizeof two);
  EXPECT_EQ(std::memcmp(m_store->GetBuffer("b", &length), two, 2), 0);
  // The new length replaces the old one: two bytes remain, with nothing left over from the four.
  EXPECT_EQ(length, 2u);

  const RkException empty = Raised([&] { m_store->SetBuffer("b", four, 0); });
  EXPECT_EQ(empty.GetErrorId(), MPF::F_INVALID_ARGUMENT);
  EXPECT_STREQ(empty.GetMsg(), "MetaData::SetBuffer: 'length' argument is NULL");
  // Both arguments are bad here, and the error names the pointer, so the pointer is checked before
  // the length.
  const RkException null = Raised([&] { m_store->SetBuffer("b", nullptr, 0); });
  EXPECT_EQ(null.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(null.GetMsg(), "MetaData::SetBuffer: 'pBuffer' argument is NULL");
  EXPECT_STREQ(null.GetModuleId(), kModuleId);
  // The length output is optional: null is accepted when only the address is wanted.
  EXPECT_EQ(m_store->GetBuffer("b", nullptr), m_store->GetBuffer("b", &length));
  EXPECT_EQ(length, 2u);  // the failed sets kept the old bytes
  EXPECT_EQ(Raised([&] { m_store->SetBuffer("new", four, 0); }).GetErrorId(), MPF::F_INVALID_ARGUMENT);
  // The check comes before the insert, so a refused set does not leave an empty entry behind.
  EXPECT_EQ(m_store->HasValue("new"), 0);
}

TEST_F(MetaDataTest, HashIsTheCrc32OfTheContent) {
  // An empty store feeds no bytes, and the CRC-32 of nothing is 0.
  EXPECT_EQ(m_store->GetHashCode(), 0u);
  RkAutoRef<MPF_SDK::BaseObject> object(new MPF_SDK::BaseObject, 0);
  const unsigned char bytes[3] = {0xDE, 0xAD, 0x00};
  const RK_BASE::_RK_VARIANT variant = RK_CORE::RkVariant(2.5);
  // The values are set in nearly the reverse of the hashed order, which shows that the order of
  // calls does not count.
  m_store->SetBuffer("z-bytes", bytes, sizeof bytes);
  m_store->SetIRkUnknown("obj", object.RawPtr());
  m_store->SetUuid("id", kUuid);
  m_store->SetVariant("rate", variant);
  m_store->SetString("b", "second");
  m_store->SetString("a", "first");

  // Texts, variants, uuids, objects, bytes; keys in order within each kind.
  std::string expected = "afirstbsecond";
  // Key and value follow each other without separator or length. For a variant the whole struct
  // goes in, not just its number.
  expected += "rate" + std::string(reinterpret_cast<const char*>(&variant), sizeof variant);
  expected += "id" + std::string(reinterpret_cast<const char*>(kUuid.uc), 16);
  // Only the low 32 bits of the address count; on a 64-bit platform the upper half is cut off. The
  // cast to IRkUnknown comes first, because that is the pointer the store holds.
  const auto address =
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(static_cast<RK_BASE::IRkUnknown*>(object.RawPtr())));
  expected += "obj";
  // Lowest byte first: an address of 0x12345678 adds 78, 56, 34, 12.
  for (int shift = 0; shift < 32; shift += 8) expected += static_cast<char>((address >> shift) & 0xFF);
  // The explicit length keeps the last byte, which is 0 and would otherwise end the string early.
  expected += "z-bytes" + std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
  const auto crc = static_cast<unsigned>(
      crc32(0, reinterpret_cast<const Bytef*>(expected.data()), static_cast<uInt>(expected.size())));

  EXPECT_EQ(m_store->GetHashCode(), crc);
  EXPECT_EQ(m_store->GetHashCode(), crc);  // every call starts afresh
  m_store->SetString("a", "First");
  // Only the case of one letter changed, which is a single bit, and a CRC-32 differs for any
  // single-bit change.
  EXPECT_NE(m_store->GetHashCode(), crc);
}
