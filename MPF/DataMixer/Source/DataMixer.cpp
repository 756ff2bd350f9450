// DataMixer.cpp: draws text and pictures into one planar YUV 4:2:0 (or packed RGB) picture in place.
#include "DataMixer/DataMixer.h"

#include "ApiCommon/Trace.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace DATA_MIXER {

namespace {

void TraceError(int line, const char* text) {
  VarnoAPI::Trace::Write(VarnoAPI::Trace::ERROR, __FILE__, line, "%s", text);
}

bool SizeUsable(unsigned int width, unsigned int height) {
  return width != 0 && height != 0 && width <= DataMixer::kMaxSide && height <= DataMixer::kMaxSide;
}

// The process's one Qt application, made on first need and never destroyed: Qt allows one
// per process, and tearing it down while another picture is drawn would pull the fonts
// from under it. It only ever draws into images, hence the offscreen platform.
bool MakeProcessApplication() {
  static std::mutex lock;
  static int argc = 3;
  static char name[] = "DataMixer";
  static char platformOption[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platformOption, platform, nullptr};
  static QGuiApplication* application = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (QCoreApplication::instance() == nullptr) application = new QGuiApplication(argc, argv);
  return application != nullptr || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// libswscale's vector code reads and writes past the end of a row (up to a few dozen
// bytes), so it never works on the caller's planes: it works on copies with room after
// every row and after the last one, and only the frame's own samples are copied over.
// The copies also give odd sizes the (width + 1) / 2 × (height + 1) / 2 chroma samples
// libswscale uses, where the frame's planes (stride width / 2) hold fewer.
constexpr size_t kSlack = 64;

size_t Padded(size_t bytes) { return (bytes + kSlack + kSlack - 1) / kSlack * kSlack; }

struct Planes {
  unsigned int width;
  unsigned int height;
  unsigned int chromaWidth;  // samples libswscale uses
  unsigned int chromaHeight;
  unsigned int frameChromaWidth;  // samples the frame holds a row (its stride)
  unsigned int frameChromaHeight;
  size_t lumaStride;
  size_t chromaStride;
  std::vector<unsigned char> y;
  std::vector<unsigned char> u;
  std::vector<unsigned char> v;

  Planes(unsigned int w, unsigned int h)
      : width(w),
        height(h),
        chromaWidth((w + 1) / 2),
        chromaHeight((h + 1) / 2),
        frameChromaWidth(w / 2),
        frameChromaHeight(h / 2),
        lumaStride(Padded(w)),
        chromaStride(Padded(chromaWidth)),
        y(lumaStride * (h + 1), 16),
        u(chromaStride * (chromaHeight + 1), 128),
        v(chromaStride * (chromaHeight + 1), 128) {}

  void From(const unsigned char* frame) {
    const size_t luma = static_cast<size_t>(width) * height;
    for (unsigned int r = 0; r < height; ++r)
      std::memcpy(&y[r * lumaStride], frame + static_cast<size_t>(r) * width, width);
    if (frameChromaWidth == 0 || frameChromaHeight == 0) return;  // no chroma held: grey
    const unsigned char* frameU = frame + luma;
    const unsigned char* frameV = frame + luma + luma / 4;
    for (unsigned int r = 0; r < chromaHeight; ++r) {
      const size_t from = static_cast<size_t>(std::min(r, frameChromaHeight - 1)) * frameChromaWidth;
      for (unsigned int c = 0; c < chromaWidth; ++c) {
        const unsigned int fc = std::min(c, frameChromaWidth - 1);
        u[r * chromaStride + c] = frameU[from + fc];
        v[r * chromaStride + c] = frameV[from + fc];
      }
    }
  }

  void To(unsigned char* frame) const {
    const size_t luma = static_cast<size_t>(width) * height;
    for (unsigned int r = 0; r < height; ++r)
      std::memcpy(frame + static_cast<size_t>(r) * width, &y[r * lumaStride], width);
    unsigned char* frameU = frame + luma;
    unsigned char* frameV = frame + luma + luma / 4;
    for (unsigned int r = 0; r < frameChromaHeight; ++r) {
      const size_t to = static_cast<size_t>(r) * frameChromaWidth;
      std::memcpy(frameU + to, &u[r * chromaStride], frameChromaWidth);
      std::memcpy(frameV + to, &v[r * chromaStride], frameChromaWidth);
    }
  }

  uint8_t* const* Pointers(uint8_t* (&out)[4]) {
    out[0] = y.data();
    out[1] = u.data();
    out[2] = v.data();
    out[3] = nullptr;
    return out;
  }
  const int* Strides(int (&out)[4]) const {
    out[0] = static_cast<int>(lumaStride);
    out[1] = static_cast<int>(chromaStride);
    out[2] = static_cast<int>(chromaStride);
    out[3] = 0;
    return out;
  }
};

// The drawing buffer: rows of exactly 3 × width bytes, as Qt's image wraps them, with
// room after the last row for libswscale.
unsigned char* NewRgb(unsigned int width, unsigned int height) {
  return new (std::nothrow) unsigned char[Padded(static_cast<size_t>(width) * height * 3 + 3 * kSlack)];
}

// One BT.601 video-range setting for both directions, and point sampling of chroma, so
// that a picture converted there and back keeps its untouched pixels.
SwsContext* NewScaler(unsigned int width, unsigned int height, AVPixelFormat from, AVPixelFormat to) {
  SwsContext* scaler = sws_getContext(static_cast<int>(width), static_cast<int>(height), from,
                                      static_cast<int>(width), static_cast<int>(height), to,
                                      SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
  if (scaler == nullptr) return nullptr;
  const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
  sws_setColorspaceDetails(scaler, coefficients, 0, coefficients, 0, 0, 1 << 16, 1 << 16);
  return scaler;
}

}  // namespace

DataMixer::DataMixer(bool ownApplication) : m_ownApplication(ownApplication) {}

DataMixer::~DataMixer() { FreeRgb(); }

void DataMixer::FreeRgb() {
  if (m_rgb != m_frame) delete[] m_rgb;
  m_rgb = nullptr;
}

namespace {

QFont BoldFont(const QString& family, unsigned int size) {
  return QFont(family, static_cast<int>(std::min(size, DataMixer::kMaxFontSize)), QFont::Bold, false);
}

}  // namespace

bool DataMixer::FontsAvailable() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) return true;
  // Without an application of the host's, fonts cannot be used; only a mixer told that
  // the host has none makes one.
  return m_ownApplication && MakeProcessApplication();
}

