// Depacketizers.cpp: H.264 (single, STAP-A, FU-A), frames by marker bit, and JPEG with rebuilt headers.
#include "RtspAux/LiveMedia.h"

#include <cstring>

namespace RTSPAUX {

// ---------------------------------------------------------------------------------------
H264VideoRTPSource* H264VideoRTPSource::createNew(UsageEnvironment& env, Groupsock* gs,
                                                  unsigned char payloadType, unsigned frequency) {
  return new H264VideoRTPSource(env, gs, payloadType, frequency);
}

// Splits or joins payloads into NAL units. A unit sent in fragments is gathered in m_unit over
// several calls, with m_inUnit true from its start fragment to its end. Wherever a unit has to be
// given up, a null delivery of length 0 takes its place.
void H264VideoRTPSource::processPayload(const uint8_t* payload, size_t size, bool marker,
                                        uint32_t /*timestamp*/, bool gap, const timeval& presentation) {
  if (gap && m_inUnit) {
    // A fragment of the unit being joined was lost: the unit is not delivered broken.
    m_inUnit = false;
    m_unit.clear();
    deliver(nullptr, 0, 0, presentation);
  }
  // This check follows the gap handling, so an empty packet after a loss still gives up the open
  // unit, and it precedes the first read of payload[0].
  if (size == 0) return;
  // The low five bits hold the type and the upper three the forbidden bit and the importance: 0x65
  // gives 5, a whole unit, and 0x7C gives 28, a fragment.
  const unsigned type = payload[0] & 0x1F;
  if (type >= 1 && type <= 23) {
    // A whole unit arriving amid a fragmented one means that the end fragment never came. The loss
    // is reported first, so deliveries stay in stream order.
    if (m_inUnit) {
      m_inUnit = false;
      m_unit.clear();
      deliver(nullptr, 0, 0, presentation);
    }
    // Bytes beyond kMaxFrameSize are cut off, and their number goes along with the delivery.
    const size_t kept = size > kMaxFrameSize ? kMaxFrameSize : size;
    deliver(payload, kept, static_cast<unsigned>(size - kept), presentation, marker);
    return;
  }
  if (type == 24) {
    // An aggregate: after its one header byte, each unit is preceded by its length in two bytes,
    // high byte first.
    size_t offset = 1;
    // Both length bytes must be there, so a single byte left at the end is ignored.
    while (offset + 2 <= size) {
      const size_t length = (static_cast<size_t>(payload[offset]) << 8) | payload[offset + 1];
      offset += 2;
      // Comparing with the bytes left cannot wrap, since the loop condition keeps offset within
      // size. A claim of 100 with 40 left delivers 40 and reports 60 as cut off.
      if (length > size - offset) {
        // The last unit claims more than the packet holds: what is there is delivered.
        deliver(payload + offset, size - offset, static_cast<unsigned>(length - (size - offset)),
                presentation, marker);
        return;
      }
      // The marker belongs to the packet, so it goes only with a unit after which no further
      // length field fits. In 20 bytes holding units of 5 and 10, the first gives 3 + 5 + 2 = 10
      // and gets none; the second gives 10 + 10 + 2 = 22 and gets it.
      if (length > 0)
        deliver(payload + offset, length, 0, presentation, marker && offset + length + 2 > size);
      offset += length;
    }
    return;
  }
  if (type == 28) {
    if (size < 2) return;
    // The second byte of a fragment carries the start flag, the end flag and, in its low five
    // bits, the type of the unit being fragmented.
    const bool start = (payload[1] & 0x80) != 0;
    const bool end = (payload[1] & 0x40) != 0;
    if (start) {
      // A new start while a unit is open means the earlier end fragment was lost.
      if (m_inUnit) deliver(nullptr, 0, 0, presentation);
      m_unit.clear();
      m_truncated = 0;
      // The unit's own header byte is not sent in fragments, so it is put together from the upper
      // bits of the first byte and the type in the second: 0x7C and 0x85 give 0x60 | 0x05 = 0x65.
      m_unit.push_back(static_cast<char>((payload[0] & 0xE0) | (payload[1] & 0x1F)));
      m_inUnit = true;
    } else if (!m_inUnit) {
      return;  // the start of this unit was lost
    }
    const size_t body = size - 2;
    // Each append is limited to the room left, so m_unit does not outgrow kMaxFrameSize and this
    // subtraction does not wrap. Once the unit is full, later fragments only add to m_truncated.
    const size_t room = kMaxFrameSize - m_unit.size();
    const size_t kept = body > room ? room : body;
    m_unit.append(reinterpret_cast<const char*>(payload + 2), kept);
    m_truncated += static_cast<unsigned>(body - kept);
    if (end) {
      m_inUnit = false;
      // The pointer refers to m_unit's own storage, so the unit may be cleared only after the
      // delivery.
      deliver(reinterpret_cast<const uint8_t*>(m_unit.data()), m_unit.size(), m_truncated, presentation,
              marker);
      m_unit.clear();
    }
  }
  // STAP-B, MTAP and FU-B are used only in interleaved mode, which no session here asks for.
}

// ---------------------------------------------------------------------------------------
SimpleRTPSource* SimpleRTPSource::createNew(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType,
                                            unsigned frequency, const char* mimeType, unsigned offset,
                                            bool doNormalMBitRule) {
  return new SimpleRTPSource(env, gs, payloadType, frequency, mimeType, offset, doNormalMBitRule);
}

// A null MIME type becomes an empty text, because a std::string must not be built from a null
// pointer.
SimpleRTPSource::SimpleRTPSource(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType,
                                 unsigned frequency, const char* mimeType, unsigned offset, bool markerRule)
    : RTPSource(env, gs, payloadType, frequency),
      m_mime(mimeType != nullptr ? mimeType : ""),
      m_offset(offset),
      m_markerRule(markerRule) {}

MPEG4ESVideoRTPSource* MPEG4ESVideoRTPSource::createNew(UsageEnvironment& env, Groupsock* gs,
                                                        unsigned char payloadType, unsigned frequency) {
  return new MPEG4ESVideoRTPSource(env, gs, payloadType, frequency, "video/MP4V-ES", 0, true);
}

// Joins the packets of one timestamp into a frame. After a loss the frame stays open, marked
// broken, until its end, so its remaining packets are not taken for a new frame and the loss is
// reported once.
void SimpleRTPSource::processPayload(const uint8_t* payload, size_t size, bool marker, uint32_t timestamp,
                                     bool gap, const timeval& presentation) {
  if (m_started && timestamp != m_timestamp) {
    // The packet that ended the frame being joined was lost.
    deliver(nullptr, 0, 0, presentation);
    m_started = false;
  }
  if (!m_started) {
    m_started = true;
    // Packets lost just before a frame's first packet seen may have been its beginning.
    m_broken = gap;
    m_frame.clear();
    m_truncated = 0;
    m_timestamp = timestamp;
  } else if (gap) {
    m_broken = true;
  }
  // The first m_offset bytes of each packet are left out. A packet no longer than that adds
  // nothing, but its marker still ends the frame.
  if (size > m_offset) {
    const size_t body = size - m_offset;
    const size_t room = kMaxFrameSize - m_frame.size();
    const size_t kept = body > room ? room : body;
    m_frame.append(reinterpret_cast<const char*>(payload + m_offset), kept);
    m_truncated += static_cast<unsigned>(body - kept);
  }
  // Without the marker rule every packet is a frame of its own, and m_started is never left true
  // between calls.
  if (marker || !m_markerRule) {
    m_started = false;
    if (m_broken)
      deliver(nullptr, 0, 0, presentation);
    else
      deliver(reinterpret_cast<const uint8_t*>(m_frame.data()), m_frame.size(), m_truncated, presentation);
    m_frame.clear();
  }
}

// ---------------------------------------------------------------------------------------
namespace {

// The example tables of the JPEG standard, in zig-zag order, scaled by the Q factor.
const uint8_t kLumaQuant[64] = {16, 11, 12,  14,  12,  10, 16, 14,  13,  14,  18,  17,  16, 19,  24,  40,
                                26, 24, 22,  22,  24,  49, 35, 37,  29,  40,  58,  51,  61, 60,  57,  51,
                                56, 55, 64,  72,  92,  78, 64, 68,  87,  69,  55,  56,  80, 109, 81,  87,
                                95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
// Zig-zag is also the order in which a JPEG quantisation segment stores its entries, so scaled
// values can be appended without reordering.
const uint8_t kChromaQuant[64] = {17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The standard Huffman tables: code counts per length 1..16, then the symbols.
const uint8_t kDcLumaBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// The sixteen counts of a table must add up to the number of its symbols, here 1 + 5 + 6 * 1 = 12,
// because a decoder reads as many symbols as the counts announce. Change both arrays together.
const uint8_t kDcLumaValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const uint8_t kDcChromaBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const uint8_t kDcChromaValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const uint8_t kAcLumaBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
const uint8_t kAcLumaValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
    0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34,
    0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5,
    0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4,
    0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
const uint8_t kAcChromaBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
const uint8_t kAcChromaValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62,
    0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29,
    0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3,
    0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2,
    0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Writes a marker and its segment length, high byte first. The length counts its own two bytes but
// not the two of the marker, so callers include that 2 in what they pass.
void Marker(std::string& out, uint8_t code, size_t length) {
  out.push_back(static_cast<char>(0xFF));
  out.push_back(static_cast<char>(code));
  out.push_back(static_cast<char>((length >> 8) & 0xFF));
  out.push_back(static_cast<char>(length & 0xFF));
}

void Huffman(std::string& out, uint8_t classAndId, const uint8_t* bits, const uint8_t* values, size_t count) {
  // Two length bytes, one for class and id, sixteen counts, then the symbols: 31 for a table of 12
  // symbols, 181 for one of 162.
  Marker(out, 0xC4, 2 + 1 + 16 + count);
  // The high nibble is the class (0 for DC, 1 for AC) and the low nibble the id by which the scan
  // header selects the table.
  out.push_back(static_cast<char>(classAndId));
  out.append(reinterpret_cast<const char*>(bits), 16);
  out.append(reinterpret_cast<const char*>(values), count);
}

void ScaledTables(unsigned q, uint8_t* luma, uint8_t* chroma) {
  // The lower limit prevents a division by zero, and the upper one keeps 200 - factor * 2 from
  // wrapping below zero.
  const unsigned factor = q < 1 ? 1 : (q > 99 ? 99 : q);
  // The scale is a percentage: q 25 gives 200 and turns an entry of 16 into 32, while q 75 gives
  // 50 and turns it into 8.
  const unsigned scale = factor < 50 ? 5000 / factor : 200 - factor * 2;
  for (int i = 0; i < 64; ++i) {
    unsigned l = (kLumaQuant[i] * scale + 50) / 100;
    unsigned c = (kChromaQuant[i] * scale + 50) / 100;
    // Entries must fit one byte and must not be 0, as they are divisors. At q 99 the scale is 2,
    // so 16 would round to 0 and becomes 1; at q 1 it is 5000, so 16 would become 800 and is held
    // at 255.
    luma[i] = static_cast<uint8_t>(l < 1 ? 1 : (l > 255 ? 255 : l));
    chroma[i] = static_cast<uint8_t>(c < 1 ? 1 : (c > 255 ? 255 : c));
  }
}

}  // namespace

JPEGVideoRTPSource* JPEGVideoRTPSource::createNew(UsageEnvironment& env, Groupsock* gs,
                                                  unsigned char payloadType, unsigned frequency,
                                                  unsigned defaultWidth, unsigned defaultHeight) {
  return new JPEGVideoRTPSource(env, gs, payloadType, frequency, defaultWidth, defaultHeight);
}

JPEGVideoRTPSource::JPEGVideoRTPSource(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType,
                                       unsigned frequency, unsigned defaultWidth, unsigned defaultHeight)
    : RTPSource(env, gs, payloadType, frequency),
      m_defaultWidth(defaultWidth),
      m_defaultHeight(defaultHeight) {}

// The fragment at offset 0 builds the JPEG header in m_header, all fragments add to m_scan, and
// the marker packet puts the two together. A broken frame stays open until it ends, so that later
// fragments are passed over.
void JPEGVideoRTPSource::processPayload(const uint8_t* payload, size_t size, bool marker, uint32_t timestamp,
                                        bool /*gap*/, const timeval& presentation) {
  // A gap inside a frame shows as a fragment offset that does not follow on.
  if (m_inFrame && timestamp != m_timestamp) {
    deliver(nullptr, 0, 0, presentation);
    m_inFrame = false;
  }
  // The fixed header takes 8 bytes. A shorter packet can't be placed in the frame, so an open
  // frame counts as damaged.
  if (size < 8) {
    if (m_inFrame) m_broken = true;
    return;
  }
  // A 24-bit position of this fragment within the frame's scan data: bytes 00 05 78 mean 1400.
  const size_t fragmentOffset =
      (static_cast<size_t>(payload[1]) << 16) | (static_cast<size_t>(payload[2]) << 8) | payload[3];
  const unsigned type = payload[4];
  const unsigned q = payload[5];
  // Sizes are sent in units of 8 pixels, so 240 means 1920 and the largest is 2040. A zero selects
  // the default given at creation.
  unsigned width = payload[6] * 8u;
  unsigned height = payload[7] * 8u;
  if (width == 0) width = m_defaultWidth;
  if (height == 0) height = m_defaultHeight;
  size_t offset = 8;
  unsigned restartInterval = 0;
  // These types carry four more bytes, the restart interval first; the other two are skipped.
  if (type >= 64 && type <= 127) {
    if (size < offset + 4) return;
    restartInterval = (static_cast<unsigned>(payload[offset]) << 8) | payload[offset + 1];
    offset += 4;
  }
  if (fragmentOffset == 0) {
    // A second fragment at offset 0 with the same timestamp also starts afresh, giving up the
    // frame that was open.
    if (m_inFrame) deliver(nullptr, 0, 0, presentation);
    m_inFrame = true;
    m_broken = false;
    m_timestamp = timestamp;
    m_scan.clear();
    m_header.clear();
    // The mask drops the restart bit, so type 65 has the same layout as type 1.
    if ((type & 0x3F) > 1) {
      m_broken = true;  // only the 4:2:2 and 4:2:0 layouts have a defined header
    }
    uint8_t tables[2][128];
    bool wide[2] = {false, false};
    // From 128 on, the packet brings its own quantisation tables after a four-byte header; below
    // that they are computed from q.
    if (q >= 128) {
      if (size < offset + 4) {
        m_broken = true;
        offset = size;
      }
    }
    if (q >= 128 && !m_broken) {
      const unsigned precision = payload[offset + 1];
      const size_t length = (static_cast<size_t>(payload[offset + 2]) << 8) | payload[offset + 3];
      offset += 4;
      size_t used = 0;
      if (length > size - offset) m_broken = true;
      for (int t = 0; t < 2 && !m_broken; ++t) {
        // Bit t of the precision tells whether table t has 16-bit entries, which take 128 bytes
        // instead of 64.
        wide[t] = ((precision >> t) & 1) != 0;
        const size_t tableSize = wide[t] ? 128 : 64;
        // With 8-bit entries, a length of 128 holds both tables, and one of 64 leaves the second
        // to be copied from the first. A length too short even for the first breaks the frame.
        if (used + tableSize > length) {
          if (t == 1 && used > 0) {
            // One table for every component.
            std::memcpy(tables[1], tables[0], sizeof tables[0]);
            wide[1] = wide[0];
            break;
          }
          m_broken = true;
          break;
        }
        std::memcpy(tables[t], payload + offset + used, tableSize);
        used += tableSize;
      }
      // The whole announced length is skipped, not just the bytes used, so that the scan data
      // starts at the right place.
      offset = m_broken ? size : offset + length;
    } else if (q < 128) {
      ScaledTables(q, tables[0], tables[1]);
    }
    if (!m_broken) {
      std::string& h = m_header;
      h.push_back(static_cast<char>(0xFF));
      h.push_back(static_cast<char>(0xD8));
      for (int t = 0; t < 2; ++t) {
        const size_t tableSize = wide[t] ? 128 : 64;
        // One segment per table: a byte with the entry width in the high nibble and the table id
        // in the low one, then the entries.
        Marker(h, 0xDB, 2 + 1 + tableSize);
        h.push_back(static_cast<char>((wide[t] ? 0x10 : 0x00) | t));
        h.append(reinterpret_cast<const char*>(tables[t]), tableSize);
      }
      // The baseline frame header: 17 is 2 for the length, 1 for the sample precision, 4 for
      // height and width in that order, 1 for the component count and 3 * 3 for the components.
      Marker(h, 0xC0, 17);
      h.push_back(8);
      h.push_back(static_cast<char>(height >> 8));
      h.push_back(static_cast<char>(height & 0xFF));
      h.push_back(static_cast<char>(width >> 8));
      h.push_back(static_cast<char>(width & 0xFF));
      h.push_back(3);
      // Each component has an id, its sampling factors and its quantisation table. Luma at 0x21
      // against chroma at 0x11 is 4:2:2, and 0x22 is 4:2:0; both chroma components use table 1.
      const char components[9] = {
          1, static_cast<char>((type & 0x3F) == 0 ? 0x21 : 0x22), 0, 2, 0x11, 1, 3, 0x11, 1};
      h.append(components, sizeof components);
      Huffman(h, 0x00, kDcLumaBits, kDcLumaValues, sizeof kDcLumaValues);
      Huffman(h, 0x10, kAcLumaBits, kAcLumaValues, sizeof kAcLumaValues);
      Huffman(h, 0x01, kDcChromaBits, kDcChromaValues, sizeof kDcChromaValues);
      Huffman(h, 0x11, kAcChromaBits, kAcChromaValues, sizeof kAcChromaValues);
      // A decoder expects restart markers in the scan only if this segment announces an interval.
      if (restartInterval != 0) {
        Marker(h, 0xDD, 4);
        h.push_back(static_cast<char>(restartInterval >> 8));
        h.push_back(static_cast<char>(restartInterval & 0xFF));
      }
      // The scan header must be the last segment, since the entropy-coded data follows it
      // directly. Luma uses Huffman tables 0 and chroma tables 1, over coefficients 0 to 63.
      Marker(h, 0xDA, 12);
      const char scan[10] = {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
      h.append(scan, sizeof scan);
    }
  } else if (!m_inFrame) {
    return;  // the first fragment of this frame was lost
  } else if (fragmentOffset != m_scan.size()) {
    // A fragment must start where the gathered data ends. With 1400 bytes gathered, an offset of
    // 2800 shows a loss, and an offset below 1400 a repeated or late fragment.
    m_broken = true;
  }
  if (m_inFrame && !m_broken && offset < size) {
    const size_t body = size - offset;
    if (m_scan.size() + body > kMaxFrameSize)
      m_broken = true;
    else
      m_scan.append(reinterpret_cast<const char*>(payload + offset), body);
  }
  if (marker && m_inFrame) {
    m_inFrame = false;
    if (m_broken) {
      deliver(nullptr, 0, 0, presentation);
      return;
    }
    std::string frame;
    frame.reserve(m_header.size() + m_scan.size() + 2);
    frame += m_header;
    frame += m_scan;
    // The end-of-image marker is added only if the sender left it out. The size test comes first,
    // so a scan of fewer than two bytes is not indexed.
    if (m_scan.size() < 2 || static_cast<uint8_t>(m_scan[m_scan.size() - 2]) != 0xFF ||
        static_cast<uint8_t>(m_scan.back()) != 0xD9) {
      frame.push_back(static_cast<char>(0xFF));
      frame.push_back(static_cast<char>(0xD9));
    }
    // The bytes belong to a local string, so the pointer is valid only during this call.
    deliver(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), 0, presentation);
  }
}

}  // namespace RTSPAUX
