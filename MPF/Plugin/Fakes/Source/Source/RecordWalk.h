// RecordWalk.h: the walk over the test source's loaded file: length-prefixed video records and audio chunks.
#ifndef VARNO_FAKE_SOURCE_RECORDWALK_H
#define VARNO_FAKE_SOURCE_RECORDWALK_H

#include <cstddef>
#include <cstdint>

namespace VARNO_FAKE_SOURCE_PLUGIN {

/// One piece of the file: `length` bytes at `offset`.
struct Piece {
  size_t offset = 0;
  uint32_t length = 0;
};

/// The next video record at `pos`: a little-endian 32-bit length and that many bytes.
/// Moves `pos` past it, back to 0 when it reaches the end. A length field or record
/// that runs past the data gives false and puts `pos` back to 0. The file is outside
/// input: nothing is read beyond `size`.
inline bool NextVideoRecord(const unsigned char* data, size_t size, size_t& pos, Piece& piece) {
  if (pos > size || size - pos < 4) {
    pos = 0;
    return false;
  }
  const unsigned char* field = data + pos;
  const uint32_t length = static_cast<uint32_t>(field[0]) | static_cast<uint32_t>(field[1]) << 8 |
                          static_cast<uint32_t>(field[2]) << 16 | static_cast<uint32_t>(field[3]) << 24;
  if (length > size - pos - 4) {
    pos = 0;
    return false;
  }
  piece.offset = pos + 4;
  piece.length = length;
  pos = piece.offset + length;
  if (pos >= size) pos = 0;
  return true;
}

/// Whether the data starts with one whole video record.
inline bool HasWholeVideoRecord(const unsigned char* data, size_t size) {
  size_t pos = 0;
  Piece piece;
  return NextVideoRecord(data, size, pos, piece);
}

/// The next audio chunk at `pos`: `chunkSize` bytes, or what is left before the end.
/// Moves `pos` on, back to 0 when the chunk reaches the end. False for a chunk size of
/// 0 or less, or no data.
inline bool NextAudioChunk(size_t size, int chunkSize, size_t& pos, Piece& piece) {
  if (chunkSize <= 0 || size == 0) return false;
  if (pos >= size) pos = 0;
  const size_t left = size - pos;
  const size_t length = static_cast<size_t>(chunkSize) < left ? static_cast<size_t>(chunkSize) : left;
  piece.offset = pos;
  piece.length = static_cast<uint32_t>(length);
  pos += length;
  if (pos >= size) pos = 0;
  return true;
}

}  // namespace VARNO_FAKE_SOURCE_PLUGIN

#endif
