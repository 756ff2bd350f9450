// AvBinaryFuzzer.cpp: libFuzzer target feeding camera bytes to the binary readers of the audio-visual types:
// the user-data block with every item registered, the drawing data, and each item's payload reader.
//
// The first byte picks the reader: 0 and everything not named below, the
// block (located in the rest as a frame carries it, or read whole); 1, the
// drawing data; 2 to 7, one item's payload. Whatever was read is written
// back out, so that the writers meet the values the readers let in.
#include "System/AVDateTime.h"
#include "System/AVDrawingData.h"
#include "System/AVMetaData.h"
#include "System/AVMotionData.h"
#include "System/AVSecurityToken.h"
#include "System/AVUserData.h"
#include "System/AVVideoSigningParameters.h"
#include "System/StreamParameters.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

template <class T>
CZtAutoRef<T> New() {
  return CZtAutoRef<T>(new T(), 0);
}

void Rewrite(IAVUserData& item) {
  unsigned char* data = nullptr;
  unsigned int length = 0;
  item.ToData(&data, &length);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The metadata item traces every payload on standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0 || size > 0xFFFFFF) return 0;
  const unsigned char* data = bytes + 1;
  const unsigned int length = static_cast<unsigned int>(size - 1);
  // The readers get a buffer of exactly the input's length, so that any
  // read past it is seen.
  std::vector<unsigned char> copy(data, data + length);
  switch (bytes[0]) {
    case 1: {
      auto drawing = New<AVDrawingData>();
      drawing->FromData(copy.data(), length);
      Rewrite(*drawing);
      return 0;
    }
    case 2: {
      auto item = New<AVDateTime>();
      item->FromData(copy.data(), length);
      Rewrite(*item);
      return 0;
    }
    case 3: {
      auto item = New<AVSecurityToken>();
      item->FromData(copy.data(), length);
      Rewrite(*item);
      return 0;
    }
    case 4: {
      auto item = New<AVMetaData>();
      item->FromData(copy.data(), length);
      Rewrite(*item);
      return 0;
    }
    case 5: {
      auto item = New<AVMotionData>();
      item->FromData(copy.data(), length);
      Rewrite(*item);
      return 0;
    }
    case 6: {
      auto item = New<VideoQuality>();
      item->FromData(copy.data(), length);
      Rewrite(*item);
      return 0;
    }
    case 7: {
      auto item = New<AVVideoSigningParameters>();
      item->FromData(copy.data(), length);
      Rewrite(*item);
      return 0;
    }
    default:
      break;
  }
  auto block = New<AVUserData>();
  if (bytes[0] & 0x80) block->SetHeaderType(AVUserData::SECURITY_HEADER);
  auto date = New<AVDateTime>();
  auto token = New<AVSecurityToken>();
  auto meta = New<AVMetaData>();
  auto motion = New<AVMotionData>();
  auto signing = New<AVVideoSigningParameters>();
  auto drawing = New<AVDrawingData>();
  auto quality = New<VideoQuality>();
  auto parameters = New<StreamParameters>();
  for (IZentorr* item : {static_cast<IZentorr*>(date.Raw()), static_cast<IZentorr*>(token.Raw()),
                         static_cast<IZentorr*>(meta.Raw()), static_cast<IZentorr*>(motion.Raw()),
                         static_cast<IZentorr*>(signing.Raw()), static_cast<IZentorr*>(drawing.Raw()),
                         static_cast<IZentorr*>(quality.Raw()), static_cast<IZentorr*>(parameters.Raw())})
    block->AddObject(item);
  const unsigned char* area = block->FindVarnoDataArea(copy.data(), length);
  if (area != nullptr) {
    block->DecodeToObjects(area, length - static_cast<unsigned int>(area - copy.data()));
  } else {
    block->DecodeToObjects(copy.data(), length);
  }
  unsigned char* encoded = nullptr;
  unsigned int encodedLength = 0;
  block->GetEncodedBufferPtr(&encoded, &encodedLength);
  return 0;
}
