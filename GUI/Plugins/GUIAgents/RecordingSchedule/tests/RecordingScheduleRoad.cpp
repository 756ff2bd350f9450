// RecordingScheduleRoad.cpp: the recording-schedule agent's road fixture.
#include "RecordingScheduleRoad.h"

#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "Children.h"
#include "RunFile.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RecordSchedule.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/ServiceAgent.h"
#include "System/Simulation.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

namespace rsroad {

namespace {

// The console's message box's Ok.
constexpr int kOk = 0x400;
// TakeItems reads from this plug-in only, so a test that expects items has to name it as the
// receiver of its query.
constexpr const char* kReceiverName = "AdminPlugin";

constexpr const char* kUpdateUdn = "uuid:rsroad-recorder-update";
// Given to the update recorder as its second UDN. The failing recorder gets none, so both kinds of
// device are covered.
constexpr const char* kUpdateBaseUdn = "uuid:rsroad-recorder-update-base";
constexpr const char* kFailingUdn = "uuid:rsroad-recorder-failing";
constexpr const char* kRecorderType = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
// Object ids for Made. Each has to go with its own type, because Made casts without a check.
constexpr int kScheduleEntryId = 90;
constexpr int kScheduleQueryId = 110;
constexpr int kRecordScheduleId = 120;
// Bounds of the road's own query loops.
constexpr int kMaxPages = 1000;

// Holds the script, the recorders' directory and the translations. Made in Start and deleted in
// Stop, after the processes that use it have ended.
zttest::TempDir* g_dir = nullptr;
// Set as soon as a start is tried, even if it fails; g_ready tells whether it succeeded.
bool g_started = false;
bool g_ready = false;
// The reason of the first failed start, handed out again to later callers of Start.
std::string g_error;

// Keeps the reason for later calls of Start and returns false, so a caller can end with it in one
// statement. A null error is allowed.
bool Fail(std::string* error, const std::string& why) {
  g_error = why;
  if (error != nullptr) *error = why;
  return false;
}

// Finds the nth device of one kind, counted from 0, and returns its place in the whole list. For
// recorder, camera, camera, alarm array, the camera with nth 1 is at index 2. The largest size_t
// stands for "none".
std::size_t InstallationIndex(siminstall::PlannedDevice::Kind kind, int nth) {
  simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  if (installation == nullptr) return static_cast<std::size_t>(-1);
  int seen = 0;
  for (std::size_t i = 0; i < installation->Devices().size(); ++i) {
    if (installation->Devices()[i].plan.kind != kind) continue;
    // Compares the count before this device and then adds it, so nth 0 is the first match.
    if (seen++ == nth) return i;
  }
  return static_cast<std::size_t>(-1);
}

QString InstallationUdn(siminstall::PlannedDevice::Kind kind, int nth) {
  const std::size_t index = InstallationIndex(kind, nth);
  simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  // The size check also catches "none", since that value is larger than any real index.
  if (installation == nullptr || index >= installation->Devices().size()) return QString();
  return QString::fromStdString(installation->Devices()[index].udn);
}

// A pid of 0 or less means that the process isn't running.
siminstall::Child g_recorders;
std::string g_recordersDir;
// Taken from the process's first line by ListOwnRecorders; ListRecorder needs it, so it must be
// set first.
std::string g_descriptionUrl;

// One line to the recorders' process; its answer, empty when none. A line that does not reach it
// fails the case that sent it: the suites share one process, and a page size or refusal never set
// would otherwise show only in a later case.
std::string RecordersControl(const std::string& line) {
  // Without the process there is nobody to ask, and that is no failure: Start and Stop may get
  // here when the recorders aren't up.
  if (g_recorders.pid <= 0) return std::string();
  std::string answer;
  std::string error;
  if (!siminstall::ControlExchange(g_recordersDir + "/control.sock", line, &answer, &error)) {
    ADD_FAILURE() << "the recorders' process did not take \"" << line << "\": " << error;
    return std::string();
  }
  return answer;
}

// Lists a recorder of this process in the engine as the device manager would.
void ListRecorder(const char* udn, const char* varnoUdn) {
  // The friendly name is derived from the UDN, which makes it easy to recognise in a message box.
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("friendlyName"), QStringLiteral("Name of %1").arg(QLatin1String(udn)));
  COnlineDeviceObj* recorder = CreateDeviceOfClass(QStringLiteral("COnlineNVRDeviceObj"), QLatin1String(udn),
                                                   QString(), attributes, ZtStringMap());
  // OwnService reads this URL back from the listed device to get its device agent.
  recorder->SetURLBase(QString::fromStdString(g_descriptionUrl));
  recorder->SetDeviceType(QLatin1String(kRecorderType));
  if (varnoUdn != nullptr) recorder->SetVarnoDeviceUdn(QLatin1String(varnoUdn));
  recorder->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, recorder);
}

