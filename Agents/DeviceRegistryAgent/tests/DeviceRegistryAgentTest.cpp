// DeviceRegistryAgentTest.cpp: the device-registry agent's frame, routes, reply dispatch, its actions
// against the bench's scripted registry, and the DeviceAlive fall-back.
#include "System/DmDeviceRegistryServiceAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/DmdKey.h"
#include "System/DmdQueryStr.h"
#include "System/DmdRenewal.h"
#include "System/DmdTimeZoneId.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/IDmDeviceRegistryServiceAsync.h"
#include "System/RkException.h"
#include "System/ScriptedRegistry.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrLoader.h"
#include "System/ZtObjListPageReq.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

constexpr const char* kUrn = "urn:schemas-varno-com:service:DeviceRegistry:1";

/// The printed XML of argument `name` on one line ("" when absent).
std::string FlatArg(const Recorded& record, const std::string& name) {
  for (size_t i = 0; i < record.args.size() && i < record.raw.size(); ++i) {
    if (record.args[i].first != name) continue;
    std::string flat = record.raw[i];
    flat.erase(std::remove_if(flat.begin(), flat.end(), [](char c) { return c == '\n' || c == '\r'; }),
               flat.end());
    return flat;
  }
  return std::string();
}

/// The serialisable side of a list or page, as callers hand it over.
template <class Value>
IXMLSerializable* XmlOf(Value* value) {
  return value;
}

/// The kind of a reply record, by its class GUID.
std::string KindOf(Zentorr<DynamicRef<MultiLock>>* item) {
  const CRkGuid guid = item->ObjGuid();
  const std::pair<CRkGuid, const char*> kinds[] = {
      {CDmdUpnpDvcInfo::Guid(), "DvcInfo"}, {CDmdAttr::Guid(), "Attr"}, {CDmdStr::Guid(), "Str"},
      {CDmdUpnpSvcInfo::Guid(), "SvcInfo"}, {CDmdKey::Guid(), "Key"},   {CRkTimeZone::Guid(), "TimeZone"},
      {CRkDstTransition::Guid(), "Dst"},
  };
  for (const auto& kind : kinds)
    if (guid.IsEqual(kind.first)) return kind.second;
  return "?";
}

/// "<count>" and the kind of the items ("3 Attr"), "null" for none, "+more"
/// when a page response came with it.
template <class List>
std::string Items(List* list) {
  if (list == nullptr) return "null";
  std::string text = std::to_string(list->Size());
  if (list->Size() > 0) text += " " + KindOf((*list)[0]);
  return text;
}

template <class Page>
std::string PageItems(Page* page) {
  if (page == nullptr) return "null";
  return Items(page) + (page->GetPageResp() != nullptr ? " +more" : "");
}

/// Lines for every callback; `keep` makes it hold a reference on each
/// page it is given.
class RegistrySink : public RecordingSink, public IDmDeviceRegistryServiceAsync {
 public:
  ~RegistrySink() override {
    for (IZentorr* page : kept) page->Release(-1);
  }
  void OnDeleteDeviceAttributeAsync() override { Hear("OnDeleteDeviceAttributeAsync"); }
  void OnDeleteDeviceServiceAttributeAsync() override { Hear("OnDeleteDeviceServiceAttributeAsync"); }
  void OnGetDeviceAttributesAsync(std::string udn, CDmdAttrPage* page) override {
    Keep(page);
    Hear("OnGetDeviceAttributesAsync " + udn + " " + PageItems(page));
  }
  void OnGetDeviceAttributeValueAsync(bool found, std::string value) override {
    Hear("OnGetDeviceAttributeValueAsync " + std::to_string(found) + " " + value);
  }
  void OnGetDeviceServiceAttributeAsync(bool found, std::string value) override {
    Hear("OnGetDeviceServiceAttributeAsync " + std::to_string(found) + " " + value);
  }
  void OnGetDeviceServiceInfoAsync(std::string udn, CDmdUpnpSvcInfoPage* page) override {
    Keep(page);
    Hear("OnGetDeviceServiceInfoAsync " + udn + " " + PageItems(page));
  }
  void OnGetDeviceServiceTypeAsync(std::string type) override { Hear("OnGetDeviceServiceTypeAsync " + type); }
  void OnGetDeviceTypeServiceTypesAsync(std::string type, CDmdStrPage* page) override {
    Keep(page);
    Hear("OnGetDeviceTypeServiceTypesAsync " + type + " " + PageItems(page) +
         (page != nullptr && page->Size() > 0 ? " " + (*page)[0]->GetValue() : ""));
  }
  void OnGetDevicesAsync(unsigned int seq, CDmdUpnpDvcInfoPage* page) override {
    Keep(page);
    Hear("OnGetDevicesAsync " + std::to_string(seq) + " " + PageItems(page));
  }
  void OnSetDeviceAttributeAsync(int e) override { Hear("OnSetDeviceAttributeAsync " + std::to_string(e)); }
  void OnSetDeviceAttributeValueAsync(int e) override {
    Hear("OnSetDeviceAttributeValueAsync " + std::to_string(e));
  }
  void OnSetDeviceServiceAttributeAsync() override { Hear("OnSetDeviceServiceAttributeAsync"); }
  void OnSetDeviceServiceAttributeValueAsync() override { Hear("OnSetDeviceServiceAttributeValueAsync"); }
  void OnGetDevicesByAttrNameAsync(CDmdStrPage* page) override {
    Keep(page);
    Hear("OnGetDevicesByAttrNameAsync " + PageItems(page));
  }
  void OnGetDevicesByAttrValueAsync(CDmdStrPage* page) override {
    Keep(page);
    Hear("OnGetDevicesByAttrValueAsync " + PageItems(page));
  }
  void OnDeviceAliveAsync() override { Hear("OnDeviceAliveAsync"); }
  void OnDeleteDeviceAsync(int deleted) override { Hear("OnDeleteDeviceAsync " + std::to_string(deleted)); }
  void OnDeleteDevicesAsync() override { Hear("OnDeleteDevicesAsync"); }
  void OnGetPageAsync(IXMLSerializable* page) override {
    Hear(std::string("OnGetPageAsync ") + (page == nullptr ? "null" : "page"));
  }
  void OnGetDstOffsetAsync(unsigned int offset) override {
    Hear("OnGetDstOffsetAsync " + std::to_string(offset));
  }
  void OnGetTimeZonesAsync(CRkTimeZonePage* page) override {
    Keep(page);
    Hear("OnGetTimeZonesAsync " + PageItems(page));
  }
  void OnGetDstTransitionsAsync(CRkDstTransitionPage* page) override {
    Keep(page);
    Hear("OnGetDstTransitionsAsync " + PageItems(page));
  }
  void OnSysCfgSetAsync() override { Hear("OnSysCfgSetAsync"); }
  void OnSysCfgGetAsync(std::string value, int found) override {
    Hear("OnSysCfgGetAsync " + value + " " + std::to_string(found));
  }
  void OnSysCfgFilteredGetAsync(CDmdAttrList* list) override {
    Keep(list);
    Hear("OnSysCfgFilteredGetAsync " + Items(list));
  }
  void OnGetKeyRegWinStateAsync(unsigned int state) override {
    Hear("OnGetKeyRegWinStateAsync " + std::to_string(state));
  }
  void OnSetKeyRegWinStateAsync() override { Hear("OnSetKeyRegWinStateAsync"); }
  void OnGetKeyAsync(CDmdKey& key, int found) override {
    Hear("OnGetKeyAsync " + key.GetDeviceUdn() + " " + std::to_string(key.GetAcceptedState()) + " " +
         std::to_string(found));
  }
  void OnGetKeysAsync(CDmdKeyPage& page) override { Hear("OnGetKeysAsync " + PageItems(&page)); }
  void OnSetKeysAsync() override { Hear("OnSetKeysAsync"); }
  void OnGetMaxNonAcceptedKeysAsync(unsigned int count) override {
    Hear("OnGetMaxNonAcceptedKeysAsync " + std::to_string(count));
  }
  void OnSetMaxNonAcceptedKeysAsync() override { Hear("OnSetMaxNonAcceptedKeysAsync"); }
  void OnDeleteKeyAsync(int deleted) override { Hear("OnDeleteKeyAsync " + std::to_string(deleted)); }
  void OnDeleteKeysAsync() override { Hear("OnDeleteKeysAsync"); }
  void OnDeviceAlive2Async() override { Hear("OnDeviceAlive2Async"); }

  bool keep = false;
  std::vector<IZentorr*> kept;

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IDmDeviceRegistryServiceAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IDmDeviceRegistryServiceAsync*>(this); }

 private:
  void Keep(IZentorr* page) {
    if (!keep || page == nullptr) return;
    page->AddRef(1);
    kept.push_back(page);
  }
};

