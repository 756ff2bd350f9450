// SmSystemLogRoadTest.cpp: the system log, the scripts and the scripting schedule of the program through the
// control point's log queue and the agents.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/ISystemLogAgent.h"
#include "System/LogEntry.h"
#include "System/LogQuery.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"
#include "System/ScriptScheduleQuery.h"
#include "System/ServiceAgent.h"
#include "System/SystemLogConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtObjListPageReq.h"
#include "IDiagnosticReportingAgent.h"
#include "IScriptControlAgent.h"
#include "IScriptingScheduleAgent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <thread>

namespace {

using zttest::Held;

class SmSystemLogRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pages make their items through the library map.
    ASSERT_TRUE(zttest::EnsureLibMap());
    // A network of the case's own, where the program's own records find its
    // system log at once (see SmRoad::AnswerSystemLog).
    if (zttest::EnterPrivateNetwork()) road.AnswerSystemLog();
    ASSERT_TRUE(sm.Start()) << sm.Error();
    ASSERT_NO_FATAL_FAILURE(road.Connect(sm));
    admin = road.LoginAdmin();
    ASSERT_GT(admin, 0);
    // Requests count as verified once the system manager holds this
    // control point's key, which it registers on its own time.
    syslog = road.Service("urn:schemas-varno-com:service:SystemLog:1",
                          "urn:schemas-varno-com:device:SystemLogDevice:1");
    logAgent = smtest::ViewOf<ISystemLogAgent>(syslog);
    ASSERT_NE(logAgent, nullptr);
    Held<SystemLogConfig> config(new SystemLogConfig());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool verified = false;
    while (!verified && std::chrono::steady_clock::now() < until) {
      verified = zttest::FaultFrom([&] { logAgent->GetConfigurationSync(config.ptr); }).code == 999;
      if (!verified) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(verified) << "the system manager never took this control point's requests as verified";
  }

  zttest::LogCapture log;
  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"smsyslogroad"};
  ServiceAgent* syslog = nullptr;
  int admin = 0;
  ISystemLogAgent* logAgent = nullptr;
};

TEST_F(SmSystemLogRoadTest, TheControlPointsLogQueueWritesToTheSystemLog) {
  std::string logId;
  try {
    RkThrow<0x13008538>(-3, "System/MsgSystemManager", __LINE__, "Source/RoadTest", "road");
  } catch (CRkException& e) {
    ASSERT_EQ(road.Cp()->LogException(e), 1);
    logId = e.GetLogId() != nullptr ? e.GetLogId() : "";
  }
  ASSERT_EQ(logId.compare(0, 5, "uuid:"), 0) << logId;
  Held<LogQuery> query(new LogQuery());
  query->SetLogId(logId.c_str());
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  unsigned found = 0;
  // The queue tries three times, two seconds apart.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (found == 0 && std::chrono::steady_clock::now() < until) {
    Held<LogEntryPage> page(new LogEntryPage());
    logAgent->QuerySync(query.ptr, req.ptr, page.ptr, 600);
    found = page->Size();
    if (found == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // The control point finds the system-log device through the registry's
  // device listing of the system devices.
  EXPECT_EQ(found, 1U) << "the entry never reached the system log";
}

TEST_F(SmSystemLogRoadTest, TheAgentReadsTheLogBackPageByPageForItsRequesterOnly) {
  // 25 entries of one device, read back ten at a time, newest first.
  std::string lastId;
  for (int i = 0; i < 25; ++i) {
    Held<LogEntry> entry(new LogEntry());
    entry->SetDeviceUDN("uuid:road-device");
    entry->SetUserName(("user" + std::to_string(i)).c_str());
    try {
      RkThrow<0x13008538>(-1, "System/MsgSystemManager", __LINE__, "Source/RoadTest", "page");
    } catch (CRkException& e) {
      ASSERT_EQ(entry->SetException(e), 1);
    }
    std::string id;
    logAgent->LogSync(entry.ptr, &id);
    EXPECT_EQ(id.compare(0, 5, "uuid:"), 0) << id;
    lastId = id;
  }
  // The exception recorded with an entry comes back by its log id.
  Held<CZtObjListPageReq> exceptionReq(new CZtObjListPageReq());
  Held<ExceptionPage> exceptions(new ExceptionPage());
  logAgent->GetExceptionSync(lastId, exceptionReq.ptr, exceptions.ptr);
  EXPECT_EQ(exceptions->Size(), 1U);
  Held<LogQuery> byDevice(new LogQuery());
  byDevice->AddDevice("uuid:road-device");
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  req->SetMax(10);
  Held<LogEntryPage> page(new LogEntryPage());
  logAgent->QuerySync(byDevice.ptr, req.ptr, page.ptr, 600);
  std::vector<std::size_t> sizes{page->Size()};
  std::vector<std::string> names;
  for (unsigned i = 0; i < page->Size(); ++i) names.push_back((*page.ptr)[i]->GetUserName());
  while (page->GetPageResp() != nullptr && sizes.size() < 5) {
    *req.ptr = *page->GetPageResp();
    if (sizes.size() == 1) {
      // The page belongs to who asked: another requester finds it expired.
      syslog->SetUserID(std::to_string(admin).c_str());
      EXPECT_EQ(zttest::FaultFrom([&] { logAgent->GetPageSync(req.ptr, page.ptr); }).code, -30);
      syslog->SetUserID("");
    }
    logAgent->GetPageSync(req.ptr, page.ptr);
    sizes.push_back(page->Size());
    for (unsigned i = 0; i < page->Size(); ++i) names.push_back((*page.ptr)[i]->GetUserName());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 10, 5}));
  ASSERT_EQ(names.size(), 25U);
  EXPECT_EQ(names.front(), "user24");
  EXPECT_EQ(names.back(), "user0");
}

