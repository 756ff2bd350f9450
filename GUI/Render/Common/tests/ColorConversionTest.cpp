// ColorConversionTest.cpp: both conversions against the formula computed here, pixel by pixel,
// for even and odd sizes; the edge values; nothing written outside the picture; the tables' life.
#include "ColorConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kUntouched = 0xA5;

// Division rounding towards minus infinity, written without a shift so that it checks the shift.
int FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

unsigned char Clamp(int x) { return static_cast<unsigned char>(x < 0 ? 0 : (x > 255 ? 255 : x)); }

struct Bgr {
  unsigned char b, g, r;
};

Bgr Expected(int y, int u, int v) {
  const long long yy = 76309LL * (y - 16);
  return {Clamp(FloorDiv(yy + 132201LL * (u - 128), 65536)),
          Clamp(FloorDiv(yy - 25675LL * (u - 128) - 53279LL * (v - 128), 65536)),
          Clamp(FloorDiv(yy + 104597LL * (v - 128), 65536))};
}

// An I420 picture with ceil-sized chroma planes, filled from a small generator so that U and V
// differ everywhere and every sample value turns up.
struct Picture {
  int w, h, cw, ch;
  std::vector<unsigned char> bytes;

  Picture(int width, int height, uint32_t seed)
      : w(width), h(height), cw((width + 1) / 2), ch((height + 1) / 2) {
    bytes.resize(CColorConversion::SourceSize(w, h));
    uint32_t s = seed;
    for (unsigned char& b : bytes) {
      s = s * 1664525u + 1013904223u;
      b = static_cast<unsigned char>(s >> 24);
    }
  }
  static size_t Z(int v) { return static_cast<size_t>(v); }
  unsigned char Y(int x, int row) const { return bytes[Z(row) * Z(w) + Z(x)]; }
  unsigned char U(int x, int row) const { return bytes[Z(w) * Z(h) + Z(row / 2) * Z(cw) + Z(x / 2)]; }
  unsigned char V(int x, int row) const {
    return bytes[Z(w) * Z(h) + Z(cw) * Z(ch) + Z(row / 2) * Z(cw) + Z(x / 2)];
  }
};