DmDeviceRegistryServiceAgent* NewAgent() {
  typedef int (*Entry)(DeviceAgent*, const char*, ServiceAgent**);
  const Entry entry = reinterpret_cast<Entry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("DeviceRegistryAgent.so", "NewDeviceRegistry", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  DmDeviceRegistryServiceAgent* agent = static_cast<DmDeviceRegistryServiceAgent*>(agentBase);
  return agent;
}

/// A built reply of `action` with reply arguments `args` and request
/// arguments `request` (the request it answers).
void Reply(UpnpActionResponse& reply, const char* action, const Arguments& args,
           const Arguments& request = {}, const char* asyncId = nullptr) {
  BuildReply(reply, kUrn, action, asyncId);
  for (const auto& arg : args) reply.AddRespStr(arg.first.c_str(), arg.second);
  if (!request.empty()) {
    reply.CreateRequest(kUrn, action);
    for (const auto& arg : request) reply.AddReqStr(arg.first.c_str(), arg.second);
  }
}

}  // namespace

// ---- frame -------------------------------------------------------------------------------------

TEST(DeviceRegistryAgentTest, TheEntryAndTheThreeTables) {
  CheckEntry("DeviceRegistryAgent.so", "NewDeviceRegistry", "DeviceRegistry",
             {
                 {"urn:schemas-varno-com:service:DeviceRegistry:1", 1, "1"},
                 {"urn:schemas-varno-com:service:DeviceRegistry:2", 1, "1"},
                 {"urn:schemas-varno-com:service:DeviceRegistry:10", 1, "1"},
                 // The kind is not examined.
                 {"urn:schemas-varno-com:device:DeviceRegistry:1", 1, "1"},
                 {"urn:schemas-varno-com:service:Deviceregistry:1", -14, nullptr},
                 {"urn:schemas-varno-com:service:UserAndRole:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:DeviceRegistry:1", -13, nullptr},
                 {"DeviceRegistry", -11, nullptr},
             });
  typedef DmDeviceRegistryServiceAgent A;
  typedef IDmDeviceRegistryServiceAgent I;
  typedef IDmDeviceRegistryServiceAsync S;
  const std::vector<std::pair<long, long>> slots = {
      // The class: ServiceAgent's 49, then its own in the interface's order.
      {zttest::SlotOf(&A::DeleteDeviceAttributeAsync), 49},
      {zttest::SlotOf(&A::GetDevicesSync), 68},
      {zttest::SlotOf(&A::DeviceAliveSync), 74},
      {zttest::SlotOf(&A::SysCfgSetAsync), 97},
      {zttest::SlotOf(&A::GetKeyRegWinStateAsync), 98},
      {zttest::SlotOf(&A::GetKeySync), 102},
      {zttest::SlotOf(&A::DeleteKeysSync), 115},
      {zttest::SlotOf(&A::DeviceAlive2Sync), 116},
      {zttest::SlotOf(&A::DeviceAlive2Async), 117},
      {zttest::SlotOf(&A::SetControlAsync), 32},
      {zttest::SlotOf(&A::OnActionResponse), 46},
      // The interface, after its two destructors.
      {zttest::SlotOf(&I::SetControlAsync), 2},
      {zttest::SlotOf(&I::DeleteDeviceAttributeAsync), 3},
      {zttest::SlotOf(&I::GetDevicesSync), 22},
      {zttest::SlotOf(&I::GetKeySync), 56},
      {zttest::SlotOf(&I::GetFactory), 70},
      {zttest::SlotOf(&I::DeviceAlive2Sync), 71},
      {zttest::SlotOf(&I::DeviceAlive2Async), 72},
      // The sink: 35 callbacks.
      {zttest::SlotOf(&S::OnDeleteDeviceAttributeAsync), 2},
      {zttest::SlotOf(&S::OnGetPageAsync), 20},
      {zttest::SlotOf(&S::OnGetKeyAsync), 29},
      {zttest::SlotOf(&S::OnDeviceAlive2Async), 36},
  };
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

TEST(DeviceRegistryAgentTest, TheInterfaceViewByIdAndGuidAndTheSinkCheck) {
  Held<DmDeviceRegistryServiceAgent> agent(NewAgent());
  ASSERT_NE(agent.ptr, nullptr);
  void* byId = nullptr;
  void* byGuid = nullptr;
  EXPECT_EQ(agent->QueryInterface(IDmDeviceRegistryServiceAgent::kInterfaceId, &byId), 1);
  EXPECT_EQ(agent->QueryInterface(IDmDeviceRegistryServiceAgent::Guid(), &byGuid), 1);
  EXPECT_EQ(byId, byGuid);
  EXPECT_EQ(byId, static_cast<IDmDeviceRegistryServiceAgent*>(agent.ptr));
  EXPECT_NE(byId, static_cast<void*>(agent.ptr));
  EXPECT_EQ(agent->AddRef(0), 1);
  void* other = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(agent->QueryInterface(IDmDeviceRegistryServiceAsync::Guid(), &other), -2);
  EXPECT_EQ(other, nullptr);

  Held<RegistrySink> first(new RegistrySink());
  Held<RegistrySink> refuses(new RegistrySink());
  refuses->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "DmDeviceRegistryServiceAgent::SetControlAsync"};
  expected.throwFile = "DmDeviceRegistryServiceAgent";
  ExpectSinkRefused(*agent.ptr, first.ptr, refuses.ptr, expected);
  EXPECT_EQ(refuses->AddRef(0), 1);
}

TEST(DeviceRegistryAgentTest, AnAgentWithoutAControlPointRefusesEveryRouteWithControlPtr) {
  Held<DmDeviceRegistryServiceAgent> agent(NewAgent());
  agent->SetUserID("op-1");
  Held<CZtObjListPageReq> pageReq(new CZtObjListPageReq());
  std::string value;
  const std::vector<std::function<void()>> calls = {
      [&] { agent->SysCfgGetSync("a", &value, nullptr); },  // system route
      [&] { agent->GetPageAsync(pageReq.ptr); },            // system route, asynchronous
      [&] { agent->SetTimeSync(0, "x"); },                  // the operator's system call
      [&] { agent->SysCfgSetSync("a", "b"); },              // agent route
      [&] {
        ZentorrFactory* f = agent->GetFactory();
        (void)f;
      },  // the factory
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    const zttest::Fault f = zttest::FaultFrom(calls[i]);
    EXPECT_EQ(f.code, -7) << i;
    ASSERT_FALSE(f.params.empty()) << i;
    EXPECT_EQ(f.params[0], "controlPtr") << i;
  }
  // Not started: the agent route sends nothing and the two deletes say 1.
  EXPECT_EQ(agent->DeleteDeviceAttributeAsync("uuid:a", "n"), 1);
  EXPECT_EQ(agent->DeleteDeviceServiceAttributeAsync("uuid:a", "s", "n"), 1);
  agent->SysCfgSetAsync("a", "b");
}

// ---- reply dispatch, fed with built replies ---------------------------------------------------------

