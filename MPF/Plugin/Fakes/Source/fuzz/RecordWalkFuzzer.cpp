// RecordWalkFuzzer.cpp: walks arbitrary bytes as the test source's file, in video and in audio mode.
#include "RecordWalk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace VARNO_FAKE_SOURCE_PLUGIN;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read past the end is caught.
  std::vector<unsigned char> file(data, data + size);
  size_t pos = 0;
  Piece piece;
  uint64_t sum = 0;
  const bool ready = HasWholeVideoRecord(file.data(), file.size());
  for (int step = 0; step < 64; ++step) {
    if (!NextVideoRecord(file.data(), file.size(), pos, piece)) {
      if (step == 0 && ready) __builtin_trap();  // a file with a whole first record must yield it
      continue;
    }
    if (piece.offset + piece.length > file.size() || pos >= file.size()) __builtin_trap();
    for (uint32_t i = 0; i < piece.length; ++i) sum += file[piece.offset + i];
  }
  int chunk = 0;
  if (size >= 2) chunk = static_cast<int>(static_cast<int8_t>(data[0])) * 64 + data[1];
  pos = 0;
  for (int step = 0; step < 64; ++step) {
    if (!NextAudioChunk(file.size(), chunk, pos, piece)) break;
    if (piece.length == 0 || piece.offset + piece.length > file.size() || pos >= file.size())
      __builtin_trap();
    sum += file[piece.offset];
  }
  return sum == 0xFFFFFFFFFFFFFFFFULL ? 1 : 0;
}
