// DeviceRegistryFakeTest.cpp: the system-manager clients' bounds against fake agents: the
// re-subscriptions after renewal failures, the stop of the transition queries after repeated
// failures, the stop of a paged read whose next page does not move on (and its going on where the
// system manager's pager repeats the request's next entry), and a delta read's sequence.
#include "DMAbstract.h"
#include "DMCommon.h"
#include "DMDeviceRegistry.h"
#include "DMUserAndRole.h"
#include "GuiTesting/GuiTestHost.h"
#include "NullRegistryAgent.h"
#include "System/DataStore.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/DmUserAndRoleServiceAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/UpnpEventNotification.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <string>
#include <vector>

namespace {

/// A service agent with the registry's face that answers from its script: subscriptions get
/// numbered sids, each paged read plays `pages` in order (the last one again and again, as a
/// service stuck on one page would), transitions follow `transitions`.
class FakeRegistryAgent : public ServiceAgent, public NullRegistryAgent {
 public:
  // A listing that is still asking after this many pages is taken to spin: it gets an empty page.
  // The clients' own bound comes first.
  static constexpr int kSpinGuard = static_cast<int>(DMCommon::kMaxListPages) + 10;
  enum class Transitions { kThrow, kNone, kOne };

  FakeRegistryAgent() : ServiceAgent(nullptr, "schemas-varno-com", "DeviceRegistry", "1") {}

  void SetControlAsync(IZentorr* sink) override { ServiceAgent::SetControlAsync(sink); }
  ZentorrFactory* GetFactory() override { return nullptr; }

  using ServiceAgent::SubscribeToEventsSync;
  void SubscribeToEventsSync(unsigned int* /*timeout*/, std::string& sid, IEvent* /*sink*/) override {
    ++subscriptions;
    sid = "uuid:sid-" + std::to_string(subscriptions);
  }
  void CancelSubscriptionSync(const char* /*sid*/) override {}

  void GetDeviceAttributesSync(std::string /*udn*/, CZtObjListPageReq* /*req*/, CDmdAttrPage* page) override {
    First(page);
  }
  void GetDevicesSync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* /*req*/, unsigned int* /*seq*/,
                      CDmdUpnpDvcInfoPage* page) override {
    Asked(query);
    First(page);
  }
  void GetDevicesAsync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* /*req*/) override { Asked(query); }
  void GetPageSync(CZtObjListPageReq* /*req*/, IXMLSerializable* page) override {
    ++pageCalls;
    const std::string& xml = pageCalls >= kSpinGuard
                                 ? std::string("<page/>")
                                 : pages[std::min(static_cast<std::size_t>(pageCalls), pages.size() - 1)];
    zttest::Tree tree(xml.c_str());
    page->FromXML(tree.root);
  }
  void GetTimeZoneTransitionsSync(CDmdTimeZoneId* /*zone*/, long /*start*/, unsigned int /*duration*/,
                                  CZtObjListPageReq* /*req*/, IXMLSerializable* page) override {
    ++transitionQueries;
    if (transitions == Transitions::kThrow) throw CRkException();
    zttest::Tree tree(transitions == Transitions::kOne ? "<page><item/></page>" : "<page/>");
    page->FromXML(tree.root);
  }

  int subscriptions = 0;
  // The last device query: its delta sequence number and whether it asks for devices out of sync.
  unsigned int askedSeq = 0;
  bool askedOutOfSync = false;
  std::vector<std::string> pages;
  int pageCalls = 0;
  Transitions transitions = Transitions::kThrow;
  int transitionQueries = 0;

 private:
  void Asked(CDmdUpnpDvcQuery* query) {
    askedSeq = query->GetStateDeltaSeqNum();
    askedOutOfSync = false;
    for (unsigned int i = 0; query->GetState(i) != DM_DEVICE_REGISTRY_SERVICE::DM_US_INVALID; ++i)
      askedOutOfSync = askedOutOfSync || query->GetState(i) == DM_DEVICE_REGISTRY_SERVICE::DM_US_OUT_OF_SYNC;
  }
  template <class Page>
  void First(Page* page) {
    pageCalls = 0;
    zttest::Tree tree(pages.front().c_str());
    page->FromXML(tree.root);
  }
};