TEST(DeviceRegistryAgentTest, TheDispatchDecodesEachReplyByItsOwnRules) {
  Held<DmDeviceRegistryServiceAgent> agent(NewAgent());
  Held<RegistrySink> sink(new RegistrySink());
  agent->SetControlAsync(sink.ptr);
  struct Case {
    const char* action;
    Arguments reply;
    Arguments request;
    const char* heard;  // null: no callback
  };
  const std::vector<Case> rows = {
      {"GetDeviceAttributeValue",
       {{"found", "1"}, {"attributeValue", "v"}},
       {},
       "OnGetDeviceAttributeValueAsync 1 v"},
      {"GetDeviceAttributeValue",
       {{"found", "true"}, {"attributeValue", "v"}},
       {},
       "OnGetDeviceAttributeValueAsync 0 v"},
      {"GetDeviceAttributeValue", {{"attributeValue", "v"}}, {}, nullptr},
      {"GetDeviceAttributeValue", {{"found", "1"}}, {}, nullptr},
      {"GetDeviceServiceAttributeValue",
       {{"found", "1"}, {"attributeValue", ""}},
       {},
       "OnGetDeviceServiceAttributeAsync 1 "},
      {"SysCfgGet", {{"found", "yes"}, {"value", "x"}}, {}, "OnSysCfgGetAsync x 0"},
      {"SysCfgGet", {{"value", "x"}}, {}, nullptr},
      {"SetDeviceAttribute", {}, {}, "OnSetDeviceAttributeAsync -1"},
      {"SetDeviceAttributeValue", {{"eResult", "-3"}}, {}, "OnSetDeviceAttributeValueAsync -3"},
      {"DeleteDevice", {{"deleted", "2"}}, {}, "OnDeleteDeviceAsync 1"},
      {"DeleteDevice", {{"deleted", "0"}}, {}, "OnDeleteDeviceAsync 0"},
      {"DeleteKey", {{"deleted", "7"}}, {}, "OnDeleteKeyAsync 1"},
      {"GetKeyRegWinState", {{"state", "4294967295"}}, {}, "OnGetKeyRegWinStateAsync 4294967295"},
      // Past 32 bits a number is held at the bound, never wrapped.
      {"GetKeyRegWinState", {{"state", "4294967296"}}, {}, "OnGetKeyRegWinStateAsync 4294967295"},
      {"GetMaxNonAcceptedKeys", {{"count", "-1"}}, {}, "OnGetMaxNonAcceptedKeysAsync 4294967295"},
      {"GetMaxNonAcceptedKeys", {}, {}, "OnGetMaxNonAcceptedKeysAsync 0"},
      {"GetDstOffset", {{"dstoffsetMin", "60"}, {"dstOffsetMin", "30"}}, {}, "OnGetDstOffsetAsync 60"},
      {"GetDstOffset", {{"dstOffsetMin", "30"}}, {}, "OnGetDstOffsetAsync 30"},
      {"GetDevices", {{"stateDeltaSeqNum", "9"}}, {}, "OnGetDevicesAsync 9 0"},
      {"GetDeviceAttributes",
       {{"page", "<item><name>a</name><value>b</value></item>"}},
       {{"deviceUdn", "uuid:e"}},
       "OnGetDeviceAttributesAsync uuid:e 1 Attr"},
      {"GetDeviceTypeServiceTypes",
       {{"page", "<item><type>T</type><str>T</str></item>"}},
       {{"deviceType", "D"}},
       "OnGetDeviceTypeServiceTypesAsync D 1 Str T"},
      {"GetPage", {{"page", "<item><str>x</str></item>"}}, {}, "OnGetPageAsync null"},
      {"SetTime", {}, {}, nullptr},
      {"getpage", {}, {}, nullptr},
      {"GetKey",
       {{"found", "1"}, {"key", "<deviceUdn>uuid:k</deviceUdn><acceptedState>0</acceptedState>"}},
       {},
       nullptr},  // no control point: no factory, no record, no callback
      {"DeviceAlive2", {}, {}, "OnDeviceAlive2Async"},
  };
  std::vector<std::string> expected;
  zttest::LogCapture log;
  for (const Case& row : rows) {
    UpnpActionResponse reply;
    Reply(reply, row.action, row.reply, row.request);
    agent->OnActionResponse(reply);
    if (row.heard != nullptr) expected.push_back(row.heard);
  }
  EXPECT_EQ(sink->Lines(), expected);
  // The unbound agent's GetKey reply: dropped, with its line.
  EXPECT_TRUE(log.Has(3, "DeviceRegistry agent: an exception in the reply to GetKey was dropped"));
}

TEST(DeviceRegistryAgentTest, PagesAreLentForTheCallAndUnreadableOnesAreLogged) {
  Held<DmDeviceRegistryServiceAgent> agent(NewAgent());
  Held<RegistrySink> sink(new RegistrySink());
  sink->keep = true;
  agent->SetControlAsync(sink.ptr);
  zttest::LogCapture log;
  UpnpActionResponse reply;
  Reply(reply, "GetDevicesByAttrName",
        {{"page", "<item><str>uuid:a</str></item><item><str>uuid:b</str></item>"}});
  agent->OnActionResponse(reply);
  UpnpActionResponse list;
  Reply(list, "SysCfgFilteredGet",
        {{"page", "<item><name>a</name><value>1</value></item><pageResp><next>1</next></pageResp>"}});
  agent->OnActionResponse(list);
  EXPECT_FALSE(log.HasPrefix(3, "DeviceRegistry agent:"));
  // An item that does not read ("flags" not a number): logged, the rest kept.
  UpnpActionResponse bad;
  Reply(bad, "SysCfgFilteredGet",
        {{"page", "<item><flags>x</flags></item><item><name>c</name><value>3</value></item>"}});
  agent->OnActionResponse(bad);
  EXPECT_EQ(sink->Lines(),
            (std::vector<std::string>{"OnGetDevicesByAttrNameAsync 2 Str", "OnSysCfgFilteredGetAsync 1 Attr",
                                      "OnSysCfgFilteredGetAsync 1 Attr"}));
  EXPECT_TRUE(log.Has(3, "DeviceRegistry agent: the page of the reply to SysCfgFilteredGet did not read"));
  ASSERT_EQ(sink->kept.size(), 3u);
  // The dispatch gave its reference back: the sink's is the only one.
  for (IZentorr* page : sink->kept) EXPECT_EQ(page->AddRef(0), 1);
}

TEST(DeviceRegistryAgentTest, AThrowingCallbackIsLoggedAndTheNextReplyStillArrives) {
  Held<DmDeviceRegistryServiceAgent> agent(NewAgent());
  Held<RegistrySink> sink(new RegistrySink());
  agent->SetControlAsync(sink.ptr);
  zttest::LogCapture log;
  sink->ThrowFromCallbacks(true);
  UpnpActionResponse thrown;
  Reply(thrown, "SysCfgSet", {});
  agent->OnActionResponse(thrown);
  EXPECT_TRUE(log.Has(3, "DeviceRegistry agent: an exception in the reply to SysCfgSet was dropped"));
  sink->ThrowFromCallbacks(false);
  UpnpActionResponse next;
  Reply(next, "SetKeys", {}, {}, "1");
  agent->OnActionResponse(next);
  // A reply of an earlier sink generation, and one without a sink: nothing.
  UpnpActionResponse stale;
  Reply(stale, "SetKeys", {}, {}, "0");
  agent->OnActionResponse(stale);
  agent->ClearControlAsync();
  UpnpActionResponse none;
  Reply(none, "SetKeys", {});
  agent->OnActionResponse(none);
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnSysCfgSetAsync", "OnSetKeysAsync"}));
}

// ---- against the bench's scripted registry ---------------------------------------------------------

namespace {

/// The bench with the registry agent its device agent loaded by service
/// type, the operator "op-5" logged in, a recording sink registered, and
/// the scripted registry's state answering.
class RegistryNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedRegistry::Instance().Reset();
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kRegistryType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("op-5");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IDmDeviceRegistryServiceAgent::kInterfaceId, &view), 1);
    registry = static_cast<IDmDeviceRegistryServiceAgent*>(view);
    registry->SetControlAsync(sink.ptr);
    ScriptedRegistry::Instance().SwitchOn(true);
  }
  void TearDown() override { ScriptedRegistry::Instance().Reset(); }

  static CZtObjListPageReq* NewPageReq(unsigned int max) {
    CZtObjListPageReq* pageReq = new CZtObjListPageReq();
    pageReq->SetMax(max);
    return pageReq;
  }

  /// Every page of a listing: the first one is in `page`; the rest come by
  /// "GetPage" into the same page, cleared before each.
  template <class Page, typename F>
  void ReadAll(Page* page, CZtObjListPageReq* pageReq, F&& each) {
    for (int pages = 0; pages < 20; ++pages) {
      for (unsigned i = 0; i < page->Size(); ++i) each((*page)[i]);
      if (page->GetPageResp() == nullptr) return;
      *pageReq = *page->GetPageResp();
      page->Clear();
      registry->GetPageSync(pageReq, XmlOf(page));
    }
    ADD_FAILURE() << "no last page";
  }

  std::vector<std::string> Actions() {
    std::vector<std::string> actions;
    for (const Recorded& r : ScriptBoard::Instance().Records()) actions.push_back(r.action);
    return actions;
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  IDmDeviceRegistryServiceAgent* registry = nullptr;
  Held<RegistrySink> sink{new RegistrySink()};
};

ScriptedRegistry::Device DeviceOf(const std::string& type, const std::string& url) {
  ScriptedRegistry::Device d;
  d.type = type;
  d.attributes = {{"SYS_UpnpDevDescUrl", url}};
  d.services = {{"urn:varno-com:serviceId:VideoInput-1", "urn:schemas-varno-com:service:VideoInput:1", {}},
                {"urn:varno-com:serviceId:Lens-1", "urn:schemas-varno-com:service:LensControl:1", {}}};
  return d;
}

}  // namespace

TEST_F(RegistryNetworkTest, GetDevicesThenGetPageListEveryDeviceInPages) {
  ScriptedRegistry& state = ScriptedRegistry::Instance();
  const std::string camera = "urn:schemas-varno-com:device:Camera:1";
  for (int i = 0; i < 5; ++i)
    state.AddDevice("uuid:cam-" + std::to_string(i),
                    DeviceOf(camera, "http://127.0.0.1/" + std::to_string(i)));
  state.AddDevice("uuid:monitor", DeviceOf("urn:schemas-varno-com:device:Monitor:1", "http://127.0.0.1/m"));
  Held<CDmdUpnpDvcQuery> query(new CDmdUpnpDvcQuery());
  query->GetDvcTypeQueryStrs().Push(nullptr)->SetValue(camera);
  Held<CZtObjListPageReq> pageReq(NewPageReq(2));
  Held<CDmdUpnpDvcInfoPage> page(new CDmdUpnpDvcInfoPage());
  unsigned int seq = 99;
  registry->GetDevicesSync(query.ptr, pageReq.ptr, &seq, page.ptr);
  EXPECT_EQ(seq, 0u);
  EXPECT_EQ(page->Size(), 2u);
  std::vector<std::string> udns;
  ReadAll(page.ptr, pageReq.ptr, [&](CDmdUpnpDvcInfo* info) {
    udns.push_back(info->GetUdn());
    EXPECT_EQ(info->GetAttrs()[0]->GetValue().substr(0, 17), "http://127.0.0.1/");
  });
  EXPECT_EQ(udns,
            (std::vector<std::string>{"uuid:cam-0", "uuid:cam-1", "uuid:cam-2", "uuid:cam-3", "uuid:cam-4"}));
  EXPECT_EQ(Actions(), (std::vector<std::string>{"GetDevices", "GetPage", "GetPage"}));
}

