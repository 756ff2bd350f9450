// MotionGrid.cpp: the motion detection block grid.
#include "System/MotionGrid.h"

#include "System/MDRegion.h"
#include "System/MDRegionList.h"
#include "System/ZentorrLoader.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace {

/// The framework object a raw pointer holds, released unless handed on.
struct RegionHolder {
  MDRegion* region = nullptr;
  ~RegionHolder() {
    if (region != nullptr) region->Release(-1);
  }
};

// The extent of one value's blocks, grown by GetRegions as it scans the grid.
struct Box {
  unsigned top, left, bottom, right;  // inclusive
};

}  // namespace

// Every call empties the grid, even when the size stays the same.
void CMotionGrid::SetGridSize(unsigned rows, unsigned columns) {
  // Sizes come from the camera: a product beyond the limit (or one that wraps) is no grid at all.
  const unsigned long long blocks = static_cast<unsigned long long>(rows) * columns;
  // The product is taken in 64 bits: 70000 x 70000 is 4900000000 there, but would wrap to
  // 605032704 in 32 bits.
  if (blocks > kMaxBlocks) {
    rows = 0;
    columns = 0;
  }
  m_rows = rows;
  m_columns = columns;
  m_blocks.assign(static_cast<std::size_t>(rows) * columns, 0u);
}

void CMotionGrid::GetGridSize(unsigned& rows, unsigned& columns) const {
  rows = m_rows;
  columns = m_columns;
}

// Blocks are stored row by row. A position outside the grid reads as 0, the same as an empty
// block, and SetValue ignores it.
unsigned CMotionGrid::GetValue(unsigned row, unsigned column) const {
  if (row >= m_rows || column >= m_columns) return 0;
  return m_blocks[static_cast<std::size_t>(row) * m_columns + column];
}

void CMotionGrid::SetValue(unsigned row, unsigned column, unsigned value) {
  if (row >= m_rows || column >= m_columns) return;
  m_blocks[static_cast<std::size_t>(row) * m_columns + column] = value;
}

void CMotionGrid::ClearGrid() { std::fill(m_blocks.begin(), m_blocks.end(), 0u); }

// Counts the blocks equal to the value, so passing 0 gives the number of empty ones.
unsigned CMotionGrid::CountUsedBlocks(unsigned value) const {
  return static_cast<unsigned>(std::count(m_blocks.begin(), m_blocks.end(), value));
}

// Writes the value into the blocks whose mask bit is set. The region's lower right corner is
// exclusive, so equal corners cover nothing. Returns 0 for a missing region or reversed corners,
// otherwise 1, even if no block was set.
int CMotionGrid::SetRegion(MDRegion* region, int merge, unsigned value) {
  if (region == nullptr) return 0;
  unsigned top = 0;
  unsigned left = 0;
  unsigned bottom = 0;
  unsigned right = 0;
  region->GetUpperLeft(&top, &left);
  region->GetLowerRight(&bottom, &right);
  if (bottom < top || right < left) return 0;
  // Without merging, the blocks that held this value are emptied first; those of other values stay
  // until the mask overwrites them. This happens before the mask is fetched, so a region without
  // one just clears the value.
  if (merge == 0) std::replace(m_blocks.begin(), m_blocks.end(), value, 0u);
  unsigned char* bytes = nullptr;
  unsigned length = 0;
  region->GetMask(&bytes, &length);
  // The array that GetMask hands out belongs to this method and is freed with delete[] on every
  // return.
  const std::unique_ptr<unsigned char[]> mask(bytes);
  if (mask == nullptr) return 1;
  const unsigned long long width = right - left;
  const unsigned long long cells = width * (bottom - top);
  // A short mask ends the loop early, and a zero width gives no cells, so the divisions by width
  // below are never reached with 0.
  const unsigned long long bits = std::min(cells, static_cast<unsigned long long>(length) * 8);
  for (unsigned long long bit = 0; bit < bits; ++bit) {
    // Bits run lowest first and without padding between rows. For top 2, left 3, bottom 4, right 8
    // the width is 5, and bit 7 is the highest bit of byte 0, standing for row 3, column 5.
    if ((mask[bit / 8] & (1u << (bit % 8))) == 0) continue;
    const unsigned long long row = top + bit / width;
    const unsigned long long column = left + bit % width;
    if (row < m_rows && column < m_columns)
      m_blocks[static_cast<std::size_t>(row * m_columns + column)] = value;
  }
  return 1;
}

