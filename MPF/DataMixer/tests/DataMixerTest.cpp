// DataMixerTest.cpp: the mixing library on its own: conversions there and back, chroma order, drawing,
// resizing, bounds and traces.
#include "DataMixer/DataMixer.h"

#include "TraceCapture.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using DATA_MIXER::DataMixer;

namespace {

// A picture in an exactly sized heap block, so that AddressSanitizer sees any byte
// written past its end.
struct Picture {
  unsigned int width;
  unsigned int height;
  size_t size;
  std::unique_ptr<unsigned char[]> bytes;

  Picture(unsigned int w, unsigned int h, size_t room = 0)
      : width(w), height(h), size(static_cast<size_t>(w) * h * 3 / 2 + room), bytes(new unsigned char[size]) {
    // Colours inside the range RGB can hold, so that a round trip keeps them.
    const size_t luma = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < size; ++i) bytes[i] = 128;
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x)
        bytes[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(70 + (x + 2 * y) % 100);
    for (unsigned int y = 0; y < h / 2; ++y)
      for (unsigned int x = 0; x < w / 2; ++x) {
        bytes[luma + static_cast<size_t>(y) * (w / 2) + x] =
            static_cast<unsigned char>(110 + (x * 3 + y) % 36);
        bytes[luma + luma / 4 + static_cast<size_t>(y) * (w / 2) + x] =
            static_cast<unsigned char>(146 - (x + y * 5) % 36);
      }
  }
  std::vector<unsigned char> Copy() const {
    return std::vector<unsigned char>(bytes.get(), bytes.get() + size);
  }
  unsigned char* Data() { return bytes.get(); }
};

int MaxDifference(const std::vector<unsigned char>& a, const unsigned char* b, size_t from, size_t to) {
  int worst = 0;
  for (size_t i = from; i < to; ++i) worst = std::max(worst, std::abs(static_cast<int>(a[i]) - b[i]));
  return worst;
}

// A PNG of one colour in the test's scratch folder.
std::string SolidPng(const char* name, QColor colour, int w, int h) {
  std::string path = std::string("datamixer-") + std::to_string(getpid()) + "-" + name + ".png";
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(colour);
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
  return path;
}

