// MotionRegionInfo.h: the motion editor's records of a camera's motion regions, and their
// conversion to and from the device's region lists over the block grid.
#ifndef ZT_SERVICES_MOTIONREGIONINFO_H
#define ZT_SERVICES_MOTIONREGIONINFO_H

#include <QString>

class CMotionGrid;
class MDRegion;
class MDRegionList;

/// One region's settings. The threshold is kept both in blocks (what the device takes) and in
/// percent of the region's blocks; the mode says which of the two the operator edits.
class CMotionRegionInfo {
 public:
  CMotionRegionInfo() { Init(); }
  virtual ~CMotionRegionInfo() = default;
  CMotionRegionInfo(const CMotionRegionInfo&) = default;
  CMotionRegionInfo& operator=(const CMotionRegionInfo&) = default;

  void Init();
  void SetThresholdPercentMode(bool percent) { m_bThresholdPercentMode = percent; }
  void SetThreshold(unsigned value);
  /// In the mode's unit.
  unsigned GetThreshold() const;
  unsigned GetNumBlocksThreshold() const { return m_threshold; }
  void GetThresholdMinMax(int& min, int& max) const;
  void SetNumBlocks(unsigned n);
  /// Sensitivity, alarm state and the threshold in blocks: what the device is told.
  bool IsSameAs(const CMotionRegionInfo& other) const;

  bool m_bInUse;
  QString m_name;
  unsigned m_sensitivity;
  unsigned m_drawSensitivity;
  bool m_alarmState;
  bool m_bThresholdPercentMode;
  unsigned m_threshold;
  unsigned m_thresholdPercent;
  unsigned m_numBlocks;
};

/// The ten regions of a camera; record i is region number i + 1, which marks its blocks in the grid.
class CMotionRegionInfoList {
 public:
  static constexpr int kRegions = 10;

  CMotionRegionInfoList() = default;
  virtual ~CMotionRegionInfoList() = default;
  CMotionRegionInfoList(const CMotionRegionInfoList&) = default;
  CMotionRegionInfoList& operator=(const CMotionRegionInfoList&) = default;

  /// Defaults, names "Region1" to "Region10" and draw values 1 to 10.
  void Init();
  bool IsSameAs(const CMotionRegionInfoList& other) const;
  /// Takes the device's regions: a region named like a record goes into it (dropped when that
  /// record is taken already), any other into the lowest free record (dropped when none is). Each
  /// is painted into `mergeGrid`, which is not cleared. False for no list, or when the framework
  /// failed (the records are then reset).
  bool SetRegionList(MDRegionList* regionList, CMotionGrid& mergeGrid);
  /// Fills `regionList` (emptied first) with one region per region number in the grid, completed
  /// from its record. False for no list, or when the grid holds a number outside 1 to 10 (that
  /// region is left as the grid made it; the others are completed).
  bool GetRegionList(MDRegionList* regionList, CMotionGrid& mergeGrid);
  void SetRegionInfo(CMotionRegionInfo* regionInfo, MDRegion* region, CMotionGrid& mergeGrid);

  CMotionRegionInfo m_motionRegionInfo[kRegions];
};

#endif
