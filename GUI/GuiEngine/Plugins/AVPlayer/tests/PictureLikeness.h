// PictureLikeness.h: whether a picture read back from the screen is the one a stream sent, compared
// cell by cell so that scaling, the renderer's filtering and its colour conversion do not matter.
#ifndef ZT_AVPLAYER_TESTS_PICTURELIKENESS_H
#define ZT_AVPLAYER_TESTS_PICTURELIKENESS_H

#include <QImage>
#include <QRect>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace picturetest {

/// Mean colour of each cell of a grid over `region`, three values per cell.
inline std::vector<double> CellMeans(const QImage& image, const QRect& region, int cols = 8, int rows = 6) {
  std::vector<double> means;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int x0 = region.x() + region.width() * c / cols;
      const int x1 = region.x() + region.width() * (c + 1) / cols;
      const int y0 = region.y() + region.height() * r / rows;
      const int y1 = region.y() + region.height() * (r + 1) / rows;
      double sum[3] = {0, 0, 0};
      long n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const QRgb p = image.pixel(x, y);
          sum[0] += qRed(p);
          sum[1] += qGreen(p);
          sum[2] += qBlue(p);
          ++n;
        }
      for (double v : sum) means.push_back(n > 0 ? v / static_cast<double>(n) : 0.0);
    }
  return means;
}

/// How far two pictures' cells lie apart: the mean difference per channel, and whether their patterns
/// agree (correlation), so that a uniform or shifted picture does not pass for the right one.
struct Likeness {
  double meanDiff = 1e9;
  double correlation = 0;
  bool Same() const { return meanDiff <= 30.0 && correlation >= 0.9; }
  std::string Text() const {
    return "mean difference " + std::to_string(meanDiff) + ", correlation " + std::to_string(correlation);
  }
};

/// `shown` over `at` against `reference` over `from`; nothing alike when either is null or a region
/// lies outside its picture.
inline Likeness Compare(const QImage& shown, const QRect& at, const QImage& reference, const QRect& from) {
  Likeness l;
  if (shown.isNull() || reference.isNull() || !shown.rect().contains(at) || !reference.rect().contains(from))
    return l;
  const std::vector<double> a = CellMeans(shown, at);
  const std::vector<double> b = CellMeans(reference, from);
  double ma = 0;
  double mb = 0;
  double diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ma += a[i];
    mb += b[i];
    diff += std::fabs(a[i] - b[i]);
  }
  const double n = static_cast<double>(a.size());
  ma /= n;
  mb /= n;
  double sab = 0;
  double saa = 0;
  double sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  l.meanDiff = diff / n;
  l.correlation = saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
  return l;
}

}  // namespace picturetest

#endif
