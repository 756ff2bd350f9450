// GlTestSupport.h: frames with metadata, Xvfb state, ffmpeg-made pictures and window captures for the
// OpenGL renderer's tests.
#ifndef GLRENDERER_TESTS_GLTESTSUPPORT_H
#define GLRENDERER_TESTS_GLTESTSUPPORT_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IMetaData.h"
#include "RkCore/RkUuid.h"
#include "RkCore/RkVariant.h"
#include "RkFoundation/RkException.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace GlTest {

/// A frame buffer with its own metadata store; counts its references like the framework's buffers.
class TestFrame : public MPF_SDK::BaseObject, public MPF::IBuffer, public MPF::IMetaData {
 public:
  TestFrame() : BaseObject("GlTest::TestFrame") {}
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  // Each branch that succeeds takes a reference on behalf of the caller, who has to release it.
  // Ids not matched here fall through to the base class.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IBuffer::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IBuffer*>(this);
      return 1;
    }
    // With m_hasMetadata cleared, this id goes to the base class like any other, so a test can
    // present a frame as a plain buffer.
    if (m_hasMetadata && RK_CORE::RkUuid(iid) == MPF::IMetaData::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IMetaData*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  /// References held by others than the test's own one.
  int Refs() {
    // AddRef returns the new count, which includes the test's own reference and the temporary one
    // taken here, hence the minus 2. A frame owned by the test and held in one queue gives 3 - 2 =
    // 1. The result is right only while the test itself holds exactly one reference.
    const int n = AddRef();
    Release();
    return n - 2;
  }

  std::vector<unsigned char> data;
  bool m_hasMetadata = true;
  // Variants and blobs are separate stores, so one key may sit in both; GetVariant looks in the
  // first and GetBuffer in the second.
  std::map<std::string, RK_BASE::_RK_VARIANT> variants;
  std::map<std::string, std::vector<unsigned char>> blobs;

  void SetSize(int width, int height) {
    variants["frame_width"] = RK_CORE::RkVariant(static_cast<unsigned int>(width));
    variants["frame_height"] = RK_CORE::RkVariant(static_cast<unsigned int>(height));
  }

  // IBuffer
  unsigned GetSize() override { return static_cast<unsigned>(data.size()); }
  // Ignored, because the length is that of the data vector: a test changes it by resizing data.
  void SetDataLength(unsigned) override {}
  unsigned GetDataLength() override { return static_cast<unsigned>(data.size()); }
  // Points into the vector's own storage, so resizing data while a caller still uses the pointer
  // would leave it dangling.
  unsigned char* Map() override { return data.data(); }
  void Unmap() override {}
  void SetDiscontinuity(int) override {}
  int GetPaceable() override { return 1; }
  void SetPaceable(int) override {}
  unsigned GetOffset() override { return 0; }
  void SetOffset(unsigned) override {}
  int GetDiscontinuity() override { return 0; }
  void SetSampleTime(unsigned long long) override {}
  unsigned long long GetSampleTime() override { return 0; }
  void LockForReading() override {}
  void LockForWriting() override {}
  // The locks are no-ops and a try succeeds even when the frame is already "locked", so they give
  // no exclusion between threads.
  int TryLockForReading() override { return 1; }
  int TryLockForWriting() override { return 1; }
  void Unlock() override {}

  // IMetaData
  unsigned GetHashCode() override { return 0; }
  int HasValue(const std::string& key) override {
    // The sum is taken before the comparison; a key in both stores counts 2 and still answers 1.
    return variants.count(key) + blobs.count(key) != 0 ? 1 : 0;
  }
  std::string GetString(const std::string&) override { return std::string(); }
  RK_BASE::_RK_VARIANT GetVariant(const std::string& key) override {
    // A missing key throws here, whereas GetBuffer reports it by a null pointer and length 0.
    auto it = variants.find(key);
    if (it == variants.end())
      throw RK_BASE::RkException(nullptr, -16, "Value %s not found in meta data.", key.c_str());
    return it->second;
  }
  _RK_UUID GetUuid(const std::string&) override { return _RK_UUID(); }
  RK_BASE::IRkUnknown* GetIRkUnknown(const std::string&) override { return nullptr; }
  const void* GetBuffer(const std::string& key, unsigned* length) override {
    // The length is written on both paths, so the caller must pass a valid pointer. The bytes
    // returned belong to the map and hold until the same key is set again.
    auto it = blobs.find(key);
    if (it == blobs.end()) {
      *length = 0;
      return nullptr;
    }
    *length = static_cast<unsigned>(it->second.size());
    return it->second.data();
  }
  void SetString(const std::string&, const std::string&) override {}
  void SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value) override {
    variants[key] = value;
  }
  void SetUuid(const std::string&, const _RK_UUID&) override {}
  void SetIRkUnknown(const std::string&, RK_BASE::IRkUnknown*) override {}
  void SetBuffer(const std::string& key, const void* bytes, unsigned length) override {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // Copies the bytes and replaces what the key held before, so the caller may free its own
    // afterwards.
    blobs[key].assign(p, p + length);
  }
  void MigrateData(MPF::IMetaData*) override {}
  void MigrateData(MPF::IBuffer*) override {}
  void CopyData(MPF::IMetaData*) override {}
  void CopyData(MPF::IBuffer*) override {}
};

