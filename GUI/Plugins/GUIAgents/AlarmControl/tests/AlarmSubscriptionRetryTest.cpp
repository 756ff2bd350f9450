// AlarmSubscriptionRetryTest.cpp: the engine's alarm subscription makes a subscription that failed
// again within seconds, so that an input of the simulated alarm array raised meanwhile still comes up
// in the alarm dialog's list; the inputs already on when it subscribes come up one row each; the
// events a device sends before its subscription's id is known are kept until the id is registered,
// within a bound; and an array's event that tells the states of its inputs is an alarm per input.
#include "AlarmPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiAgentRoadTest.h"
#include "GuiAlarmCtrlAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "GuiTesting/QtPoolThreads.h"
#include "RecordingAlarmDialog.h"
#include "SimInstallation.h"
#include "System/AlarmStates.h"
#include "System/AlarmSub.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/IEvent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/UpnpEventNotification.h"
#include "System/ZtTrans.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using guiagenttest::Road;

const QString kAlarmControlType = QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1");

// Stands under the agent's name in the factory: its first subscription fails as one the device
// never answers does (logged by the agent, nothing handed to the alarm subscription); the later
// ones are the real agent's.
class FailingFirstAgent : public IZtPlugin, public IAlarmSubscriberAg {
 public:
  explicit FailingFirstAgent(IZtPlugin* real) : m_real(real) {}
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QLatin1String(STR_ALARMCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Subscribe(COnlineDeviceObj* device, QString type) override {
    if (subscriptions++ == 0) return;
    AsAlarmSubscriber(m_real)->Subscribe(device, type);
  }
  void Unsubscribe(COnlineDeviceObj* device, QString sid, QString type) override {
    AsAlarmSubscriber(m_real)->Unsubscribe(device, sid, type);
  }

  std::atomic<int> subscriptions{0};

 private:
  IZtPlugin* m_real;
};

class AlarmSubscriptionRetryTest : public guiagenttest::RoadSuiteTest {
 protected:
  static void SetUpTestSuite() {
    StartSuite({guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarm array")});
  }
  // The real dialog, loaded with its form and texts (from the console's sample device directory),
  // every severity announced; its list.
  static QTreeWidget* OpenDialog(CAlarmPlugin** dialog) {
    // Before anything is painted: the dialog's list is painted while a subscription waits for its
    // device, and the raster engine shares its larger fills out to Qt's global pool.
    EXPECT_TRUE(GuiTestHost::LeaveQtPoolThreadsUnchecked());
    for (const char* file : {"Packages/Views/LMX/falarmdlg.ui", "Translations/Resources_en.xml"}) {
      guiagenttest::CopySample(file);
      if (::testing::Test::HasFatalFailure()) return nullptr;
    }
    CZtTrans::Instance()->SetDirectory(QDir::current().filePath(QStringLiteral("Translations")));
    CZtTrans::Instance()->Flush();
    for (int severity = 0; severity <= 3; ++severity)
      CDataStore::Instance()->SetSeverityAnnounced(severity, true);
    *dialog = dynamic_cast<CAlarmPlugin*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
    if (*dialog == nullptr) return nullptr;
    (*dialog)->Initialize(nullptr, nullptr);
    return (*dialog)->GetDialogPtr() != nullptr
               ? (*dialog)->GetDialogPtr()->findChild<QTreeWidget*>(QStringLiteral("alarmList"))
               : nullptr;
  }
  // The alarm sources of the list's rows, sorted.
  static QStringList Sources(QTreeWidget* list) {
    QStringList sources;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
      sources << list->topLevelItem(row)->text(2).trimmed();
    sources.sort();
    return sources;
  }
  static bool Subscribed(const QString& udn) {
    for (const CAlarmSub::Registration& r : CAlarmSub::Instance()->Registrations())
      if (r.udn == udn && r.serviceType == kAlarmControlType) return true;
    return false;
  }
};

TEST_F(AlarmSubscriptionRetryTest, AnInputRaisedWhileTheFirstSubscriptionHadFailedComesUpInTheDialogsList) {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(s_ready) << s_error;
  CAlarmPlugin* dialog = nullptr;
  QTreeWidget* list = nullptr;
  ASSERT_NO_FATAL_FAILURE(list = OpenDialog(&dialog));
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(list, nullptr);
  COnlineDeviceObj* array = Road::Device(0);
  ASSERT_NE(array, nullptr);
  IZtPlugin* real = CFactory::Instance()->GetPlugin(STR_ALARMCTRL_AGENT);
  ASSERT_NE(AsAlarmSubscriber(real), nullptr);
  FailingFirstAgent agent(real);
  CFactory::Instance()->ShareInstance(STR_ALARMCTRL_AGENT, &agent);

  CAlarmSub::Instance()->Start();
  EXPECT_EQ(agent.subscriptions.load(), 1);
  EXPECT_FALSE(Subscribed(array->GetUdn()));
  // Raised before the event loop turns again: before any second try.
  ASSERT_EQ(Road::Installation()->Control(0, "alarm 3 on"), "ok");
  EXPECT_TRUE(GuiTestHost::Spin([&] { return list->topLevelItemCount() > 0; }, 20))
      << "the raised input did not come up; tries: " << agent.subscriptions.load();
  EXPECT_EQ(agent.subscriptions.load(), 2);
  EXPECT_TRUE(Subscribed(array->GetUdn()));
  // Input 3 of an array whose inputs have no names of their own: the array's name and the number.
  if (list->topLevelItemCount() > 0)
    EXPECT_TRUE(list->topLevelItem(0)->text(2).trimmed().endsWith(QStringLiteral("-3")))
        << list->topLevelItem(0)->text(2).toStdString();

  CFactory::Instance()->WithdrawInstance(&agent);
  real->Release(-1);
  dialog->Release(-1);
  GuiTestHost::RunPostedEvents();
}

// Inputs 1, 3 and 7 of the array are on before the console subscribes: the subscription's first
// event brings all three, a row each; an input raised later is one row more.
TEST_F(AlarmSubscriptionRetryTest, InputsOnBeforeTheSubscriptionComeUpARowEach) {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(s_ready) << s_error;
  CAlarmPlugin* dialog = nullptr;
  QTreeWidget* list = OpenDialog(&dialog);
  ASSERT_NE(list, nullptr);
  COnlineDeviceObj* array = Road::Device(0);
  ASSERT_NE(array, nullptr);
  for (const char* line : {"alarm 1 on", "alarm 3 on", "alarm 7 on"})
    ASSERT_EQ(Road::Installation()->Control(0, line), "ok") << line;

  CAlarmSub::Instance()->SubscribeDevice(array);
  ASSERT_TRUE(Subscribed(array->GetUdn()));
  EXPECT_TRUE(GuiTestHost::Spin([&] { return list->topLevelItemCount() >= 3; }, 20))
      << "rows: " << Sources(list).join(QStringLiteral(", ")).toStdString();
  // Nothing more comes of the first event.
  GuiTestHost::Spin([] { return false; }, 1);
  // Inputs without names of their own: the array's name and the input's number.
  EXPECT_EQ(Sources(list), QStringList({QStringLiteral("Alarm array-1"), QStringLiteral("Alarm array-3"),
                                        QStringLiteral("Alarm array-7")}));
  ASSERT_EQ(Road::Installation()->Control(0, "alarm 2 on"), "ok");
  EXPECT_TRUE(GuiTestHost::Spin([&] { return list->topLevelItemCount() >= 4; }, 20));
  GuiTestHost::Spin([] { return false; }, 1);
  EXPECT_EQ(list->topLevelItemCount(), 4) << Sources(list).join(QStringLiteral(", ")).toStdString();

  CAlarmSub::Instance()->CancelDevice(array);
  dialog->Release(-1);
  GuiTestHost::RunPostedEvents();
}

// A source whose subscription failed is tried again after 1 second, then each time twice as long,
// never after more than half a minute.
TEST(AlarmSubscriptionRetrySecondsTest, RetriesDoubleFromOneSecondToHalfAMinute) {
  const struct {
    int failures;
    int seconds;
  } kCases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 16}, {6, 30}, {7, 30}, {1000, 30}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.failures);
    EXPECT_EQ(CAlarmSub::RetrySeconds(c.failures), c.seconds);
  }
}

