// AlarmSubscriptionRetryTest.cpp: the engine's alarm subscription makes a subscription that failed
// again within seconds, so that an input of the simulated alarm array raised meanwhile still comes up
// in the alarm dialog's list; and the events a device sends before its subscription's id is known
// are kept until the id is registered, within a bound.
#include "AlarmPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiAlarmCtrlAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "RecordingAlarmDialog.h"
#include "SimInstallation.h"
#include "System/AlarmSub.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtTrans.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

using guiagenttest::Road;

const QString kAlarmControlType = QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1");

// Whether `done` holds within `seconds` while the GUI thread's event loop turns, its timers included.
bool Turning(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000LL) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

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

class AlarmSubscriptionRetryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_ready = Road::Start({guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarm array")},
                          &error);
    s_error = error;
  }
  static void TearDownTestSuite() { Road::Stop(); }
  // The dialog's form and texts, from the console's sample device directory of the source tree.
  static void CopySample(const char* relative) {
    QString source = QStringLiteral(ZT_GUI_AGENT_ROAD_DEVICE_TYPES);
    source.chop(static_cast<int>(qstrlen("/GUI/GuiEngine/Data/DeviceTypes.xml")));
    const QString to = QString::fromLatin1(relative);
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(source + QStringLiteral("/GUI/Core/device/") + to, to)) << relative;
  }
  static bool Subscribed(const QString& udn) {
    for (const CAlarmSub::Registration& r : CAlarmSub::Instance()->Registrations())
      if (r.udn == udn && r.serviceType == kAlarmControlType) return true;
    return false;
  }

  static bool s_ready;
  static std::string s_error;
};

bool AlarmSubscriptionRetryTest::s_ready = false;
std::string AlarmSubscriptionRetryTest::s_error;

TEST_F(AlarmSubscriptionRetryTest, AnInputRaisedWhileTheFirstSubscriptionHadFailedComesUpInTheDialogsList) {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(s_ready) << s_error;
  for (const char* file : {"Packages/Views/LMX/falarmdlg.ui", "Translations/Resources_en.xml"})
    ASSERT_NO_FATAL_FAILURE(CopySample(file));
  CZtTrans::Instance()->SetDirectory(QDir::current().filePath(QStringLiteral("Translations")));
  CZtTrans::Instance()->Flush();
  for (int severity = 0; severity <= 3; ++severity)
    CDataStore::Instance()->SetSeverityAnnounced(severity, true);
  auto* dialog = dynamic_cast<CAlarmPlugin*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
  ASSERT_NE(dialog, nullptr);
  dialog->Initialize(nullptr, nullptr);
  auto* list = dialog->GetDialogPtr() != nullptr
                   ? dialog->GetDialogPtr()->findChild<QTreeWidget*>(QStringLiteral("alarmList"))
                   : nullptr;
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
  EXPECT_TRUE(Turning([&] { return list->topLevelItemCount() > 0; }, 20))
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

// What a device sends while subscriptions are under way and before their ids are registered: it
// reaches the dialog once its id is, in its order, up to the bound; an id never registered is
// dropped and logged when no subscription is under way any more, as at once outside one.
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
  EXPECT_EQ(ring.filter(QStringLiteral("unknown subscription flood dropped")).size(), 1);

  deliver("nobody", 1);
  EXPECT_EQ(
      CMsgLogger::Instance()->Ring().filter(QStringLiteral("unknown subscription nobody dropped")).size(), 1)
      << "outside a subscription an unknown id is dropped at once";
  CFactory::Instance()->WithdrawInstance(&dialog);
}

}  // namespace
