// MetaDataCommon.h: the value types and the fixed bytes of the stream metadata block.
#ifndef STREAMMETADATA_METADATACOMMON_H
#define STREAMMETADATA_METADATACOMMON_H

#include <cstdint>

namespace VarnoAPI {

/// Capture time of a frame as the time-stamp section carries it: UTC seconds
/// (32 bits on the wire), microseconds, and the time-zone and daylight-saving
/// offsets in minutes (local time = UTC - zone offset + daylight offset).
struct _TIMESTAMP {
  uint32_t seconds;
  uint32_t microseconds;
  int16_t zoneOffset;
  int16_t dstOffset;
};

/// A point in whole units.
struct _POINT {
  int32_t x;
  int32_t y;
};

/// A point of a drawer's display space.
struct _VECTOR {
  float x;
  float y;
  float z;
};

/// A colour as one word: alpha in the least significant byte, then red, green
/// and blue.
struct _COLOR {
  uint32_t value;

  static constexpr _COLOR FromRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return _COLOR{static_cast<uint32_t>(a) | static_cast<uint32_t>(r) << 8 | static_cast<uint32_t>(g) << 16 |
                  static_cast<uint32_t>(b) << 24};
  }
  constexpr uint8_t Alpha() const { return static_cast<uint8_t>(value); }
  constexpr uint8_t Red() const { return static_cast<uint8_t>(value >> 8); }
  constexpr uint8_t Green() const { return static_cast<uint8_t>(value >> 16); }
  constexpr uint8_t Blue() const { return static_cast<uint8_t>(value >> 24); }
};

inline constexpr bool operator==(_COLOR a, _COLOR b) { return a.value == b.value; }
inline constexpr bool operator!=(_COLOR a, _COLOR b) { return a.value != b.value; }

/// The fixed bytes and numbers of the metadata block and its carriage.
namespace MetaDataCommon {

/// Magic of a metadata block.
inline constexpr unsigned char kVarnoDataId[4] = {'V', 'R', 'N', 'O'};
/// Magic of a security block.
inline constexpr unsigned char kVarnoSecurityId[4] = {'V', 'R', 'N', 'S'};
/// NAL header byte of an SEI unit and the payload type "user data unregistered".
inline constexpr unsigned char H264SeiNal[2] = {0x06, 0x05};
/// Identifier that opens the SEI payload of a block.
inline constexpr unsigned char kVarnoSeiNalUuid[16] = {0x15, 0x05, 0xA8, 0xA8, 0xAF, 0x94, 0x4B, 0xB4,
                                                       0xBD, 0x9E, 0x65, 0x71, 0x83, 0x66, 0x25, 0xAE};
/// Start code of MPEG-4 user data, which carries a block in every codec but H.264.
inline constexpr unsigned char kUserDataStartCode[4] = {0x00, 0x00, 0x01, 0xB2};

/// Section types.
inline constexpr uint32_t kSectionTimestamp = 640;
inline constexpr uint32_t kSectionSecurityToken = 650;
inline constexpr uint32_t kSectionMotion = 760;
inline constexpr uint32_t kSectionDrawing = 1460;

/// The length word is this bias plus the escaped payload length.
inline constexpr uint32_t kLengthBias = 512;
/// Length words that readers accept.
inline constexpr uint32_t kMinBlockLength = 521;
inline constexpr uint32_t kMaxBlockLength = 66047;
/// Largest section data length.
inline constexpr uint32_t kMaxSectionLength = 65535;
/// Bytes of the time-stamp section's data.
inline constexpr unsigned int kTimestampLength = 12;

}  // namespace MetaDataCommon

}  // namespace VarnoAPI

#endif