// Makes one region for each distinct value other than emptyValue, in ascending order of value,
// even if its blocks do not touch. Regions are appended to what the list already holds, and when
// one cannot be created the earlier ones stay in it although 0 is returned.
int CMotionGrid::GetRegions(MDRegionList* list, unsigned emptyValue, int throwFlag) const {
  if (list == nullptr) return 0;
  std::map<unsigned, Box> boxes;
  for (unsigned row = 0; row < m_rows; ++row) {
    for (unsigned column = 0; column < m_columns; ++column) {
      const unsigned value = m_blocks[static_cast<std::size_t>(row) * m_columns + column];
      if (value == emptyValue) continue;
      auto found = boxes.find(value);
      if (found == boxes.end()) {
        boxes.emplace(value, Box{row, column, row, column});
        continue;
      }
      Box& box = found->second;
      box.left = std::min(box.left, column);
      box.right = std::max(box.right, column);
      // Rows are scanned downwards, so the current row is the lowest so far and the top never
      // needs changing.
      box.bottom = row;
    }
  }
  for (const auto& [value, box] : boxes) {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(MDRegion::Guid(), &object, throwFlag);
    RegionHolder holder{static_cast<MDRegion*>(object)};
    if (holder.region == nullptr) return 0;
    holder.region->SetUpperLeft(box.top, box.left);
    // The box is inclusive but a region's corner is exclusive, as SetRegion expects, hence the
    // added 1.
    holder.region->SetLowerRight(box.bottom + 1, box.right + 1);
    holder.region->SetSensitivity(value);
    const unsigned width = box.right - box.left + 1;
    std::vector<unsigned char> mask(holder.region->MaskLength(), 0);
    for (unsigned row = box.top; row <= box.bottom; ++row) {
      for (unsigned column = box.left; column <= box.right; ++column) {
        if (GetValue(row, column) != value) continue;
        // The same packing that SetRegion reads. With a value at (1,4) and (3,2) the box spans
        // rows 1 to 3 and columns 2 to 4, so the width is 3, the bits are 2 and 6, and the first
        // byte is 0x44.
        const unsigned bit = (row - box.top) * width + (column - box.left);
        mask[bit / 8] = static_cast<unsigned char>(mask[bit / 8] | (1u << (bit % 8)));
      }
    }
    holder.region->SetMask(mask.data(), static_cast<unsigned>(mask.size()));
    list->regions.push_back(holder.region);
    // The region now belongs with the list; clearing the pointer keeps the holder from releasing
    // it.
    holder.region = nullptr;
  }
  return 1;
}

void CMotionGrid::ImageSize(const QWidget* frame, int offsetX, int offsetY, int& width, int& height) const {
  if (frame == nullptr) {
    width = kDefaultImageWidth;
    height = kDefaultImageHeight;
    return;
  }
  // The offset counts on both sides: a frame 720 wide with offset 10 leaves 700. Large offsets can
  // give zero or less, which the caller has to check.
  width = frame->width() - 2 * offsetX;
  height = frame->height() - 2 * offsetY;
}

void CMotionGrid::SetSensitivityByPixel(unsigned value, int x, int y, const QWidget* frame, int offsetX,
                                        int offsetY) {
  SetSensitivityByPixelRect(value, x, y, x, y, frame, offsetX, offsetY);
}

// Sets every block touched by the pixel rectangle, both corners included and given in any order.
// The offsets only shrink the image size; x and y are used as passed.
void CMotionGrid::SetSensitivityByPixelRect(unsigned value, int x1, int y1, int x2, int y2,
                                            const QWidget* frame, int offsetX, int offsetY) {
  int width = 0;
  int height = 0;
  ImageSize(frame, offsetX, offsetY, width, height);
  if (width <= 0 || height <= 0 || m_rows == 0 || m_columns == 0) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 < 0 || y2 < 0 || x1 >= width || y1 >= height) return;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  // Keeps the block index in range: with 704 pixels and 22 columns, pixel 703 falls in column 21,
  // while 704 would give 22, one past the last.
  x2 = std::min(x2, width - 1);
  y2 = std::min(y2, height - 1);
  const auto column = [&](int x) {
    return static_cast<unsigned>(static_cast<long long>(x) * m_columns / width);
  };
  const auto row = [&](int y) { return static_cast<unsigned>(static_cast<long long>(y) * m_rows / height); };
  for (unsigned r = row(y1); r <= row(y2); ++r) {
    for (unsigned c = column(x1); c <= column(x2); ++c)
      m_blocks[static_cast<std::size_t>(r) * m_columns + c] = value;
  }
}

void CMotionGrid::DrawQImageGrid(QImage& image) const {
  if (image.isNull() || m_rows == 0 || m_columns == 0) return;
  const long long width = image.width();
  const long long height = image.height();
  QPainter painter(&image);
  for (unsigned r = 0; r < m_rows; ++r) {
    const int top = static_cast<int>(r * height / m_rows);
    // Both edges come from the same formula, so neighbours meet without gaps or overlap when the
    // division leaves a rest: 100 pixels over 3 rows give edges 0, 33, 66 and 100.
    const int bottom = static_cast<int>((r + 1) * height / m_rows);
    for (unsigned c = 0; c < m_columns; ++c) {
      const unsigned value = m_blocks[static_cast<std::size_t>(r) * m_columns + c];
      if (value == 0) continue;
      const int left = static_cast<int>(c * width / m_columns);
      const int right = static_cast<int>((c + 1) * width / m_columns);
      QColor colour = RegionColour(value);
      // Half transparent, so the picture stays visible under the block; blocks of value 0 are not
      // painted at all.
      colour.setAlpha(128);
      painter.fillRect(left, top, right - left, bottom - top, colour);
    }
  }
}

QColor CMotionGrid::RegionColour(unsigned value) {
  switch (value) {
    case 1:
      return QColor(0, 174, 255);
    case 2:
      return QColor(255, 0, 255);
    case 3:
      return QColor(0, 155, 0);
    default:
      return QColor(160, 160, 160);
  }
}
