// BufferTest.cpp: the buffer's data region, offset and length rules, data lock, identity and metadata
// migration.
#include "Buffer.h"

#include "FrameworkTestSupport.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MemoryManager.h"

#include <gtest/gtest.h>

using FrameworkTest::Raised;

namespace {

// Exercises buffers through their public interfaces, drawing them from a small MemoryManager that
// the fixture builds for each test. GetBuffer serves a request from the 256, 1024 or 16384 byte
// pool, and Face reaches the other interfaces of the same object. The expected numbers follow one
// model: the offset moves the start of the data while its end stays put, so length and room shrink
// or grow together. Buffers live in locals of the test body, so they are back with the manager
// before TearDown releases it.
class BufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_manager = new MPF::MemoryManager(0x1000000);
    for (unsigned size : {0x100u, 0x400u, 0x4000u}) m_manager->CreateMemoryPool(size);
  }
  void TearDown() override { m_manager->Release(); }

  template <class T>
  RkAutoRef<T> Face(MPF::IBuffer* buffer) {
    // The holder owns its own reference, so a temporary face lets go at the end of the statement
    // that uses it.
    RkAutoRef<T> face;
    face.Query(buffer);
    return face;
  }

  MPF::MemoryManager* m_manager = nullptr;
};

TEST_F(BufferTest, StartsEmptyWithTheBlockSize) {
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(1000, 0);
  // 1000 does not fit the 256 byte pool, so the 1024 byte one serves it, and the size reported is
  // the block's, not the request's.
  EXPECT_EQ(buffer->GetSize(), 1024u);
  EXPECT_EQ(buffer->GetDataLength(), 0u);
  EXPECT_EQ(buffer->GetOffset(), 0u);
  EXPECT_EQ(buffer->GetPaceable(), 1);
  EXPECT_EQ(buffer->GetDiscontinuity(), 0);
  EXPECT_EQ(buffer->GetSampleTime(), 0u);
  EXPECT_EQ(FrameworkTest::RefCount(buffer.RawPtr()), 1);
}

TEST_F(BufferTest, OffsetMovesTheStartAndKeepsTheEnd) {
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(1000, 0);
  buffer->SetDataLength(300);
  buffer->SetOffset(100);
  // The data ends at 300, so a start at 100 leaves 300 - 100 = 200 bytes, and the room becomes
  // 1024 - 100 = 924.
  EXPECT_EQ(buffer->GetDataLength(), 200u);
  EXPECT_EQ(buffer->GetSize(), 924u);
  EXPECT_EQ(buffer->Map(), buffer->Map() - buffer->GetOffset() + 100);
  // The offset is absolute and may go back: 300 - 50 = 250 bytes are valid again.
  buffer->SetOffset(50);
  EXPECT_EQ(buffer->GetDataLength(), 250u);
  // Each refused row below starts from offset 100 with 200 bytes of data.
  buffer->SetOffset(100);

  // 1024 would leave no room in the block, and that rule answers first although the data length is
  // passed too. 500 and 301 stay inside the block but move the start by 400 and 201, more than the
  // 200 bytes present.
  const struct {
    unsigned offset;
    const char* message;
  } kRefused[] = {{1024, "Invalid offset, would overrun bufferSize."},
                  {500, "Invalid delta, would cause datalength to be invalid."},
                  {301, "Invalid delta, would cause datalength to be invalid."}};
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.offset);
    const RK_BASE::RkException e = Raised([&] { buffer->SetOffset(c.offset); });
    EXPECT_EQ(e.GetErrorId(), MPF::F_INVALID_VALUE);
    EXPECT_STREQ(e.GetMsg(), c.message);
    // A refusal must leave both values alone, or the next row would start from a different state.
    EXPECT_EQ(buffer->GetOffset(), 100u);
    EXPECT_EQ(buffer->GetDataLength(), 200u);
  }
  // Exactly the data length forward is allowed.
  buffer->SetOffset(300);
  EXPECT_EQ(buffer->GetDataLength(), 0u);
}

