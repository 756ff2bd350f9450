// RoadRecorders.cpp: the recording-schedule road's two test recorders, a device process of their own
// (a device signs its requests with its own key, which a console in the same process could not):
// the update recorder as the root, its base device with the software update service, and the failing
// recorder embedded. Writes its description and manifest into the directory it is given, prints
// "DEVICE <description URL>" once it runs, answers the road's lines on "<dir>/control.sock" and ends
// on SIGTERM or SIGINT.
#include "ControlSocket.h"
#include "System/IRecordingScheduleManager.h"
#include "System/ModuleCatalog.h"
#include "System/RecordSchedule.h"
#include "System/RecordingScheduleSimulation.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/LibMap.h"

#include <QString>
#include <QStringList>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace {

constexpr const char* kUpdateUdn = "uuid:rsroad-recorder-update";
constexpr const char* kUpdateBaseUdn = "uuid:rsroad-recorder-update-base";
constexpr const char* kFailingUdn = "uuid:rsroad-recorder-failing";
constexpr const char* kRecorderType = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
// A type without a device library of its own: the embedded recorder shares the root's manager.
constexpr const char* kEmbeddedRecorderType = "urn:schemas-varno-com:device:RoadRecorder:1";
constexpr const char* kScheduleType = "urn:schemas-varno-com:service:RecordingSchedule:2";
constexpr const char* kVersion = "1.4.0";
constexpr const char* kFailingServiceId = "urn:varno-com:serviceId:RecordingScheduleF";
constexpr int kRecordScheduleId = 120;

// The schedule manager of this process's two recorders: each has a schedule of its own (the
// simulation's), told apart by the UDN of the device whose service calls; query answers are cut into
// pages; the failing recorder refuses the chosen action. Runs on the UPnP SDK's threads.
class RoadScheduleManager : public devsim::Simulation, public IRecordingScheduleManager {
 public:
  CRkGuid InterfaceGuid() const override { return IRecordingScheduleManager::Guid(); }
  void* InterfaceView() override { return static_cast<IRecordingScheduleManager*>(this); }

  void SetPageSize(int entries) {
    std::lock_guard<std::mutex> held(m_mutex);
    m_pageSize = entries < 0 ? 0 : entries;
  }
  void FailAction(const std::string& action, int okCalls) {
    std::lock_guard<std::mutex> held(m_mutex);
    m_failAction = action;
    m_okCalls = okCalls < 0 ? 0 : okCalls;
  }
  void SetChannels(int which, unsigned used, unsigned total) {
    devsim::RecordingScheduleSimulation::State state = m_schedules[which].Get();
    state.channelsUsed = used;
    state.numChannels = total;
    m_schedules[which].Set(state);
  }
  QStringList TakeActions() {
    std::lock_guard<std::mutex> held(m_mutex);
    QStringList actions;
    actions.swap(m_actions);
    return actions;
  }