TEST_F(RegistryNetworkTest, AttributesAreSetReadAndDeletedAndServicesListed) {
  ScriptedRegistry& state = ScriptedRegistry::Instance();
  state.AddDevice("uuid:cam", DeviceOf("urn:schemas-varno-com:device:Camera:1", "http://127.0.0.1/cam"));
  state.AddDeviceType(
      "urn:schemas-varno-com:device:Camera:1",
      {"urn:schemas-varno-com:service:VideoInput:1", "urn:schemas-varno-com:service:LensControl:1"});
  int eResult = 0;
  registry->SetDeviceAttributeValueSync("uuid:cam", "location", "hall", 1, &eResult);
  EXPECT_EQ(eResult, 1);
  std::string value;
  int found = -1;
  registry->GetDeviceAttributeValueSync("uuid:cam", "location", &value, &found);
  EXPECT_EQ(value, "hall");
  EXPECT_EQ(found, 1);
  Held<CZtObjListPageReq> pageReq(NewPageReq(10));
  Held<CDmdAttrPage> attrs(new CDmdAttrPage());
  registry->GetDeviceAttributesSync("uuid:cam", pageReq.ptr, attrs.ptr);
  ASSERT_EQ(attrs->Size(), 2u);
  EXPECT_EQ(attrs.ptr->operator[](1)->GetName(), "location");

  EXPECT_EQ(registry->DeleteDeviceAttributeAsync("uuid:cam", "location"), 1);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  registry->GetDeviceAttributeValueSync("uuid:cam", "location", &value, &found);
  EXPECT_EQ(found, 0);

  registry->SetDeviceServiceAttributeValueAsync("uuid:cam", "urn:varno-com:serviceId:Lens-1", "zoom", "wide");
  ASSERT_TRUE(sink->WaitLines(2, 10));
  registry->GetDeviceServiceAttributeValueSync("uuid:cam", "urn:varno-com:serviceId:Lens-1", "zoom", &value);
  EXPECT_EQ(value, "wide");
  std::string type;
  registry->GetDeviceServiceTypeSync("uuid:cam", "urn:varno-com:serviceId:Lens-1", &type);
  EXPECT_EQ(type, "urn:schemas-varno-com:service:LensControl:1");

  Held<CDmdUpnpSvcInfoPage> services(new CDmdUpnpSvcInfoPage());
  registry->GetDeviceServiceInfoSync("uuid:cam", 0, pageReq.ptr, services.ptr);
  ASSERT_EQ(services->Size(), 2u);
  EXPECT_EQ(services.ptr->operator[](0)->GetId(), "urn:varno-com:serviceId:VideoInput-1");
  // The service types of a device type, read as service records.
  Held<CDmdUpnpSvcInfoPage> types(new CDmdUpnpSvcInfoPage());
  registry->GetDeviceTypeServiceTypesSync("urn:schemas-varno-com:device:Camera:1", pageReq.ptr, types.ptr);
  ASSERT_EQ(types->Size(), 2u);
  EXPECT_EQ(types.ptr->operator[](1)->GetType(), "urn:schemas-varno-com:service:LensControl:1");
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnDeleteDeviceAttributeAsync",
                                                     "OnSetDeviceServiceAttributeValueAsync"}));
}

TEST_F(RegistryNetworkTest, SystemConfigurationKeysAreSetReadAndFilteredByPattern) {
  for (const char* name : {"cam.fps", "cam.gop", "cam.res", "net.mtu"}) registry->SysCfgSetSync(name, "v");
  registry->SysCfgSetSync("cam.fps", "25");
  std::string value;
  int found = -1;
  registry->SysCfgGetSync("cam.fps", &value, &found);
  EXPECT_EQ(value, "25");
  EXPECT_EQ(found, 1);
  registry->SysCfgGetSync("none", &value, nullptr);
  EXPECT_EQ(value, "");

  Held<CDmdQueryStr> name(new CDmdQueryStr());
  name->SetValue("^cam\\.");
  name->SetIsRegExpr(1);
  Held<CZtObjListPageReq> pageReq(NewPageReq(2));
  Held<CDmdAttrPage> page(new CDmdAttrPage());
  registry->SysCfgFilteredGetSync(name.ptr, nullptr, pageReq.ptr, page.ptr);
  ASSERT_NE(page->GetPageResp(), nullptr) << "the page picks up its page response";
  std::vector<std::string> names;
  ReadAll(page.ptr, pageReq.ptr, [&](CDmdAttr* attr) { names.push_back(attr->GetName()); });
  EXPECT_EQ(names, (std::vector<std::string>{"cam.fps", "cam.gop", "cam.res"}));
  // Inverted.
  name->SetNotMatch(1);
  Held<CZtObjListPageReq> all(NewPageReq(10));
  Held<CDmdAttrList> list(new CDmdAttrList());
  registry->SysCfgFilteredGetSync(name.ptr, nullptr, all.ptr, list.ptr);
  ASSERT_EQ(list->Size(), 1u);
  EXPECT_EQ(list.ptr->operator[](0)->GetName(), "net.mtu");
  const std::vector<Recorded> seen = ScriptBoard::Instance().Records();
  for (const Recorded& r : seen) EXPECT_EQ(r.userID, r.action == "SysCfgSet" ? "op-5" : "0") << r.action;
}

TEST_F(RegistryNetworkTest, TheTimeIsSetByTheOperatorAndZonesAndTransitionsComeInPages) {
  ScriptedRegistry& state = ScriptedRegistry::Instance();
  state.AddTimeZone({"CET", "Europe/Berlin", 60, 60, {1711846800L, 1729990800L, 1743296400L}});
  state.AddTimeZone({"GMT", "Europe/London", 0, 60, {1711846800L}});
  state.AddTimeZone({"JST", "Asia/Tokyo", 540, 0, {}});
  state.AddDevice("uuid:cam", DeviceOf("urn:schemas-varno-com:device:Camera:1", "http://127.0.0.1/cam"));

  // After 2038: the whole number goes out.
  registry->SetTimeSync(4102444800L, "+52.52+013.40");
  EXPECT_EQ(state.TimeSet(), "4102444800 +52.52+013.40");
  Held<CZtObjListPageReq> pageReq(NewPageReq(2));
  Held<CRkTimeZonePage> zones(new CRkTimeZonePage());
  registry->GetTimeZonesSync(1720000000L, pageReq.ptr, XmlOf(zones.ptr));
  std::vector<std::string> seen;
  ReadAll(zones.ptr, pageReq.ptr,
          [&](CRkTimeZone* z) { seen.push_back(z->GetCode() + std::to_string(z->GetDstOffset())); });
  EXPECT_EQ(seen, (std::vector<std::string>{"CET60", "GMT60", "JST0"}));

  Held<CDmdTimeZoneId> zone(new CDmdTimeZoneId());
  zone->SetNameId("Europe/Berlin");
  Held<CZtObjListPageReq> transitionsReq(NewPageReq(2));
  Held<CRkDstTransitionPage> transitions(new CRkDstTransitionPage());
  registry->GetTimeZoneTransitionsSync(zone.ptr, 1700000000L, 4294967295u, transitionsReq.ptr,
                                       XmlOf(transitions.ptr));
  std::vector<long long> times;
  ReadAll(transitions.ptr, transitionsReq.ptr,
          [&](CRkDstTransition* t) { times.push_back(static_cast<long long>(t->GetDstChangeTime())); });
  EXPECT_EQ(times, (std::vector<long long>{1711846800LL, 1729990800LL, 1743296400LL}));
  unsigned int offset = 7;
  registry->GetDstOffsetSync("uuid:cam", 1720000000u, &offset);
  EXPECT_EQ(offset, 60u);

  // No operator: refused before anything goes out.
  const size_t sent = ScriptBoard::Instance().Records().size();
  for (const char* user : {"0", ""}) {
    service->SetUserID(user);
    const zttest::Fault f = zttest::FaultFrom([&] { registry->SetTimeSync(0, "x"); });
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.msg, 0x23007530u);
    EXPECT_EQ(f.params, (std::vector<std::string>{"userID", "DmDeviceRegistryServiceAgent::SetTimeSync"}));
    EXPECT_EQ(zttest::FaultFrom([&] { registry->SetTimeAsync(0, "x"); }).code, -7);
  }
  EXPECT_EQ(ScriptBoard::Instance().Records().size(), sent);
}

