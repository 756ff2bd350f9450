// RecordingScheduleAsync.h: the recording-schedule service's default reply sink, whose handlers do
// nothing.
#ifndef ZT_GUIAGENTS_RECORDINGSCHEDULEASYNC_H
#define ZT_GUIAGENTS_RECORDINGSCHEDULEASYNC_H

#include "ControlAsync.h"
#include "System/IRecordingScheduleAsync.h"

#include <string>

/// An uncounted sink of the recording-schedule agent's replies that drops them all. Answers the
/// queries for IRecordingScheduleAsync and IControlAsync with those parts and the root interface
/// with itself; -9 for a null out-pointer (before any part is handed out), -7 for the empty GUID,
/// -2 and a null output for anything else.
class RecordingScheduleAsync : public ControlAsync, public IRecordingScheduleAsync {
 public:
  using ControlAsync::QueryInterface;
  ~RecordingScheduleAsync() override = default;

  void OnAddScheduleEntryAsync(unsigned int /*entryNumber*/, std::string /*controlURL*/) override {}
  void OnModifyScheduleEntryAsync(ScheduleEntry* /*entry*/, unsigned int /*entryNumber*/,
                                  std::string /*controlURL*/) override {}
  void OnDeleteScheduleEntryAsync() override {}
  void OnDeleteScheduleEntryGroupAsync() override {}
  void OnDeleteAllScheduleEntriesAsync() override {}
  void OnQueryScheduleAsync(RecordSchedule* /*schedule*/) override {}
  void OnGetChannelsUsedAsync(int /*channelsUsed*/, int /*numChannels*/,
                              std::string /*controlURL*/) override {}
  void OnGetActiveRecordingsAsync(RecordingInfoList& /*recordings*/) override {}

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEqual(IRecordingScheduleAsync::Guid())) {
      *out = static_cast<IRecordingScheduleAsync*>(this);
      return ZT_RESULT::kOk;
    }
    if (iid.IsEqual(IControlAsync::Guid())) {
      *out = static_cast<IControlAsync*>(this);
      return ZT_RESULT::kOk;
    }
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    const E_RESULT result = ControlAsync::QueryInterface(iid, out);
    if (result < 0) *out = nullptr;
    return result;
  }
};

#endif