// The two test recorders' process, in the installation's network, started beside the console's
// start: like every device it spends its first seconds finding the system log, which its end then
// waits for.
bool StartOwnRecorders(std::string* error) {
  // Start passes this function on to the installation's start, which calls it, so g_dir must exist
  // before that. It doesn't wait for the process; ListOwnRecorders does.
  g_recordersDir = g_dir->Path("recorders");
  if (!siminstall::MakeDirectories(g_recordersDir + "/Public", 0700))
    return Fail(error, "no recorders' directory");
  siminstall::ChildCommand command;
  // The program lies beside the test program and gets its directory as the only argument. Its
  // control socket is expected there too.
  command.argv = {siminstall::OwnDirectory() + "/RecordingScheduleRoadRecorders", g_recordersDir};
  // Readiness is told by the "DEVICE " line on its output instead, which also carries the
  // description's URL.
  command.readyOnFd3 = false;
  // Keeps the recorders from outliving a test process that ends without Stop.
  command.endWithParent = true;
  std::string why;
  if (!siminstall::StartChild(command, &g_recorders, &why)) return Fail(error, "recorders: " + why);
  return true;
}

// Once the recorders' process is up: its recorders listed in the engine.
bool ListOwnRecorders(std::string* error) {
  // Waits up to 60 seconds for the line that begins with "DEVICE ". A timeout, an early end and a
  // different line all fail here, and the message quotes what was read.
  std::string line;
  if (!siminstall::ReadLine(&g_recorders, std::chrono::steady_clock::now() + std::chrono::seconds(60),
                            &line) ||
      line.rfind("DEVICE ", 0) != 0) {
    return Fail(error, "the recorders' process did not start: \"" + line + "\"");
  }
  // The rest of the line after the prefix is the URL; it is stored before the two calls below read
  // it.
  g_descriptionUrl = line.substr(std::strlen("DEVICE "));
  ListRecorder(kUpdateUdn, kUpdateBaseUdn);
  ListRecorder(kFailingUdn, nullptr);
  return true;
}

// Takes the recorders out of the engine's list first, so that nothing finds them there while their
// process ends.
void StopOwnRecorders() {
  CDataStore::Instance()->RemoveDeviceFromList(QLatin1String(kUpdateUdn));
  CDataStore::Instance()->RemoveDeviceFromList(QLatin1String(kFailingUdn));
  // A device of the installation as the others are: it ends beside them, before the system manager
  // it reports its end to.
  simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  if (installation != nullptr) {
    installation->EndWithDevices(g_recorders.pid);
  } else if (g_recorders.pid > 0) {
    // Without an installation nobody else ends the process, so it is ended here, with 10 seconds
    // to do so.
    siminstall::EndChild(g_recorders.pid, std::chrono::seconds(10));
  }
  if (g_recorders.readFd >= 0) ::close(g_recorders.readFd);
  // Clears the pid, after which RecordersControl answers with an empty text instead of trying the
  // socket.
  g_recorders = siminstall::Child();
}