void DataMixer::Initialize(unsigned char* frame, unsigned int width, unsigned int height,
                           DataMixerColor colour) {
  try {
    FreeRgb();
    m_frame = frame;
    m_width = width;
    m_height = height;
    m_colour = colour;
    // The process's application, when this mixer is to make it, comes with the first picture.
    if (m_ownApplication) FontsAvailable();
    ConvertColor(true);
  } catch (...) {
    // Nothing leaves the mixer; the picture stays as it was.
  }
}

void DataMixer::ConvertColor(bool toRgb) {
  try {
    if (m_colour == DATA_MIXER_COLOR_RGB) {
      m_rgb = toRgb ? m_frame : nullptr;
    } else if (m_colour == DATA_MIXER_COLOR_YUV420) {
      if (toRgb) {
        ConvertYUV420toRGB();
      } else {
        ConvertRGBtoYUV420();
        FreeRgb();
      }
    } else {
      TraceError(__LINE__, "DataMixer Constructor: Wrong color\n");
    }
  } catch (...) {
  }
}

int DataMixer::ConvertYUV420toRGB() {
  int status = -1;
  try {
    FreeRgb();
    if (m_frame != nullptr && SizeUsable(m_width, m_height)) {
      m_rgb = NewRgb(m_width, m_height);
      SwsContext* scaler =
          m_rgb != nullptr ? NewScaler(m_width, m_height, AV_PIX_FMT_YUV420P, AV_PIX_FMT_RGB24) : nullptr;
      if (scaler != nullptr) {
        Planes planes(m_width, m_height);
        planes.From(m_frame);
        uint8_t* source[4];
        int sourceStrides[4];
        uint8_t* target[4] = {m_rgb, nullptr, nullptr, nullptr};
        const int targetStrides[4] = {static_cast<int>(m_width * 3), 0, 0, 0};
        if (sws_scale(scaler, planes.Pointers(source), planes.Strides(sourceStrides), 0,
                      static_cast<int>(m_height), target, targetStrides) == static_cast<int>(m_height))
          status = 0;
        sws_freeContext(scaler);
      }
    }
  } catch (...) {
    status = -1;
  }
  if (status != 0) TraceError(__LINE__, "DataMixe::ConvertYUV420toRGB(): Failed\n");
  return status;
}

