// GuiRecordingScheduleAg.h: what the administration asks of the recording-schedule GUI agent
// "GuiRecordingScheduleAg".
#ifndef ZT_GUIENGINE_GUIRECORDINGSCHEDULEAG_H
#define ZT_GUIENGINE_GUIRECORDINGSCHEDULEAG_H

#include "System/ZtPlugin.h"

#include <QString>
#include <QStringList>

class CScheduleItem;
class ScheduleEntry;

/// The administration's part of the recording-schedule agent, got by name from the factory: the
/// schedules' saving, deletion and queries on the recorders, each synchronous; a failed recorder
/// action has shown its critical box when false comes back.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with
/// AsRecordingScheduleAgent.
class IGuiRecordingScheduleAg {
 public:
  virtual ~IGuiRecordingScheduleAg() = default;
  /// Whether the schedules handled from now on are those of redundant recording.
  virtual void SetRedundantFlag(bool bRedundant) = 0;
  /// Sends every entry of the item to the recorders of its cameras and events.
  virtual bool SaveScheduleItem(CScheduleItem* pScheduleItem) = 0;
  /// Deletes the item's entries on every recorder that holds one.
  virtual bool DeleteScheduleItem(CScheduleItem* pScheduleItem) = 0;
  /// Reads the recorder's whole schedule and hands its items to the plug-in `strPlugin`.
  virtual bool QueryEntireSchedule(QString strNVRName, QString strNVRUDN, QString strPlugin) = 0;
  /// As QueryEntireSchedule for the entries of the cameras `strCameraUID` only; with `bMotionOnly`
  /// the event entries alone.
  virtual bool QueryCamerasSchedule(QString strNVRName, QString strNVRUDN, QStringList strCameraUID,
                                    QString strPlugin, bool bMotionOnly) = 0;
  virtual bool DeleteScheduleEntryNum(QString strNVRUDN, unsigned int nEntryNum) = 0;
  /// `nEntryNum` receives the recorder's number of the entry.
  virtual bool AddSchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry, unsigned int& nEntryNum) = 0;
  /// `nEntryNum` receives the recorder's number of the entry.
  virtual bool ModifySchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry, unsigned int& nEntryNum) = 0;
  /// Moves every recorder's schedules from the time-zone bias `nOldBias` to `nNewBias` (minutes).
  virtual bool ConvertSchedules(int nOldBias, int nNewBias) = 0;
};

/// The plug-in the factory handed out for "GuiRecordingScheduleAg" as the administration's part of
/// the agent; null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiRecordingScheduleAg* AsRecordingScheduleAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiRecordingScheduleAg*>(plugin);
}

#endif