// The recorder's own RecordingSchedule service agent, with the operator's id: one reference for
// the caller (released by the holder), null when it cannot be had.
class OwnService {
 public:
  // Goes from the UDN to the listed device, the control point, the device agent and the service.
  // If a step fails, m_schedule stays null and the object tests as false; no exception of type
  // CRkException leaves the constructor.
  explicit OwnService(Recorder recorder) {
    const QString udn = Road::RecorderUdn(recorder);
    COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(udn);
    IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    if (device == nullptr || cp == nullptr) {
      // The plug-in may have been had although the device wasn't, and its reference must be given
      // back on this path too.
      if (cp != nullptr) cp->Release(-1);
      return;
    }
    try {
      m_device = AsControlPoint(cp)->GetDeviceAgent(udn.toLatin1().constData(),
                                                    device->GetURLBase().toLatin1().constData());
      if (m_device != nullptr)
        m_service = m_device->GetServiceAgent("urn:schemas-varno-com:service:RecordingSchedule:1");
      INTERFACE_ZT part = nullptr;
      if (m_service != nullptr && m_service->QueryInterface(IRecordingScheduleAgent::Guid(), &part) >= 0)
        m_schedule = static_cast<IRecordingScheduleAgent*>(part);
      if (m_service != nullptr) {
        // The requests are made under the operator's id from the preferences, as set for the
        // engine.
        const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
        m_service->SetUserID(user.constData());
      }
    } catch (const CRkException&) {
      // Whatever was reached before the exception stays in m_device and m_service, and the
      // destructor releases it.
      m_schedule = nullptr;
    }
    // Reached after an exception as well, because it is caught above.
    cp->Release(-1);
  }
  // Released in the reverse order of getting them, the service before its device.
  ~OwnService() {
    if (m_service != nullptr) m_service->Release(-1);
    if (m_device != nullptr) m_device->Release(-1);
  }
  // A copy would release the same references a second time.
  OwnService(const OwnService&) = delete;
  OwnService& operator=(const OwnService&) = delete;
  // Null when the service couldn't be had, so the bool test has to come first.
  IRecordingScheduleAgent* operator->() const { return m_schedule; }
  explicit operator bool() const { return m_schedule != nullptr; }

 private:
  DeviceAgent* m_device = nullptr;
  ServiceAgent* m_service = nullptr;
  IRecordingScheduleAgent* m_schedule = nullptr;
};

// Makes an engine object by its id and returns it in a holder. T must be the class behind
// objectId, since the static_cast doesn't check it.
template <class T>
CZtAutoRef<T> Made(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(objectId, &made, 1);
  return CZtAutoRef<T>(static_cast<T*>(made), 0);
}

// Stops the road once every suite of the process has run.
class RoadEnvironment : public ::testing::Environment {
 public:
  // Does nothing if no suite has started the road, because Stop returns at once then.
  void TearDown() override { Road::Stop(); }
};
// Registered while the program's static objects are set up, before the tests run. GoogleTest owns
// the environment and deletes it, so it must not be deleted here.
[[maybe_unused]] const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RoadEnvironment());

}  // namespace

