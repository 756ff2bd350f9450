// MetaDataParserFuzzer.cpp: a frame through the metadata parser, every getter and the signature check.
#include "StreamMetadata/MetaDataParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A fixed 512-bit public key: the check runs its digests and libgcrypt's
// verification on whatever token the input carries.
const char kModulus[] =
    "yQP7BilvePNFGhT4pcq1jcwGQ09pSY8ef2zN63LGFJYcC8PUGAJwtBfCL3BWLaKkYvyoe5Lu0xa4IMV9jV65OQ==";
const char kExponent[] = "AQAB";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size: the parser reads the caller's bytes.
  std::unique_ptr<unsigned char[]> frame(new unsigned char[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(frame.get(), data, size);

  VarnoAPI::MetaDataParser parser;
  parser.SetData(frame.get(), static_cast<unsigned int>(size));
  parser.HasTimestamp();
  parser.HasMotionData();
  parser.HasDrawingData();
  timeval tv;
  tm broken;
  unsigned int dst = 0;
  unsigned int zone = 0;
  parser.GetTimestamp(true, &tv, &broken, &dst, &zone);
  parser.GetTimestamp(false, nullptr, nullptr, nullptr, nullptr);
  parser.GetTimestampAsString(true, "%Y-%m-%d %H:%M:%S %Z");
  delete parser.GetMotionData();
  std::unique_ptr<VarnoAPI::DrawingData> drawing(parser.GetDrawingData());
  if (drawing) {
    while (VarnoAPI::DrawingPrimitive* p = drawing->GetNextPrimitive())
      VarnoAPI::DrawingPrimitive::FreePrimitive(p);
  }
  int length = 0;
  if (parser.GetMotionDataRaw(nullptr, &length) && length > 0) {
    std::vector<unsigned char> raw(static_cast<size_t>(length));
    parser.GetMotionDataRaw(raw.data(), &length);
  }
  length = 0;
  if (parser.GetDrawingDataRaw(nullptr, &length) && length > 0) {
    std::vector<unsigned char> raw(static_cast<size_t>(length));
    parser.GetDrawingDataRaw(raw.data(), &length);
  }
  if (parser.HasSignature()) parser.VerifySignature(kModulus, kExponent);
  parser.Clear();
  return 0;
}