TEST_F(SmSystemLogRoadTest, TheSettingsAreAnAdministratorsToChange) {
  ISystemLogAgent* agent = logAgent;
  Held<SystemLogConfig> config(new SystemLogConfig());
  config->SetPrunePeriod(9);
  config->SetLogLevel(1);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetConfigurationSync(config.ptr); }).code, -3);
  syslog->SetUserID(std::to_string(admin).c_str());
  agent->SetConfigurationSync(config.ptr);
  Held<SystemLogConfig> read(new SystemLogConfig());
  agent->GetConfigurationSync(read.ptr);
  EXPECT_EQ(read->GetPrunePeriod(), 9U);
  EXPECT_EQ(read->GetLogLevel(), 1U);
  agent->ResetConfigurationSync();
  agent->GetConfigurationSync(read.ptr);
  EXPECT_EQ(read->GetPrunePeriod(), 30U);
  EXPECT_EQ(read->GetLogLevel(), 2U);
}

TEST_F(SmSystemLogRoadTest, ScriptsAndScheduleEntriesAreKeptThroughTheAgents) {
  // The script is served by this control point's own web server, as the
  // console serves it from its public folder.
  ::mkdir(road.Path("Public/Script").c_str(), 0755);
  std::ofstream(road.Path("Public/Script/a.scr")) << "print 1\n";
  const std::string scriptUrl = road.Cp()->GetURLBase() + "/Script/a.scr";
  ServiceAgent* scripts = road.Service("urn:schemas-varno-com:service:ScriptControl:1",
                                       "urn:schemas-varno-com:device:ScriptManager:1");
  auto* control = smtest::ViewOf<IScriptControlAgent>(scripts);
  ASSERT_NE(control, nullptr);
  // Without a login nothing is stored.
  EXPECT_EQ(zttest::FaultFrom([&] { control->UploadScriptSync("a.scr", "A", scriptUrl, 30, 1); }).code, -3);
  scripts->SetUserID(std::to_string(admin).c_str());
  const int id = control->UploadScriptSync("a.scr", "A", scriptUrl, 30, 1);
  EXPECT_GT(id, 0);
  const int pid = control->ExecuteScriptSync("a.scr");
  EXPECT_GT(pid, 0);
  Held<ScriptQuery> query(new ScriptQuery());
  query->SetSelected("executing", true);
  Held<ScriptList> list(new ScriptList());
  control->QueryScriptsSync(query.ptr, list.ptr);
  ASSERT_EQ(list->GetNumberOfScripts(), 1);
  Held<ScriptListObj> script(list->GetScript(0));
  EXPECT_EQ(script->GetName(), "a.scr");
  EXPECT_EQ(script->GetScriptId(), id);
  ASSERT_EQ(script->GetNumberOfPids(), 1);
  EXPECT_EQ(script->GetPid(0), pid);
  control->HaltScriptSync("a.scr", pid);
  std::string url;
  control->DownloadScriptSync("a.scr", url);
  const std::string base = "http://127.0.0.1:" + std::to_string(sm.HttpPort());
  ASSERT_EQ(url.compare(0, base.size(), base), 0) << url;
  // Read as the console reads it, through its control point.
  unsigned char* data = nullptr;
  int length = 0;
  road.Cp()->GetFileFromURL(url.c_str(), &data, &length, 30);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(length)), "print 1\n");
  delete[] data;

  // A recording through the agent: begun once, kept as the administrator's
  // script when it ends; ending it twice, or cancelling what nobody records, faults.
  control->BeginScriptSync("rec");
  EXPECT_EQ(zttest::FaultFrom([&] { control->BeginScriptSync("rec"); }).code, -7);
  control->EndScriptSync("rec");
  EXPECT_EQ(zttest::FaultFrom([&] { control->EndScriptSync("rec"); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { control->CancelScriptSync("rec"); }).code, -7);
  Held<ScriptList> recorded(new ScriptList());
  control->QueryScriptsSync(query.ptr, recorded.ptr);
  ASSERT_EQ(recorded->GetNumberOfScripts(), 2);
  Held<ScriptListObj> rec(recorded->GetScript(1));
  EXPECT_EQ(rec->GetName(), "rec");
  EXPECT_EQ(rec->GetOwner(), script->GetOwner());
  control->BeginScriptSync("dropped");
  control->CancelScriptSync("dropped");
  Held<ScriptList> after(new ScriptList());
  control->QueryScriptsSync(query.ptr, after.ptr);
  EXPECT_EQ(after->GetNumberOfScripts(), 2);
  // Without a login nothing is recorded.
  scripts->SetUserID("");
  EXPECT_EQ(zttest::FaultFrom([&] { control->BeginScriptSync("other"); }).code, -3);
  scripts->SetUserID(std::to_string(admin).c_str());

  ServiceAgent* schedule = road.Service("urn:schemas-varno-com:service:ScriptingSchedule:1",
                                        "urn:schemas-varno-com:device:ScriptManager:1");
  auto* entries = smtest::ViewOf<IScriptingScheduleAgent>(schedule);
  ASSERT_NE(entries, nullptr);
  schedule->SetUserID(std::to_string(admin).c_str());
  Held<ScriptScheduleEntry> entry(new ScriptScheduleEntry());
  entry->SetStartDate("2026-12-24");
  const std::string entryId = entries->AddScheduleEntrySync(entry.ptr);
  EXPECT_FALSE(entryId.empty());
  entry->SetEntryId(entryId);
  entry->SetStartDate("2026-12-31");
  EXPECT_EQ(entries->ModifyScheduleEntrySync(entry.ptr), entryId);
  Held<ScriptScheduleQuery> scheduleQuery(new ScriptScheduleQuery());
  Held<ScriptSchedule> stored(new ScriptSchedule());
  entries->QueryScheduleSync(scheduleQuery.ptr, stored.ptr);
  ASSERT_EQ(stored->GetNumberOfEntries(), 1);
  Held<ScriptScheduleEntry> back(stored->GetEntry(0));
  EXPECT_EQ(back->GetEntryId(), entryId);
  EXPECT_EQ(back->GetStartDate(), "2026-12-31");
  entries->DeleteScheduleEntrySync(entryId);
  entries->QueryScheduleSync(scheduleQuery.ptr, stored.ptr);
  EXPECT_EQ(stored->GetNumberOfEntries(), 0);
  // An entry id from a request: 1 to 2^31 - 1 in ten digits at most; one
  // that names no entry deletes nothing and is no error (999: no fault).
  const struct {
    const char* id;
    int code;
  } kIds[] = {{"2147483647", 999}, {"2147483648", -7},  {"1", 999}, {"0", -7},
              {"0000000001", 999}, {"00000000001", -7}, {"-1", -7}};
  for (const auto& c : kIds) {
    EXPECT_EQ(zttest::FaultFrom([&] { entries->DeleteScheduleEntrySync(c.id); }).code, c.code) << c.id;
  }
}

// The project's diagnostic reporting plug-in answers on the system manager's
// base device.
TEST_F(SmSystemLogRoadTest, DiagnosticReportingIsHostedOnTheBaseDevice) {
  auto* agent = smtest::ViewOf<IDiagnosticReportingAgent>(road.Service(
      "urn:schemas-varno-com:service:DiagnosticReporting:1", "urn:schemas-varno-com:device:Varno:1"));
  ASSERT_NE(agent, nullptr);
  agent->ClearDiagnosticStateSync(5);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->ClearDiagnosticStateSync(0); }).code, -7);
}

}  // namespace