// Starts everything once per process: the script and the installation with the recorders' process,
// then the catalogue, the recorders' listing and the labels. Later calls only report how the first
// one went.
bool Road::Start(std::string* error) {
  if (g_started) {
    if (!g_ready && error != nullptr) *error = g_error;
    return g_ready;
  }
  // Set before the work, so that a failed start isn't tried again by each suite and Stop still
  // clears up what was begun.
  g_started = true;
  // The console's message box answers Ok.
  g_dir = new zttest::TempDir("rsroad");
  const std::string script = g_dir->Path("script");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // anything reads it. The line written is "answer LMXMessageBox 1024".
  std::ofstream(script) << "answer LMXMessageBox " << kOk << "\n";
  ::chmod(script.c_str(), 0600);
  ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  using Kind = siminstall::PlannedDevice::Kind;
  siminstall::PlannedDevice camera1 = guiagenttest::Planned(Kind::Camera, "Camera 1");
  siminstall::PlannedDevice camera2 = guiagenttest::Planned(Kind::Camera, "Camera 2");
  camera1.codec = camera2.codec = "h264";
  std::string why;
  // Two cameras are planned because the tests need a recorded camera and a different one as the
  // source of an event.
  if (!guiagenttest::Road::Start({guiagenttest::Planned(Kind::Recorder, "Recorder A"), camera1, camera2,
                                  guiagenttest::Planned(Kind::AlarmArray, "Alarms")},
                                 &why, {}, &StartOwnRecorders)) {
    return Fail(error, why);
  }
  // The installed catalogue with the receiver and the message box of this road beside it.
  std::string catalogue = ZT_GUI_AGENT_ROAD_CATALOGUE;
  // Replaces the end of the path from its last "/Private/" on, so the folder before it stays and
  // this road's own catalogue below it is used.
  catalogue.replace(catalogue.rfind("/Private/"), std::string::npos,
                    "/RecordingScheduleRoadDevice/Private/GuiCatalogue.xml");
  if (!CFactory::Instance()->InitializeFrom(QString::fromStdString(catalogue)))
    return Fail(error, "no catalogue with the receiver");
  // ListOwnRecorders has already stored the reason through Fail.
  if (!ListOwnRecorders(error)) return false;
  // The agent's labels, each first one naming the recorder.
  g_dir->Write("Translations/Resources_en.xml",
               "<Resources><Labels>"
               "<RS_ER_QUERY_NVR text=\"Cannot read the schedule of %1.\"/>"
               "<RS_ER_SAVE_NVR text=\"Cannot save the schedule on %1.\"/>"
               "<RS_ER_DELETE_NVR text=\"Cannot delete the schedule on %1.\"/>"
               "<RS_ER_NOSERVICE_NVR text=\"No event service on %1.\"/>"
               "<RS_ER_NVR2 text=\"Check the recorder.\"/>"
               "<RS_ER_EVENTREC_NVR text=\"The event cannot be recorded.\"/>"
               "</Labels></Resources>");
  CZtTrans::Instance()->SetDirectory(QString::fromStdString(g_dir->Path("Translations")));
  // Follows the change of directory, so that labels are looked up in the file written above.
  CZtTrans::Instance()->Flush();
  g_ready = true;
  // Starting up may leave actions, boxes and items behind; they are thrown away so that the first
  // case begins with none.
  TakeActions();
  TakeBoxes();
  TakeItems();
  return true;
}

// Ends things in the reverse order of their use. The recorders go before the installation, because
// StopOwnRecorders still asks it to end them with its devices, and the directory goes last.
void Road::Stop() {
  if (!g_started) return;
  TakeItems();
  StopOwnRecorders();
  guiagenttest::Road::Stop();
  delete g_dir;
  g_dir = nullptr;
  // With both flags cleared, a later Start would begin afresh.
  g_started = false;
  g_ready = false;
}

// The installation's recorder is looked up on each call and gives an empty string while no
// installation runs. The test recorders have fixed UDNs, which are returned whether or not their
// process is up.
QString Road::RecorderUdn(Recorder recorder) {
  switch (recorder) {
    case kInstallationRecorder:
      return InstallationUdn(siminstall::PlannedDevice::Kind::Recorder, 0);
    case kUpdateRecorder:
      return QLatin1String(kUpdateUdn);
    case kFailingRecorder:
      return QLatin1String(kFailingUdn);
  }
  // Reached only by a value outside the enumeration.
  return QString();
}

// Counted from 0; Start plans two cameras, so an index above 1 gives an empty string.
QString Road::CameraUdn(int index) { return InstallationUdn(siminstall::PlannedDevice::Kind::Camera, index); }

QString Road::AlarmArrayUdn() { return InstallationUdn(siminstall::PlannedDevice::Kind::AlarmArray, 0); }

// Reads the schedule straight from the recorder, past the GUI agent, as one XML text per entry.
// False means no list, no service, an exception or too many pages; after a failure in the middle,
// entries still holds what had been read.
bool Road::StoredEntries(Recorder recorder, std::vector<std::string>* entries) {
  if (entries == nullptr) return false;
  entries->clear();
  OwnService service(recorder);
  if (!service) return false;
  try {
    // One query serves all pages and carries the paging state from one answer to the next request,
    // while each page gets a new schedule.
    CZtAutoRef<ScheduleQuery> query = Made<ScheduleQuery>(kScheduleQueryId);
    for (int page = 0; page < kMaxPages; ++page) {
      CZtAutoRef<RecordSchedule> schedule = Made<RecordSchedule>(kRecordScheduleId);
      service->QueryScheduleSync(query.Raw(), schedule.Raw(), 60);
      for (int i = 0; i < schedule->GetNumberOfEntries(); ++i) {
        CZtAutoRef<ScheduleEntry> entry(schedule->GetEntry(i), 0);
        if (entry.Raw() != nullptr) entries->push_back(devsim::Simulation::XmlOf(entry.Raw()));
      }
      std::string queryId;
      schedule->GetQueryId(queryId, nullptr);
      // An empty query id marks the last page. Otherwise its id and next entry go into the next
      // request.
      if (queryId.empty()) return true;
      query->SetNextEntry(schedule->GetNextEntry());
      query->SetQueryId(queryId.c_str());
    }
  } catch (const CRkException&) {
    return false;
  }
  // Reached only when kMaxPages pages were read and the recorder still had more; the list is then
  // not taken as complete.
  return false;
}

