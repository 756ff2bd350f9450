// RecordedQueriesSimulation.h: the delays and faults of a simulated recorder's recording queries.
#ifndef ZT_DEVICEMANAGERS_RECORDEDQUERIESSIMULATION_H
#define ZT_DEVICEMANAGERS_RECORDEDQUERIESSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IRecordedQueries.h"
#include "System/Simulation.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace devsim {

/// What the recorder's video output asks before answering a query, set
/// through the control socket: "query-delay <ms>" (0 to kMaxDelayMs),
/// "query-fault <code>" (0 for none, else a UPnP error code from 400 to
/// 999) and "queries?", which answers "queries <n>" followed by
/// " <next entry>/<total>" for each of the last kKeptQueries queries;
/// "asked?", which answers "asked <n>" followed by
/// " <camera>,<event URN>,<deletion priority>" for each of the same
/// queries, "*" for an empty camera or URN;
/// "play refuse on|off" refuses every Play of a recorded session or takes
/// the refusal back; "inputs?" answers "inputs <n>" followed by " <camera>"
/// for each camera the video input records now, in UDN order.
class DEVICEMANAGERS_EXPORT RecordedQueriesSimulation : public Simulation, public IRecordedQueries {
 public:
  static constexpr int kMaxDelayMs = 300000;
  static constexpr std::size_t kKeptQueries = 16;

  /// False, nothing changed, outside the bounds above.
  bool SetDelay(int ms);
  bool SetFault(int code);
  /// The answer of a control line whose verb is one of ours; false for
  /// other verbs, which the caller answers.
  bool Answer(const std::string& line, std::string* reply);

  CRkGuid InterfaceGuid() const override { return IRecordedQueries::Guid(); }
  void* InterfaceView() override { return static_cast<IRecordedQueries*>(this); }

  int QueryDelayMs() override;
  int QueryFault() override;
  void NoteQuery(unsigned nextEntry, unsigned total) override;
  void NoteAsked(const std::string& camera, const std::string& eventUrn, int priority) override;
  bool PlayRefused() override;
  void NoteInputs(const std::vector<std::string>& cameras) override;

 private:
  int m_delayMs = 0;
  int m_fault = 0;
  bool m_playRefused = false;
  unsigned long m_count = 0;
  std::deque<std::pair<unsigned, unsigned>> m_last;
  unsigned long m_askedCount = 0;
  std::deque<std::string> m_asked;
  std::vector<std::string> m_inputs;
};

}  // namespace devsim

#endif