int DataMixer::ConvertRGBtoYUV420() {
  int status = -1;
  try {
    if (m_frame != nullptr && m_rgb != nullptr && SizeUsable(m_width, m_height)) {
      SwsContext* scaler = NewScaler(m_width, m_height, AV_PIX_FMT_RGB24, AV_PIX_FMT_YUV420P);
      if (scaler != nullptr) {
        Planes planes(m_width, m_height);
        const uint8_t* source[4] = {m_rgb, nullptr, nullptr, nullptr};
        const int sourceStrides[4] = {static_cast<int>(m_width * 3), 0, 0, 0};
        uint8_t* target[4];
        int targetStrides[4];
        if (sws_scale(scaler, source, sourceStrides, 0, static_cast<int>(m_height), planes.Pointers(target),
                      planes.Strides(targetStrides)) == static_cast<int>(m_height)) {
          planes.To(m_frame);
          status = 0;
        }
        sws_freeContext(scaler);
      }
    }
  } catch (...) {
    status = -1;
  }
  if (status != 0) TraceError(__LINE__, "DataMixe::ConvertRGBtoYUV420(): Failed\n");
  return status;
}

void DataMixer::ResizeFrame(unsigned int width, unsigned int height) {
  try {
    if (m_rgb == nullptr || !SizeUsable(width, height)) return;
    // Nearest neighbour, each new pixel taken from the old one under its centre: Qt's
    // fast transformation, without the worker threads Qt would start for large images.
    unsigned char* scaled = NewRgb(width, height);
    if (scaled == nullptr) return;
    std::vector<size_t> fromColumn(width);
    for (unsigned int x = 0; x < width; ++x)
      fromColumn[x] = static_cast<size_t>((2ULL * x + 1) * m_width / (2ULL * width)) * 3;
    const size_t row = static_cast<size_t>(width) * 3;
    const size_t oldRow = static_cast<size_t>(m_width) * 3;
    for (unsigned int y = 0; y < height; ++y) {
      const unsigned char* from =
          m_rgb + static_cast<size_t>((2ULL * y + 1) * m_height / (2ULL * height)) * oldRow;
      unsigned char* to = scaled + row * y;
      for (unsigned int x = 0; x < width; ++x)
        std::memcpy(to + 3 * static_cast<size_t>(x), from + fromColumn[x], 3);
    }
    if (m_rgb == m_frame) {
      // An RGB frame is the caller's own buffer: the scaled picture goes back into it
      // (the caller made it large enough).
      std::memcpy(m_frame, scaled, row * height);
      delete[] scaled;
    } else {
      FreeRgb();
      m_rgb = scaled;
    }
    m_width = width;
    m_height = height;
  } catch (...) {
  }
}

bool DataMixer::OverlayText(_POINT position, const std::string& text, unsigned int fontSize,
                            const std::string& fontName, const _COLOR& textColour,
                            const _COLOR& backgroundColour) {
  try {
    if (m_rgb == nullptr || !FontsAvailable()) return false;
    QImage image(m_rgb, static_cast<int>(m_width), static_cast<int>(m_height),
                 static_cast<qsizetype>(m_width) * 3, QImage::Format_RGB888);
    QPainter painter(&image);
    if (!painter.isActive()) return false;
    QColor pen;
    pen.setRgb(textColour.red, textColour.green, textColour.blue, textColour.alpha);
    QColor background;
    background.setRgb(backgroundColour.red, backgroundColour.green, backgroundColour.blue,
                      backgroundColour.alpha);
    painter.setPen(pen);
    painter.setBackground(QBrush(background, Qt::SolidPattern));
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setFont(BoldFont(QString::fromUtf8(fontName.c_str()), fontSize));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawText(QPoint(position.x, position.y), QString::fromUtf8(text.c_str()));
    return true;
  } catch (...) {
    return false;
  }
}