  int AddScheduleEntry(ZentorrService* service, ScheduleEntry* entry, RK_UINT32& number) override {
    return Of(service, "AddScheduleEntry").AddScheduleEntry(service, entry, number);
  }
  int ModifyScheduleEntry(ZentorrService* service, ScheduleEntry* entry, RK_UINT32& number) override {
    return Of(service, "ModifyScheduleEntry").ModifyScheduleEntry(service, entry, number);
  }
  int DeleteScheduleEntry(ZentorrService* service, RK_UINT32& number) override {
    return Of(service, "DeleteScheduleEntry").DeleteScheduleEntry(service, number);
  }
  int DeleteScheduleEntryGroup(ZentorrService* service, std::string group) override {
    return Of(service, "DeleteScheduleEntryGroup").DeleteScheduleEntryGroup(service, group);
  }
  int DeleteAllScheduleEntries(ZentorrService* service) override {
    return Of(service, "DeleteAllScheduleEntries").DeleteAllScheduleEntries(service);
  }
  int QuerySchedule(ZentorrService* service, ScheduleQuery* query, RecordSchedule* schedule) override {
    devsim::RecordingScheduleSimulation& simulation = Of(service, "QuerySchedule");
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(kRecordScheduleId, &made, 1);
    CZtAutoRef<RecordSchedule> all(static_cast<RecordSchedule*>(made), 0);
    simulation.QuerySchedule(service, query, all.Raw());
    const unsigned total = static_cast<unsigned>(all->GetNumberOfEntries());
    unsigned pageSize = 0;
    {
      std::lock_guard<std::mutex> held(m_mutex);
      pageSize = static_cast<unsigned>(m_pageSize);
    }
    const unsigned first = query->GetNextEntry();
    const unsigned count = pageSize == 0 ? total : pageSize;
    all->SetDeviceUDN(Udn(service).c_str());
    all->SetTotalEntries(total);
    // A query id tells the console that further pages follow.
    all->SetQueryId(first + count < total ? "rsroad-query" : "", 0);
    all->GetSubCatalog(schedule, first, count);
    return 1;
  }
  int GetChannelsUsed(ZentorrService* service, RK_UINT32& used, RK_UINT32& count) override {
    return Of(service, "GetChannelsUsed").GetChannelsUsed(service, used, count);
  }
  int GetActiveSessions(ZentorrService* service, RK_UINT32& active, RK_UINT32& max) override {
    return Of(service, "GetActiveSessions").GetActiveSessions(service, active, max);
  }
  int GetActiveSessionIds(ZentorrService* service, StringList* ids) override {
    return Of(service, "GetActiveSessionIds").GetActiveSessionIds(service, ids);
  }
  int GetSessionParameters(ZentorrService* service, const char* sessionId, StreamParameters* parameters) override {
    return Of(service, "GetSessionParameters").GetSessionParameters(service, sessionId, parameters);
  }
  int GetActiveRecordings(ZentorrService* service, StringList* uris, RecordingInfoList* recordings) override {
    return Of(service, "GetActiveRecordings").GetActiveRecordings(service, uris, recordings);
  }

 private:
  // Services of embedded devices belong to the root's device object: the service id tells them apart.
  static bool IsFailing(ZentorrService* service) {
    return service != nullptr && service->GetServiceID() == kFailingServiceId;
  }
  static std::string Udn(ZentorrService* service) { return IsFailing(service) ? kFailingUdn : kUpdateUdn; }
  // The schedule of the recorder whose service calls; notes the action and refuses it when the
  // failing recorder is to.
  devsim::RecordingScheduleSimulation& Of(ZentorrService* service, const char* action) {
    const int which = IsFailing(service) ? 1 : 0;
    bool refuse = false;
    {
      std::lock_guard<std::mutex> held(m_mutex);
      m_actions << QStringLiteral("%1 %2").arg(which + 1).arg(QLatin1String(action));
      if (which == 1 && !m_failAction.empty() && m_failAction == action) {
        if (m_okCalls > 0) {
          --m_okCalls;
        } else {
          refuse = true;
        }
      }
    }
    if (refuse) RkThrowInvalidArg(action, "RoadScheduleManager", __LINE__, "RecordingScheduleRoad");
    return m_schedules[which];
  }

  std::mutex m_mutex;
  std::array<devsim::RecordingScheduleSimulation, 2> m_schedules;
  int m_pageSize = 0;
  std::string m_failAction;
  int m_okCalls = 0;
  QStringList m_actions;
};