// Converts `pic` into a buffer of exactly the documented size (so that the address checker sees any
// write past it) and compares every pixel; the fourth byte of the 32-bit form must stay as it was.
void CheckPicture(const Picture& pic, int bytesPerPixel) {
  CColorConversion conv;
  std::vector<unsigned char> out(
      bytesPerPixel == 3 ? CColorConversion::RgbSize(pic.w, pic.h) : CColorConversion::RgbaSize(pic.w, pic.h),
      kUntouched);
  std::vector<unsigned char> src = pic.bytes;
  if (bytesPerPixel == 3)
    conv.YUV420ToRGB(src.data(), out.data(), pic.w, pic.h, false);
  else
    conv.YUV420ToRGBA(src.data(), out.data(), pic.w, pic.h, false);
  int wrong = 0;
  for (int row = 0; row < pic.h; ++row) {
    for (int x = 0; x < pic.w; ++x) {
      const Bgr e = Expected(pic.Y(x, row), pic.U(x, row), pic.V(x, row));
      const unsigned char* p = out.data() + (static_cast<size_t>(row) * pic.w + x) * bytesPerPixel;
      if (p[0] != e.b || p[1] != e.g || p[2] != e.r || (bytesPerPixel == 4 && p[3] != kUntouched)) {
        if (++wrong <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << row << "): got " << int(p[0]) << " " << int(p[1]) << " "
                        << int(p[2]) << " want " << int(e.b) << " " << int(e.g) << " " << int(e.r);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ColorConversionTest, EveryPixelFollowsTheFormula) {
  // Odd widths and heights clip the last column and row; 1 x n and n x 1 have only that.
  const struct {
    int w, h;
  } kSizes[] = {{1, 1}, {2, 2}, {3, 3}, {1, 5}, {5, 1},     {4, 2},
                {7, 4}, {6, 5}, {9, 7}, {2, 3}, {176, 144}, {705, 481}};
  uint32_t seed = 1;
  for (const auto& s : kSizes) {
    for (int bpp : {3, 4}) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " at " + std::to_string(bpp) + " bytes");
      CheckPicture(Picture(s.w, s.h, seed++), bpp);
    }
  }
}

// One 2 x 2 block of a single colour, through both forms.
void ConvertFlat(int y, int u, int v, unsigned char* bgr, unsigned char* bgra) {
  unsigned char src[6] = {static_cast<unsigned char>(y), static_cast<unsigned char>(y),
                          static_cast<unsigned char>(y), static_cast<unsigned char>(y),
                          static_cast<unsigned char>(u), static_cast<unsigned char>(v)};
  CColorConversion conv;
  conv.YUV420ToRGB(src, bgr, 2, 2, true);
  conv.YUV420ToRGBA(src, bgra, 2, 2, true);
}

TEST(ColorConversionTest, EdgeValues) {
  // 235 gives 254, not 255: the sum is just under 255 and no rounding constant lifts it.
  const struct {
    int y, u, v;
    Bgr want;
  } kCases[] = {
      {16, 128, 128, {0, 0, 0}},        {235, 128, 128, {254, 254, 254}}, {255, 128, 128, {255, 255, 255}},
      {0, 128, 128, {0, 0, 0}},         {255, 255, 255, {255, 125, 255}}, {0, 0, 0, {0, 135, 0}},
      {0, 255, 0, {237, 35, 0}},        {255, 0, 255, {20, 225, 255}},    {17, 128, 128, {1, 1, 1}},
      {128, 128, 128, {130, 130, 130}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.y) + " " + std::to_string(c.u) + " " + std::to_string(c.v));
    const Bgr e = Expected(c.y, c.u, c.v);
    EXPECT_EQ(e.b, c.want.b);
    EXPECT_EQ(e.g, c.want.g);
    EXPECT_EQ(e.r, c.want.r);
    unsigned char bgr[12];
    unsigned char bgra[16];
    ConvertFlat(c.y, c.u, c.v, bgr, bgra);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(bgr[3 * i], c.want.b);
      EXPECT_EQ(bgr[3 * i + 1], c.want.g);
      EXPECT_EQ(bgr[3 * i + 2], c.want.r);
      EXPECT_EQ(bgra[4 * i], c.want.b);
      EXPECT_EQ(bgra[4 * i + 1], c.want.g);
      EXPECT_EQ(bgra[4 * i + 2], c.want.r);
    }
  }
}

TEST(ColorConversionTest, EverySampleCombinationStaysInTheClampingTable) {
  // All luma values against chroma on a grid that takes in both ends: a sum outside -384..639
  // would read beside the 1024-byte table, which the address checker reports.
  std::vector<int> chroma;
  for (int c = 0; c < 256; c += 15) chroma.push_back(c);
  chroma.push_back(255);
  CColorConversion conv;
  for (int u : chroma) {
    for (int v : chroma) {
      // 256 luma values in a 256 x 2 picture whose chroma is flat.
      std::vector<unsigned char> src(CColorConversion::SourceSize(256, 2));
      for (int x = 0; x < 256; ++x)
        src[static_cast<size_t>(x)] = src[256 + static_cast<size_t>(x)] = static_cast<unsigned char>(x);
      for (size_t i = 512; i < 512 + 128; ++i) src[i] = static_cast<unsigned char>(u);
      for (size_t i = 512 + 128; i < src.size(); ++i) src[i] = static_cast<unsigned char>(v);
      std::vector<unsigned char> out(CColorConversion::RgbSize(256, 2));
      conv.YUV420ToRGB(src.data(), out.data(), 256, 2, false);
      for (int x = 0; x < 256; ++x) {
        const Bgr e = Expected(x, u, v);
        ASSERT_EQ(out[static_cast<size_t>(3 * x)], e.b) << x << " " << u << " " << v;
        ASSERT_EQ(out[static_cast<size_t>(3 * x + 1)], e.g) << x << " " << u << " " << v;
        ASSERT_EQ(out[static_cast<size_t>(3 * x + 2)], e.r) << x << " " << u << " " << v;
      }
    }
  }
}

