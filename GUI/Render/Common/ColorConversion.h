// ColorConversion.h: planar YUV 4:2:0 pictures into packed BGR and BGRA, on shared integer tables.
#ifndef ZT_VIDEOWIDGET_COLORCONVERSION_H
#define ZT_VIDEOWIDGET_COLORCONVERSION_H

#include "System/ZtPlugin.h"

#include <QMutex>

#include <atomic>
#include <cstddef>
#include <cstdint>

/// Converts an I420 picture (the Y plane, then U, then V) into packed pixels whose bytes are B, G, R
/// (and, for the 32-bit form, a fourth byte that is left as it was).
///
/// Each 2 x 2 block of luma samples shares one U and one V sample. With Y = 76309 (y - 16),
/// the colour is, in 16.16 fixed point shifted right arithmetically (towards minus infinity, no
/// rounding constant) and clamped to 0..255:
///   B = (Y + 132201 (u - 128)) >> 16
///   G = (Y - 25675 (u - 128) - 53279 (v - 128)) >> 16
///   R = (Y + 104597 (v - 128)) >> 16
///
/// Source layout, for a picture of w x h: the Y plane of w x h bytes, then the U plane and the V
/// plane of cw x ch bytes each, where cw = ceil(w / 2) and ch = ceil(h / 2); SourceSize() gives
/// the whole. For even sizes this is the usual w x h x 3 / 2.
///
/// Destination sizes: YUV420ToRGB writes w x h pixels of 3 bytes, rows 3 w bytes apart
/// (RgbSize(), 3 w h bytes); YUV420ToRGBA writes w x h pixels of 4 bytes, rows 4 w bytes apart
/// (RgbaSize(), 4 w h bytes). Only pixels of the picture are written: with an odd width the last
/// block of a row pair gives one column, with an odd height the last pair gives one row.
///
/// A null source or destination, or a width or height below 1, writes nothing. The clamping table
/// is shared by every instance: the first instance builds it and the last one to go frees it. The
/// conversions read the tables without a lock and may run on any thread, several at once, while
/// the instance they are called on exists.
class CColorConversion {
 public:
  /// Counts this instance and makes sure the shared tables exist.
  CColorConversion();
  virtual ~CColorConversion();
  CColorConversion(const CColorConversion&) = delete;
  CColorConversion& operator=(const CColorConversion&) = delete;

  /// Builds the clamping table unless it exists. False only when its memory could not be had, in
  /// which case the conversions write nothing.
  bool Init();
  /// Frees the clamping table when no instance is left. Always true.
  bool UnInit();

  /// The BGR form. `bScaleCIFto4CIF` is not used: the picture keeps its size and its one row pitch.
  void YUV420ToRGB(unsigned char* src, unsigned char* dst, int width, int height, bool bScaleCIFto4CIF);
  /// The BGRA form; the last argument is not used.
  void YUV420ToRGBA(unsigned char* src, unsigned char* dst, int width, int height, bool unused);

  /// Bytes of an I420 source of `width` x `height` as read here; 0 for a size below 1.
  static size_t SourceSize(int width, int height);
  /// Bytes YUV420ToRGB writes for `width` x `height`; 0 for a size below 1.
  static size_t RgbSize(int width, int height);
  /// Bytes YUV420ToRGBA spans for `width` x `height`; 0 for a size below 1.
  static size_t RgbaSize(int width, int height);

  /// The clamping table's entry 0, null while no instance holds it (for tests of its life cycle).
  static const unsigned char* ClampTable();
  /// The count of instances plus one.
  static int InstanceCount() { return m_refCnt.RefCnt(); }

 private:
  template <int kBytesPerPixel>
  static void Convert(const unsigned char* src, unsigned char* dst, int width, int height);

  // The clamping table: 1024 bytes, of which m_pClp is entry 0, valid from -384 to 639. Atomic
  // because the conversions read the pointer without the lock that guards building and freeing.
  static std::atomic<unsigned char*> m_pClpSource;
  static std::atomic<unsigned char*> m_pClp;
  static QMutex m_tableMutex;
  static CRefCnt m_refCnt;
};

#endif