/// A user-and-role agent whose user listing plays `pages` as the registry fake does.
class FakeUserAndRoleAgent : public DmUserAndRoleServiceAgent {
 public:
  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IDmUserAndRoleServiceAgent::Guid())) {
      *out = static_cast<IDmUserAndRoleServiceAgent*>(this);
      return ZT_RESULT::kOk;
    }
    return ServiceAgent::QueryInterface(iid, out);
  }
  void UserGetAllSync(CZtObjListPageReq* /*req*/, CDmdListPage<CDmdUser>* page) override {
    pageCalls = 0;
    zttest::Tree tree(pages.front().c_str());
    page->FromXML(tree.root);
  }
  void GetPageSync(CZtObjListPageReq* /*req*/, IXMLSerializable* page) override {
    ++pageCalls;
    const std::string& xml = pageCalls >= FakeRegistryAgent::kSpinGuard
                                 ? std::string("<page/>")
                                 : pages[std::min(static_cast<std::size_t>(pageCalls), pages.size() - 1)];
    zttest::Tree tree(xml.c_str());
    page->FromXML(tree.root);
  }

  std::vector<std::string> pages;
  int pageCalls = 0;
};

class DeviceRegistryFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_NE(CDMAbstract::Instance(), nullptr);
    // The client makes its page requests and records through the loader.
    ASSERT_TRUE(zttest::EnsureLibMap());
    m_client.UseAgent(m_agent.Raw(), m_agent.Raw());
    ASSERT_TRUE(m_client.IsBound());
  }

  CZtAutoRef<FakeRegistryAgent> m_agent{new FakeRegistryAgent(), 0};
  CDMDeviceRegistry m_client;
};

TEST_F(DeviceRegistryFakeTest,
       RenewalFailuresResubscribeTwiceUntilAnEventOrTheSystemManagersAliveResetsTheCount) {
  m_client.Subscribe();
  ASSERT_EQ(m_client.SubscriptionId(), QStringLiteral("uuid:sid-1"));
  // Fails the current subscription; whether the client made another.
  const auto fail = [&] {
    const int before = m_agent->subscriptions;
    m_client.OnRenewFailure(m_client.SubscriptionId().toLatin1().constData());
    return m_agent->subscriptions > before;
  };
  EXPECT_TRUE(fail());
  EXPECT_TRUE(fail());
  EXPECT_FALSE(fail()) << "a third failure without an event in between";
  EXPECT_TRUE(m_client.SubscriptionId().isEmpty());
  EXPECT_EQ(m_client.SubscriptionRetryNum(), 2);

  // A failure for a subscription that is not the current one changes nothing.
  m_client.Subscribe();
  const QString current = m_client.SubscriptionId();
  m_client.OnRenewFailure("uuid:other");
  EXPECT_EQ(m_client.SubscriptionId(), current);

  // With the list loaded an event is queued, except the initial notification of a subscription,
  // which still counts as an event.
  CUtility::SetRunningFlag();
  CDMAbstract::Instance()->SetDevicesLoadedFlag(true);
  const auto notify = [&](int key) {
    CZtAutoRef<CDmUpnpStateDelta> record(new CDmUpnpStateDelta(), 0);
    record->SetSeqNum(7);
    UpnpEventNotification notification;
    notification.Create();
    notification.SetEventKey(key);
    notification.AddVariable(CDMDeviceRegistry::STATE_VAR_UPNP_STATE_DELTA, record.Raw());
    m_client.OnEventNotification(notification);
  };
  notify(0);
  EXPECT_EQ(m_client.QueuedEventCount(), 0);
  EXPECT_EQ(m_client.SubscriptionRetryNum(), 0);
  EXPECT_TRUE(fail());
  EXPECT_TRUE(fail());
  EXPECT_FALSE(fail());

  notify(1);
  EXPECT_EQ(m_client.QueuedEventCount(), 1);
  EXPECT_EQ(m_client.SubscriptionRetryNum(), 0);
  m_client.ClearQueuedEventNotifications();

  // Discovery resets the count when the system manager announces itself again.
  m_client.SetSubscriptionRetryNum(0);
  m_client.Subscribe();
  EXPECT_TRUE(fail());
  EXPECT_TRUE(fail());
  EXPECT_FALSE(fail());
}

