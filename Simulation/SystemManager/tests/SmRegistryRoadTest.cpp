// SmRegistryRoadTest.cpp: a control point lists the program's devices page by page, writes configuration,
// attributes, keys and the registration window as an administrator, and reads time zones and offsets
// through the device-registry agent; plain SOAP requests of another peer meet the same service.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/DmdKey.h"
#include "System/DmdQueryStr.h"
#include "System/DmdTimeZoneId.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/ExportedPublicKey.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/IDmKeyServiceAgent.h"
#include "System/RkException.h"
#include "System/RkTimeZone.h"
#include "System/ServiceAgent.h"
#include "System/ZtAutoRef.h"
#include "System/ZtObjListPage.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using zttest::Held;
namespace DRS = DM_DEVICE_REGISTRY_SERVICE;

// Serves both to find the agent and as the namespace and SOAPACTION of the requests written by
// hand.
constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kKeyType = "urn:schemas-varno-com:service:Key:1";
constexpr const char* kSystemLogType = "urn:schemas-varno-com:device:SystemLogDevice:1";
constexpr const char* kScriptManagerType = "urn:schemas-varno-com:device:ScriptManager:1";
// Two zones whose daylight saving time falls in opposite halves of the year.
constexpr const char* kParis = "+4852+00220";
// Zones are named by latitude and longitude in degrees and minutes, as the time zone database
// lists them: -3352+15113 is 33°52' south, 151°13' east.
constexpr const char* kSydney = "-3352+15113";
// In January daylight saving time holds in Sydney and not in Paris, in July the other way round,
// so an offset tells which zone was used.
constexpr long kJanuary2026 = 1768478400;  // 2026-01-15 12:00 UTC
constexpr long kJuly2026 = 1784116800;     // 2026-07-15 12:00 UTC

// A plain SOAP action of the registry without a header, as the SDK's proxies send it, from `from`.
std::string Soap(const char* from, int port, const std::string& action, const std::string& arguments) {
  return smtest::Exchange(
      from, port, smtest::SoapRequest(port, "/control/DeviceRegistry-1", kRegistryType, action, arguments));
}

// The text of the first element `name` of an answer.
std::string Element(const std::string& text, const std::string& name) {
  // Finds only an opening tag without attributes and ends at the first closing tag of that name,
  // so a nested element of the same name would cut the text short. A missing element and an empty
  // one both give an empty string, which callers have to tell apart themselves.
  const std::string open = "<" + name + ">";
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("</" + name + ">", start);
  return end == std::string::npos ? "" : text.substr(start + open.size(), end - start - open.size());
}

// Goes to the key port as plain text and needs no login. Whether the key is accepted or waits
// depends on the registration window at that moment, so callers set the window first and read the
// result through the agent instead of from this answer.
std::string Register(int port, const std::string& udn) {
  const std::string request = "[keyRegRequest]\ndevUdn=" + udn +
                              "\ndeviceName=Camera\nkeyNBits=256\npubKeyEBuff=AQEB\n"
                              "pubKeyNBuff=WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=\n";
  return smtest::Exchange("127.0.0.1", port, request);
}

// Loses the order of the attributes, and of two with the same name the later one stays. Tests of
// the order read the list itself.
std::map<std::string, std::string> Attributes(CDmdUpnpDvcInfo& item) {
  std::map<std::string, std::string> out;
  for (unsigned i = 0; i < item.GetAttrs().Size(); ++i)
    out[item.GetAttrs()[i]->GetName()] = item.GetAttrs()[i]->GetValue();
  return out;
}

class SmRegistryRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A network of the case's own, where the program's own records find its
    // system log at once (see SmRoad::AnswerSystemLog).
    if (zttest::EnterPrivateNetwork()) road.AnswerSystemLog();
    // Started only after the network was entered, so that the program and the control point meet
    // in the same one.
    ASSERT_TRUE(sm.Start()) << sm.Error();
    // An ASSERT inside a helper leaves only that helper, so without this wrapper the set-up would
    // go on with a control point that is not connected.
    ASSERT_NO_FATAL_FAILURE(road.Connect(sm));
    service = road.Service(kRegistryType);
    ASSERT_NE(service, nullptr);
    // The typed view and the plain agent are the same object to the server: a user set on the
    // service also applies to calls made through the registry.
    registry = smtest::ViewOf<IDmDeviceRegistryServiceAgent>(service);
    ASSERT_NE(registry, nullptr);
  }

  // Logs in as the first administrator; the registry agent then writes as that login.
  void BecomeAdministrator() {
    // Tests call this part way through, so that the writes before it are refused and the same
    // writes after it succeed. A login is a positive number.
    const int login = road.LoginAdmin();
    ASSERT_GT(login, 0);
    service->SetUserID(std::to_string(login).c_str());
  }

  // Every device of a listing, following its pages.
  std::vector<CZtAutoRef<CDmdUpnpDvcInfo>> AllPages(CDmdUpnpDvcQuery& query, unsigned max, unsigned& sequence,
                                                    int& pages, std::string& firstQueryId) {
    // Fetches the first page with the query and each further one with the page request alone.
    // Eight devices at three to a page come as 3, 3 and 2, so pages ends at 3.
    Held<CZtObjListPageReq> req(new CZtObjListPageReq());
    req->SetMax(max);
    CDmdUpnpDvcInfoPage page;
    registry->GetDevicesSync(&query, req.ptr, &sequence, &page);
    std::vector<CZtAutoRef<CDmdUpnpDvcInfo>> out;
    pages = 0;
    // The bound ends the loop even if the server kept announcing further pages.
    for (int bound = 0; bound < 50; ++bound) {
      ++pages;
      for (unsigned i = 0; i < page.Size(); ++i) {
        // Each device is held by a reference of its own, because the next call refills the page,
        // and the page ends with this function while the caller still reads the devices.
        out.emplace_back(page[i], 1);
      }
      // No page response means that this was the last page. Otherwise it is copied into the
      // request, which then carries the query's id and the position to go on from.
      if (page.GetPageResp() == nullptr) break;
      *req.ptr = *page.GetPageResp();
      // Taken from the first response only. A listing that fits on one page leaves the caller's
      // string as it was.
      if (pages == 1) firstQueryId = req->GetQueryId();
      registry->GetPageSync(req.ptr, &page);
    }
    return out;
  }

  // Members are destroyed in reverse order: the control point goes first, then the program it
  // talks to, and the log capture outlives both.
  zttest::LogCapture log;
  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"smroad"};
  // Both pointers are obtained through the control point in SetUp and are not released here, so
  // they must not be used beyond it.
  ServiceAgent* service = nullptr;
  IDmDeviceRegistryServiceAgent* registry = nullptr;
};

TEST_F(SmRegistryRoadTest, ListsItsTreePageByPageWithStatesAttributesAndServices) {
  Held<CDmdUpnpDvcQuery> query(new CDmdUpnpDvcQuery());
  query->SetQueryFlags(
      CDmdUpnpDvcQuery::QF_GET_STATES | CDmdUpnpDvcQuery::QF_ALL_ATTRS | CDmdUpnpDvcQuery::QF_ALL_SVC_INFO,
      0);
  query->AddUpnpState(DRS::DM_US_OFFLINE);
  query->AddUpnpState(DRS::DM_US_ONLINE);
  unsigned sequence = 0;
  int pages = 0;
  std::string queryId;
  const auto devices = AllPages(*query.ptr, 3, sequence, pages, queryId);
  EXPECT_GT(sequence, 0U);
  // The root and its seven embedded devices, three to a page.
  ASSERT_EQ(devices.size(), 8U);
  EXPECT_EQ(pages, 3);
  std::set<std::string> udns;
  for (auto device : devices) {
    SCOPED_TRACE(device->GetUdn());
    udns.insert(device->GetUdn());
    EXPECT_EQ(device->GetState(), DRS::DM_US_ONLINE);
    const auto attributes = Attributes(*device);
    // Embedded devices carry the description URL too, not only the root.
    EXPECT_EQ(attributes.count("SYS_UpnpDevDescUrl"), 1U);
    EXPECT_EQ(device->GetType(), attributes.at("SYS_UpnpDeviceType"));
    for (unsigned i = 0; i < device->GetSvcs().Size(); ++i)
      EXPECT_EQ(device->GetSvcs()[i]->GetState(), DRS::DM_US_ONLINE);
    if (device->GetUdn() == sm.RootUdn()) {
      EXPECT_EQ(device->GetSvcs().Size(), 3U);
    }
  }
  // A set drops repeats, so eight UDNs from eight items prove that no device came twice across the
  // page borders.
  EXPECT_EQ(udns.size(), 8U);
  EXPECT_EQ(udns.count(sm.RootUdn()), 1U);

  // Without flag 16: exactly the attributes asked, in the order asked; no state without flag 4.
  Held<CDmdUpnpDvcQuery> exact(new CDmdUpnpDvcQuery());
  // Push with null appends a new element and returns it for filling in. This query names one
  // device by its UDN and sets no flags at all.
  exact->GetDeviceUdns().Push(nullptr)->SetValue(sm.RootUdn());
  exact->GetAttrQueryStrs().Push(nullptr)->SetValue("SYS_UpnpFriendlyName");
  exact->GetAttrQueryStrs().Push(nullptr)->SetValue("SYS_UpnpDevDescUrl");
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  CDmdUpnpDvcInfoPage page;
  registry->GetDevicesSync(exact.ptr, req.ptr, &sequence, &page);
  ASSERT_EQ(page.Size(), 1U);
  // One device fits on a page, so nothing is announced to follow.
  EXPECT_EQ(page.GetPageResp(), nullptr);
  ASSERT_EQ(page[0]->GetAttrs().Size(), 2U);
  EXPECT_EQ(page[0]->GetAttrs()[0]->GetName(), "SYS_UpnpFriendlyName");
  EXPECT_EQ(page[0]->GetAttrs()[1]->GetName(), "SYS_UpnpDevDescUrl");
  EXPECT_EQ(page[0]->GetAttrs()[1]->GetValue(),
            "http://127.0.0.1:" + std::to_string(sm.HttpPort()) + "/SystemManagerDevice.xml");
  // With no flags set the state stays invalid and the services stay away, although the device is
  // online and has three.
  EXPECT_EQ(page[0]->GetState(), DRS::DM_US_INVALID);
  EXPECT_EQ(page[0]->GetSvcs().Size(), 0U);

  // The root's services, one of their attributes, and the service types of its device type.
  CDmdUpnpSvcInfoPage services;
  // The order of the services is relied on: DeviceRegistry comes first here, and Key is second in
  // the list by device type below.
  registry->GetDeviceServiceInfoSync(sm.RootUdn(), 0, req.ptr, &services);
  ASSERT_EQ(services.Size(), 3U);
  EXPECT_EQ(services[0]->GetId(), "urn:varno-com:serviceId:DeviceRegistry-1");
  EXPECT_EQ(services[0]->GetState(), DRS::DM_US_ONLINE);
  std::string control;
  registry->GetDeviceServiceAttributeValueSync(sm.RootUdn(), "urn:varno-com:serviceId:Key-1",
                                               "SYS_UpnpControlUrl", &control);
  EXPECT_EQ(control, "/control/Key-1");
  CDmdUpnpSvcInfoPage types;
  registry->GetDeviceTypeServiceTypesSync("urn:schemas-varno-com:device:SystemManagerDevice:1", req.ptr,
                                          &types);
  ASSERT_EQ(types.Size(), 3U);
  EXPECT_EQ(types[1]->GetType(), "urn:schemas-varno-com:service:Key:1");

  // The SDK's form: flags 55, online only, one device type.
  Held<CDmdUpnpDvcQuery> sdk(new CDmdUpnpDvcQuery());
  // 55 is 32 + 16 + 4 + 2 + 1, so it contains both flags named above: 4 for the states and 16 for
  // all attributes.
  sdk->SetQueryFlags(55, 0);
  sdk->AddUpnpState(DRS::DM_US_ONLINE);
  sdk->GetDvcTypeQueryStrs().Push(nullptr)->SetValue(kSystemLogType);
  registry->GetDevicesSync(sdk.ptr, req.ptr, &sequence, &page);
  ASSERT_EQ(page.Size(), 1U);
  EXPECT_EQ(page[0]->GetType(), kSystemLogType);

  // Nothing changed since the number the first listing gave.
  query->SetStateDeltaSeqNum(sequence);
  // (An empty page leaves a reader's items as they were.)
  page.Clear();
  registry->GetDevicesSync(query.ptr, req.ptr, &sequence, &page);
  EXPECT_EQ(page.Size(), 0U);
}

