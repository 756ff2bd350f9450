// DynaFileTest.cpp: the disk, memory and sizing files: byte order, bit packing, bounds and the
// disk file's length rule.
#include "KvfTestUtil.h"
#include "KvfWriter/AppFile.h"
#include "KvfWriter/DynaFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using kvftest::Bytes;
using kvftest::Hex;
using kvftest::ToHex;
using kvftest::Written;

// Bits fill a byte from the top: 101 gives 1010 0000 = A0, and 0xF2 cut to 2 bits gives 10, so 80.
// Start code stuffing is a 0 followed by 1s up to the byte boundary: after 101 it gives 1010 1111
// = AF, after seven 1s it gives FE, and on a boundary it adds a whole byte, 7F. Rows without a
// flush rely on closing to pad the last byte.
TEST(KvfDynaFileTest, WritesIntegersAndBitsInTheirByteOrder) {
  const struct {
    const char* name;
    std::function<void(CDynaFile&)> write;
    const char* bytes;
  } kCases[] = {
      {"uint8", [](CDynaFile& f) { f.WriteUint8(0xA5); }, "A5"},
      {"uint16", [](CDynaFile& f) { f.WriteUint16(0x0102); }, "01 02"},
      {"uint24", [](CDynaFile& f) { f.WriteUint24(0xABCDEF); }, "AB CD EF"},
      {"uint32", [](CDynaFile& f) { f.WriteUint32(0x01020304); }, "01 02 03 04"},
      {"uint64 one", [](CDynaFile& f) { f.WriteUint64(1); }, "00 00 00 00 00 00 00 01"},
      {"uint64", [](CDynaFile& f) { f.WriteUint64(0x0102030405060708ull); }, "01 02 03 04 05 06 07 08"},
      {"bit then byte pads the bit", [](CDynaFile& f) { f.WriteBits(1, 1), f.WriteUint8(0xFF); }, "80 FF"},
      {"101 flushed", [](CDynaFile& f) { f.WriteBits(5, 3), f.FlushWriteBits(); }, "A0"},
      {"101 padded by close", [](CDynaFile& f) { f.WriteBits(5, 3); }, "A0"},
      {"bits across bytes", [](CDynaFile& f) { f.WriteBits(0x1FF, 9), f.WriteBits(0, 7); }, "FF 80"},
      {"only the low bits", [](CDynaFile& f) { f.WriteBits(0xF2, 2), f.ZeroPadWriteBits(); }, "80"},
      {"64 bits", [](CDynaFile& f) { f.WriteBits(0x8000000000000001ull, 64); }, "80 00 00 00 00 00 00 01"},
      {"start code stuffing, 3 bits pending",
       [](CDynaFile& f) { f.WriteBits(5, 3), f.WriteNextStartCodeBits(); }, "AF"},
      {"start code stuffing, none pending", [](CDynaFile& f) { f.WriteNextStartCodeBits(); }, "7F"},
      {"start code stuffing, 7 bits pending",
       [](CDynaFile& f) { f.WriteBits(0x7F, 7), f.WriteNextStartCodeBits(); }, "FE"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToHex(Written(c.write)), ToHex(Hex(c.bytes)));
  }
}

// Reading an integer drops the unread bits of the current byte, so mixed bit and integer reads
// stay on byte boundaries.
TEST(KvfDynaFileTest, ReadsBitsThenLeavesTheByteForIntegers) {
  const Bytes data = Hex("A0 7F 01 02 03 04 05 06 07 08 09");
  CDynaFile file;
  ASSERT_EQ(file.Open(data.data(), static_cast<unsigned>(data.size())), 1);
  EXPECT_EQ(file.ReadBits(3), 5u);
  EXPECT_EQ(file.ReadUint8(), 0x7F);  // the rest of A0 is dropped
  EXPECT_EQ(file.ReadBits(4), 0u);
  // The first 4 bits of 01 are already gone; the other 4 and the 8 of 02 make 0x102.
  EXPECT_EQ(file.ReadBits(12), 0x102u);  // across a byte boundary
  EXPECT_EQ(file.ReadUint16(), 0x0304);
  EXPECT_EQ(file.ReadUint24(), 0x050607u);
  // Only 08 and 09 are left. A short read is not visible in the value, which looks the same as
  // real zero bytes.
  EXPECT_EQ(file.ReadUint32(), 0x08090000u);  // bytes missing at the end read as 0
  EXPECT_EQ(file.ReadUint8(), 0);
  EXPECT_EQ(file.ReadBits(64), 0u);
}