// Sends the entry given as XML to the recorder and waits for its number. number may be null and is
// written only on success.
bool Road::AddStoredEntry(Recorder recorder, const std::string& xml, unsigned* number) {
  OwnService service(recorder);
  if (!service) return false;
  try {
    CZtAutoRef<ScheduleEntry> entry = Made<ScheduleEntry>(kScheduleEntryId);
    devsim::Simulation::ReadXml(xml, entry.Raw());
    unsigned made = 0;
    service->AddScheduleEntrySync(entry.Raw(), &made, 60);
    if (number != nullptr) *number = made;
    return true;
  } catch (const CRkException&) {
    return false;
  }
}

// Works on whichever recorder is named, the installation's own included, so the tests that share
// it start and end with an empty schedule.
bool Road::ClearStoredEntries(Recorder recorder) {
  OwnService service(recorder);
  if (!service) return false;
  try {
    service->DeleteAllScheduleEntriesSync(60);
    return true;
  } catch (const CRkException&) {
    return false;
  }
}

// Goes to the recorders' process, so it doesn't change the installation's own recorder. The tests
// set 0 to go back after a case.
void Road::SetPageSize(int entries) { RecordersControl("page " + std::to_string(entries)); }

void Road::FailAction(const std::string& action, int okCalls) {
  // An empty action is sent as "-", because the line is split by spaces and needs a word there.
  // FailAction("QuerySchedule", 2) sends "fail QuerySchedule 2": two calls are answered and the
  // third fails.
  RecordersControl("fail " + (action.empty() ? std::string("-") : action) + " " + std::to_string(okCalls));
}

void Road::SetChannels(Recorder recorder, unsigned used, unsigned total) {
  // The installation's recorder isn't part of the recorders' process and can't be told its
  // channels.
  if (recorder == kInstallationRecorder) return;
  // The process knows its recorders by number, 1 for the update recorder and 2 for the failing
  // one: 3 used of 16 on the update recorder is sent as "channels 1 3 16".
  RecordersControl("channels " + std::to_string(recorder == kFailingRecorder ? 2 : 1) + " " +
                   std::to_string(used) + " " + std::to_string(total));
}

QStringList Road::TakeActions() {
  const QString answer = QString::fromStdString(RecordersControl("actions?"));
  // Splitting an empty answer would give a list with one empty text, so it is turned into an empty
  // list first.
  return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char(';'));
}

// Empties the receiver, so a second call returns only what arrived since. The list is also empty
// when the plug-in can't be had.
std::vector<ReceivedItem> Road::TakeItems() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(kReceiverName);
  if (plugin == nullptr) return {};
  // The receiver is the road's own plug-in; its type information lives there.
  std::vector<ReceivedItem> items = static_cast<IRoadScheduleReceiver*>(plugin)->TakeItems();
  plugin->Release(-1);
  return items;
}

// Takes the lines out of the console's log and keeps only the text of message boxes; other lines
// read on the way are gone for a later caller.
QStringList Road::TakeBoxes() {
  QStringList boxes;
  for (const QString& line : guiagenttest::Road::TakeLogLines()) {
    const qsizetype at = line.indexOf(QLatin1String("box "));
    // Skips the four characters of "box ", so only the text after the marker remains.
    if (at >= 0) boxes << line.mid(at + 4);
  }
  return boxes;
}

}  // namespace rsroad
