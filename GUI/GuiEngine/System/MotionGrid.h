// MotionGrid.h: the block grid of a camera's motion detection: the region number of every block,
// painted from preview-image points and converted to and from the device's regions.
#ifndef ZT_GUIENGINE_MOTIONGRID_H
#define ZT_GUIENGINE_MOTIONGRID_H

#include "GuiEngineExport.h"

#include <QColor>

#include <vector>

class MDRegion;
class MDRegionList;
class QImage;
class QWidget;

/// Rows × columns blocks, each holding 0 (no region) or the number of the region it belongs to.
/// A plain value: copies are whole grids.
///
/// Region masks (`SetRegion`, `GetRegions`): one bit per cell of the region's rectangle, row-major
/// from the upper-left cell, least significant bit first; the lower-right corner is the cell just
/// past the rectangle.
///
/// Pixel forms map a point of the preview image (the frame's size less the offsets on both sides)
/// onto the block under it; points outside the image paint nothing.
class GUIENGINE_EXPORT CMotionGrid {
 public:
  /// More blocks than a region's mask may describe: the grid refuses the size (it becomes 0 × 0).
  static constexpr unsigned kMaxBlocks = 1u << 20;
  /// Image size used when no frame is given.
  static constexpr int kDefaultImageWidth = 225;
  static constexpr int kDefaultImageHeight = 150;

  /// Resizes and empties the grid; a size of more than kMaxBlocks blocks gives 0 × 0.
  void SetGridSize(unsigned rows, unsigned columns);
  void GetGridSize(unsigned& rows, unsigned& columns) const;
  void SetMaxSensitivity(unsigned maxSensitivity) { m_maxSensitivity = maxSensitivity; }
  unsigned GetMaxSensitivity() const { return m_maxSensitivity; }

  /// 0 outside the grid.
  unsigned GetValue(unsigned row, unsigned column) const;
  /// Nothing outside the grid.
  void SetValue(unsigned row, unsigned column, unsigned value);
  /// Every block back to 0.
  void ClearGrid();
  /// Blocks holding `value`.
  unsigned CountUsedBlocks(unsigned value) const;

  /// Paints the cells the region's mask sets with `value`, clipped to the grid; with `merge` 0
  /// the blocks of `value` are emptied first. 0 for no region or corners out of order, else 1.
  int SetRegion(MDRegion* region, int merge, unsigned value);
  /// Appends one region per block value other than `emptyValue`, in ascending value order: the
  /// bounding rectangle of its blocks, their mask and the value as its sensitivity. Regions are
  /// made through the framework loader (`throwFlag` as the loader takes it). 1, or 0 for no list.
  int GetRegions(MDRegionList* list, unsigned emptyValue, int throwFlag) const;

  /// The block under image point (x, y) takes `value`.
  void SetSensitivityByPixel(unsigned value, int x, int y, const QWidget* frame, int offsetX, int offsetY);
  /// Every block under the image rectangle between the two points (corners included, any order)
  /// takes `value`; the part outside the image is ignored.
  void SetSensitivityByPixelRect(unsigned value, int x1, int y1, int x2, int y2, const QWidget* frame,
                                 int offsetX, int offsetY);
  /// Fills the blocks of every region with its colour, half transparent, over `image`.
  void DrawQImageGrid(QImage& image) const;

  /// The colour the regions 1 to 3 are edited in; the others share a grey.
  static QColor RegionColour(unsigned value);

  bool operator==(const CMotionGrid& other) const {
    return m_rows == other.m_rows && m_columns == other.m_columns && m_blocks == other.m_blocks;
  }
  bool operator!=(const CMotionGrid& other) const { return !(*this == other); }

 private:
  void ImageSize(const QWidget* frame, int offsetX, int offsetY, int& width, int& height) const;

  unsigned m_rows = 0;
  unsigned m_columns = 0;
  unsigned m_maxSensitivity = 0;
  std::vector<unsigned> m_blocks;
};

#endif
