// SmEventsTest.cpp: the event arbiter's catalog and the event router's sync events through their agents on
// the program.
#include "SystemManagerProcess.h"

#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/ControlPointConfig.h"
#include "System/DeviceAgent.h"
#include "System/DmUserAndRoleServiceAgent.h"
#include "System/ICombinedEventConfigurationAgent.h"
#include "System/ISyncEventAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrControlPoint.h"
#include "UpnpSdk.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using NS_ZENTORR_CONTROL_POINT::ControlPointConfig;
using zttest::Held;

// Drives the event arbiter and event router services of a running system manager process through a
// control point, then reads the process's database to see what was stored. The fixture starts the
// process, connects the control point, fetches the root device agent and reads the admin password.
// Each test finds its service agent by device and service type, takes a typed view of it, and logs
// in before the writes that are expected to succeed, with the login's id set on the agent.
constexpr const char* kArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr const char* kRouterType = "urn:schemas-varno-com:device:EventRouter:1";
constexpr const char* kCatalogType = "urn:schemas-varno-com:service:CombinedEventConfiguration:1";
constexpr const char* kSyncType = "urn:schemas-varno-com:service:SyncEvent:1";

// Gives null for a null agent as well as for a failed query, so a test can pass in the result of
// Service directly and assert once.
template <class I>
I* ViewOf(ServiceAgent* agent) {
  void* view = nullptr;
  if (agent == nullptr || agent->QueryInterface(I::Guid(), &view) < 0) return nullptr;
  return static_cast<I*>(view);
}

// Returns the first column of each row as text, with an SQL NULL as an empty string. A database
// that cannot be opened or a statement that does not compile gives an empty list.
std::vector<std::string> Rows(const std::string& db, const char* sql) {
  sqlite3* handle = nullptr;
  std::vector<std::string> out;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        out.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
    }
    // Finalised before the close, since sqlite3_close refuses while a statement is open; a null
    // statement is accepted.
    sqlite3_finalize(s);
  }
  sqlite3_close(handle);
  return out;
}

class SmEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the address, port and root UDN used below come from the running process.
    // A fatal assertion here keeps the test body from running.
    ASSERT_TRUE(sm.Start()) << sm.Error();
    cp.ptr->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
    config.SetSmIpAddr(sm.NetConfig().c_str());
    cp.ptr->Start("127.0.0.1", 0, &config);
    ASSERT_EQ(cp.ptr->IsActive(), 1);
    const std::string location =
        "http://127.0.0.1:" + std::to_string(sm.HttpPort()) + "/SystemManagerDevice.xml";
    root.ptr = cp.ptr->GetDeviceAgent(sm.RootUdn().c_str(), location.c_str());
    ASSERT_NE(root.ptr, nullptr);
    std::ifstream in(sm.Dir("Private/initial-admin-password"));
    std::getline(in, adminPassword);
  }
  void TearDown() override {
    // The agent is released before the control point it came from is stopped.
    root.Reset();
    cp.ptr->Stop();
    UpnpFinish();
  }
  // The login of `name` through the user-and-role agent.
  int Login(const std::string& name, const std::string& password) {
    Held<ServiceAgent> service(root->GetServiceAgent(DM_USER_AND_ROLE_SERVICE::SERVICE_URN));
    auto* users = ViewOf<IDmUserAndRoleServiceAgent>(service.ptr);
    // 0 stands for no login, which the tests rule out by asserting an id greater than 0.
    if (users == nullptr) return 0;
    Held<CDmdUser> user(new CDmdUser());
    user->SetName(name);
    Held<CDmdPswd> pswd(new CDmdPswd());
    pswd->SetType(1);
    pswd->SetData(password.data(), static_cast<unsigned>(password.size()));
    int login = 0;
    users->UserLoginSync(user.ptr, pswd.ptr, &login);
    return login;
  }
  // The caller takes over the returned agent and puts it in a Held; the device agent used on the
  // way is released on return. The result is null when the device is not found.
  ServiceAgent* Service(const char* deviceType, const char* serviceType) {
    Held<DeviceAgent> device(root->GetDeviceAgent(deviceType));
    return device.ptr != nullptr ? device->GetServiceAgent(serviceType) : nullptr;
  }

  zttest::LogCapture log;
  // Declared before cp and root, so it is destroyed after them.
  smtest::SystemManagerProcess sm;
  zttest::TempDir tmp{"smevents"};
  ControlPointConfig config;
  Held<ZentorrControlPoint> cp{new ZentorrControlPoint()};
  Held<DeviceAgent> root;
  std::string adminPassword;
};