// What a device sends while subscriptions are under way and before their ids are registered: it
// reaches the dialog once its id is, in its order, up to the bound, past which the drop is logged
// once; an id never registered is dropped and logged when no subscription is under way any more,
// as at once outside one.
TEST(AlarmSubscriptionKeptEventsTest, EventsBeforeTheIdAreKeptUntilItIsRegisteredWithinTheBound) {
  GUI_APP_OR_SKIP();
  alarmdialogtest::RecordingAlarmDialog dialog;
  CFactory::Instance()->ShareInstance("AlarmPlugin", &dialog);
  CAlarmSub* sub = CAlarmSub::Instance();
  // Beside the three events of "early" and "stranger".
  const int room = CAlarmSub::kMaxKeptEvents - 3;
  const auto deliver = [sub](const char* sid, int count) {
    std::thread device([sub, sid, count] {
      for (int i = 0; i < count; ++i) {
        CAlarmSub::AlarmEvent event;
        event.sid = QLatin1String(sid);
        event.index = i;
        event.state = 1;
        sub->Deliver(event);
      }
    });
    device.join();
  };
  {
    const CAlarmSub::Subscribing subscribing;
    deliver("early", 2);
    deliver("stranger", 1);
    deliver("flood", room + 1);
    // Another subscription that begins and ends meanwhile leaves the kept events to this one.
    { const CAlarmSub::Subscribing other; }
    GuiTestHost::RunPostedEvents();
    EXPECT_TRUE(dialog.Of(QStringLiteral("early")).isEmpty()) << "handed on before its id was known";
    sub->Register(nullptr, QStringLiteral("early"), kAlarmControlType);
    sub->Register(nullptr, QStringLiteral("flood"), kAlarmControlType);
  }
  GuiTestHost::RunPostedEvents();
  const QList<alarmdialogtest::Heard> early = dialog.Of(QStringLiteral("early"));
  ASSERT_EQ(early.size(), 2);
  EXPECT_EQ(early.at(0).index, 0);
  EXPECT_EQ(early.at(1).index, 1);
  EXPECT_EQ(dialog.Of(QStringLiteral("flood")).size(), room) << "kept beyond the bound";
  EXPECT_TRUE(dialog.Of(QStringLiteral("stranger")).isEmpty());
  const QStringList ring = CMsgLogger::Instance()->Ring();
  EXPECT_EQ(ring.filter(QStringLiteral("unknown subscription stranger dropped")).size(), 1);
  // The one past the bound is told as the bound's drop, not as an event of its own.
  EXPECT_EQ(ring.filter(QStringLiteral("4096 events of unknown subscriptions kept")).size(), 1);
  EXPECT_TRUE(ring.filter(QStringLiteral("unknown subscription flood dropped")).isEmpty());

  deliver("nobody", 1);
  EXPECT_EQ(
      CMsgLogger::Instance()->Ring().filter(QStringLiteral("unknown subscription nobody dropped")).size(), 1)
      << "outside a subscription an unknown id is dropped at once";
  CFactory::Instance()->WithdrawInstance(&dialog);
}

