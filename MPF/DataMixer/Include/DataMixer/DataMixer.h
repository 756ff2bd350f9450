// DataMixer.h: draws text and pictures into one planar YUV 4:2:0 (or packed RGB) picture in place.
#ifndef DATAMIXER_DATAMIXER_H
#define DATAMIXER_DATAMIXER_H

#include "DataMixerExport.h"

#include <cstdint>
#include <string>

namespace DATA_MIXER {

// The overlay API's own point, rectangle and colour records. They live here rather than
// in VarnoAPI because the stream metadata's VarnoAPI::_COLOR packs its bytes in another
// order (alpha, red, green, blue); the two must never meet in one program.

/// A point in pixels.
struct _POINT {
  int32_t x;
  int32_t y;
};

/// A rectangle in pixels; right and bottom lie one past the last column and row.
struct _RECTANGLE {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

/// A colour as four bytes: alpha, blue, green, red, in this order.
struct _COLOR {
  uint8_t alpha;
  uint8_t blue;
  uint8_t green;
  uint8_t red;

  /// The integer form the export side passes: 0xAABBGGRR.
  static constexpr _COLOR FromInt(uint32_t value) {
    return _COLOR{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  }
};

/// How the caller's picture is laid out. The underlying type is fixed (to int, which its values promote to),
/// so that a mode passed that is not listed, which is traced and refused, is still one of the type's.
enum DataMixerColor : int {
  /// Packed 24-bit RGB, 3 bytes a pixel in the order R, G, B, rows without gaps.
  DATA_MIXER_COLOR_RGB = 0,
  /// Planar YUV 4:2:0: Y (stride width), then U and V (strides width / 2), the U plane at
  /// width × height and the V plane at width × height + (width × height) / 4.
  DATA_MIXER_COLOR_YUV420 = 1
};

/// Draws overlays onto one picture in place, one picture at a time: Initialize, then
/// optionally ResizeFrame, any number of OverlayText and OverlayPicture, then Finish,
/// which writes the picture back into the caller's buffer. A YUV picture is drawn on an
/// RGB copy (BT.601, video range, both ways, so untouched pixels come back within two
/// levels). Nothing leaves as an exception: failed conversions and a wrong colour mode
/// are traced at the error level and leave the caller's picture as it was; overlays
/// that fail answer false. One thread uses an object at a time.
class DATAMIXER_EXPORT DataMixer {
 public:
  /// The largest width or height of a picture; larger ones are refused as a failed
  /// conversion (Qt's images and libswscale take int sizes).
  static constexpr unsigned int kMaxSide = 32767;
  /// Larger font sizes are drawn and measured at this size.
  static constexpr unsigned int kMaxFontSize = 4096;

  /// ownApplication: the host has no Qt application, so the first picture that needs one
  /// creates the process's QGuiApplication (offscreen) and keeps it for the process.
  explicit DataMixer(bool ownApplication);
  virtual ~DataMixer();
  DataMixer(const DataMixer&) = delete;
  DataMixer& operator=(const DataMixer&) = delete;

  /// Prepares one picture of width × height. The frame must hold the picture
  /// (width × height × 3 / 2 bytes for YUV, × 3 for RGB), and after a ResizeFrame the
  /// picture that Finish writes back: the caller checks both.
  void Initialize(unsigned char* frame, unsigned int width, unsigned int height, DataMixerColor colour);
  /// toRgb: the picture into the drawing buffer; else back into the frame.
  void ConvertColor(bool toRgb);
  /// Status 0 on success; nonzero for a zero or too large size or a failed conversion.
  int ConvertYUV420toRGB();
  int ConvertRGBtoYUV420();
  /// Rescales the drawing buffer; Finish then writes a width × height picture.
  void ResizeFrame(unsigned int width, unsigned int height);
  /// Draws text whose base line starts at position, on an opaque box of the background
  /// colour, in a bold font of fontSize points; false when nothing could be drawn.
  bool OverlayText(_POINT position, const std::string& text, unsigned int fontSize,
                   const std::string& fontName, const _COLOR& textColour, const _COLOR& backgroundColour);
  /// Draws the picture file scaled into target at opacity 0.0 to 1.0. A file that cannot
  /// be read draws nothing and still answers true; false only when drawing failed.
  bool OverlayPicture(const _RECTANGLE& target, const std::string& path, double opacity);
  /// Writes the picture back and frees the per-picture buffer.
  void Finish();
  /// True when fonts can be used: the host's Qt application exists, or this mixer owns
  /// the application and has made the process's one.
  bool FontsAvailable();
  /// Width and height in pixels of text in the font OverlayText would draw it with,
  /// the text and the font name taken as 8-bit text; false (and 0 × 0) without fonts.
  bool MeasureText(const std::string& text, unsigned int fontSize, const std::string& fontName, int& width,
                   int& height);
  /// The size of the picture in a file; false (and 0 × 0) when it cannot be read.
  static bool PictureSize(const std::string& path, int& width, int& height);
  /// UTF-8 to wide characters; an invalid sequence ends the result there.
  static void Utf8ToWide(const std::string& in, std::wstring& out);

  /// The drawing buffer's size (for tests and callers that check the picture).
  unsigned int Width() const { return m_width; }
  unsigned int Height() const { return m_height; }

 private:
  void FreeRgb();
  static void Utf8ToWideUnchecked(const std::string& in, std::wstring& out);

  unsigned char* m_frame = nullptr;
  unsigned int m_width = 0;
  unsigned int m_height = 0;
  int m_colour = DATA_MIXER_COLOR_YUV420;
  unsigned char* m_rgb = nullptr;
  bool m_ownApplication;
};

}  // namespace DATA_MIXER

#endif
