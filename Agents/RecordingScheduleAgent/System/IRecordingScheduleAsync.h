// IRecordingScheduleAsync.h: the result sink of the recording-schedule agent's asynchronous actions.
#ifndef ZT_AGENTS_IRECORDINGSCHEDULEASYNC_H
#define ZT_AGENTS_IRECORDINGSCHEDULEASYNC_H

#include "System/IRecordingScheduleAgent.h"

#include <string>

/// One callback per action (integer interface id 360); failures go to the
/// sink's IControlAsync. Entries, schedules and lists are the agent's,
/// released after the call; strings are copies.
class IRecordingScheduleAsync {
 public:
  enum : int { kInterfaceId = 360 };
  virtual ~IRecordingScheduleAsync() {}
  virtual void OnAddScheduleEntryAsync(unsigned int entryNumber, std::string controlURL) = 0;
  /// The entry as it was sent, with the recorder's number for it.
  virtual void OnModifyScheduleEntryAsync(ScheduleEntry* entry, unsigned int entryNumber,
                                          std::string controlURL) = 0;
  virtual void OnDeleteScheduleEntryAsync() = 0;
  virtual void OnDeleteScheduleEntryGroupAsync() = 0;
  virtual void OnDeleteAllScheduleEntriesAsync() = 0;
  virtual void OnQueryScheduleAsync(RecordSchedule* schedule) = 0;
  virtual void OnGetChannelsUsedAsync(int channelsUsed, int numChannels, std::string controlURL) = 0;
  virtual void OnGetActiveRecordingsAsync(RecordingInfoList& recordings) = 0;

  /// 2A4B757A-D4A8-4b7e-9656-A63FE5DD7B16
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