// An array's event with the states of a run of its inputs: its first event is an alarm for each
// enabled input that is not quiet, a later one for each enabled input it marks changed, each at its
// place in the array; an event whose states do not read is heard as the one input it names.
TEST(AlarmSubscriptionInputsTest, AnArraysEventIsAnAlarmPerInputItTells) {
  GUI_APP_OR_SKIP();
  alarmdialogtest::RecordingAlarmDialog dialog;
  CFactory::Instance()->ShareInstance("AlarmPlugin", &dialog);
  struct Input {
    int place;
    int state;
    bool enabled;
    bool changed;
  };
  // Places 8 to 13: on, fault, off (changed), on but not enabled (changed), short (changed), on.
  const std::vector<Input> inputs = {{8, 1, true, false},  {9, 2, true, false}, {10, 0, true, true},
                                     {11, 1, false, true}, {12, 3, true, true}, {13, 1, true, false}};
  enum class Sent { kStates, kNoInputs, kText };
  struct Case {
    const char* sid;
    int key;
    Sent sent;
    std::vector<std::pair<int, int>> heard;  // place, state
  };
  const Case cases[] = {
      {"first", 0, Sent::kStates, {{8, 1}, {9, 2}, {12, 3}, {13, 1}}},
      {"later", 4, Sent::kStates, {{10, 0}, {12, 3}}},
      {"second", 1, Sent::kStates, {{10, 0}, {12, 3}}},
      // Only the one input the event names besides.
      {"unreadable", 4, Sent::kText, {{5, 1}}},
      {"no inputs", 0, Sent::kNoInputs, {{5, 1}}},
  };
  CAlarmSub* sub = CAlarmSub::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sid);
    const QString sid = QLatin1String(c.sid);
    sub->Register(nullptr, sid, kAlarmControlType);
    zttest::Held<AlarmStates> states(new AlarmStates());
    states->SetOffset(8);
    if (c.sent != Sent::kNoInputs) {
      states->SetLength(static_cast<int>(inputs.size()));
      for (const Input& input : inputs) {
        states->SetState(input.place, input.state);
        states->SetEnabled(input.place, input.enabled ? 1 : 0);
        states->SetChanged(input.place, input.changed ? 1 : 0);
      }
    }
    UpnpEventNotification notification;
    notification.Create();
    notification.SetSID(c.sid);
    notification.SetEventKey(c.key);
    notification.AddVariable("alarmState", "1");
    notification.AddVariable("alarmIndex", "5");
    if (c.sent != Sent::kText) {
      notification.AddVariable("alarmStates", static_cast<IXMLSerializable*>(states.ptr));
    } else {
      notification.AddVariable("alarmStates", "not the states of any input");
    }
    sub->EventSink()->OnEventNotification(notification);
    GuiTestHost::RunPostedEvents();
    std::vector<std::pair<int, int>> heard;
    for (const alarmdialogtest::Heard& h : dialog.Of(sid)) heard.emplace_back(h.index, h.state);
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, c.heard);
    sub->Unregister(sid);
  }
  CFactory::Instance()->WithdrawInstance(&dialog);
}

}  // namespace
