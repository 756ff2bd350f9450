// SpsBuilder.h: H.264 sequence parameter sets with chosen fields, for the parser tests.
#ifndef ESPARSER_TESTS_SPSBUILDER_H
#define ESPARSER_TESTS_SPSBUILDER_H

#include "BitWriter.h"

#include <vector>

/// Defaults: High profile level 4.0, 1920x1080 progressive (68 rows, bottom
/// crop 4), 25 frames per second (time_scale 50, num_units_in_tick 1).
struct SpsSpec {
  unsigned profile = 100, constraints = 0, level = 40, id = 0;
  unsigned chroma = 1;
  bool separatePlanes = false;
  bool scalingMatrix = false;
  unsigned pocType = 0, pocCycle = 0;
  unsigned maxRefFrames = 4;
  // Both count 16-pixel macroblocks less one; with frameMbsOnly false a height unit covers two
  // macroblock rows.
  unsigned widthMbsMinus1 = 119, heightMapUnitsMinus1 = 67;
  bool frameMbsOnly = true;
  bool crop = true;
  // In crop units, not pixels: what one unit removes depends on chroma and frameMbsOnly.
  unsigned cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 4;
  bool vui = true;
  int aspectIdc = -1;  // -1: no aspect information
  bool timing = true;
  unsigned numUnitsInTick = 1, timeScale = 50;
  bool fixedFrameRate = true;
  bool nalHrd = false, vclHrd = false;
  // The coded bit rate is (15624 + 1) x 2^(6 + 1) = 2000000 bits per second.
  unsigned cpbCntMinus1 = 0, bitRateScale = 1, bitRateValueMinus1 = 15624;
  bool restriction = true;
};

inline void WriteHrd(BitWriter& w, const SpsSpec& s) {
  w.Ue(s.cpbCntMinus1).Bits(s.bitRateScale, 4).Bits(2, 4);
  // Each CPB entry reuses the bit-rate value as its size value. The cap of 40 only bounds the
  // output; 32 entries still fit.
  for (unsigned i = 0; i <= s.cpbCntMinus1 && i < 40; ++i)
    w.Ue(s.bitRateValueMinus1).Ue(s.bitRateValueMinus1).Bits(1, 1);
  w.Bits(23, 5).Bits(23, 5).Bits(23, 5).Bits(24, 5);
}

/// The NAL unit, header byte 0x67 first, emulation prevention inserted.
inline std::vector<unsigned char> BuildSps(const SpsSpec& s) {
  BitWriter w;
  w.Bits(s.profile, 8).Bits(s.constraints, 8).Bits(s.level, 8).Ue(s.id);
  if (s.profile >= 100) {
    w.Ue(s.chroma);
    if (s.chroma == 3) w.Bits(s.separatePlanes, 1);
    w.Ue(0).Ue(0).Bits(0, 1).Bits(s.scalingMatrix, 1);
    // List scales start at 8: delta 4 gives 12 and delta -12 gives 0, after which the list has no
    // more deltas.
    if (s.scalingMatrix) {
      // Eight flags; list 0 present with deltas that reach 0 after two entries.
      w.Bits(1, 1).Se(4).Se(-12);
      for (int i = 1; i < 8; ++i) w.Bits(0, 1);
    }
  }
  w.Ue(0).Ue(s.pocType);
  if (s.pocType == 0) w.Ue(2);
  // Types other than 0 and 1 add no fields, so an invalid type 3 is written just like type 2.
  if (s.pocType == 1) {
    w.Bits(0, 1).Se(-1).Se(2).Ue(s.pocCycle);
    // The cap lies above 256, so a cycle one past the limit is still written in full. The offsets
    // run -3, -2, -1, 0, 1 and so cover both signs.
    for (unsigned i = 0; i < s.pocCycle && i < 300; ++i) w.Se(static_cast<int>(i) - 3);
  }
  w.Ue(s.maxRefFrames).Bits(0, 1).Ue(s.widthMbsMinus1).Ue(s.heightMapUnitsMinus1).Bits(s.frameMbsOnly, 1);
  if (!s.frameMbsOnly) w.Bits(1, 1);
  w.Bits(1, 1).Bits(s.crop, 1);
  if (s.crop) w.Ue(s.cropLeft).Ue(s.cropRight).Ue(s.cropTop).Ue(s.cropBottom);
  w.Bits(s.vui, 1);
  if (s.vui) {
    w.Bits(s.aspectIdc >= 0, 1);
    if (s.aspectIdc >= 0) {
      w.Bits(static_cast<unsigned>(s.aspectIdc), 8);
      if (s.aspectIdc == 255) w.Bits(4, 16).Bits(3, 16);
    }
    // Includes a video signal type with colour description, which a reader must step over to find
    // the timing flag in place.
    w.Bits(0, 1).Bits(1, 1).Bits(5, 3).Bits(0, 1).Bits(1, 1).Bits(0x010101, 24).Bits(0, 1);
    w.Bits(s.timing, 1);
    if (s.timing) w.Bits(s.numUnitsInTick, 32).Bits(s.timeScale, 32).Bits(s.fixedFrameRate, 1);
    w.Bits(s.nalHrd, 1);
    if (s.nalHrd) WriteHrd(w, s);
    w.Bits(s.vclHrd, 1);
    if (s.vclHrd) WriteHrd(w, s);
    // The low-delay flag exists once if either HRD does, not once per HRD.
    if (s.nalHrd || s.vclHrd) w.Bits(0, 1);
    w.Bits(0, 1).Bits(s.restriction, 1);
    if (s.restriction) w.Bits(1, 1).Ue(2).Ue(1).Ue(16).Ue(16).Ue(2).Ue(4);
  }
  w.Trailing();
  std::vector<unsigned char> nal = {0x67};
  // Only the payload is escaped; the header byte stays in front, outside the zero count.
  const std::vector<unsigned char> escaped = Escape(w.Bytes());
  nal.insert(nal.end(), escaped.begin(), escaped.end());
  return nal;
}

#endif