/// A planar 4:2:0 frame of one colour, planes back to back in the order Y, U, V.
inline std::vector<unsigned char> SolidYuv(int width, int height, unsigned char y, unsigned char u,
                                           unsigned char v) {
  const size_t luma = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Odd sides round down: 5 x 3 gives 15 luma bytes and 2 * 1 = 2 bytes for each chroma plane.
  const size_t chroma = static_cast<size_t>(width / 2) * static_cast<size_t>(height / 2);
  // The whole frame starts as y, then the two chroma ranges are overwritten. For 4 x 2, bytes 0 to
  // 7 stay y, 8 and 9 become u, 10 and 11 become v.
  std::vector<unsigned char> frame(luma + 2 * chroma, y);
  std::fill(frame.begin() + static_cast<long>(luma), frame.begin() + static_cast<long>(luma + chroma), u);
  std::fill(frame.begin() + static_cast<long>(luma + chroma), frame.end(), v);
  return frame;
}

// Signed ints rather than bytes, so that the difference of two channels can go negative and sums
// do not wrap.
struct Rgb {
  int r;
  int g;
  int b;
};

/// BT.601 video range, as ffmpeg's default conversion.
inline Rgb YuvToRgb(int y, int u, int v) {
  // Limits before rounding, so the result fits 0 to 255; halves round away from zero.
  auto clamp = [](double x) { return x < 0 ? 0 : x > 255 ? 255 : static_cast<int>(std::lround(x)); };
  const double c = 1.164383 * (y - 16);
  // Example: (81, 90, 240) gives c = 75.68, red 75.68 + 178.76 = 254.44, so 254; green and blue
  // come out slightly below zero and are held at 0.
  return {clamp(c + 1.596027 * (v - 128)), clamp(c - 0.391762 * (u - 128) - 0.812968 * (v - 128)),
          clamp(c + 2.017232 * (u - 128))};
}

/// Why GL tests cannot run here, or empty when the test X server is ours and up.
inline std::string XvfbUnavailable() {
  // A file that cannot be opened leaves the state empty, just as an empty file does, and both give
  // the message about the fixture.
  std::ifstream in(ZT_GL_XVFB_STATE);
  std::string state;
  std::getline(in, state);
  if (state == "started") return std::string();
  if (state.empty()) return "no Xvfb state: run the tests through ctest (fixture ZtXvfb)";
  return "display :0 not usable for GL tests: " + state;
}

/// Keeps Mesa's software driver mapped until the process ends, so that what it still holds at exit is
/// reported under its own name (and suppressed by name) instead of as an unknown module.
inline void PinGlDriver() {
  for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"}) {
    // RTLD_NOLOAD loads nothing: it yields a handle if the driver is already mapped, so this has
    // an effect only after GL has brought it in. The handle is deliberately not closed, since the
    // extra reference is what keeps the library mapped.
    if (dlopen(driver, RTLD_NOW | RTLD_NOLOAD) != nullptr) return;
  }
}

/// Runs a command and returns what it wrote on standard output.
inline std::vector<unsigned char> ReadCommand(const std::string& command) {
  // Stays empty if the pipe cannot be opened, which a caller cannot tell from a command without
  // output; the exit status is not passed on.
  std::vector<unsigned char> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
  pclose(pipe);
  return out;
}

