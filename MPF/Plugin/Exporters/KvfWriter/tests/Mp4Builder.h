// Mp4Builder.h: MPEG-4 Part 2 stream headers and planes built field by field with the library's
// own bit writer, for the branches of the video object layer syntax that encoders rarely write.
#ifndef KVFWRITER_TESTS_MP4BUILDER_H
#define KVFWRITER_TESTS_MP4BUILDER_H

#include "KvfTestUtil.h"
#include "KvfWriter/Mp4Parse.h"

namespace kvftest {

/// The fields of one video_object_layer(); the defaults are a plain rectangular layer.
struct Vol {
  unsigned layerCode = 0x20;
  int verid = 1;  // 0: no is_object_layer_identifier
  unsigned type = 1;
  // The two sizes are written only when `aspect` is 15, the code for an explicit pixel aspect
  // ratio.
  unsigned aspect = 1, parWidth = 0, parHeight = 0;
  bool control = false, vbv = false;
  unsigned shape = 0, shapeExtension = 0;
  unsigned resolution = 25;
  bool fixed = false;
  // Written only when `fixed` is set, and it must fit `IncrementBits(resolution)`.
  unsigned fixedIncrement = 0;
  unsigned width = 352, height = 240;
  unsigned sprite = 0;
  bool not8Bit = false;
  bool quantType = false, loadIntra = false, loadNonIntra = false, loadGray = false;
  // Each matrix is written only if `quantType` and its own load flag are set, and `gray` also
  // needs shape 3.
  KVF_EXPORT::QuantMatrix intra, nonIntra, gray;
  // Used only for type 0x12, whose branch in turn ignores shape, sprite, verid and the quantizer
  // fields.
  unsigned fgsType = 0;
  KVF_EXPORT::FrequencyWeightingMatrix weighting;
};

// Width needed for the values 0 to resolution - 1, and at least one bit. For 25 the highest value
// is 24, binary 11000, so 5 bits; a resolution of 1 still gives 1.
inline unsigned IncrementBits(unsigned resolution) {
  if (resolution == 0) return 0;
  unsigned bits = 0;
  for (unsigned v = resolution - 1; v != 0; v >>= 1) ++bits;
  return bits == 0 ? 1 : bits;
}

inline void WriteVolBits(CDynaFile& f, const Vol& v) {
  f.WriteUint32(0x100 | v.layerCode);
  f.WriteBits(0, 1);  // random_accessible_vol
  f.WriteBits(v.type, 8);
  const unsigned bits = IncrementBits(v.resolution);
  // Shared by both syntaxes. The single 1 bits are markers, which keep long runs of zeros from
  // imitating a start code.
  auto timing = [&] {
    f.WriteBits(1, 1);
    f.WriteBits(v.resolution, 16);
    f.WriteBits(1, 1);
    f.WriteBits(v.fixed ? 1 : 0, 1);
    if (v.fixed) f.WriteBits(v.fixedIncrement, bits);
  };
  auto size = [&] {
    f.WriteBits(1, 1);
    f.WriteBits(v.width, 13);
    f.WriteBits(1, 1);
    f.WriteBits(v.height, 13);
    f.WriteBits(1, 1);
  };
  // This type has its own, shorter field order, so it is written completely here and leaves early.
  if (v.type == 0x12) {
    f.WriteBits(v.fgsType, 2);
    f.WriteBits(1, 3);  // priority
    f.WriteBits(v.aspect, 4);
    if (v.aspect == 15) f.WriteBits(v.parWidth, 8), f.WriteBits(v.parHeight, 8);
    f.WriteBits(v.control ? 1 : 0, 1);
    if (v.control) f.WriteBits(1, 2), f.WriteBits(1, 1);
    timing();
    size();
    f.WriteBits(0, 1);  // interlaced
    if (v.fgsType == 2 || v.fgsType == 3) f.WriteBits(0xA, 4);
    if (v.fgsType == 1 || v.fgsType == 3)
      f.WriteBits(1, 1), f.WriteBits(1, 1), const_cast<Vol&>(v).weighting.Write(&f);
    if (v.fgsType == 2 || v.fgsType == 3) f.WriteBits(1, 1), f.WriteBits(0, 1);  // enabled, nothing loaded
    f.WriteBits(1, 1), f.WriteBits(0, 1);
    return;
  }
  // With verid 0 no identifier is written, yet the tests for `verid != 1` below still hold, so the
  // two-bit sprite field and quarter_sample appear.
  f.WriteBits(v.verid != 0 ? 1 : 0, 1);
  if (v.verid != 0) f.WriteBits(static_cast<unsigned>(v.verid), 4), f.WriteBits(1, 3);
  const unsigned verid = static_cast<unsigned>(v.verid);
  f.WriteBits(v.aspect, 4);
  if (v.aspect == 15) f.WriteBits(v.parWidth, 8), f.WriteBits(v.parHeight, 8);
  f.WriteBits(v.control ? 1 : 0, 1);
  if (v.control) {
    f.WriteBits(1, 2);  // chroma_format
    f.WriteBits(1, 1);  // low_delay
    f.WriteBits(v.vbv ? 1 : 0, 1);
    if (v.vbv) {
      f.WriteBits(0x1234, 15), f.WriteBits(1, 1), f.WriteBits(0x2345, 15), f.WriteBits(1, 1);
      f.WriteBits(0x3456, 15), f.WriteBits(1, 1), f.WriteBits(5, 3), f.WriteBits(0x456, 11),
          f.WriteBits(1, 1);
      f.WriteBits(0x5678, 15), f.WriteBits(1, 1);
    }
  }
  f.WriteBits(v.shape, 2);
  if (v.shape == 3 && verid != 1) f.WriteBits(v.shapeExtension, 4);
  timing();
  // Only a rectangular layer carries its size. Shape 2 ends right after the timing fields.
  if (v.shape == 0) size();
  if (v.shape == 2) return;
  f.WriteBits(0, 1);  // interlaced
  f.WriteBits(1, 1);  // obmc_disable
  // One bit for verid 1, so a sprite value of 2 needs another verid.
  f.WriteBits(v.sprite, verid == 1 ? 1 : 2);
  if (v.sprite == 1) {
    f.WriteBits(0x1ABC, 13), f.WriteBits(1, 1), f.WriteBits(0x0BCD, 13), f.WriteBits(1, 1);
    f.WriteBits(0x0123, 13), f.WriteBits(1, 1), f.WriteBits(0x0234, 13), f.WriteBits(1, 1);
  }
  if (v.sprite == 1 || v.sprite == 2) f.WriteBits(3, 6), f.WriteBits(2, 2), f.WriteBits(1, 1);
  if (v.sprite == 1) f.WriteBits(1, 1);
  if (verid != 1 && v.shape != 0) f.WriteBits(1, 1);  // sadct_disable
  f.WriteBits(v.not8Bit ? 1 : 0, 1);
  if (v.not8Bit) f.WriteBits(7, 4), f.WriteBits(10, 4);
  if (v.shape == 3) f.WriteBits(1, 1), f.WriteBits(0, 1), f.WriteBits(1, 1);
  f.WriteBits(v.quantType ? 1 : 0, 1);
  if (v.quantType) {
    f.WriteBits(v.loadIntra ? 1 : 0, 1);
    if (v.loadIntra) const_cast<Vol&>(v).intra.Write(&f);
    f.WriteBits(v.loadNonIntra ? 1 : 0, 1);
    if (v.loadNonIntra) const_cast<Vol&>(v).nonIntra.Write(&f);
    if (v.shape == 3) {
      static const unsigned kAux[] = {1, 1, 2, 2, 3, 1, 2, 1, 1, 2, 3, 2, 3};
      // The extension selects how many auxiliary components follow, each with its own load flags:
      // extension 4 gives three rounds. Verid 1 has no extension field, and the 15 put in its
      // place gives none.
      const unsigned extension = verid != 1 ? v.shapeExtension : 15;
      const unsigned count = extension < 13 ? kAux[extension] : 0;
      for (unsigned i = 0; i < count; ++i) {
        f.WriteBits(v.loadGray ? 1 : 0, 1);
        if (v.loadGray) const_cast<Vol&>(v).gray.Write(&f);
        f.WriteBits(0, 1);
      }
    }
  }
  if (verid != 1) f.WriteBits(1, 1);  // quarter_sample
}

/// The bits that follow every built layer, to tell that the parse read exactly its fields.
constexpr unsigned long long kSentinel = 0x2A5;
// 0x2A5 fills exactly ten bits with its top bit set, so the value and this width must change
// together.
constexpr unsigned kSentinelBits = 10;

/// VOS, VO and a layer, ending on a byte boundary as a stream does.
inline Bytes Header(const Vol& v, unsigned char profile = 0x08) {
  // The parts follow in stream order, and the final padding lets the next start code begin on a
  // whole byte.
  return Written([&](CDynaFile& f) {
    f.WriteUint32(0x1B0);
    f.WriteUint8(profile);
    f.WriteUint32(0x100);
    WriteVolBits(f, v);
    f.WriteNextStartCodeBits();
  });
}

/// A plane: coding type (0 I, 1 P, 2 B), modulo_time_base ones, the increment and some payload.
inline Bytes Plane(unsigned type, unsigned increment, unsigned incrementBits, unsigned ones = 0) {
  // `incrementBits` must equal `IncrementBits` of the layer that the plane belongs to, 5 for the
  // default resolution, or a parser reads the later fields shifted.
  return Written([&](CDynaFile& f) {
    f.WriteUint32(0x1B6);
    f.WriteBits(type, 2);
    // Each 1 stands for a whole second passed, and the 0 after the loop ends the count, even when
    // there are none.
    for (unsigned i = 0; i < ones; ++i) f.WriteBits(1, 1);
    f.WriteBits(0, 1);
    f.WriteBits(1, 1);
    f.WriteBits(increment, incrementBits);
    f.WriteBits(1, 1);
    f.WriteBits(1, 1);
    f.WriteBits(0x5A5A5, 20);
    f.WriteNextStartCodeBits();
  });
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace kvftest

#endif