TEST(KvfDynaFileTest, ReadsSixtyFourBits) {
  const Bytes data = Hex("FF 00 00 00 00 00 00 01 80");
  CDynaFile file;
  ASSERT_EQ(file.Open(data.data(), static_cast<unsigned>(data.size())), 1);
  EXPECT_EQ(file.ReadBits(1), 1u);
  // After one bit, the 64 that follow span nine bytes: seven 1s from FF, the seven whole bytes 00
  // to 01, and the top bit of 80. That gives FE at the high end and binary 11 = 3 at the low end.
  EXPECT_EQ(file.ReadBits(64), 0xFE00000000000003ull);
}

// With no arguments, Open gives a file that only counts, so the size of something can be measured
// by writing it.
TEST(KvfDynaFileTest, SizingFileCountsWithoutStoring) {
  CDynaFile file;
  ASSERT_EQ(file.Open(), 1);
  EXPECT_EQ(file.GetFileType(), CDynaFile::kSizing);
  EXPECT_EQ(file.WriteUint32(0x01020304), 1);
  EXPECT_EQ(file.WriteBits(1, 3), 1);
  EXPECT_EQ(file.Length(), 5);  // the pending partial byte counts
  // Pos counts the 4 whole bytes only; the 3 pending bits are added by Length alone.
  EXPECT_EQ(file.Pos(), 4);
  const unsigned char big[100] = {};
  // A result of 0 is normal here and no failure: the pending bits are padded to a byte and the
  // size grows to 4 + 1 + 100 = 105.
  EXPECT_EQ(file.WriteBytes(big, 100, 1), 0);  // a sizing file reports no stored bytes
  EXPECT_EQ(file.Length(), 105);
  // Positions from 0 to the size, inclusive.
  EXPECT_EQ(file.Seek(105), 1);
  EXPECT_EQ(file.Seek(106), 0);
  EXPECT_EQ(file.Pos(), 105);
  EXPECT_EQ(file.Seek(1), 1);
  unsigned char out[8];
  EXPECT_EQ(file.ReadBytes(out, 8, 1), 8);  // reading skips over what was written
  EXPECT_EQ(file.Pos(), 9);
  // Close returns the type of the file it closed, and 0 when nothing was open.
  EXPECT_EQ(file.Close(), CDynaFile::kSizing);
  EXPECT_EQ(file.Remove(), 1);
}

// A null pointer or a zero size refuses the open and leaves the file closed. The end itself is a
// valid position, one past it is not, and a refused seek leaves the position unchanged.
TEST(KvfDynaFileTest, MemoryFileReadsInBoundsAndRefusesWrites) {
  const Bytes data = Hex("01 02 03 04");
  CDynaFile file;
  EXPECT_EQ(file.Open(nullptr, 4), 0);
  EXPECT_EQ(file.IsOpen(), 0);
  EXPECT_EQ(file.Open(data.data(), 0), 0);
  EXPECT_EQ(file.IsOpen(), 0);
  ASSERT_EQ(file.Open(data.data(), 4), 1);
  EXPECT_EQ(file.Length(), 4);
  EXPECT_EQ(file.Seek(4), 1);
  EXPECT_EQ(file.Seek(5), 0);
  EXPECT_EQ(file.Seek(-1), 0);
  EXPECT_EQ(file.Pos(), 4);
  EXPECT_EQ(file.Seek(2), 1);
  EXPECT_EQ(file.BytesLeft(), 2);
  unsigned char out[8] = {};
  // Eight bytes are asked for and the two that remain are delivered; the result is the count
  // actually read.
  EXPECT_EQ(file.ReadBytes(out, 8, 1), 2);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 4);
  EXPECT_EQ(file.ReadBytes(out, 8, 1), 0);
  EXPECT_EQ(file.ReadBytes(nullptr, 8, 1), 0);
  EXPECT_EQ(file.WriteUint8(1), 0);
  EXPECT_EQ(file.WriteBytes(out, 1, 1), 0);
  EXPECT_EQ(data, Hex("01 02 03 04"));
  EXPECT_EQ(file.Close(), CDynaFile::kMemory);
  EXPECT_EQ(file.Close(), 0);
}