TEST_F(RegistryNetworkTest, PendingKeysAreListedAcceptedDeletedAndTheWindowOpensAndCloses) {
  ScriptedRegistry& state = ScriptedRegistry::Instance();
  state.AddKey("uuid:new-1", {"Camera 1", DMD_KEY_CONST::AS_NON_SECURE});
  state.AddKey("uuid:new-2", {"Camera 2", DMD_KEY_CONST::AS_NON_SECURE});
  state.AddKey("uuid:old", {"Monitor", DMD_KEY_CONST::AS_SECURE});
  const int pending = DMD_KEY_CONST::AS_NON_SECURE;
  Held<CZtObjListPageReq> pageReq(NewPageReq(1));
  Held<CDmdKeyPage> page(new CDmdKeyPage());
  registry->GetKeysSync(2, &pending, pageReq.ptr, page.ptr);
  std::vector<std::string> listed;
  ReadAll(page.ptr, pageReq.ptr, [&](CDmdKey* key) { listed.push_back(key->GetDeviceUdn()); });
  EXPECT_EQ(listed, (std::vector<std::string>{"uuid:new-1", "uuid:new-2"}));

  Held<CDmdKeyList> accept(new CDmdKeyList());
  CDmdKey* key = accept->Push(nullptr);
  key->SetFlags(CDmdKey::F_DEVICE_UDN | CDmdKey::F_ACCEPTED_STATE, 0);
  key->SetDeviceUdn("uuid:new-1");
  key->SetAcceptedState(DMD_KEY_CONST::AS_SECURE);
  registry->SetKeysSync(*accept.ptr);
  int deleted = -1;
  registry->DeleteKeySync("uuid:new-2", &deleted);
  EXPECT_EQ(deleted, 1);
  const std::map<std::string, ScriptedRegistry::Key> keys = state.Keys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys.at("uuid:new-1").acceptedState, DMD_KEY_CONST::AS_SECURE);

  Held<CDmdKey> one(new CDmdKey());
  int found = -1;
  registry->GetKeySync(2, "uuid:new-1", one.ptr, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(one->GetAcceptedState(), DMD_KEY_CONST::AS_SECURE);

  unsigned int window = 9;
  registry->SetKeyRegWinStateSync(DM_DEVICE_REGISTRY_SERVICE::KRWS_OPEN);
  registry->GetKeyRegWinStateSync(&window);
  EXPECT_EQ(window, 1u);
  registry->SetKeyRegWinStateSync(DM_DEVICE_REGISTRY_SERVICE::KRWS_CLOSED);
  registry->GetKeyRegWinStateSync(&window);
  EXPECT_EQ(window, 0u);
  registry->SetMaxNonAcceptedKeysSync(3);
  unsigned int most = 0;
  registry->GetMaxNonAcceptedKeysSync(&most);
  EXPECT_EQ(most, 3u);
  // Every key action goes by the agent route.
  for (const Recorded& r : ScriptBoard::Instance().Records())
    EXPECT_EQ(r.userID, r.action == "GetPage" ? "0" : "op-5") << r.action;
}

namespace {

/// One action call of the route table: what the recording control point
/// must see.
struct RouteCase {
  const char* action;
  std::function<void(IDmDeviceRegistryServiceAgent&)> call;
  bool system;  // user id "0" (SetTime: the operator's), no "asyncId"
  int timeout;
};

}  // namespace