/// One I420 frame of an ffmpeg test source, and ffmpeg's own RGB conversion of that same frame.
struct FfmpegFrame {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> yuv;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    // Rows are packed without padding, three bytes a pixel: in a frame 4 wide, (2, 1) starts at (4
    // + 2) * 3 = 18. The caller keeps x and y inside the picture, as there is no range check.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline FfmpegFrame MakeFfmpegFrame(const std::string& source, int width, int height,
                                   const std::string& scratch) {
  FfmpegFrame frame;
  frame.width = width;
  frame.height = height;
  std::ostringstream size;
  size << width << "x" << height;
  // Source and size are both in the name, so frames of different sources or sizes do not overwrite
  // each other in the scratch directory.
  const std::string file = scratch + "/" + source + "-" + size.str() + ".yuv";
  // The && means the file is printed only if ffmpeg succeeded; otherwise yuv stays empty rather
  // than taking an older file's content.
  const std::string make = "ffmpeg -v error -y -f lavfi -i " + source + "=size=" + size.str() +
                           ":rate=1 -frames:v 1 -pix_fmt yuv420p -f rawvideo " + file + " && cat " + file;
  frame.yuv = ReadCommand(make);
  // Must follow the first command, which writes the file read here. Raw video has no header, so
  // the size and pixel format are given again.
  frame.rgb = ReadCommand("ffmpeg -v error -f rawvideo -pix_fmt yuv420p -s " + size.str() + " -i " + file +
                          " -pix_fmt rgb24 -f rawvideo -");
  return frame;
}

/// The pixels of a window, as RGB.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  /// Mean colour of the square of side 2 * half + 1 around (x, y).
  Rgb Mean(int x, int y, int half) const {
    long r = 0;
    long g = 0;
    long b = 0;
    long n = 0;
    for (int j = y - half; j <= y + half; ++j)
      for (int i = x - half; i <= x + half; ++i) {
        // Pixels outside the capture are left out of the count as well as the sums: Mean(0, 0, 1)
        // on a larger capture averages 4 pixels, not 9.
        if (i < 0 || j < 0 || i >= width || j >= height) continue;
        const Rgb p = At(i, j);
        r += p.r;
        g += p.g;
        b += p.b;
        ++n;
      }
    // A square wholly outside the capture, or an empty capture, gives black instead of a division
    // by zero.
    if (n == 0) return {0, 0, 0};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
  }
  /// Writes the capture as a PNG (through ffmpeg) for a failing test's log.
  void SavePng(const std::string& path) const {
    FILE* pipe = popen(("ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s " + std::to_string(width) + "x" +
                        std::to_string(height) + " -i - " + path)
                           .c_str(),
                       "w");
    if (pipe == nullptr) return;
    std::fwrite(rgb.data(), 1, rgb.size(), pipe);
    // Waits for ffmpeg to end, so the picture has been written, if it could be, when this returns.
    pclose(pipe);
  }
};

inline Capture CaptureWindow(Display* display, Window window) {
  Capture capture;
  XWindowAttributes attributes;
  // Either failure returns a capture of 0 x 0 without pixels; the sizes are filled in only once
  // the image is there.
  if (XGetWindowAttributes(display, window, &attributes) == 0) return capture;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return capture;
  capture.width = attributes.width;
  capture.height = attributes.height;
  capture.rgb.resize(static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height) * 3);
  for (int y = 0; y < capture.height; ++y)
    for (int x = 0; x < capture.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      unsigned char* out =
          &capture
               .rgb[(static_cast<size_t>(y) * static_cast<size_t>(capture.width) + static_cast<size_t>(x)) *
                    3];
      // The shifts are fixed, so this expects a visual with eight bits a channel and red on top:
      // pixel 0x123456 becomes 0x12, 0x34, 0x56.
      out[0] = static_cast<unsigned char>((p & image->red_mask) >> 16);
      out[1] = static_cast<unsigned char>((p & image->green_mask) >> 8);
      out[2] = static_cast<unsigned char>(p & image->blue_mask);
    }
  // Frees the pixel data along with the image; everything needed has been copied by now.
  XDestroyImage(image);
  return capture;
}

// The tolerance is inclusive and applies to each channel by itself, not to the sum of the
// differences.
inline bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline std::string Text(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace GlTest

#endif