TEST_F(BufferTest, DataLengthCannotPassTheRoom) {
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(256, 0);
  buffer->SetDataLength(256);
  buffer->SetDataLength(10);
  // Leaves 10 - 6 = 4 bytes of data and 256 - 6 = 250 bytes of room.
  buffer->SetOffset(6);
  // 251 is one more than the room after the offset, though still less than the block size.
  EXPECT_EQ(Raised([&] { buffer->SetDataLength(251); }).GetErrorId(), MPF::F_INVALID_VALUE);
  EXPECT_EQ(buffer->GetDataLength(), 4u);
  // Exactly the remaining room is accepted; a raise here would fail the test.
  buffer->SetDataLength(250);
}

TEST_F(BufferTest, ARecycledBufferStartsAfresh) {
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(100, 0);
  buffer->SetDataLength(50);
  buffer->SetOffset(10);
  buffer->SetPaceable(0);
  buffer->SetDiscontinuity(1);
  buffer->SetSampleTime(42);
  Face<MPF::IMetaData>(buffer.RawPtr())->SetString("k", "v");
  // Kept only to compare addresses later; it holds no reference.
  MPF::IBuffer* raw = buffer.RawPtr();
  // Dropping the only reference sends the buffer back to the manager for reuse.
  buffer.RawPtrRelease();
  buffer = m_manager->GetBuffer(100, 0);
  // Without the same object coming back, the checks below would say nothing about resetting old
  // state.
  ASSERT_EQ(buffer.RawPtr(), raw);
  EXPECT_EQ(buffer->GetOffset(), 0u);
  EXPECT_EQ(buffer->GetDataLength(), 0u);
  EXPECT_EQ(buffer->GetPaceable(), 1);
  EXPECT_EQ(buffer->GetDiscontinuity(), 0);
  EXPECT_EQ(buffer->GetSampleTime(), 0u);
  EXPECT_EQ(Face<MPF::IMetaData>(buffer.RawPtr())->HasValue("k"), 0);
}

TEST_F(BufferTest, DataLockIsSharedForReadersAndExclusiveForAWriter) {
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(10, 0);
  buffer->LockForReading();
  EXPECT_EQ(buffer->TryLockForReading(), 1);
  EXPECT_EQ(buffer->TryLockForWriting(), 0);
  // Two read locks are held, one from LockForReading and one from the successful try, so both must
  // go before a writer gets in.
  buffer->Unlock();
  buffer->Unlock();
  EXPECT_EQ(buffer->TryLockForWriting(), 1);
  EXPECT_EQ(buffer->TryLockForReading(), 0);
  buffer->Unlock();
}

TEST_F(BufferTest, AnswersItsFourFaces) {
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(10, 0);
  // A null out is answered with 0 here, whereas Timer raises an error for it.
  EXPECT_EQ(buffer->QueryInterface(MPF::IBuffer::Uuid(), nullptr), 0);
  RkAutoRef<MPF::IObjectInfo> info = Face<MPF::IObjectInfo>(buffer.RawPtr());
  EXPECT_EQ(info->GetName(), "Buffer");
  const MPF::_OBJECT_TYPE type = info->GetType();
  EXPECT_EQ(type.Class, MPF::OBJCLS_SERVICE);
  EXPECT_EQ(type.Subclass, MPF::OBJSUBCLS_MEMORY_BUFFER);
  EXPECT_TRUE(RK_CORE::RkUuid(type.ClassId) == MPF::kClsIdBuffer);
  Face<MPF::IMetaDataTransfer>(buffer.RawPtr());
  void* out = nullptr;
  // This interface belongs to the manager, not to the buffers it hands out.
  EXPECT_EQ(buffer->QueryInterface(MPF::IMemoryAllocator::Uuid(), &out), 0);
}