// Each call on a file that is not open returns 0 and needs no check by the caller beforehand.
TEST(KvfDynaFileTest, ClosedFileDoesNothing) {
  CDynaFile file;
  unsigned char byte = 0;
  EXPECT_EQ(file.IsOpen(), 0);
  EXPECT_EQ(file.Length(), 0);
  EXPECT_EQ(file.Pos(), 0);
  EXPECT_EQ(file.Seek(0), 0);
  EXPECT_EQ(file.ReadBytes(&byte, 1, 1), 0);
  EXPECT_EQ(file.WriteUint8(1), 0);
  EXPECT_EQ(file.ReadUint32(), 0u);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Remove(), 0);
}

// Follows the position closely, because asking a disk file for its length has a side effect on
// where the next write lands.
TEST(KvfDynaFileTest, DiskLengthMovesToTheStart) {
  zttest::TempDir dir("kvf");
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Path("disk.bin");
  CDynaFile file;
  ASSERT_EQ(file.Open(path, "wb"), 1);
  EXPECT_EQ(file.GetFileType(), CDynaFile::kDisk);
  EXPECT_EQ(file.GetFileName(), path);
  for (int i = 0; i < 10; ++i) file.WriteUint8(static_cast<unsigned char>(i));
  EXPECT_EQ(file.Pos(), 10);
  EXPECT_EQ(file.Seek(6), 1);
  EXPECT_EQ(file.Length(), 10);
  // Writer code takes the position with Pos(): Length() has moved the file to its start.
  EXPECT_EQ(file.Pos(), 0);
  // Still at offset 0 after Length, so this bit becomes 1000 0000 = 80 over the first byte when
  // the file is closed.
  file.WriteBits(1, 1);
  EXPECT_EQ(file.Length(), 11);  // a pending bit counts as one more byte
  EXPECT_EQ(file.Close(), CDynaFile::kDisk);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 10);  // the pending bit went to offset 0 over the first byte
  EXPECT_EQ(kvftest::ReadFileBytes(path)[0], 0x80);
  // The path is remembered after Close, so Remove can still delete the file; once it has, the path
  // is forgotten.
  EXPECT_EQ(file.Remove(), 1);
  EXPECT_NE(stat(path.c_str(), &info), 0);
  EXPECT_EQ(file.Remove(), 0);  // nothing remembered any more
}

TEST(KvfDynaFileTest, ReportsAShortDiskWrite) {
  CDynaFile file;
  zttest::TempDir dir("kvf");
  const std::string path = dir.Path("ro.bin");
  // The file has to exist before it can be opened for reading.
  dir.Write("ro.bin", "abc");
  ASSERT_EQ(file.Open(path, "rb"), 1);
  EXPECT_EQ(file.WriteUint32(1), 0);
  // Eight bits complete a byte, so the write is attempted at once and its failure is returned.
  EXPECT_EQ(file.WriteBits(0xFF, 8), 0);
  file.Close();
  EXPECT_EQ(file.Open(dir.Path("missing/x.bin"), "rb"), 0);
  // After a failed open the object counts as closed, whatever it held before.
  EXPECT_EQ(file.GetFileType(), CDynaFile::kClosed);
}

// Each of the nine becomes one underscore, so the length does not change: the colon and the space
// in the first row give two in a row. The third row lists punctuation that must pass through as it
// is, including '<'.
TEST(KvfAppFileTest, CleansExactlyTheNineCharacters) {
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {
      {"Cam 1: <Lobby>", "Cam_1__<Lobby_"},
      {" :\"|>*?/\\", "_________"},
      {"<abc.-_'()&%$#@!~`^+=,;[]{}", "<abc.-_'()&%$#@!~`^+=,;[]{}"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(KVF_EXPORT::CAppFile::CleanupFriendlyName(c.in), c.out);
  }
}
