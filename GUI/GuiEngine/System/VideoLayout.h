// VideoLayout.h: a named grid layout of video tiles: its size, the display aspect ratios it suits,
// its cells and the preferred video qualities of its tiles.
#ifndef ZT_GUIENGINE_VIDEOLAYOUT_H
#define ZT_GUIENGINE_VIDEOLAYOUT_H

#include "System/Utility.h"
#include "System/ZtVideoQuality.h"

#include <QString>

#include <memory>
#include <vector>

/// A layout owns its cells and qualities, and a cell its own qualities; lookups past the end give
/// null. Cell n of a layout is shown by tile n of a workspace. GUI thread.
class CVideoLayout {
 public:
  /// One place of the grid: a square of `m_nSpan` rows and columns (1 below 2) from (row, column).
  class Cell {
   public:
    int m_nSpan = 0;
    int m_nRow = 0;
    int m_nColumn = 0;

    /// Takes `quality` over (null is ignored).
    void AddQuality(CZtVideoQuality* quality) { Add(m_qualities, quality); }
    CZtVideoQuality* GetQualityAt(int index) const { return At(m_qualities, index); }
    int QualityCount() const { return static_cast<int>(m_qualities.size()); }

   private:
    std::vector<std::unique_ptr<CZtVideoQuality>> m_qualities;
  };

  void SetName(const QString& name) { m_name = name; }
  QString GetName() const { return m_name; }
  void SetRowsCols(int rows, int cols) {
    m_nRows = rows;
    m_nCols = cols;
  }
  int GetRows() const { return m_nRows; }
  int GetCols() const { return m_nCols; }
  void SetAspectRatio(ZT_LAYOUT_OPTIONS options) { m_aspectRatio = options; }
  ZT_LAYOUT_OPTIONS GetAspectRatio() const { return m_aspectRatio; }
  void SetForcedAspectRatio(ZT_LAYOUT_OPTIONS ratio) { m_forcedAspectRatio = ratio; }
  ZT_LAYOUT_OPTIONS GetForcedAspectRatio() const { return m_forcedAspectRatio; }
  /// Takes `quality` over (null is ignored).
  void AddQuality(CZtVideoQuality* quality) { Add(m_qualities, quality); }
  CZtVideoQuality* GetQualityAt(int index) const { return At(m_qualities, index); }
  int QualityCount() const { return static_cast<int>(m_qualities.size()); }
  /// Takes `cell` over (null is ignored).
  void AddCell(Cell* cell) {
    if (cell != nullptr) m_cells.emplace_back(cell);
  }
  Cell* GetCellAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_cells.size())
               ? m_cells[static_cast<std::size_t>(index)].get()
               : nullptr;
  }
  int CellCount() const { return static_cast<int>(m_cells.size()); }

 private:
  static void Add(std::vector<std::unique_ptr<CZtVideoQuality>>& list, CZtVideoQuality* quality) {
    if (quality != nullptr) list.emplace_back(quality);
  }
  static CZtVideoQuality* At(const std::vector<std::unique_ptr<CZtVideoQuality>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get()
                                                               : nullptr;
  }

  QString m_name;
  int m_nRows = 0;
  int m_nCols = 0;
  ZT_LAYOUT_OPTIONS m_aspectRatio = ZT_ALL_RATIOS;
  ZT_LAYOUT_OPTIONS m_forcedAspectRatio = ZT_ALL_RATIOS;
  std::vector<std::unique_ptr<CZtVideoQuality>> m_qualities;
  std::vector<std::unique_ptr<Cell>> m_cells;
};

#endif