TEST_F(BufferTest, MigrationTakesTheSourceStoreWhole) {
  RkAutoRef<MPF::IBuffer> source = m_manager->GetBuffer(10, 0);
  RkAutoRef<MPF::IBuffer> target = m_manager->GetBuffer(10, 0);
  Face<MPF::IMetaData>(source.RawPtr())->SetString("a", "1");
  RkAutoRef<MPF::IMetaData> targetData = Face<MPF::IMetaData>(target.RawPtr());
  targetData->SetString("b", "2");
  // The source's store replaces the target's instead of merging with it, so "b" disappears and "a"
  // leaves the source.
  targetData->MigrateData(source.RawPtr());
  EXPECT_EQ(targetData->GetString("a"), "1");
  EXPECT_EQ(targetData->HasValue("b"), 0);
  EXPECT_EQ(Face<MPF::IMetaData>(source.RawPtr())->HasValue("a"), 0);
  // The source still has a store of its own.
  Face<MPF::IMetaData>(source.RawPtr())->SetString("c", "3");
}

TEST_F(BufferTest, MigrationAndCopyRefuseWhatTheyCannotTake) {
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(10, 0);
  RkAutoRef<MPF::IMetaData> data = Face<MPF::IMetaData>(buffer.RawPtr());
  RkAutoRef<FrameworkTest::CountingSink> notABuffer(new FrameworkTest::CountingSink(), 0);
  // The casts on nullptr pick one of the two MigrateData overloads, which a bare nullptr would
  // leave ambiguous. The lambdas capture the locals by reference and so must run within this test.
  const struct {
    const char* what;
    std::function<void()> call;
    int errorId;
  } kCases[] = {
      {"null buffer", [&] { data->MigrateData(static_cast<MPF::IBuffer*>(nullptr)); }, MPF::F_NULL_POINTER},
      {"null store", [&] { data->MigrateData(static_cast<MPF::IMetaData*>(nullptr)); }, MPF::F_NULL_POINTER},
      {"no metadata", [&] { data->MigrateData(reinterpret_cast<MPF::IBuffer*>(notABuffer.RawPtr())); },
       MPF::F_MISSING_INTERFACE},
      {"copy store", [&] { data->CopyData(data.RawPtr()); }, MPF::F_NOT_SUPPORTED},
      {"copy buffer", [&] { data->CopyData(buffer.RawPtr()); }, MPF::F_NOT_SUPPORTED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Raised(c.call).GetErrorId(), c.errorId);
  }
}

TEST_F(BufferTest, RawDataHandsOverTheStoreInItsOwnFormatOnly) {
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(10, 0);
  RkAutoRef<MPF::IMetaData> data = Face<MPF::IMetaData>(buffer.RawPtr());
  data->SetString("a", "1");
  RkAutoRef<MPF::IMetaDataTransfer> transfer = Face<MPF::IMetaDataTransfer>(buffer.RawPtr());
  // A class id is not the storage format, and the refusal has to come before the store is
  // detached, as the next check on "a" shows.
  EXPECT_EQ(Raised([&] { transfer->GetRawData(MPF::kClsIdBuffer, nullptr); }).GetErrorId(),
            MPF::F_UNKNOWN_FORMAT);
  EXPECT_EQ(data->GetString("a"), "1");
  unsigned size = 0;
  // The 0 makes the holder adopt the returned reference without adding another.
  RkAutoRef<RK_BASE::IRkUnknown> store(transfer->GetRawData(transfer->GetStorageFormat(), &size), 0);
  ASSERT_TRUE(store);
  // The size is that of the MetaData object itself, not of its entries: what is handed over is a
  // live object, which is why the cast below works.
  EXPECT_EQ(size, sizeof(MPF_SDK::MetaData));
  EXPECT_EQ(static_cast<MPF_SDK::MetaData*>(store.RawPtr())->GetString("a"), "1");
  EXPECT_EQ(data->HasValue("a"), 0);
}

}  // namespace
