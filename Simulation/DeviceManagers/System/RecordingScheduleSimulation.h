// RecordingScheduleSimulation.h: a simulated recording schedule manager with real schedule entries.
#ifndef ZT_DEVICEMANAGERS_RECORDINGSCHEDULESIMULATION_H
#define ZT_DEVICEMANAGERS_RECORDINGSCHEDULESIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IRecordingScheduleManager.h"
#include "System/Simulation.h"

#include <map>
#include <string>
#include <vector>

namespace devsim {

/// A recorder's schedule: entries numbered by the simulation from 1, each
/// kept in its XML form with its group, and the recorder's figures, which
/// tests set. A query answers the entries of its group (all for an empty
/// one) in number order; numbers and groups that do not exist are refused.
class DEVICEMANAGERS_EXPORT RecordingScheduleSimulation : public Simulation,
                                                          public IRecordingScheduleManager {
 public:
  struct Entry {
    std::string group;
    std::string xml;
  };
  struct State {
    std::map<RK_UINT32, Entry> entries;
    RK_UINT32 nextNumber = 1;
    RK_UINT32 channelsUsed = 0;
    RK_UINT32 numChannels = 0;
    RK_UINT32 activeSessions = 0;
    RK_UINT32 maxSessions = 0;
    std::vector<std::string> sessionIds;
    /// Stream parameters (XML form) by session id.
    std::map<std::string, std::string> sessionParameters;
    /// The types of each active recording, by URI.
    std::map<std::string, unsigned> recordings;
  };
  State Get() const;
  void Set(const State& state);

  CRkGuid InterfaceGuid() const override { return IRecordingScheduleManager::Guid(); }
  void* InterfaceView() override { return static_cast<IRecordingScheduleManager*>(this); }

  int AddScheduleEntry(ZentorrService* service, ScheduleEntry* entry, RK_UINT32& number) override;
  int ModifyScheduleEntry(ZentorrService* service, ScheduleEntry* entry, RK_UINT32& number) override;
  int DeleteScheduleEntry(ZentorrService* service, RK_UINT32& number) override;
  int DeleteScheduleEntryGroup(ZentorrService* service, std::string group) override;
  int DeleteAllScheduleEntries(ZentorrService* service) override;
  int QuerySchedule(ZentorrService* service, ScheduleQuery* query, RecordSchedule* schedule) override;
  int GetChannelsUsed(ZentorrService* service, RK_UINT32& used, RK_UINT32& count) override;
  int GetActiveSessions(ZentorrService* service, RK_UINT32& active, RK_UINT32& max) override;
  int GetActiveSessionIds(ZentorrService* service, StringList* ids) override;
  int GetSessionParameters(ZentorrService* service, const char* sessionId,
                           StreamParameters* parameters) override;
  int GetActiveRecordings(ZentorrService* service, StringList* uris, RecordingInfoList* recordings) override;

 private:
  State m_state;
};

}  // namespace devsim

#endif