TEST(ColorConversionTest, NothingIsWrittenForNoSourceOrNoPicture) {
  CColorConversion conv;
  unsigned char src[6] = {16, 16, 16, 16, 128, 128};
  std::vector<unsigned char> out(16, kUntouched);
  conv.YUV420ToRGBA(nullptr, out.data(), 2, 2, false);
  conv.YUV420ToRGB(nullptr, out.data(), 2, 2, false);
  for (int size : {0, -1, -2}) {
    conv.YUV420ToRGBA(src, out.data(), 2, size, false);
    conv.YUV420ToRGBA(src, out.data(), size, 2, false);
    conv.YUV420ToRGB(src, out.data(), 2, size, false);
    conv.YUV420ToRGB(src, out.data(), size, 2, false);
  }
  for (unsigned char b : out) EXPECT_EQ(b, kUntouched);
  conv.YUV420ToRGBA(src, nullptr, 2, 2, false);
  conv.YUV420ToRGB(src, nullptr, 2, 2, false);
  EXPECT_EQ(CColorConversion::SourceSize(0, 4), 0u);
  EXPECT_EQ(CColorConversion::RgbSize(4, -1), 0u);
  EXPECT_EQ(CColorConversion::RgbaSize(-1, 4), 0u);
}

TEST(ColorConversionTest, DocumentedSizes) {
  EXPECT_EQ(CColorConversion::SourceSize(704, 480), 704u * 480u * 3u / 2u);
  EXPECT_EQ(CColorConversion::SourceSize(3, 3), 9u + 2u * 4u);
  EXPECT_EQ(CColorConversion::SourceSize(5, 2), 10u + 2u * 3u);
  EXPECT_EQ(CColorConversion::RgbSize(3, 3), 27u);
  EXPECT_EQ(CColorConversion::RgbaSize(3, 3), 36u);
}

TEST(ColorConversionTest, TablesLiveFromTheFirstInstanceToTheLast) {
  ASSERT_EQ(CColorConversion::InstanceCount(), 1) << "no instance may be left by another case";
  EXPECT_EQ(CColorConversion::ClampTable(), nullptr);
  const unsigned char* first = nullptr;
  {
    CColorConversion a;
    first = CColorConversion::ClampTable();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[-384], 0);
    EXPECT_EQ(first[-1], 0);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[200], 200);
    EXPECT_EQ(first[255], 255);
    EXPECT_EQ(first[256], 255);
    EXPECT_EQ(first[639], 255);
    {
      CColorConversion b;
      EXPECT_EQ(CColorConversion::InstanceCount(), 3);
      EXPECT_EQ(CColorConversion::ClampTable(), first) << "a second instance must not build again";
      EXPECT_TRUE(b.Init());
      EXPECT_EQ(CColorConversion::ClampTable(), first);
      // Freeing is for when no instance is left.
      EXPECT_TRUE(b.UnInit());
      EXPECT_EQ(CColorConversion::ClampTable(), first);
    }
    EXPECT_EQ(CColorConversion::InstanceCount(), 2);
    EXPECT_NE(CColorConversion::ClampTable(), nullptr) << "one instance is still there";
  }
  EXPECT_EQ(CColorConversion::InstanceCount(), 1);
  EXPECT_EQ(CColorConversion::ClampTable(), nullptr);
  CColorConversion again;
  EXPECT_NE(CColorConversion::ClampTable(), nullptr);
  unsigned char src[6] = {235, 235, 235, 235, 128, 128};
  unsigned char out[12] = {};
  again.YUV420ToRGB(src, out, 2, 2, false);
  EXPECT_EQ(out[11], 254);
}

}  // namespace