bool DataMixer::OverlayPicture(const _RECTANGLE& target, const std::string& path, double opacity) {
  try {
    if (m_rgb == nullptr) return false;
    const QImage picture(QString::fromUtf8(path.c_str()));
    if (picture.isNull()) return true;
    // Blended here rather than with a QPainter: Qt converts and scales large images on
    // worker threads of its own, which the mixer's callers cannot see or stop. Each
    // pixel is the picture's pixel under its centre (Qt's default, unsmoothed drawing),
    // laid over the frame at its alpha times the opacity.
    const long long left = target.left;
    const long long top = target.top;
    const long long width = static_cast<long long>(target.right) - left;
    const long long height = static_cast<long long>(target.bottom) - top;
    if (width <= 0 || height <= 0) return true;
    const double strength = std::max(0.0, std::min(1.0, opacity));
    const long long firstX = std::max(left, 0LL);
    const long long endX = std::min<long long>(target.right, m_width);
    const long long firstY = std::max(top, 0LL);
    const long long endY = std::min<long long>(target.bottom, m_height);
    for (long long y = firstY; y < endY; ++y) {
      const int sy = static_cast<int>((2 * (y - top) + 1) * picture.height() / (2 * height));
      unsigned char* to = m_rgb + (static_cast<size_t>(y) * m_width + static_cast<size_t>(firstX)) * 3;
      for (long long x = firstX; x < endX; ++x, to += 3) {
        const int sx = static_cast<int>((2 * (x - left) + 1) * picture.width() / (2 * width));
        const QRgb pixel = picture.pixel(sx, sy);
        const double alpha = strength * qAlpha(pixel) / 255.0;
        const int source[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
        for (int c = 0; c < 3; ++c)
          to[c] = static_cast<unsigned char>(std::lround(source[c] * alpha + to[c] * (1.0 - alpha)));
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool DataMixer::MeasureText(const std::string& text, unsigned int fontSize, const std::string& fontName,
                            int& width, int& height) {
  width = 0;
  height = 0;
  try {
    if (!FontsAvailable()) return false;
    const QFontMetrics metrics(BoldFont(QString::fromLatin1(fontName.c_str()), fontSize));
    width = metrics.horizontalAdvance(QString::fromLatin1(text.c_str()));
    height = metrics.height();
    return true;
  } catch (...) {
    return false;
  }
}

bool DataMixer::PictureSize(const std::string& path, int& width, int& height) {
  width = 0;
  height = 0;
  try {
    const QImage picture(QString::fromUtf8(path.c_str()));
    if (picture.isNull()) return false;
    width = picture.width();
    height = picture.height();
    return true;
  } catch (...) {
    return false;
  }
}

void DataMixer::Finish() {
  try {
    ConvertColor(false);
  } catch (...) {
  }
}

void DataMixer::Utf8ToWide(const std::string& in, std::wstring& out) {
  try {
    Utf8ToWideUnchecked(in, out);
  } catch (...) {
    // Out of memory: what was converted so far stays.
  }
}

void DataMixer::Utf8ToWideUnchecked(const std::string& in, std::wstring& out) {
  out.clear();
  size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<unsigned char>(in[i]);
    unsigned int code = 0;
    size_t more = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1FU;
      more = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0FU;
      more = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07U;
      more = 3;
    } else {
      return;
    }
    if (i + more >= in.size() && more != 0) return;  // cut short
    for (size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(in[i + k]);
      if ((next & 0xC0) != 0x80) return;
      code = (code << 6) | (next & 0x3FU);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static const unsigned int kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return;
    out.push_back(static_cast<wchar_t>(code));
    i += more + 1;
  }
}

}  // namespace DATA_MIXER