// Description elements of the road's own device.
std::string Service(const std::string& type, const std::string& id) {
  return "<service><serviceType>" + type + "</serviceType><serviceId>" + id +
         "</serviceId><SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/" + id + "</controlURL><eventSubURL>/event/" +
         id + "</eventSubURL></service>";
}
std::string Device(const std::string& type, const std::string& udn, const std::string& services,
                   const std::string& devices = std::string()) {
  std::string text = "<device><deviceType>" + type + "</deviceType><friendlyName>Name of " + udn +
                     "</friendlyName><manufacturer>Varno</manufacturer><modelName>RoadRecorder</modelName>"
                     "<modelNumber>7</modelNumber><UDN>" +
                     udn + "</UDN><serviceList>" + services + "</serviceList>";
  if (!devices.empty()) text += "<deviceList>" + devices + "</deviceList>";
  return text + "</device>";
}
std::string Description(const std::string& root) {
  return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion>" +
         root + "</root>\n";
}

std::string Manifest(const char* version) {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(480, &made, 1);
  CZtAutoRef<ModuleCatalog> catalog(static_cast<ModuleCatalog*>(made), 0);
  catalog->SetModelName("RecordingScheduleRoad");
  catalog->SetPackageVersion(version);
  std::string text;
  catalog->ToStr("moduleCatalog", text);
  return text;
}

// One line of the road: "page <n>", "fail <action> <good calls>", "fail -", "channels <1|2> <used>
// <total>", "actions?" (the actions since the last look, ";"-separated).
std::string Answer(RoadScheduleManager& schedules, const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "page") {
    int entries = 0;
    if (!(words >> entries)) return "error";
    schedules.SetPageSize(entries);
    return "ok";
  }
  if (verb == "fail") {
    std::string action;
    int okCalls = 0;
    words >> action >> okCalls;
    schedules.FailAction(action == "-" ? std::string() : action, okCalls);
    return "ok";
  }
  if (verb == "channels") {
    int which = 0;
    unsigned used = 0;
    unsigned total = 0;
    if (!(words >> which >> used >> total) || which < 1 || which > 2) return "error";
    schedules.SetChannels(which - 1, used, total);
    return "ok";
  }
  if (verb == "actions?") return schedules.TakeActions().join(QLatin1Char(';')).toStdString();
  return "error";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <device directory>\n", argv[0]);
    return 2;
  }
  sigset_t ends;
  sigemptyset(&ends);
  sigaddset(&ends, SIGTERM);
  sigaddset(&ends, SIGINT);
  pthread_sigmask(SIG_BLOCK, &ends, nullptr);
  if (!zttest::EnsureLibMap() || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "RoadRecorders: no library map or no directory %s\n", argv[1]);
    return 3;
  }
  const std::string base =
      Device("urn:schemas-varno-com:device:Varno:1", kUpdateBaseUdn,
             Service("urn:schemas-varno-com:service:SoftwareUpdate:1", "urn:varno-com:serviceId:SoftwareUpdate-1"));
  const std::string failing =
      Device(kEmbeddedRecorderType, kFailingUdn, Service(kScheduleType, kFailingServiceId));
  const std::string root = Device(kRecorderType, kUpdateUdn,
                                  Service(kScheduleType, "urn:varno-com:serviceId:RecordingSchedule1"), base + failing);
  std::ofstream("Public/Device.xml") << Description(root);
  std::ofstream("Public/Manifest.xml") << Manifest(kVersion);

  auto* manager = new devsim::SimServiceManager();
  auto schedules = std::make_shared<RoadScheduleManager>();
  manager->Attach(schedules);
  int status = 0;
  {
    devsim::SimHost host(manager);
    if (!host.Start("Public/Device.xml", "127.0.0.1", 30000)) {
      std::fprintf(stderr, "RoadRecorders: the device did not start\n");
      status = 4;
    } else {
      simdevice::ControlSocket control([&](const std::string& line) { return Answer(*schedules, line); });
      std::string error;
      if (!control.Start(std::string(argv[1]) + "/control.sock", error)) {
        std::fprintf(stderr, "RoadRecorders: %s\n", error.c_str());
        status = 5;
      } else {
        std::printf("DEVICE %s/Device.xml\n", ZentorrDevice::urlBase.c_str());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&ends, &signal);
        control.Stop();
      }
      host.Stop();
    }
  }
  manager->Release(-1);
  return status;
}
