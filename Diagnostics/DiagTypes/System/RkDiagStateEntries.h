// RkDiagStateEntries.h: the diagnostic states a diagnostic object gives, one rule for the device that
// reports them and for the console that reads a report which came without one.
#ifndef DIAGTYPES_SYSTEM_RKDIAGSTATEENTRIES_H
#define DIAGTYPES_SYSTEM_RKDIAGSTATEENTRIES_H

#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagFans.h"
#include "System/RkDiagHardDrives.h"
#include "System/RkDiagInputStreams.h"
#include "System/RkDiagLinkSpeed.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagPowerOutput.h"
#include "System/RkDiagPowerSupply.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagStorageTime.h"
#include "System/RkDiagTemperature.h"
#include "System/RkDiagUps.h"
#include "System/RkDiagnostic.h"

#include <sstream>
#include <string>
#include <vector>

namespace rkdiag {

/// One state to be: its diagnostic id and its texts.
struct StateEntry {
  int id;
  std::vector<std::string> params;
};

/// Whether diagnostics of the kind with object id `objId` can give a state at all.
inline bool KindGivesStates(int objId) {
  // The kinds StateEntries turns into states; keep the two together.
  static constexpr int kKinds[] = {20040, 20060, 20070, 20080, 20090, 20100, 20110, 20120,
                                   20130, 20140, 20150, 20160, 20170, 20190, 20200, 20220};
  for (int kind : kKinds)
    if (kind == objId) return true;
  return false;
}

/// The states `diagnostic` gives on a device whose type name is `deviceType` ("Camera",
/// "NetworkVideoRecorder", ...), in the order they are reported; none for a kind or a value that is
/// no alarm. Only the kinds' virtual operations are called, so no types library need be linked.
inline std::vector<StateEntry> StateEntries(CRkDiagnostic* diagnostic, const std::string& deviceType) {
  std::vector<StateEntry> entries;
  if (diagnostic == nullptr) return entries;
  const auto decimal = [](long long value) { return std::to_string(value); };
  switch (diagnostic->GetObjId()) {
    case 20040:
      entries.push_back({0x100027B0, {diagnostic->GetFriendlyContext()}});
      break;
    case 20060: {
      auto* drives = static_cast<CRkDiagHardDrives*>(diagnostic);
      for (unsigned i = 0; i < drives->GetCount(); ++i) {
        if (drives->GetState(i) == 2 && drives->GetState(i) != drives->GetPrevState(i))
          entries.push_back({0x100027BA, {decimal(i + 1)}});
      }
      break;
    }
    case 20070:
      if (static_cast<CRkDiagShutdown*>(diagnostic)->GetMode() == 4) entries.push_back({0x2738, {}});
      break;
    case 20080: {
      std::ostringstream text;
      text << static_cast<CRkDiagPacketLoss*>(diagnostic)->GetCur();
      entries.push_back({0x100027CE, {text.str()}});
      break;
    }
    case 20090:
    case 20100:
    case 20110:
      // The 5 V and 12 V kinds derive from the general power output.
      entries.push_back({0x1000271A, {decimal(static_cast<CRkDiagPowerOutput*>(diagnostic)->GetVolts())}});
      break;
    case 20120:
      if (static_cast<CRkDiagPowerSupply*>(diagnostic)->InAlarm() != 0) entries.push_back({0x2729, {}});
      break;
    case 20130:
      entries.push_back({0x100027D8, {decimal(static_cast<CRkDiagStorageTime*>(diagnostic)->GetCur())}});
      break;
    case 20140:
      entries.push_back({0x1000272E, {decimal(static_cast<CRkDiagTemperature*>(diagnostic)->GetCur())}});
      break;
    case 20150: {
      const char* name = static_cast<CRkDiagDriverFailure*>(diagnostic)->GetName();
      entries.push_back({0x1000280A, {name != nullptr ? name : ""}});
      break;
    }
    case 20160: {
      auto* streams = static_cast<CRkDiagInputStreams*>(diagnostic);
      std::vector<void*> handles;
      streams->GetHandles(handles);
      for (void* handle : handles) {
        const int state = streams->GetState(handle);
        if (state == streams->GetPrevState(handle)) continue;
        std::string id;
        if (deviceType == "NetworkVideoRecorder" && (state == 4 || state == 1)) {
          entries.push_back({0x100027C4, {streams->GetId(handle, id)}});
        } else if (deviceType == "Camera" && state == 4) {
          const int media = streams->GetMediaType(handle);
          if (media == 0) {
            entries.push_back({0x100027E2, {streams->GetId(handle, id)}});
          } else if (media == 1) {
            entries.push_back({0x27EC, {}});
          }
        }
      }
      break;
    }
    case 20170: {
      const int state = static_cast<CRkDiagUps*>(diagnostic)->GetCurrentState();
      if (state == 2) entries.push_back({0x10002710, {decimal(state)}});
      break;
    }
    case 20190:
      entries.push_back({0x27DD, {}});
      break;
    case 20200:
      entries.push_back({0x1000274C, {decimal(static_cast<CRkDiagLinkSpeed*>(diagnostic)->GetCur())}});
      break;
    case 20220: {
      auto* fans = static_cast<CRkDiagFans*>(diagnostic);
      for (unsigned i = 0; i < fans->GetCount(); ++i)
        entries.push_back({0x10002742, {fans->GetState(i) == 0 ? "1" : "0"}});
      break;
    }
    default:
      break;
  }
  return entries;
}

/// Sets `state` (a DiagnosticState) from the entry's id and exactly as many of its texts as the id's
/// top four bits say; a text the entry lacks goes as none.
template <class State>
void FillState(State* state, const StateEntry& entry) {
  const unsigned count = static_cast<unsigned>(entry.id) >> 28;
  std::vector<const char*> texts;
  for (unsigned i = 0; i < count; ++i)
    texts.push_back(i < entry.params.size() ? entry.params[i].c_str() : nullptr);
  texts.push_back(nullptr);
  char* args = reinterpret_cast<char*>(texts.data());
  state->Create(entry.id, args);
}

}  // namespace rkdiag

#endif  // DIAGTYPES_SYSTEM_RKDIAGSTATEENTRIES_H