TEST_F(SmRegistryRoadTest, APageIdAnswersOnlyTheRequesterWhoStartedIt) {
  Held<CDmdUpnpDvcQuery> query(new CDmdUpnpDvcQuery());
  query->SetQueryFlags(CDmdUpnpDvcQuery::QF_ALL_ATTRS, 0);
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  // Two to a page leaves the listing unfinished, which is what makes the server hand out an id.
  req->SetMax(2);
  CDmdUpnpDvcInfoPage page;
  unsigned sequence = 0;
  registry->GetDevicesSync(query.ptr, req.ptr, &sequence, &page);
  ASSERT_NE(page.GetPageResp(), nullptr);
  *req.ptr = *page.GetPageResp();
  // The first page held the items 0 and 1, so the next one starts at 2. The foreign peer sends the
  // right position and the right id, and only its identity differs from the requester's.
  const std::string pageReq = "<pageReq><next>2</next><queryId>" + req->GetQueryId() + "</queryId></pageReq>";
  // Another peer, not signed: the id is not its own, as if it had expired.
  const std::string foreign = Soap("127.0.0.2", sm.HttpPort(), "GetPage", pageReq);
  // The answer must be a fault with the code -30 and contain no item, so nothing of the listing
  // reaches the other peer.
  EXPECT_NE(foreign.find(" 500 "), std::string::npos) << foreign;
  EXPECT_NE(foreign.find("-30"), std::string::npos) << foreign;
  EXPECT_EQ(foreign.find("<item>"), std::string::npos) << foreign;
  // The requester itself goes on where it stopped.
  registry->GetPageSync(req.ptr, &page);
  // Two more devices arrive, so the foreign request neither used up the id nor moved its position.
  EXPECT_EQ(page.Size(), 2U);
}