TEST_F(RegistryNetworkTest, EveryActionTakesItsRouteAndEveryAsynchronousReplyItsCallback) {
  ScriptedRegistry& state = ScriptedRegistry::Instance();
  state.AddDevice("uuid:cam", DeviceOf("urn:schemas-varno-com:device:Camera:1", "http://127.0.0.1/cam"));
  state.AddDeviceType("urn:schemas-varno-com:device:Camera:1",
                      {"urn:schemas-varno-com:service:VideoInput:1"});
  state.AddKey("uuid:cam", {"Camera", DMD_KEY_CONST::AS_NON_SECURE});
  state.AddTimeZone({"CET", "Europe/Berlin", 60, 60, {1711846800L}});
  state.SetSysCfg("cam.fps", "25");
  Held<RecordingControlPoint> recorder(new RecordingControlPoint(bench.ControlPoint()));
  service->SetControlPoint(recorder.ptr);
  Held<CZtObjListPageReq> pageReq(NewPageReq(10));
  Held<CDmdUpnpDvcQuery> query(new CDmdUpnpDvcQuery());
  Held<CDmdStrList> udns(new CDmdStrList());
  udns->Push(nullptr)->SetValue("uuid:gone");
  Held<CDmdKeyList> keys(new CDmdKeyList());
  Held<CDmdTimeZoneId> zone(new CDmdTimeZoneId());
  zone->SetNameId("Europe/Berlin");
  Held<CDmdRenewal> renewal(new CDmdRenewal());
  renewal->SetUdn("uuid:cam");
  Held<CDmdQueryStr> name(new CDmdQueryStr());
  name->SetValue("cam.fps");
  const int pending = 0;
  typedef IDmDeviceRegistryServiceAgent R;
  const std::vector<RouteCase> asyncCases = {
      {"DeleteDeviceAttribute", [&](R& r) { r.DeleteDeviceAttributeAsync("uuid:cam", "x"); }, false, 15},
      {"DeleteDeviceServiceAttribute",
       [&](R& r) { r.DeleteDeviceServiceAttributeAsync("uuid:cam", "s", "x"); }, false, 15},
      {"GetDeviceAttributes", [&](R& r) { r.GetDeviceAttributesAsync("uuid:cam", pageReq.ptr); }, true, 60},
      {"GetDeviceAttributeValue",
       [&](R& r) { r.GetDeviceAttributeValueAsync("uuid:cam", "SYS_UpnpDevDescUrl"); }, true, 60},
      {"GetDeviceServiceAttributeValue",
       [&](R& r) { r.GetDeviceServiceAttributeValueAsync("uuid:cam", "s", "x"); }, true, 60},
      {"GetDevicesByAttrName", [&](R& r) { r.GetDevicesByAttrNameAsync("SYS_UpnpDevDescUrl", pageReq.ptr); },
       true, 60},
      {"GetDevicesByAttrValue",
       [&](R& r) { r.GetDevicesByAttrValueAsync("SYS_UpnpDevDescUrl", "x", pageReq.ptr); }, true, 60},
      {"GetDeviceServiceInfo", [&](R& r) { r.GetDeviceServiceInfoAsync("uuid:cam", 0, pageReq.ptr); }, true,
       60},
      {"GetDeviceServiceType",
       [&](R& r) { r.GetDeviceServiceTypeAsync("uuid:cam", "urn:varno-com:serviceId:Lens-1"); }, false, 15},
      {"GetDeviceTypeServiceTypes",
       [&](R& r) { r.GetDeviceTypeServiceTypesAsync("urn:schemas-varno-com:device:Camera:1", pageReq.ptr); },
       false, 15},
      {"GetDevices", [&](R& r) { r.GetDevicesAsync(query.ptr, pageReq.ptr); }, true, 600},
      {"SetDeviceAttribute", [&](R& r) { r.SetDeviceAttributeAsync("uuid:cam", "a", 1); }, false, 15},
      {"SetDeviceAttributeValue", [&](R& r) { r.SetDeviceAttributeValueAsync("uuid:cam", "a", "b", 1); },
       false, 15},
      {"SetDeviceServiceAttribute", [&](R& r) { r.SetDeviceServiceAttributeAsync("uuid:cam", "s", "a"); },
       false, 15},
      {"SetDeviceServiceAttributeValue",
       [&](R& r) { r.SetDeviceServiceAttributeValueAsync("uuid:cam", "s", "a", "b"); }, false, 15},
      {"DeviceAlive", [&](R& r) { r.DeviceAliveAsync("uuid:cam", "http://x", 300, 0, 0, nullptr, nullptr); },
       true, 60},
      {"DeleteDevice", [&](R& r) { r.DeleteDeviceAsync("uuid:gone"); }, false, 15},
      {"DeleteDevices", [&](R& r) { r.DeleteDevicesAsync(*udns.ptr); }, false, 15},
      {"GetPage", [&](R& r) { r.GetPageAsync(pageReq.ptr); }, true, 60},
      {"GetDstOffset", [&](R& r) { r.GetDstOffsetAsync("uuid:cam", 0); }, true, 60},
      {"GetTimeZones", [&](R& r) { r.GetTimeZonesAsync(1720000000L, pageReq.ptr); }, true, 60},
      {"SetTime", [&](R& r) { r.SetTimeAsync(1720000000L, "c"); }, true, 60},
      {"SysCfgGet", [&](R& r) { r.SysCfgGetAsync("cam.fps"); }, true, 60},
      {"GetTimeZoneTransitions",
       [&](R& r) { r.GetTimeZoneTransitionsAsync(zone.ptr, 1700000000L, 100000000u, pageReq.ptr); }, true,
       60},
      {"SysCfgFilteredGet", [&](R& r) { r.SysCfgFilteredGetAsync(name.ptr, nullptr, pageReq.ptr); }, true,
       60},
      {"SysCfgSet", [&](R& r) { r.SysCfgSetAsync("a", "b"); }, false, 15},
      {"GetKeyRegWinState", [&](R& r) { r.GetKeyRegWinStateAsync(); }, false, 15},
      {"SetKeyRegWinState", [&](R& r) { r.SetKeyRegWinStateAsync(1); }, false, 15},
      {"GetKey", [&](R& r) { r.GetKeyAsync(2, "uuid:cam"); }, false, 15},
      {"GetKeys", [&](R& r) { r.GetKeysAsync(2, &pending, pageReq.ptr); }, false, 15},
      {"SetKeys", [&](R& r) { r.SetKeysAsync(*keys.ptr); }, false, 15},
      {"GetMaxNonAcceptedKeys", [&](R& r) { r.GetMaxNonAcceptedKeysAsync(); }, false, 15},
      {"SetMaxNonAcceptedKeys", [&](R& r) { r.SetMaxNonAcceptedKeysAsync(4); }, false, 15},
      {"DeleteKey", [&](R& r) { r.DeleteKeyAsync("uuid:none"); }, false, 15},
      {"DeleteKeys", [&](R& r) { r.DeleteKeysAsync(*udns.ptr); }, false, 15},
      {"DeviceAlive2", [&](R& r) { r.DeviceAlive2Async(renewal.ptr, nullptr); }, true, 60},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  size_t callbacks = 0;
  for (size_t i = 0; i < asyncCases.size(); ++i) {
    asyncCases[i].call(*registry);
    // One at a time, reply included, so records, sends and state line up;
    // every reply but SetTime's calls one callback.
    ASSERT_TRUE(board.WaitRecords(i + 1, 10)) << asyncCases[i].action;
    if (std::string(asyncCases[i].action) != "SetTime") ++callbacks;
    ASSERT_TRUE(sink->WaitLines(callbacks, 10)) << asyncCases[i].action;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  std::vector<std::string> expected = {
      "OnDeleteDeviceAttributeAsync",
      "OnDeleteDeviceServiceAttributeAsync",
      "OnGetDeviceAttributesAsync uuid:cam 1 Attr",
      "OnGetDeviceAttributeValueAsync 1 http://127.0.0.1/cam",
      "OnGetDeviceServiceAttributeAsync 0 ",
      "OnGetDevicesByAttrNameAsync 1 Str",
      "OnGetDevicesByAttrValueAsync 0",
      "OnGetDeviceServiceInfoAsync uuid:cam 2 SvcInfo",
      "OnGetDeviceServiceTypeAsync urn:schemas-varno-com:service:LensControl:1",
      std::string("OnGetDeviceTypeServiceTypesAsync urn:schemas-varno-com:device:Camera:1 1 Str ") +
          "urn:schemas-varno-com:service:VideoInput:1",
      "OnGetDevicesAsync 0 1 DvcInfo",
      "OnSetDeviceAttributeAsync 1",
      "OnSetDeviceAttributeValueAsync 1",
      "OnSetDeviceServiceAttributeAsync",
      "OnSetDeviceServiceAttributeValueAsync",
      "OnDeviceAliveAsync",
      "OnDeleteDeviceAsync 0",
      "OnDeleteDevicesAsync",
      "OnGetPageAsync null",
      "OnGetDstOffsetAsync 60",
      "OnGetTimeZonesAsync 1 TimeZone",
      "OnSysCfgGetAsync 25 1",
      "OnGetDstTransitionsAsync 1 Dst",
      "OnSysCfgFilteredGetAsync 1 Attr",
      "OnSysCfgSetAsync",
      "OnGetKeyRegWinStateAsync 0",
      "OnSetKeyRegWinStateAsync",
      "OnGetKeyAsync uuid:cam 0 1",
      "OnGetKeysAsync 1 Key",
      "OnSetKeysAsync",
      "OnGetMaxNonAcceptedKeysAsync 10",
      "OnSetMaxNonAcceptedKeysAsync",
      "OnDeleteKeyAsync 0",
      "OnDeleteKeysAsync",
      "OnDeviceAlive2Async",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(heard, expected);

  const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(sends.size(), asyncCases.size());
  ASSERT_EQ(seen.size(), asyncCases.size());
  for (size_t i = 0; i < asyncCases.size(); ++i) {
    const RouteCase& c = asyncCases[i];
    EXPECT_EQ(seen[i].action, c.action);
    const bool operatorCall = std::string(c.action) == "SetTime";
    EXPECT_EQ(sends[i].userID, c.system && !operatorCall ? "0" : "op-5") << c.action;
    EXPECT_EQ(seen[i].userID, sends[i].userID) << c.action;
    EXPECT_EQ(sends[i].timeout, c.timeout) << c.action;
    EXPECT_TRUE(sends[i].async) << c.action;
    EXPECT_EQ(sends[i].controlUrl, bench.ControlUrl(kRegistryId)) << c.action;
    EXPECT_EQ(seen[i].hasAsyncId, !c.system) << c.action;
    if (!c.system) {
      EXPECT_EQ(seen[i].asyncId, "1") << c.action;
    }
  }
}

TEST_F(RegistryNetworkTest, SynchronousCallsTakeTheSameRoutes) {
  ScriptedRegistry::Instance().AddDevice("uuid:cam", DeviceOf("urn:schemas-varno-com:device:Camera:1", "u"));
  Held<RecordingControlPoint> recorder(new RecordingControlPoint(bench.ControlPoint()));
  service->SetControlPoint(recorder.ptr);
  Held<CZtObjListPageReq> pageReq(NewPageReq(10));
  Held<CDmdUpnpDvcQuery> query(new CDmdUpnpDvcQuery());
  std::string text;
  int number = 0;
  unsigned int count = 0;
  DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE upnpState = DM_DEVICE_REGISTRY_SERVICE::DM_US_NONE;
  typedef IDmDeviceRegistryServiceAgent R;
  const std::vector<RouteCase> cases = {
      {"GetDevices", [&](R& r) { r.GetDevicesSync(query.ptr, pageReq.ptr, &count, nullptr); }, true, 600},
      {"GetDeviceState", [&](R& r) { r.GetDeviceStateSync("uuid:cam", &upnpState); }, true, 60},
      {"DeviceByeBye", [&](R& r) { r.DeviceByeByeSync("uuid:cam"); }, true, 60},
      {"GetDeviceAttributeValue",
       [&](R& r) { r.GetDeviceAttributeValueSync("uuid:cam", "a", &text, nullptr); }, true, 60},
      {"SetDeviceAttributeValue",
       [&](R& r) { r.SetDeviceAttributeValueSync("uuid:cam", "a", "b", 1, &number); }, false, 15},
      {"DeleteDevice", [&](R& r) { r.DeleteDeviceSync("uuid:none", &number); }, false, 15},
      {"SetTime", [&](R& r) { r.SetTimeSync(5, "c"); }, true, 60},
      {"GetKeyRegWinState", [&](R& r) { r.GetKeyRegWinStateSync(&count); }, false, 15},
  };
  for (const RouteCase& c : cases) c.call(*registry);
  EXPECT_EQ(upnpState, DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE);
  const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
  const std::vector<Recorded> seen = ScriptBoard::Instance().Records();
  ASSERT_EQ(sends.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const bool operatorCall = std::string(cases[i].action) == "SetTime";
    EXPECT_EQ(sends[i].userID, cases[i].system && !operatorCall ? "0" : "op-5") << cases[i].action;
    EXPECT_EQ(sends[i].timeout, cases[i].timeout) << cases[i].action;
    EXPECT_FALSE(sends[i].async) << cases[i].action;
    EXPECT_FALSE(seen[i].hasAsyncId) << cases[i].action;
  }
}

TEST_F(RegistryNetworkTest, NullOutputsAndValuesAreRefusedBeforeAnythingIsSent) {
  Held<CZtObjListPageReq> pageReq(NewPageReq(10));
  Held<CDmdUpnpDvcQuery> query(new CDmdUpnpDvcQuery());
  std::string text;
  int number = 0;
  struct Case {
    const char* parameter;
    const char* method;
    std::function<void()> call;
  };
  const std::vector<Case> rows = {
      {"stateDeltaSeqNum", "GetDevicesSync",
       [&] { registry->GetDevicesSync(query.ptr, pageReq.ptr, nullptr, nullptr); }},
      {"eResult", "SetDeviceAttributeValueSync",
       [&] { registry->SetDeviceAttributeValueSync("u", "a", "b", 1, nullptr); }},
      {"found", "GetKeySync", [&] { registry->GetKeySync(0, "u", nullptr, nullptr); }},
      {"state", "GetDeviceStateSync", [&] { registry->GetDeviceStateSync("u", nullptr); }},
      {"state", "GetKeyRegWinStateSync", [&] { registry->GetKeyRegWinStateSync(nullptr); }},
      {"count", "GetMaxNonAcceptedKeysSync", [&] { registry->GetMaxNonAcceptedKeysSync(nullptr); }},
      {"dstOffsetMin", "GetDstOffsetSync", [&] { registry->GetDstOffsetSync("u", 0, nullptr); }},
      {"attributeValue", "GetDeviceAttributeValueSync",
       [&] { registry->GetDeviceAttributeValueSync("u", "a", nullptr, &number); }},
      {"attributeValue", "GetDeviceServiceAttributeValueSync",
       [&] { registry->GetDeviceServiceAttributeValueSync("u", "s", "a", nullptr); }},
      {"serviceType", "GetDeviceServiceTypeSync",
       [&] { registry->GetDeviceServiceTypeSync("u", "s", nullptr); }},
      {"value", "SysCfgGetSync", [&] { registry->SysCfgGetSync("n", nullptr, &number); }},
      {"deleted", "DeleteDeviceSync", [&] { registry->DeleteDeviceSync("u", nullptr); }},
      {"renewalPtr", "DeviceAlive2Sync",
       [&] { registry->DeviceAlive2Sync(nullptr, nullptr, nullptr, &number); }},
      {"renewalPtr", "DeviceAlive2Async", [&] { registry->DeviceAlive2Async(nullptr, nullptr); }},
  };
  for (const Case& row : rows) {
    const zttest::Fault f = zttest::FaultFrom(row.call);
    EXPECT_EQ(f.code, -7) << row.method;
    EXPECT_EQ(f.msg, 0x23007530u) << row.method;
    EXPECT_EQ(f.params, (std::vector<std::string>{
                            row.parameter, std::string("DmDeviceRegistryServiceAgent::") + row.method}));
    EXPECT_EQ(f.throwFile, "DmDeviceRegistryServiceAgent") << row.method;
  }
  // Null values are the argument writer's: -7 too.
  for (const std::function<void()>& call : std::vector<std::function<void()>>{
           [&] { registry->GetDevicesSync(nullptr, pageReq.ptr, nullptr, nullptr); },
           [&] { registry->GetKeysSync(0, nullptr, nullptr, nullptr); },
           [&] { registry->SysCfgFilteredGetAsync(nullptr, nullptr, nullptr); },
           [&] { registry->GetTimeZoneTransitionsSync(nullptr, 0, 0, pageReq.ptr, nullptr); },
       })
    EXPECT_EQ(zttest::FaultFrom(call).code, -7);
  EXPECT_TRUE(ScriptBoard::Instance().Records().empty());
  // Optional outputs stay optional.
  registry->DeleteKeySync("u", nullptr);
  registry->SysCfgGetSync("n", &text, nullptr);
  EXPECT_EQ(ScriptBoard::Instance().Records().size(), 2u);
}

TEST_F(RegistryNetworkTest, ArgumentsGoOutInTheirOrderAndEncodings) {
  ScriptedRegistry::Instance().SwitchOn(false);
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("DeleteKey", Row{{{"deleted", "2"}}, 0, 0, 0, false});
  board.Script("SetDeviceAttributeValue", Row{{{"eResult", "-3"}}, 0, 0, 0, false});
  Held<CZtObjListPageReq> pageReq(NewPageReq(10));
  Held<CDmdKeyList> keys(new CDmdKeyList());
  CDmdKey* key = keys->Push(nullptr);
  key->SetFlags(CDmdKey::F_DEVICE_UDN | CDmdKey::F_ACCEPTED_STATE, 0);
  key->SetDeviceUdn("uuid:k");
  key->SetAcceptedState(DMD_KEY_CONST::AS_SECURE);
  Held<CDmdStrList> udns(new CDmdStrList());
  udns->Push(nullptr)->SetValue("uuid:a");
  udns->Push(nullptr)->SetValue("uuid:b");
  Held<CDmdQueryStr> value(new CDmdQueryStr());
  value->SetValue("on");
  Held<CDmdAttrPage> attrs(new CDmdAttrPage());
  int deleted = -1;
  int eResult = 5;
  registry->GetDeviceServiceInfoSync("uuid:a", 4294967295u, pageReq.ptr, nullptr);
  registry->SetDeviceAttributeAsync("uuid:a", "n", -1);
  ASSERT_TRUE(board.WaitRecords(2, 10));
  registry->SetDeviceAttributeValueSync("uuid:a", "n", "v", 0, &eResult);
  registry->SetTimeSync(-1, "z");
  registry->SysCfgFilteredGetSync(nullptr, nullptr, pageReq.ptr, nullptr);
  registry->SysCfgFilteredGetSync(nullptr, value.ptr, pageReq.ptr, nullptr);
  registry->GetKeysSync(2, nullptr, pageReq.ptr, nullptr);
  registry->SetKeysSync(*keys.ptr);
  registry->DeleteKeysSync(*udns.ptr);
  registry->DeleteKeySync("uuid:a", &deleted);
  registry->DeviceAliveSync("uuid:a", "http://d", 300, 4, 0, nullptr, nullptr, attrs.ptr, &eResult);
  Held<CDmdTimeZoneId> zone(new CDmdTimeZoneId());
  zone->SetNameId("Europe/Berlin");
  registry->GetTimeZoneTransitionsSync(zone.ptr, 4102444800L, 4294967295u, pageReq.ptr, nullptr);
  registry->GetTimeZonesSync(-5, pageReq.ptr, nullptr);
  ASSERT_TRUE(board.WaitRecords(13, 10));
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(eResult, -3) << "a DeviceAlive reply without eResult leaves it";
  const std::vector<Recorded> seen = board.Records();
  ExpectArguments(seen[0],
                  {{"deviceUdn", "uuid:a"}, {"svcInfoFlags", "4294967295"}, {"pageReq", "<max>10</max>"}},
                  false);
  ExpectArguments(seen[1], {{"deviceUdn", "uuid:a"}, {"attributeName", "n"}, {"reportChange", "-1"}}, true);
  ExpectArguments(
      seen[2],
      {{"deviceUdn", "uuid:a"}, {"attributeName", "n"}, {"attributeValue", "v"}, {"reportChange", "0"}},
      false);
  ExpectArguments(seen[3], {{"gmtTimeSec", "-1"}, {"tzCoord", "z"}}, false);
  ExpectArguments(seen[4], {{"pageReq", "<max>10</max>"}}, false);
  ExpectArguments(seen[5], {{"value", "<str>on</str>"}, {"pageReq", "<max>10</max>"}}, false);
  ExpectArguments(seen[6], {{"queryFlags", "2"}, {"acceptedState", ""}, {"pageReq", "<max>10</max>"}}, false);
  ExpectArguments(seen[7], {{"keys", "<flags>9</flags>"}}, false);
  EXPECT_EQ(FlatArg(seen[7], "keys"),
            "<keys><item><flags>9</flags><deviceUdn>uuid:k</deviceUdn><acceptedState>1</acceptedState></"
            "item></keys>");
  ExpectArguments(seen[8], {{"deviceUdns", "<str>uuid:a</str>"}}, false);
  EXPECT_EQ(FlatArg(seen[8], "deviceUdns"),
            "<deviceUdns><item><str>uuid:a</str></item><item><str>uuid:b</str></item></deviceUdns>");
  ExpectArguments(seen[10],
                  {{"deviceUdn", "uuid:a"},
                   {"deviceDescUrl", "http://d"},
                   {"timeout", "300"},
                   {"recurse", "1"},
                   {"sync", "0"},
                   {"sysCfgQuery", ""},
                   {"pageReq", ""}},
                  false);
  ExpectArguments(seen[11],
                  {{"timeZoneId", "<id>Europe/Berlin</id>"},
                   {"queryStartTimeSec", "4102444800"},
                   {"queryDurationSec", "4294967295"},
                   {"pageReq", "<max>10</max>"}},
                  false);
  ExpectArguments(seen[12], {{"offsetsBaseSec", "-5"}, {"pageReq", "<max>10</max>"}}, false);
}

// ---- the DeviceAlive fall-back (each case its own process) ---------------------------------------------

namespace {

Held<CDmdRenewal>* NewRenewal(unsigned int flags) {
  Held<CDmdRenewal>* renewal = new Held<CDmdRenewal>(new CDmdRenewal());
  (*renewal)->SetUdn("uuid:dev");
  (*renewal)->SetDevDescUrl("http://127.0.0.1/dev.xml");
  (*renewal)->SetTimeout(600);
  (*renewal)->SetFlags(flags, 0);
  (*renewal)->GetSysCfgQueryList().Push(nullptr)->SetValue("cam.fps");
  return renewal;
}

}  // namespace

TEST_F(RegistryNetworkTest, DeviceAlive2ReportsWithPagingWhileTheRegistryKnowsIt) {
  ScriptedRegistry::Instance().SetSysCfg("cam.fps", "25");
  std::unique_ptr<Held<CDmdRenewal>> renewal(NewRenewal(6));
  Held<CDmdAttrPage> page(new CDmdAttrPage());
  int eResult = 0;
  registry->DeviceAlive2Sync(renewal->ptr, nullptr, page.ptr, &eResult);
  registry->DeviceAlive2Sync(renewal->ptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(eResult, 1);
  ASSERT_EQ(page->Size(), 1u);
  EXPECT_EQ(page.ptr->operator[](0)->GetValue(), "25");
  const std::vector<Recorded> seen = ScriptBoard::Instance().Records();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"DeviceAlive2", "DeviceAlive2"}));
  EXPECT_EQ(NamesOf(seen[0]), (std::vector<std::string>{"renewal", "pageReq"}));
  EXPECT_EQ(ArgOf(seen[0], "pageReq"), "");
  EXPECT_EQ(seen[0].userID, "0");
}

TEST_F(RegistryNetworkTest, ARegistryWithoutDeviceAlive2TurnsTheProcessToDeviceAliveForGood) {
  ScriptedRegistry::Instance().RefuseDeviceAlive2(true);
  ScriptedRegistry::Instance().SetSysCfg("cam.fps", "25");
  std::unique_ptr<Held<CDmdRenewal>> renewal(NewRenewal(6));
  Held<CDmdAttrPage> page(new CDmdAttrPage());
  int eResult = 0;
  zttest::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  registry->DeviceAlive2Sync(renewal->ptr, nullptr, page.ptr, &eResult);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(950));
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(eResult, 1);
  EXPECT_EQ(page->Size(), 1u);
  EXPECT_TRUE(log.Has(4, "Switching DeviceAlive to version 1"));
  // The exception first, at level 3, then the switch.
  const std::vector<zttest::LogCapture::Line> lines = log.Lines();
  size_t error = lines.size(), warning = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].first == 3 && error == lines.size()) error = i;
    if (lines[i].first == 4 && lines[i].second == "Switching DeviceAlive to version 1") warning = i;
  }
  EXPECT_LT(error, warning);
  std::vector<Recorded> seen = ScriptBoard::Instance().Records();
  ASSERT_EQ(Actions(), (std::vector<std::string>{"DeviceAlive2", "DeviceAlive"}));
  ExpectArguments(seen[1],
                  {{"deviceUdn", "uuid:dev"},
                   {"deviceDescUrl", "http://127.0.0.1/dev.xml"},
                   {"timeout", "600"},
                   {"recurse", "1"},
                   {"sync", "1"},
                   {"sysCfgQuery", "<str>cam.fps</str>"},
                   {"pageReq", ""}},
                  false);
  EXPECT_EQ(FlatArg(seen[1], "sysCfgQuery"), "<sysCfgQuery><item><str>cam.fps</str></item></sysCfgQuery>");

  // From now on, on any agent of the process, only "DeviceAlive", without
  // a pause; the flags map bit by bit.
  Held<ServiceAgent> other(bench.ControlPoint()->GetServiceAgent(kUrn));
  ASSERT_NE(other.ptr, nullptr);
  other->SetControlURL(bench.ControlUrl(kRegistryId).c_str());
  other->SetControlPoint(bench.ControlPoint());
  void* view = nullptr;
  ASSERT_EQ(other->QueryInterface(IDmDeviceRegistryServiceAgent::Guid(), &view), 1);
  for (const unsigned int flags : {2u, 4u}) {
    std::unique_ptr<Held<CDmdRenewal>> next(NewRenewal(flags));
    const auto again = std::chrono::steady_clock::now();
    static_cast<IDmDeviceRegistryServiceAgent*>(view)->DeviceAlive2Sync(next->ptr, nullptr, nullptr, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(900));
  }
  seen = ScriptBoard::Instance().Records();
  ASSERT_EQ(Actions(),
            (std::vector<std::string>{"DeviceAlive2", "DeviceAlive", "DeviceAlive", "DeviceAlive"}));
  EXPECT_EQ(ArgOf(seen[2], "recurse") + ArgOf(seen[2], "sync"), "01");
  EXPECT_EQ(ArgOf(seen[3], "recurse") + ArgOf(seen[3], "sync"), "10");
}

