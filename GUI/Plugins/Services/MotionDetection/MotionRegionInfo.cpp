// MotionRegionInfo.cpp: the motion region records.
#include "MotionRegionInfo.h"

#include "System/MDRegion.h"
#include "System/MDRegionList.h"
#include "System/MotionGrid.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"

#include <cmath>

void CMotionRegionInfo::Init() {
  m_bInUse = false;
  m_name.clear();
  m_sensitivity = 50;
  m_drawSensitivity = 0;
  m_alarmState = false;
  m_bThresholdPercentMode = false;
  m_threshold = 2;
  m_thresholdPercent = 20;
  m_numBlocks = 0;
}

void CMotionRegionInfo::SetThreshold(unsigned value) {
  if (m_bThresholdPercentMode) {
    m_thresholdPercent = value;
    // The product wraps as the device's own arithmetic does.
    const unsigned product = value * m_numBlocks;
    m_threshold = static_cast<unsigned>(static_cast<double>(product) / 100.0);
    return;
  }
  m_threshold = value;
  if (m_numBlocks == 0) {
    m_thresholdPercent = 0;
    return;
  }
  const float percent = static_cast<float>(static_cast<double>(value) * 100.0 / m_numBlocks);
  m_thresholdPercent = static_cast<unsigned>(std::ceil(percent));
}

unsigned CMotionRegionInfo::GetThreshold() const {
  return m_bThresholdPercentMode ? m_thresholdPercent : m_threshold;
}

void CMotionRegionInfo::GetThresholdMinMax(int& min, int& max) const {
  if (m_bThresholdPercentMode) {
    min = 2;
    max = 100;
    return;
  }
  min = 1;
  max = static_cast<int>(m_numBlocks);
}

void CMotionRegionInfo::SetNumBlocks(unsigned n) {
  m_numBlocks = n;
  if (m_bThresholdPercentMode) m_threshold = n * m_thresholdPercent / 100;
}

bool CMotionRegionInfo::IsSameAs(const CMotionRegionInfo& other) const {
  return m_sensitivity == other.m_sensitivity && m_alarmState == other.m_alarmState &&
         m_threshold == other.m_threshold;
}

void CMotionRegionInfoList::Init() {
  for (int i = 0; i < kRegions; ++i) {
    CMotionRegionInfo& record = m_motionRegionInfo[i];
    record.Init();
    record.m_name = QStringLiteral("Region%1").arg(i + 1);
    record.m_drawSensitivity = static_cast<unsigned>(i + 1);
  }
}

bool CMotionRegionInfoList::IsSameAs(const CMotionRegionInfoList& other) const {
  for (int i = 0; i < kRegions; ++i) {
    if (!m_motionRegionInfo[i].IsSameAs(other.m_motionRegionInfo[i])) return false;
  }
  return true;
}

void CMotionRegionInfoList::SetRegionInfo(CMotionRegionInfo* regionInfo, MDRegion* region,
                                          CMotionGrid& mergeGrid) {
  mergeGrid.SetRegion(region, 1, regionInfo->m_drawSensitivity);
  regionInfo->SetNumBlocks(mergeGrid.CountUsedBlocks(regionInfo->m_drawSensitivity));
  regionInfo->m_bInUse = true;
  regionInfo->m_sensitivity = region->GetSensitivity();
  regionInfo->SetThreshold(region->GetThreshold());
  regionInfo->m_alarmState = region->GetAlarmState() != 0;
}

bool CMotionRegionInfoList::SetRegionList(MDRegionList* regionList, CMotionGrid& mergeGrid) {
  if (regionList == nullptr) return false;
  Init();
  try {
    for (MDRegion* region : regionList->regions) {
      if (region == nullptr) continue;
      const QString name = QString::fromStdString(region->GetName());
      CMotionRegionInfo* target = nullptr;
      bool named = false;
      for (CMotionRegionInfo& record : m_motionRegionInfo) {
        if (record.m_name != name) continue;
        named = true;
        if (!record.m_bInUse) target = &record;
        break;
      }
      if (!named) {
        for (CMotionRegionInfo& record : m_motionRegionInfo) {
          if (record.m_bInUse) continue;
          target = &record;
          break;
        }
      }
      if (target != nullptr) SetRegionInfo(target, region, mergeGrid);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    Init();
    return false;
  }
  return true;
}

bool CMotionRegionInfoList::GetRegionList(MDRegionList* regionList, CMotionGrid& mergeGrid) {
  if (regionList == nullptr) return false;
  bool result = true;
  try {
    regionList->clear();
    if (mergeGrid.GetRegions(regionList, 0, 1) != 1) return result;
    for (MDRegion* region : regionList->regions) {
      const unsigned number = region->GetSensitivity();
      if (number < 1 || number > static_cast<unsigned>(kRegions)) {
        result = false;
        continue;
      }
      const CMotionRegionInfo& record = m_motionRegionInfo[number - 1];
      region->SetSensitivity(record.m_sensitivity);
      region->SetThreshold(record.GetNumBlocksThreshold());
      region->SetName(record.m_name.toLatin1().constData());
      region->SetAlarmState(record.m_alarmState ? 1 : 0);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return result;
}