// The state-change thread works its queue off without a pause between changes: a backlog of 40
// is gone well before the 4 s that a pause of 100 ms after each would take.
TEST_F(DeviceRegistryFakeTest, TheStateChangeThreadWorksOffABacklogWithoutPausingBetweenChanges) {
  CUtility::SetRunningFlag();
  CDMAbstract::Instance()->SetDevicesLoadedFlag(true);
  // Numbered at the thread's start or before it: taken off the queue and not applied.
  for (int i = 0; i < 40; ++i) {
    CZtAutoRef<CDmUpnpStateDelta> record(new CDmUpnpStateDelta(), 0);
    record->SetSeqNum(static_cast<int>(CDMAbstract::Instance()->GetSMSeqNum()));
    UpnpEventNotification notification;
    notification.Create();
    notification.SetEventKey(i + 1);
    notification.AddVariable(CDMDeviceRegistry::STATE_VAR_UPNP_STATE_DELTA, record.Raw());
    m_client.OnEventNotification(notification);
  }
  ASSERT_EQ(m_client.QueuedEventCount(), 40);
  QElapsedTimer clock;
  clock.start();
  m_client.ProcessQueuedEventNotifications();
  while (m_client.QueuedEventCount() > 0 && clock.elapsed() < 2000) QThread::msleep(5);
  EXPECT_EQ(m_client.QueuedEventCount(), 0) << "after " << clock.elapsed() << " ms";
  m_client.StopStateChangeThread();
  m_client.ClearQueuedEventNotifications();
}

// A delta read carries its sequence number from 1 on, and the blocking one asks for the devices out of
// sync with it; 0 is the whole list.
TEST_F(DeviceRegistryFakeTest, ADeltaReadCarriesItsSequenceFromOne) {
  m_agent->pages = {"<page/>"};
  const QMap<QString, int> types{{QStringLiteral("urn:schemas-varno-com:device:Camera:1"), 1}};
  for (RK_UINT32 seq : {0u, 1u, 7u}) {
    SCOPED_TRACE(seq);
    m_agent->askedSeq = 99;
    m_agent->askedOutOfSync = false;
    ASSERT_TRUE(m_client.GetDevicesSync(6, types, true, true, false, seq));
    EXPECT_EQ(m_agent->askedSeq, seq);
    EXPECT_EQ(m_agent->askedOutOfSync, seq != 0);
    m_agent->askedSeq = 99;
    ASSERT_TRUE(m_client.GetDevicesAsync(6, types, true, true, false, seq));
    EXPECT_EQ(m_agent->askedSeq, seq);
  }
}

TEST_F(DeviceRegistryFakeTest, TransitionQueriesStopAfterTenFailuresInARowAndASuccessResetsTheCount) {
  QList<CRkDstTransition*> list;
  const auto query = [&](FakeRegistryAgent::Transitions t) {
    m_agent->transitions = t;
    const int before = m_agent->transitionQueries;
    m_client.GetDstTransitionSync("2026-01-01T00:00:00", "2026-12-31T00:00:00", &list);
    return m_agent->transitionQueries > before;
  };
  using T = FakeRegistryAgent::Transitions;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(query(T::kThrow));
  EXPECT_EQ(m_client.DstTransitionSyncThrowCount(), 5);
  EXPECT_TRUE(query(T::kNone));
  EXPECT_EQ(m_client.DstTransitionSyncThrowCount(), 5) << "nothing found leaves the count";
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(query(T::kThrow));
  EXPECT_EQ(m_client.DstTransitionSyncThrowCount(), 9);
  EXPECT_TRUE(query(T::kOne));
  EXPECT_EQ(m_client.DstTransitionSyncThrowCount(), 0) << "a success resets the count";
  ASSERT_EQ(list.size(), 1);

  for (int i = 0; i < 10; ++i) ASSERT_TRUE(query(T::kThrow)) << "failure " << i + 1;
  EXPECT_EQ(m_client.DstTransitionSyncThrowCount(), 10);
  EXPECT_FALSE(query(T::kOne)) << "after ten failures in a row nothing is sent";
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(m_client.DstTransitionSyncThrowCount(), 10);
  for (CRkDstTransition* transition : list) transition->Release(-1);
}