namespace {

/// Refuses to start the send of "DeviceAlive2"; everything else goes on to
/// the bench's control point.
class RefusingControlPoint : public RecordingControlPoint {
 public:
  explicit RefusingControlPoint(ZentorrControlPoint* real) : RecordingControlPoint(real) {}
  void SendActionRequestAsync(const char* controlURL, const char* serviceType, UpnpActionRequest& request,
                              IZentorr* target, int timeout) override {
    if (request.GetActionName() == "DeviceAlive2") {
      CRkException refused;
      refused.SetEResult(-19);
      throw refused;
    }
    RecordingControlPoint::SendActionRequestAsync(controlURL, serviceType, request, target, timeout);
  }
};

}  // namespace

TEST_F(RegistryNetworkTest, TheAsynchronousReportSwitchesOnlyWhenItsSendFailsAndQuietly) {
  // A refusal in the reply is an action error, not a switch.
  ScriptedRegistry::Instance().RefuseDeviceAlive2(true);
  std::unique_ptr<Held<CDmdRenewal>> renewal(NewRenewal(2));
  registry->DeviceAlive2Async(renewal->ptr, nullptr);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"error 401 DeviceAlive2"}));
  // A send that fails to start: "DeviceAlive" in the same call, no log, no pause.
  Held<RefusingControlPoint> refusing(new RefusingControlPoint(bench.ControlPoint()));
  service->SetControlPoint(refusing.ptr);
  zttest::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  registry->DeviceAlive2Async(renewal->ptr, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  ASSERT_TRUE(sink->WaitLines(2, 10));
  EXPECT_EQ(sink->Lines()[1], "OnDeviceAliveAsync");
  EXPECT_FALSE(log.Has(4, "Switching DeviceAlive to version 1"));
  registry->DeviceAlive2Async(renewal->ptr, nullptr);
  ASSERT_TRUE(sink->WaitLines(3, 10));
  EXPECT_EQ(Actions(), (std::vector<std::string>{"DeviceAlive2", "DeviceAlive", "DeviceAlive"}));
}