TEST_F(SmEventsTest, TheCombinedEventCatalogIsKeptPagedAndWrittenOnlyWithTheRight) {
  Held<ServiceAgent> service(Service(kArbiterType, kCatalogType));
  auto* catalog = ViewOf<ICombinedEventConfigurationAgent>(service.ptr);
  ASSERT_NE(catalog, nullptr);
  Held<CombinedEventEntry> entry(new CombinedEventEntry());
  entry->SetFriendlyName("Door and window");
  entry->PushOpStack("AND");
  // Not logged in: refused, as a framework fault.
  const zttest::Fault refused = zttest::FaultFrom([&] { catalog->AddEventEntrySync(entry.ptr); });
  EXPECT_EQ(refused.code, -3);

  const int admin = Login("admin", adminPassword);
  ASSERT_GT(admin, 0);
  // Calls made through this agent from here on carry the admin's id, which is what lets
  // AddEventEntrySync succeed where it was refused above.
  service->SetUserID(std::to_string(admin).c_str());
  std::vector<std::string> uris;
  for (const char* name : {"Door and window", "Gate", "Fence"}) {
    Held<CombinedEventEntry> e(new CombinedEventEntry());
    e->SetFriendlyName(name);
    uris.push_back(catalog->AddEventEntrySync(e.ptr));
    // The arbiter's own URI with the combined event's UID after the "#".
    EXPECT_NE(uris.back().find("/urn:varno-com:serviceId:CombinedEventConfiguration-1#uuid:"),
              std::string::npos)
        << uris.back();
  }
  EXPECT_NE(uris[0], uris[1]);
  // Written again under its identity, the entry keeps it and its place.
  Held<CombinedEventEntry> again(new CombinedEventEntry());
  again->SetFriendlyName("Gate, east");
  again->SetEventURI(uris[1]);
  EXPECT_EQ(catalog->AddEventEntrySync(again.ptr), uris[1]);

  // Read page by page as the virtual-event agent does.
  Held<CombinedEventQuery> query(new CombinedEventQuery());
  // Three entries at two per page need two reads: the first returns two and a next entry, the
  // second returns the last one.
  query->SetMaxEntries(2);
  std::vector<std::string> names;
  // The bound of five ends the test even if the service kept naming a next entry.
  for (int pages = 0; pages < 5; ++pages) {
    Held<CombinedEventCatalog> page(new CombinedEventCatalog());
    catalog->QueryCatalogSync(query.ptr, page.ptr);
    for (int i = 0; i < page->GetNumberOfEntries(); ++i) {
      Held<CombinedEventEntry> got(page->GetEntry(i));
      names.push_back(got->GetFriendlyName());
    }
    std::string id;
    unsigned timeout = 0;
    page->GetQueryId(id, &timeout);
    if (id.empty() || page->GetNextEntry() == 0) break;
    query->SetQueryId(id);
    query->SetNextEntry(page->GetNextEntry());
  }
  // Exactly three names show that the refused entry was not stored, and the new name in second
  // place shows that the rewrite kept its position.
  EXPECT_EQ(names, (std::vector<std::string>{"Door and window", "Gate, east", "Fence"}));

  catalog->DeleteEventEntrySync(uris[0]);
  EXPECT_EQ(Rows(sm.Dir("Private/SystemManager.db"), "SELECT uri FROM combined_events ORDER BY id;"),
            (std::vector<std::string>{uris[1], uris[2]}));
  catalog->DeleteAllEntriesSync();
  EXPECT_TRUE(Rows(sm.Dir("Private/SystemManager.db"), "SELECT uri FROM combined_events;").empty());
}

TEST_F(SmEventsTest, AcknowledgementsAndSnoozesAreRecordedWithTheCaller) {
  Held<ServiceAgent> service(Service(kRouterType, kSyncType));
  auto* sync = ViewOf<ISyncEventAgent>(service.ptr);
  ASSERT_NE(sync, nullptr);
  const int admin = Login("admin", adminPassword);
  ASSERT_GT(admin, 0);
  service->SetUserID(std::to_string(admin).c_str());
  sync->AckSync("uuid:camera-1", 7, 1700000000);
  // Only this call has a snooze time, so its row shows 15 where the acknowledgement's NULL shows
  // as a dash.
  sync->SnoozeSync("uuid:camera-1", 8, 1700000001, 15);
  EXPECT_EQ(
      Rows(sm.Dir("Private/SystemManager.db"),
           "SELECT udn || ' ' || event_id || ' ' || time_s || ' ' || COALESCE(snooze_min, '-') || ' ' ||"
           " user_id || ' ' || peer FROM sync_events ORDER BY id;"),
      (std::vector<std::string>{"uuid:camera-1 7 1700000000 - " + std::to_string(admin) + " 127.0.0.1",
                                "uuid:camera-1 8 1700000001 15 " + std::to_string(admin) + " 127.0.0.1"}));
}

}  // namespace