TEST_F(DeviceRegistryFakeTest, APagedReadEndsWhenTheNextPageDoesNotMoveOn) {
  const auto page = [](const char* items, const char* next, const char* total = nullptr) {
    std::string xml = std::string("<page>") + items;
    if (next != nullptr)
      xml += std::string("<pageResp><next>") + next + "</next>" +
             (total != nullptr ? std::string("<total>") + total + "</total>" : std::string()) +
             "<queryId>q</queryId></pageResp>";
    return xml + "</page>";
  };
  const int most = static_cast<int>(DMCommon::kMaxListPages);
  const char* a = "<item><name>a</name><value>1</value></item>";
  const char* b = "<item><name>b</name><value>2</value></item>";
  const char* c = "<item><name>c</name><value>3</value></item>";
  const struct {
    const char* name;
    std::vector<std::string> pages;
    bool read;
    int pageCalls;
    int items;
  } kCases[] = {
      {"advancing, then empty", {page(a, "2"), page(b, "3"), page("", nullptr)}, true, 2, 2},
      // The system manager's pager: the first page moves the next entry on, each later one repeats it.
      {"later pages repeat the request's next",
       {page(a, "2"), page(b, "2"), page(c, "2"), page("", nullptr)},
       true,
       3,
       3},
      {"the next goes back", {page(a, "5"), page(b, "3"), page(c, "6")}, false, 1, 2},
      {"the first page names no next", {page(a, "0"), page(b, "2")}, false, 0, 1},
      // Entries up to the first page's total go on; one more is a peer that never ends.
      {"more entries than the total", {page(a, "1", "2"), page(b, "1"), page(c, "1")}, false, 2, 3},
      {"pages without an end", {page(a, "1"), page(b, "1")}, false, most - 1, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_agent->pages = c.pages;
    ZtStringMap attributes;
    EXPECT_EQ(m_client.GetDeviceAttributes(QStringLiteral("uuid:any"), &attributes), c.read);
    EXPECT_EQ(m_agent->pageCalls, c.pageCalls);
    EXPECT_EQ(attributes.size(), c.items);
  }

  // The user-and-role client's listings have a loop of their own.
  CZtAutoRef<FakeUserAndRoleAgent> users(new FakeUserAndRoleAgent(), 0);
  CDMUserAndRole userClient;
  userClient.UseAgent(users.Raw());
  const char* u1 = "<item><dbId>1</dbId><name>a</name></item>";
  const char* u2 = "<item><dbId>2</dbId><name>b</name></item>";
  const char* u3 = "<item><dbId>3</dbId><name>c</name></item>";
  const struct {
    const char* name;
    std::vector<std::string> pages;
    int pageCalls;
    int items;
  } kListings[] = {
      {"advancing, then empty", {page(u1, "2"), page(u2, "3"), page("", nullptr)}, 2, 2},
      {"later pages repeat the request's next",
       {page(u1, "2"), page(u2, "2"), page(u3, "2"), page("", nullptr)},
       3,
       3},
      {"the next goes back", {page(u1, "5"), page(u2, "3"), page(u3, "6")}, 1, 2},
      {"more entries than the total", {page(u1, "1", "2"), page(u2, "1"), page(u3, "1")}, 2, 3},
      {"pages without an end", {page(u1, "1"), page(u2, "1")}, most - 1, 2},
  };
  for (const auto& c : kListings) {
    SCOPED_TRACE(c.name);
    users->pages = c.pages;
    QMap<int, QString> map;
    EXPECT_TRUE(userClient.GetUsers(&map));
    EXPECT_EQ(users->pageCalls, c.pageCalls);
    EXPECT_EQ(map.size(), c.items);
  }

  // The device list reads its pages in a loop of its own, while the console runs: on past pages that
  // repeat the next entry, and not past its total.
  CUtility::SetRunningFlag();
  m_agent->pages = {page("<item/>", "2"), page("<item/>", "2"), page("<item/>", "2"), page("", nullptr)};
  EXPECT_TRUE(m_client.GetDevicesSync(0, QStringList{QStringLiteral("uuid:any")}));
  EXPECT_EQ(m_agent->pageCalls, 3);
  m_agent->pages = {page("<item/>", "1", "2"), page("<item/>", "1")};
  EXPECT_TRUE(m_client.GetDevicesSync(0, QStringList{QStringLiteral("uuid:any")}));
  EXPECT_EQ(m_agent->pageCalls, 2);
}

}  // namespace