TEST_F(RegistryNetworkTest, KeyRepliesWithoutAnArgumentLeaveTheCallersObjects) {
  ScriptedRegistry::Instance().SwitchOn(false);
  ScriptBoard& board = ScriptBoard::Instance();
  Held<CZtObjListPageReq> pageReq(NewPageReq(10));
  Held<CDmdKeyPage> page(new CDmdKeyPage());
  board.Script("GetKeys", Row{{{"page",
                                "<item><deviceUdn>uuid:k</deviceUdn></item><pageResp><next>1</next>"
                                "<queryId>q</queryId></pageResp>"}},
                              0,
                              0,
                              0,
                              false});
  registry->GetKeysSync(0, nullptr, pageReq.ptr, page.ptr);
  ASSERT_EQ(page->Size(), 1u);
  ASSERT_NE(page->GetPageResp(), nullptr);
  // No "page": the page as it was, page response included.
  board.Script("GetKeys", Row{{}, 0, 0, 0, false});
  registry->GetKeysSync(0, nullptr, pageReq.ptr, page.ptr);
  EXPECT_EQ(page->Size(), 1u);
  EXPECT_NE(page->GetPageResp(), nullptr);
  // An empty "page": the items stay, the page response goes.
  board.Script("GetKeys", Row{{{"page", ""}}, 0, 0, 0, false});
  registry->GetKeysSync(0, nullptr, pageReq.ptr, page.ptr);
  EXPECT_EQ(page->Size(), 1u);
  EXPECT_EQ(page->GetPageResp(), nullptr);

  // A GetKey reply without "key": the record stays, "found" is still read.
  board.Script("GetKey", Row{{{"found", "3"}}, 0, 0, 0, false});
  Held<CDmdKey> key(new CDmdKey());
  key->SetDeviceUdn("uuid:mine");
  int found = 0;
  registry->GetKeySync(0, "uuid:k", key.ptr, &found);
  EXPECT_EQ(found, 3);
  EXPECT_EQ(key->GetDeviceUdn(), "uuid:mine");
  // With a null `deleted`, DeleteKey's reply is not read; with one, its
  // number goes through unchanged.
  board.Script("DeleteKey", Row{{{"deleted", "2"}}, 0, 0, 0, false});
  registry->DeleteKeySync("uuid:k", nullptr);
  int deleted = 0;
  registry->DeleteKeySync("uuid:k", &deleted);
  EXPECT_EQ(deleted, 2);
}