TEST(DataMixerTest, RoundTripKeepsPicturesWithinTwoLevels) {
  // Odd sizes go through copies of the chroma planes; the exact blocks make a write past
  // the planes visible to AddressSanitizer.
  const struct {
    unsigned int w, h;
  } kSizes[] = {{704, 480}, {352, 240}, {2, 2}, {7, 5}, {1, 1}, {5, 2}, {16, 1}, {1, 16}};
  for (const auto& s : kSizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Picture picture(s.w, s.h);
    const std::vector<unsigned char> before = picture.Copy();
    DataMixer mixer(false);
    mixer.Initialize(picture.Data(), s.w, s.h, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
    mixer.Finish();
    const size_t luma = static_cast<size_t>(s.w) * s.h;
    EXPECT_LE(MaxDifference(before, picture.Data(), 0, luma), 2);
    // Chroma samples the planes hold: (w / 2) × (h / 2) of each.
    for (size_t plane : {luma, luma + luma / 4}) {
      for (unsigned int y = 0; y < s.h / 2; ++y) {
        const size_t row = plane + static_cast<size_t>(y) * (s.w / 2);
        EXPECT_LE(MaxDifference(before, picture.Data(), row, row + s.w / 2), 2);
      }
    }
  }
}

TEST(DataMixerTest, FirstChromaPlaneIsUAndPicturesKeepTheirColours) {
  // Pure red: U well below 128 and V well above it in the video's own order. Read the
  // other way round, or with red and blue exchanged, the two would swap.
  const std::string red = SolidPng("red", QColor(255, 0, 0), 16, 16);
  Picture picture(64, 48);
  DataMixer mixer(false);
  mixer.Initialize(picture.Data(), 64, 48, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  EXPECT_TRUE(mixer.OverlayPicture({0, 0, 64, 48}, red, 1.0));
  mixer.Finish();
  const size_t luma = 64 * 48;
  EXPECT_NEAR(picture.bytes[0], 81, 3);
  EXPECT_NEAR(picture.bytes[luma], 90, 3);
  EXPECT_NEAR(picture.bytes[luma + luma / 4], 240, 3);
  std::remove(red.c_str());
}

TEST(DataMixerTest, PictureOverlayBlendsAtItsOpacityInsideItsRectangle) {
  const std::string white = SolidPng("white", QColor(255, 255, 255), 8, 8);
  std::vector<unsigned char> rgb(40 * 20 * 3, 0);
  DataMixer mixer(false);
  mixer.Initialize(rgb.data(), 40, 20, DATA_MIXER::DATA_MIXER_COLOR_RGB);
  EXPECT_TRUE(mixer.OverlayPicture({10, 5, 20, 15}, white, 0.5));
  mixer.Finish();
  // In RGB mode the frame is the drawing buffer itself.
  EXPECT_NEAR(rgb[(10 * 40 + 15) * 3], 128, 2);  // inside: half of white over black
  EXPECT_EQ(rgb[(10 * 40 + 9) * 3], 0);          // one left of the rectangle
  EXPECT_EQ(rgb[(10 * 40 + 20) * 3], 0);         // right edge is exclusive
  EXPECT_EQ(rgb[(15 * 40 + 15) * 3], 0);         // bottom edge is exclusive
  std::remove(white.c_str());
}

TEST(DataMixerTest, UnreadablePictureDrawsNothingAndSucceeds) {
  Picture plain(32, 16);
  DataMixer first(false);
  first.Initialize(plain.Data(), 32, 16, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  first.Finish();

  Picture picture(32, 16);
  DataMixer mixer(false);
  mixer.Initialize(picture.Data(), 32, 16, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  for (const char* path : {"no-such-file.png", "/", ""}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(mixer.OverlayPicture({0, 0, 32, 16}, path, 1.0));
  }
  mixer.Finish();
  EXPECT_EQ(plain.Copy(), picture.Copy());
}

TEST(DataMixerTest, FailuresAreTracedAndDrawNothing) {
  const struct {
    const char* name;
    unsigned int w, h;
    int colour;
    std::string trace;
  } kCases[] = {
      {"wrong colour", 16, 16, 2, "DataMixer Constructor: Wrong color\nDataMixer Constructor: Wrong color\n"},
      {"zero width", 0, 16, 1,
       "DataMixe::ConvertYUV420toRGB(): Failed\nDataMixe::ConvertRGBtoYUV420(): Failed\n"},
      {"zero height", 16, 0, 1,
       "DataMixe::ConvertYUV420toRGB(): Failed\nDataMixe::ConvertRGBtoYUV420(): Failed\n"},
      {"too wide", 32768, 2, 1,
       "DataMixe::ConvertYUV420toRGB(): Failed\nDataMixe::ConvertRGBtoYUV420(): Failed\n"},
      {"too high", 2, 32768, 1,
       "DataMixe::ConvertYUV420toRGB(): Failed\nDataMixe::ConvertRGBtoYUV420(): Failed\n"},
      {"widest", 32767, 2, 1, ""},
      {"highest", 2, 32767, 1, ""},
  };
  const std::string white = SolidPng("white2", QColor(255, 255, 255), 4, 4);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Picture picture(c.w, c.h, 16);
    const std::vector<unsigned char> before = picture.Copy();
    TraceCapture capture;
    DataMixer mixer(false);
    mixer.Initialize(picture.Data(), c.w, c.h, static_cast<DATA_MIXER::DataMixerColor>(c.colour));
    const bool drawn = mixer.OverlayPicture({0, 0, 2, 2}, white, 1.0);
    mixer.Finish();
    EXPECT_EQ(capture.Joined(), c.trace);
    EXPECT_EQ(drawn, c.trace.empty());
    if (!c.trace.empty()) {
      EXPECT_EQ(before, picture.Copy());
    }
  }
  std::remove(white.c_str());
}

TEST(DataMixerTest, ConversionStatus) {
  Picture picture(16, 16);
  DataMixer mixer(false);
  mixer.Initialize(picture.Data(), 16, 16, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  EXPECT_EQ(mixer.ConvertYUV420toRGB(), 0);
  EXPECT_EQ(mixer.ConvertRGBtoYUV420(), 0);
  mixer.Finish();
  TraceCapture capture;
  DataMixer empty(false);
  empty.Initialize(picture.Data(), 0, 16, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  EXPECT_NE(empty.ConvertYUV420toRGB(), 0);
  EXPECT_NE(empty.ConvertRGBtoYUV420(), 0);
  empty.Finish();
}

TEST(DataMixerTest, ResizeWritesPackedRowsOfTheNewSize) {
  // Rows of one colour each (the row number in red): a scaled picture whose rows were
  // not packed at 3 × 350 bytes would mix rows.
  const unsigned int w = 704, h = 480;
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<unsigned char>(y / 2);
      p[1] = 7;
      p[2] = 9;
    }
  DataMixer mixer(false);
  mixer.Initialize(rgb.data(), w, h, DATA_MIXER::DATA_MIXER_COLOR_RGB);
  mixer.ResizeFrame(350, 240);
  EXPECT_EQ(mixer.Width(), 350U);
  EXPECT_EQ(mixer.Height(), 240U);
  mixer.Finish();
  for (unsigned int y = 0; y < 240; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(rgb[static_cast<size_t>(y) * 1050], y);
    EXPECT_EQ(rgb[static_cast<size_t>(y) * 1050 + 1047], y);
    EXPECT_EQ(rgb[static_cast<size_t>(y) * 1050 + 1049], 9);
  }

  // A YUV picture written back at the new size, into a block holding just that.
  Picture picture(64, 48);
  DataMixer yuv(false);
  yuv.Initialize(picture.Data(), 64, 48, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  yuv.ResizeFrame(30, 20);
  yuv.Finish();
  EXPECT_NEAR(picture.bytes[0], 70, 2);
}

// A resize in one axis only: each new pixel is the old one under its centre, column and row
// each from its own axis. Pixels carry their old column in red and their old row in green.
TEST(DataMixerTest, ResizeInOneAxisTakesEachPixelFromItsOwnAxis) {
  const unsigned int w = 8, h = 6;
  const struct {
    unsigned int w, h;
    std::vector<unsigned char> columns, rows;
  } kCases[] = {
      {4, 6, {1, 3, 5, 7}, {0, 1, 2, 3, 4, 5}},
      {8, 3, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 3, 5}},
      {16, 6, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}, {0, 1, 2, 3, 4, 5}},
      {8, 9, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 1, 2, 3, 3, 4, 5, 5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::vector<unsigned char> rgb(static_cast<size_t>(std::max(w, c.w)) * std::max(h, c.h) * 3, 0xEE);
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = static_cast<unsigned char>(x);
        p[1] = static_cast<unsigned char>(y);
        p[2] = 9;
      }
    DataMixer mixer(false);
    mixer.Initialize(rgb.data(), w, h, DATA_MIXER::DATA_MIXER_COLOR_RGB);
    mixer.ResizeFrame(c.w, c.h);
    EXPECT_EQ(mixer.Width(), c.w);
    EXPECT_EQ(mixer.Height(), c.h);
    mixer.Finish();
    for (unsigned int y = 0; y < c.h; ++y)
      for (unsigned int x = 0; x < c.w; ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * c.w + x) * 3];
        EXPECT_EQ(p[0], c.columns[x]) << x << "," << y;
        EXPECT_EQ(p[1], c.rows[y]) << x << "," << y;
      }
  }
}

TEST(DataMixerTest, TextNeedsAnApplicationAndDrawsOnItsBox) {
  if (QCoreApplication::instance() != nullptr)
    GTEST_SKIP() << "an application exists already in this process";
  Picture first(200, 60);
  DataMixer hosted(false);
  hosted.Initialize(first.Data(), 200, 60, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  // Told that the host has an application when it has none: no text, no crash.
  EXPECT_FALSE(hosted.OverlayText({10, 40}, "x", 12, "DejaVu Sans", DATA_MIXER::_COLOR::FromInt(0xFFFFFFFF),
                                  DATA_MIXER::_COLOR::FromInt(0xFF000000)));
  hosted.Finish();
  EXPECT_EQ(QCoreApplication::instance(), nullptr);

  Picture picture(200, 60);
  const std::vector<unsigned char> before = picture.Copy();
  DataMixer mixer(true);
  mixer.Initialize(picture.Data(), 200, 60, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  EXPECT_TRUE(mixer.OverlayText({10, 40}, "Hello", 12, "DejaVu Sans", DATA_MIXER::_COLOR::FromInt(0xFFFFFFFF),
                                DATA_MIXER::_COLOR::FromInt(0xFF000000)));
  mixer.Finish();
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  // The box is black (Y 16) from the base line's left end upwards; left of it and
  // below the descent nothing changed.
  EXPECT_NEAR(picture.bytes[27 * 200 + 10], 16, 2);
  EXPECT_NEAR(picture.bytes[27 * 200 + 9], before[27 * 200 + 9], 2);
  EXPECT_NEAR(picture.bytes[50 * 200 + 30], before[50 * 200 + 30], 2);
  EXPECT_NEAR(picture.bytes[10 * 200 + 30], before[10 * 200 + 30], 2);
  bool white = false;
  for (size_t i = 20 * 200; i < 40 * 200; ++i) white = white || picture.bytes[i] > 200;
  EXPECT_TRUE(white);

  // Once made, the application serves mixers that were told the host has one.
  DataMixer later(false);
  later.Initialize(picture.Data(), 200, 60, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  EXPECT_TRUE(later.OverlayText({0, 20}, "y", 10, "", DATA_MIXER::_COLOR::FromInt(0xFF00FF00),
                                DATA_MIXER::_COLOR::FromInt(0xFF0000FF)));
  later.Finish();
}

TEST(DataMixerTest, FontSizesStopAtTheLargest) {
  DataMixer mixer(true);
  ASSERT_TRUE(mixer.FontsAvailable());
  const auto height = [&mixer](unsigned int size) {
    int w = 0;
    int h = 0;
    EXPECT_TRUE(mixer.MeasureText("I", size, "DejaVu Sans", w, h));
    return h;
  };
  const int largest = height(DataMixer::kMaxFontSize);
  EXPECT_LT(height(DataMixer::kMaxFontSize - 1), largest);
  EXPECT_EQ(height(DataMixer::kMaxFontSize + 1), largest);
  EXPECT_EQ(height(0xFFFFFFFFU), largest);
}

TEST(DataMixerTest, ColourFromInteger) {
  const DATA_MIXER::_COLOR c = DATA_MIXER::_COLOR::FromInt(0x80FF2010);
  EXPECT_EQ(c.alpha, 0x80);
  EXPECT_EQ(c.blue, 0xFF);
  EXPECT_EQ(c.green, 0x20);
  EXPECT_EQ(c.red, 0x10);
  // Byte order in memory: alpha, blue, green, red.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
  EXPECT_EQ(bytes[0], 0x80);
  EXPECT_EQ(bytes[3], 0x10);
}

TEST(DataMixerTest, Utf8ToWide) {
  const struct {
    const char* in;
    std::wstring out;
  } kCases[] = {
      {"abc", L"abc"},
      {"", L""},
      {"a\xC3\xA9z", L"a\u00E9z"},
      {"\xE2\x82\xAC", L"\u20AC"},
      {"\xF0\x9F\x98\x80!", L"\U0001F600!"},
      {"a\xFF"
       "b",
       L"a"},                 // not a lead byte
      {"a\xC3", L"a"},        // cut short
      {"a\xE2\x82", L"a"},    // cut short
      {"\xC0\xAF", L""},      // overlong
      {"\xED\xA0\x80", L""},  // surrogate
      {"x\xC3(", L"x"},       // bad continuation
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    std::wstring out = L"old";
    DataMixer::Utf8ToWide(c.in, out);
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