TEST_F(SmRegistryRoadTest, AnAdministratorWritesConfigurationAttributesKeysAndTheWindow) {
  // Before the login: every write is refused, nothing is written.
  EXPECT_THROW(registry->SysCfgSetSync("SYS_CFG_SiteName", "Depot"), CRkException);
  int deleted = -1;
  // The key named is the control point's own. It has to survive the refusal, as it is one of the
  // three keys counted further down.
  EXPECT_THROW(registry->DeleteKeySync(road.Cp()->GetDeviceUDN(), &deleted), CRkException);
  ASSERT_NO_FATAL_FAILURE(BecomeAdministrator());

  std::string value;
  int found = 0;
  registry->SysCfgSetSync("SYS_CFG_SiteName", "Depot");
  registry->SysCfgGetSync("SYS_CFG_SiteName", &value, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(value, "Depot");
  int eResult = 0;
  registry->SetDeviceAttributeValueSync(sm.RootUdn(), "friendlyName", "Door", 1, &eResult);
  // Anything but zero means that the attribute was written. The value is then read back, so the
  // result code is not the only evidence.
  EXPECT_NE(eResult, 0);
  registry->GetDeviceAttributeValueSync(sm.RootUdn(), "friendlyName", &value, &found);
  EXPECT_EQ(value, "Door");

  // Window closed: a new key waits, listed as not accepted, until it is accepted.
  registry->SetKeyRegWinStateSync(0);
  // 9 is no state of the window, so an answer that left the variable unwritten would be noticed.
  // The -1 in servedFound below does the same.
  unsigned window = 9;
  registry->GetKeyRegWinStateSync(&window);
  EXPECT_EQ(window, 0U);
  Register(sm.KeyPort(), "uuid:camera-9");
  // The key service hands out accepted keys only: a waiting one verifies nothing.
  auto* keyService = smtest::ViewOf<IDmKeyServiceAgent>(road.Service(kKeyType));
  ASSERT_NE(keyService, nullptr);
  Held<ExportedPublicKey> served(new ExportedPublicKey());
  int servedFound = -1;
  // The key is in the store at this point, as the registry's listing shows next, yet the key
  // service reports it as not found.
  keyService->GetKeySync("uuid:camera-9", served.ptr, &servedFound);
  EXPECT_EQ(servedFound, 0);
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  CDmdKeyPage keys;
  const int notAccepted = DMD_KEY_CONST::AS_NON_SECURE;
  // The state is passed by pointer: given, it selects the keys in that state, here the camera's
  // alone; null, as in the next listing, selects every key.
  registry->GetKeysSync(CDmdKey::F_DEVICE_NAME, &notAccepted, req.ptr, &keys);
  ASSERT_EQ(keys.Size(), 1U);
  EXPECT_EQ(keys[0]->GetDeviceUdn(), "uuid:camera-9");
  EXPECT_EQ(keys[0]->GetDeviceName(), "Camera");
  EXPECT_EQ(keys[0]->GetAcceptedState(), DMD_KEY_CONST::AS_NON_SECURE);
  registry->GetKeysSync(0, nullptr, req.ptr, &keys);
  EXPECT_EQ(keys.Size(), 3U);  // the program's own, this control point's and the camera's

  CDmdKeyList accept;
  CDmdKey* key = accept.Push(nullptr);
  key->SetDeviceUdn("uuid:camera-9");
  key->SetAcceptedState(DMD_KEY_CONST::AS_SECURE);
  // The flags tell the server which fields count: the UDN to find the key and the state to write.
  // The name is not flagged.
  key->SetFlags(CDmdKey::F_DEVICE_UDN | CDmdKey::F_ACCEPTED_STATE, 0);
  registry->SetKeysSync(accept);
  Held<CDmdKey> read(new CDmdKey());
  // The answer to this call has to bring the state and the public key, both read below.
  registry->GetKeySync(12, "uuid:camera-9", read.ptr, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(read->GetAcceptedState(), DMD_KEY_CONST::AS_SECURE);
  EXPECT_NE(read->GetPublicKey(), nullptr);
  // The same question as before the acceptance, now answered with 1: the state alone decides
  // whether the key service hands the key out.
  keyService->GetKeySync("uuid:camera-9", served.ptr, &servedFound);
  EXPECT_EQ(servedFound, 1);
  registry->DeleteKeySync("uuid:camera-9", &deleted);
  EXPECT_EQ(deleted, 1);
  // Deleting a key that is gone is no error: the call succeeds and reports 0.
  registry->DeleteKeySync("uuid:camera-9", &deleted);
  EXPECT_EQ(deleted, 0);
  registry->SetKeyRegWinStateSync(1);
  registry->GetKeyRegWinStateSync(&window);
  EXPECT_EQ(window, 1U);

  // A removed device reaches a client that knows an older change as out of sync.
  Held<CDmdUpnpDvcQuery> query(new CDmdUpnpDvcQuery());
  query->SetQueryFlags(CDmdUpnpDvcQuery::QF_GET_STATES | CDmdUpnpDvcQuery::QF_ALL_ATTRS, 0);
  query->GetDvcTypeQueryStrs().Push(nullptr)->SetValue(kScriptManagerType);
  CDmdUpnpDvcInfoPage page;
  unsigned sequence = 0;
  registry->GetDevicesSync(query.ptr, req.ptr, &sequence, &page);
  ASSERT_EQ(page.Size(), 1U);
  // The UDN is the program's choice, so it is learned from the listing. The sequence from this
  // same call is the last one before the deletion, which the second query needs as its starting
  // point.
  const std::string scripts = page[0]->GetUdn();
  registry->DeleteDeviceSync(scripts, &deleted);
  EXPECT_EQ(deleted, 1);
  // An unknown device is answered with 0 and not with an exception, as for the keys.
  registry->DeleteDeviceSync("uuid:none", &deleted);
  EXPECT_EQ(deleted, 0);
  // Online is asked for together with out of sync, so the state in the answer shows which of the
  // two the device is in. The type pattern set earlier still applies, so a removed device can
  // still be found by its type.
  query->AddUpnpState(DRS::DM_US_ONLINE);
  query->AddUpnpState(DRS::DM_US_OUT_OF_SYNC);
  query->SetStateDeltaSeqNum(sequence);
  // Without clearing, the item of the first listing could remain and meet the checks of size and
  // UDN even if the answer were empty.
  page.Clear();
  registry->GetDevicesSync(query.ptr, req.ptr, &sequence, &page);
  ASSERT_EQ(page.Size(), 1U);
  EXPECT_EQ(page[0]->GetUdn(), scripts);
  EXPECT_EQ(page[0]->GetState(), DRS::DM_US_OUT_OF_SYNC);
}

TEST_F(SmRegistryRoadTest, TimeZonesAndTheOffsetOfADeviceOrOfTheInstallation) {
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  CRkTimeZonePage zones;
  registry->GetTimeZonesSync(kJuly2026, req.ptr, &zones);
  std::map<std::string, std::string> coords;
  for (unsigned i = 0; i < zones.Size(); ++i) coords[zones[i]->GetName()] = zones[i]->GetCoord();
  EXPECT_GT(coords.size(), 100U);
  // A missing zone would be created here with empty coordinates and so fail the comparison.
  EXPECT_EQ(coords["Europe/Paris"], kParis);
  EXPECT_EQ(coords["Australia/Sydney"], kSydney);

  // The device manager's agent sends the time by the system route under its
  // operator's login, and nothing while it has none.
  EXPECT_THROW(registry->SetTimeSync(kJuly2026, kParis), CRkException);
  ASSERT_NO_FATAL_FAILURE(BecomeAdministrator());
  // Setting the time also stores the zone as SYS_CFG_TzId, which is what the test reads back.
  registry->SetTimeSync(kJuly2026, kSydney);
  std::string zone;
  int found = 0;
  registry->SysCfgGetSync("SYS_CFG_TzId", &zone, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(zone, kSydney) << "the installation's zone is set";
  // Unsigned, naming the same login in its header: that login is not taken.
  const std::string body = std::string(
                               "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/"
                               "envelope/\"><s:Header><userID>") +
                           service->GetUserID() + "</userID></s:Header><s:Body><u:SetTime xmlns:u=\"" +
                           kRegistryType + "\"><gmtTimeSec>" + std::to_string(kJuly2026) +
                           "</gmtTimeSec><tzCoord>" + kParis + "</tzCoord></u:SetTime></s:Body></s:Envelope>";
  // Written by hand because Soap sends no header. The user ID is that of a login that may write,
  // so only the missing signature can cause the refusal.
  const std::string unsignedAnswer = smtest::Exchange(
      "127.0.0.1", sm.HttpPort(),
      "POST /control/DeviceRegistry-1 HTTP/1.1\r\nHOST: 127.0.0.1:" + std::to_string(sm.HttpPort()) +
          "\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\nSOAPACTION: \"" + kRegistryType +
          "#SetTime\"\r\nCONNECTION: close\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" +
          body);
  EXPECT_EQ(unsignedAnswer.find("HTTP/1.1 200"), std::string::npos) << unsignedAnswer;
  registry->SysCfgGetSync("SYS_CFG_TzId", &zone, &found);
  // The request asked for Paris. The zone is still Sydney, so it was refused before anything was
  // written.
  EXPECT_EQ(zone, kSydney);

  // The installation is now in Paris and the root device in Sydney, which gives the two sources of
  // a zone opposite answers.
  registry->SysCfgSetSync("SYS_CFG_TzId", kParis);
  int eResult = 0;
  registry->SetDeviceAttributeValueSync(sm.RootUdn(), "SYS_CFG_TzId", kSydney, 1, &eResult);
  // A device the registry does not know falls back to the installation's zone: 0 minutes in
  // January and 60 in July. The root uses its own: 60 and 0. Each row would come out the other way
  // round if the wrong zone were taken.
  const struct {
    std::string udn;
    long when;
    unsigned minutes;
  } kCases[] = {
      {"uuid:unknown", kJanuary2026, 0},  // the installation's zone
      {"uuid:unknown", kJuly2026, 60},
      {sm.RootUdn(), kJanuary2026, 60},  // the device's own zone
      {sm.RootUdn(), kJuly2026, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.udn + " " + std::to_string(c.when));
    // 99 is no offset of either zone, so an unwritten result fails every row.
    unsigned minutes = 99;
    registry->GetDstOffsetSync(c.udn, static_cast<unsigned>(c.when), &minutes);
    EXPECT_EQ(minutes, c.minutes);
  }
}

TEST_F(SmRegistryRoadTest, AttributesDeviceListsKeySettingsAndTransitionsThroughTheAgent) {
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  // Reads are open to an unsigned caller; writes are not.
  std::string type;
  registry->GetDeviceServiceTypeSync(sm.RootUdn(), "urn:varno-com:serviceId:DeviceRegistry-1", &type);
  EXPECT_EQ(type, kRegistryType);
  // An unknown service gives an empty type and no exception. The string still holds the type found
  // before, so the call must have emptied it.
  registry->GetDeviceServiceTypeSync(sm.RootUdn(), "urn:varno-com:serviceId:None-1", &type);
  EXPECT_EQ(type, "");
  EXPECT_THROW(registry->SetMaxNonAcceptedKeysSync(3), CRkException);
  CDmdStrList none;
  // The list names the root itself, on whose attributes the rest of the test depends, so a
  // deletion let through here would also break the steps below.
  none.Push(nullptr)->SetValue(sm.RootUdn());
  EXPECT_THROW(registry->DeleteDevicesSync(none), CRkException);
  EXPECT_THROW(registry->DeleteKeysSync(none), CRkException);
  const std::string refused =
      Soap("127.0.0.2", sm.HttpPort(), "SetDeviceAttribute",
           "<deviceUdn>" + sm.RootUdn() + "</deviceUdn><attributeName>x</attributeName>");
  EXPECT_NE(refused.find(" 500 "), std::string::npos) << refused;
  // The attribute named here is read again after the login, which shows that the refusal left it
  // in place.
  const std::string kept =
      Soap("127.0.0.2", sm.HttpPort(), "DeleteDeviceAttribute",
           "<deviceUdn>" + sm.RootUdn() + "</deviceUdn><attributeName>SYS_UpnpDeviceType</attributeName>");
  EXPECT_NE(kept.find(" 500 "), std::string::npos) << kept;
  ASSERT_NO_FATAL_FAILURE(BecomeAdministrator());

  // The asynchronous writes: their effect is read back, bounded.
  const auto waitFor = [&](const char* name, int wanted) {
    int found = -1;
    std::string value;
    for (int i = 0; i < 100 && found != wanted; ++i) {
      if (i > 0) ::usleep(100 * 1000);
      registry->GetDeviceAttributeValueSync(sm.RootUdn(), name, &value, &found);
    }
    return found == wanted && value.empty();
  };
  registry->SetDeviceAttributeAsync(sm.RootUdn(), "marked", 1);
  EXPECT_TRUE(waitFor("marked", 1));
  CDmdAttrPage attributes;
  registry->GetDeviceAttributesSync(sm.RootUdn(), req.ptr, &attributes);
  std::map<std::string, std::string> byName;
  for (unsigned i = 0; i < attributes.Size(); ++i)
    byName[attributes[i]->GetName()] = attributes[i]->GetValue();
  EXPECT_EQ(byName.count("marked"), 1U);
  EXPECT_EQ(byName["SYS_UpnpDeviceType"], "urn:schemas-varno-com:device:SystemManagerDevice:1");
  CDmdStrPage udns;
  registry->GetDevicesByAttrNameSync("marked", req.ptr, &udns);
  ASSERT_EQ(udns.Size(), 1U);
  EXPECT_EQ(udns[0]->GetValue(), sm.RootUdn());
  // The type belongs to one device, whose UDN is kept for the deletion below.
  registry->GetDevicesByAttrValueSync("SYS_UpnpDeviceType", kSystemLogType, req.ptr, &udns);
  ASSERT_EQ(udns.Size(), 1U);
  const std::string systemLog = udns[0]->GetValue();
  // A page of its own, because an empty answer leaves the items of a used page in place and the
  // root would still seem to be listed.
  CDmdStrPage noValue;
  registry->GetDevicesByAttrValueSync("marked", "other", req.ptr, &noValue);
  EXPECT_EQ(noValue.Size(), 0U);
  registry->DeleteDeviceAttributeAsync(sm.RootUdn(), "marked");
  EXPECT_TRUE(waitFor("marked", 0));

  CDmdStrList remove;
  remove.Push(nullptr)->SetValue(systemLog);
  // An unknown UDN in the list does not fail the call, and the device listed before it is removed
  // all the same.
  remove.Push(nullptr)->SetValue("uuid:none");
  registry->DeleteDevicesSync(remove);
  std::string value;
  // Starts at 1, so the 0 expected below must come from the answer.
  int found = 1;
  registry->GetDeviceAttributeValueSync(systemLog, "SYS_UpnpDeviceType", &value, &found);
  EXPECT_EQ(found, 0);

  unsigned most = 0;
  registry->SetMaxNonAcceptedKeysSync(3);
  registry->GetMaxNonAcceptedKeysSync(&most);
  EXPECT_EQ(most, 3U);
  // The largest the store reads back, and one beyond.
  registry->SetMaxNonAcceptedKeysSync(999999999U);
  registry->GetMaxNonAcceptedKeysSync(&most);
  EXPECT_EQ(most, 999999999U);
  EXPECT_THROW(registry->SetMaxNonAcceptedKeysSync(1000000000U), CRkException);
  registry->GetMaxNonAcceptedKeysSync(&most);
  EXPECT_EQ(most, 999999999U);
  registry->SetMaxNonAcceptedKeysSync(3);
  // With the window closed the camera's key has to wait, so the deletion below covers a key that
  // was not accepted.
  registry->SetKeyRegWinStateSync(0);
  Register(sm.KeyPort(), "uuid:camera-7");
  Held<CDmdKey> key(new CDmdKey());
  registry->GetKeySync(12, "uuid:camera-7", key.ptr, &found);
  EXPECT_EQ(found, 1);
  CDmdStrList keys;
  keys.Push(nullptr)->SetValue("uuid:camera-7");
  keys.Push(nullptr)->SetValue("uuid:none");
  registry->DeleteKeysSync(keys);
  registry->GetKeySync(12, "uuid:camera-7", key.ptr, &found);
  EXPECT_EQ(found, 0);

  registry->SysCfgSetSync("SYS_CFG_SiteName", "Depot");
  registry->SysCfgSetSync("SYS_CFG_SiteCode", "D1");
  // The expression is anchored at the start and takes both names that begin with SYS_CFG_Site. The
  // value "D1" is left as plain text, not an expression.
  Held<CDmdQueryStr> name(new CDmdQueryStr());
  name->SetValue("^SYS_CFG_Site");
  name->SetIsRegExpr(1);
  Held<CDmdQueryStr> code(new CDmdQueryStr());
  code->SetValue("D1");
  // Given together, name and value must both match: the name takes SiteCode and SiteName, and the
  // value then leaves only SiteCode.
  const struct {
    const char* name;
    CDmdQueryStr* byName;
    CDmdQueryStr* byValue;
    std::map<std::string, std::string> keys;
  } kCases[] = {
      {"by name", name.ptr, nullptr, {{"SYS_CFG_SiteCode", "D1"}, {"SYS_CFG_SiteName", "Depot"}}},
      {"by name and value", name.ptr, code.ptr, {{"SYS_CFG_SiteCode", "D1"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new list for each row, so that entries of the row before cannot be counted.
    CDmdAttrList list(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG);
    registry->SysCfgFilteredGetSync(c.byName, c.byValue, req.ptr, &list);
    std::map<std::string, std::string> got;
    for (unsigned i = 0; i < list.Size(); ++i) got[list[i]->GetName()] = list[i]->GetValue();
    EXPECT_EQ(got, c.keys);
  }
  CDmdAttrList all(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG);
  registry->SysCfgFilteredGetSync(nullptr, nullptr, req.ptr, &all);
  // Null for both filters lists everything. Only a lower bound is checked, as the configuration
  // may hold more than the two entries written here.
  EXPECT_GE(all.Size(), 2U);

  // Paris over 2026: the change in force, the two of the year and the next one.
  Held<CDmdTimeZoneId> paris(new CDmdTimeZoneId());
  paris->SetCoordId(kParis);
  CRkDstTransitionPage changes;
  // The span is given in seconds: 365 days are 31536000, which reaches from the middle of January
  // 2026 to the middle of January 2027 and so covers both changes of the year.
  registry->GetTimeZoneTransitionsSync(paris.ptr, kJanuary2026, 365U * 86400U, req.ptr, &changes);
  ASSERT_GE(changes.Size(), 3U);
  int summer = 0;
  // Counts the changes into daylight saving time, recognised by an offset of 60 minutes. Those
  // back to standard time do not count.
  for (unsigned i = 0; i < changes.Size(); ++i) summer += changes[i]->GetDstOffset() == 60 ? 1 : 0;
  EXPECT_GE(summer, 1);
  // No zone named: the installation's.
  registry->SysCfgSetSync("SYS_CFG_TzId", kSydney);
  Held<CDmdTimeZoneId> installation(new CDmdTimeZoneId());
  CRkDstTransitionPage sydney;
  // A single day is enough here, because the change already in force at its start is listed too.
  registry->GetTimeZoneTransitionsSync(installation.ptr, kJanuary2026, 86400U, req.ptr, &sydney);
  ASSERT_GE(sydney.Size(), 1U);
  // Both lists begin with the change in force in January, so different offsets from GMT show that
  // Sydney was used and not Paris.
  EXPECT_NE(sydney[0]->GetGmtOffset(), changes[0]->GetGmtOffset());
}

TEST_F(SmRegistryRoadTest, PlainSoapCallersUseTheSdkNamesAndMeetFaultsForTheMultiActions) {
  const int port = sm.HttpPort();
  const std::string offset = Soap("127.0.0.2", port, "GetDstOffset",
                                  "<deviceUdn>" + sm.RootUdn() + "</deviceUdn><queryTimeSec>" +
                                      std::to_string(kJuly2026) + "</queryTimeSec>");
  // The answer carries the offset under two spellings, for two kinds of reader. Two missing
  // elements would be equal as well, which is why the next check asks for a value.
  EXPECT_EQ(Element(offset, "dstOffsetMin"), Element(offset, "dstoffsetMin")) << offset;
  EXPECT_FALSE(Element(offset, "dstOffsetMin").empty()) << offset;
  // The numbers of a request: each at its bound and one past it, eighteen digits at most.
  const std::string july = std::to_string(kJuly2026);
  // queryTimeSec takes the range of an unsigned 32-bit number and offsetBaseSec that of a signed
  // one. Leading zeros count as digits: July's ten digits with eight zeros make 18 and pass, with
  // nine they make 19 and fail, although the value is the same.
  const struct {
    const char* action;
    const char* name;
    std::string text;
    bool ok;
  } kNumbers[] = {
      {"GetDstOffset", "queryTimeSec", "4294967295", true},
      {"GetDstOffset", "queryTimeSec", "4294967296", false},
      {"GetDstOffset", "queryTimeSec", "-1", false},
      {"GetDstOffset", "queryTimeSec", std::string(18 - july.size(), '0') + july, true},
      {"GetDstOffset", "queryTimeSec", std::string(19 - july.size(), '0') + july, false},
      {"GetTimeZones", "offsetBaseSec", "-2147483648", true},
      {"GetTimeZones", "offsetBaseSec", "-2147483649", false},
  };
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(std::string(c.action) + " " + c.text);
    // One form of arguments serves both actions. GetDstOffset is answered although it gets no
    // device and a page request it has no use for, so only the number decides between 200 and 500.
    const std::string answer = Soap("127.0.0.2", port, c.action,
                                    "<" + std::string(c.name) + ">" + c.text + "</" + c.name + "><pageReq/>");
    EXPECT_NE(answer.find(c.ok ? " 200 " : " 500 "), std::string::npos) << answer.substr(0, 600);
  }

  const std::string zones =
      Soap("127.0.0.2", port, "GetTimeZones",
           "<offsetBaseSec>" + std::to_string(kJuly2026) + "</offsetBaseSec><pageReq/>");
  EXPECT_NE(zones.find("<name>Europe/Paris</name>"), std::string::npos) << zones.substr(0, 2000);

  const std::string devices =
      Soap("127.0.0.2", port, "GetDevices",
           "<upnpDvcQuery><queryFlags>55</queryFlags><upnpStates><upnpState>2</upnpState></upnpStates>"
           "<dvcTypeQueryStrs><item><str>" +
               std::string(kSystemLogType) + "</str></item></dvcTypeQueryStrs></upnpDvcQuery><pageReq/>");
  EXPECT_NE(devices.find(" 200 "), std::string::npos) << devices;
  // The outer element is cut first, so the type is read from inside the first item and not from
  // elsewhere in the answer.
  EXPECT_EQ(Element(Element(devices, "item"), "type"), kSystemLogType) << devices;
  // The one matching device fits on a page, so the answer announces no further one.
  EXPECT_EQ(devices.find("pageResp"), std::string::npos) << devices;

  // The service types of a device type carry both readers' forms.
  const std::string types = Soap("127.0.0.2", port, "GetDeviceTypeServiceTypes",
                                 "<deviceType>urn:schemas-varno-com:device:SystemManagerDevice:1</deviceType>"
                                 "<pageReq/>");
  // The same service type must appear once under each element name, so that a reader that knows
  // only one of them still finds it.
  EXPECT_NE(types.find("<type>urn:schemas-varno-com:service:Key:1</type>"), std::string::npos) << types;
  EXPECT_NE(types.find("<str>urn:schemas-varno-com:service:Key:1</str>"), std::string::npos) << types;

  // Both actions are answered with a fault instead of an empty success, so a caller cannot take
  // them as carried out.
  for (const char* action : {"SysCfgSetMulti", "SysCfgGetMulti"}) {
    SCOPED_TRACE(action);
    EXPECT_NE(Soap("127.0.0.2", port, action, "").find(" 500 "), std::string::npos);
  }
  // An unsigned caller writes nothing.
  const std::string write =
      Soap("127.0.0.2", port, "SysCfgSet", "<name>SYS_CFG_SiteName</name><value>Elsewhere</value>");
  EXPECT_NE(write.find(" 500 "), std::string::npos) << write;
  std::string value;
  int found = 0;
  registry->SysCfgGetSync("SYS_CFG_SiteName", &value, &found);
  // Each test starts a program of its own and nothing here has set this name, so finding it would
  // mean that the refused request had written it.
  EXPECT_EQ(found, 0);
}

}  // namespace
