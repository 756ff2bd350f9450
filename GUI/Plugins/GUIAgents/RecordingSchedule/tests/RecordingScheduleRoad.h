// RecordingScheduleRoad.h: the recording-schedule agent's road: three recorders (the simulated
// installation's, a test recorder whose base device reports its software version, and one made to
// fail on a chosen action), the operator logged in through "DMAbstract", the receiver plug-in
// "AdminPlugin" that keeps what it is handed, and the console's message box answering from the
// engine's test script.
#ifndef ZT_GUIAGENTS_RECORDINGSCHEDULEROAD_H
#define ZT_GUIAGENTS_RECORDINGSCHEDULEROAD_H

#include "System/ScheduleItem.h"
#include "System/ZtViewScheduleService.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace rsroad {

/// The road's recorders.
enum Recorder {
  /// The simulated installation's recorder (a device process): every query answer is one page and
  /// carries no recorder UDN; its base device has no software update service (the version gate
  /// answers false).
  kInstallationRecorder = 0,
  /// The test recorder (a device process of the road's own); its embedded base device's software
  /// update service reports kUpdateRecorderVersion. Query answers are paged (SetPageSize) and
  /// carry the recorder's UDN.
  kUpdateRecorder = 1,
  /// A recorder embedded in the update recorder's device (so it shares that base device and passes
  /// the version gate too), which refuses the action FailAction names. Query answers are paged
  /// as the update recorder's.
  kFailingRecorder = 2,
};
inline constexpr int kRecorderCount = 3;
inline constexpr const char* kUpdateRecorderVersion = "1.4.0";

/// One item "AdminPlugin" was handed, with the motion flag it came with.
struct ReceivedItem {
  std::unique_ptr<CScheduleItem> item;
  bool motionOnly = false;
};

/// The receiver "AdminPlugin" as the road's plug-in implements it: it keeps each item it is
/// handed until the test takes them.
class IRoadScheduleReceiver : public IZtViewScheduleService {
 public:
  virtual std::vector<ReceivedItem> TakeItems() = 0;
};

/// The road, once per test process: start it from the suite's set-up and stop it from its
/// tear-down. GUI thread. Every operation is bounded; none sleeps unboundedly.
class Road {
 public:
  /// The installation (a recorder, two cameras and an alarm array), the operator logged in, the
  /// two test recorders online in the engine's list, the labels of the agent's boxes, the road's catalogue
  /// (with "AdminPlugin" and the message box) in the factory. False with `error` when a part failed.
  static bool Start(std::string* error);
  static void Stop();

  static QString RecorderUdn(Recorder recorder);
  /// The installation's cameras (index 0 and 1) and its alarm array.
  static QString CameraUdn(int index);
  static QString AlarmArrayUdn();

  /// The entries `recorder` keeps, read through its own RecordingSchedule service (not through
  /// the GUI agent), in number order, each as the XML form of a ScheduleEntry ("scheduleEntry").
  /// False when the recorder could not be asked.
  static bool StoredEntries(Recorder recorder, std::vector<std::string>* entries);
  /// Adds the entry `xml` (a "scheduleEntry" XML form) through the recorder's own service; its
  /// number in `number`. False when the recorder refused or could not be reached.
  static bool AddStoredEntry(Recorder recorder, const std::string& xml, unsigned* number);
  /// Deletes every entry of `recorder` through its own service.
  static bool ClearStoredEntries(Recorder recorder);

  /// The in-process recorders' entries per query answer; 0 answers everything in one page.
  static void SetPageSize(int entries);
  /// The failing recorder refuses `action` (a service action name such as "AddScheduleEntry")
  /// with an error reply once it has answered it `okCalls` more times; an empty action refuses
  /// nothing.
  static void FailAction(const std::string& action, int okCalls = 0);
  /// The channels the in-process recorders report.
  static void SetChannels(Recorder recorder, unsigned used, unsigned total);
  /// The actions the in-process recorders were sent since the last call, each "<recorder> <action>"
  /// with the recorder's number (1 or 2) and the action name, in order.
  static QStringList TakeActions();

  /// The receiver's items since the last call.
  static std::vector<ReceivedItem> TakeItems();
  /// The message boxes shown since the last call, each "kind|caption|text -> answer".
  static QStringList TakeBoxes();
};

}  // namespace rsroad

#endif
