// AlarmLoggingTest.cpp: the log of alarm actions: entries written first in, first out by the worker,
// through the control point, with the message of each action; nothing queued while the console is
// not running; and the queue's owner stopping the worker before the queue goes.
#include "AlarmLoggingThread.h"
#include "GuiDiagnosticReportingAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/DiagnosticClearerAg.h"
#include "System/Factory.h"
#include "System/GuiBaseAg.h"
#include "System/GuiMessages.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/Utility.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace {

class AlarmLoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
    CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("operator"));
    CUtility::SetRunningFlag();
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    CUtility::SetClosingFlag();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  // The control point's log lines so far (the message's words, the device's UDN).
  QStringList Logged() {
    for (const QString& e : GuiTestHost::TakeEvents())
      if (e.startsWith(QLatin1String("cp:LogMessage ")))
        m_logged << e.mid(14).section(QLatin1Char('|'), 0, 1);
    return m_logged;
  }
  // A logged message as the evaluator gives it without the catalogue's texts, and the device's UDN.
  static QString Raw(RK_UINT32 id, std::initializer_list<const char*> args, const char* udn) {
    QString text = QStringLiteral("FileId(GUI/MsgGUIGen) msgId(%1) ").arg(id);
    int n = 0;
    for (const char* a : args) text += QStringLiteral("P%1(\"%2\") ").arg(++n).arg(QString::fromLatin1(a));
    return text + QLatin1Char('|') + QString::fromLatin1(udn);
  }
  bool WaitLogged(int count) {
    return GuiTestHost::WaitFor([&] { return Logged().size() >= count; }, 10);
  }
  QStringList m_logged;
};

TEST_F(AlarmLoggingTest, EachActionIsLoggedInTurnWithItsMessage) {
  std::unique_ptr<COnlineDeviceObj> door(COnlineDeviceObj::CreateBaseDevice(
      QStringLiteral("uuid:door"), QString(),
      {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Door")}}, {}));
  CAlarmLogQueue queue;
  EXPECT_EQ(queue.Thread(), nullptr) << "nothing before the first action";
  QElapsedTimer clock;
  clock.start();
  queue.UpdateLogActionThread(QStringLiteral("*"), door.get(), false, -1);
  CAlarmLoggingThread* thread = queue.Thread();
  ASSERT_NE(thread, nullptr);
  queue.UpdateLogActionThread(QStringLiteral("*"), door.get(), true, 0);
  queue.UpdateLogActionThread(QStringLiteral("Lobby"), nullptr, false, -1);
  queue.UpdateLogActionThread(QStringLiteral("Lobby"), nullptr, true, -1);
  EXPECT_EQ(queue.Thread(), thread) << "later actions reuse the worker";
  ASSERT_TRUE(WaitLogged(4)) << Logged().join(QLatin1Char('\n')).toStdString();
  // One entry per pause of 100 ms.
  EXPECT_GE(clock.elapsed(), 4 * 100 - 20);
  const QStringList expected = {
      Raw(MSG_INFO_ALARM_ACKNOWLEDGED_3, {"operator", "Door", "uuid:door"}, "uuid:door"),
      Raw(MSG_INFO_ALARM_CLEARED_3, {"operator", "Door", "uuid:door"}, "uuid:door"),
      Raw(MSG_INFO_ALARM_ACKNOWLEDGED_2, {"operator", "Lobby"}, ""),
      Raw(MSG_INFO_ALARM_CLEARED_2, {"operator", "Lobby"}, "")};
  EXPECT_EQ(Logged().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return queue.Pending() == 0; }, 5));
}

TEST_F(AlarmLoggingTest, NothingIsQueuedWhileTheConsoleIsNotRunning) {
  CUtility::SetClosingFlag();
  CAlarmLogQueue queue;
  queue.UpdateLogActionThread(QStringLiteral("Lobby"), nullptr, false, -1);
  EXPECT_EQ(queue.Thread(), nullptr);
  EXPECT_EQ(queue.Pending(), 0);
}

TEST_F(AlarmLoggingTest, TheOwnerStopsTheWorkerAndDropsWhatIsLeft) {
  auto queue = std::make_unique<CAlarmLogQueue>();
  for (int i = 0; i < 50; ++i) queue->UpdateLogActionThread(QString::number(i), nullptr, false, -1);
  QPointer<CAlarmLoggingThread> thread = queue->Thread();
  ASSERT_NE(thread, nullptr);
  queue.reset();
  EXPECT_EQ(thread, nullptr) << "the worker went with its queue";
  const qsizetype logged = Logged().size();
  EXPECT_LT(logged, 50);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Logged().size(), logged) << "nothing is logged after the queue went";
}

TEST_F(AlarmLoggingTest, AWorkerThatSeesTheConsoleEndIsDeletedOnceFinished) {
  CAlarmLogQueue queue;
  queue.UpdateLogActionThread(QStringLiteral("Lobby"), nullptr, false, -1);
  QPointer<CAlarmLoggingThread> thread = queue.Thread();
  ASSERT_NE(thread, nullptr);
  CUtility::SetClosingFlag();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return thread.isNull(); }, 10));
  EXPECT_EQ(queue.Thread(), nullptr);
}

// A plug-in shared under the diagnostic reporting agent's name: with `clears` one of the agent's
// clearing part that records each clear, without it a plain agent whose own call stands where the
// clear would in its table.
class SharedAgent : public CGuiBaseAg {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QLatin1String(STR_DIAGREPORTING_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  virtual void Clear(COnlineDeviceObj* /*device*/, RK_INT32 /*id*/) { ++foreignCalls; }
  int foreignCalls = 0;
};
class ClearingAgent : public SharedAgent, public IDiagnosticClearerAg {
 public:
  void ClearDiagnosticState(COnlineDeviceObj* device, RK_INT32 id) override {
    cleared << QStringLiteral("%1 %2").arg(device->GetUdn()).arg(id);
  }
  QStringList cleared;
};

// A diagnostic of a positive id is cleared through the agent's clearing part; no id (0 or less) asks
// nothing. A plug-in under the agent's name that does not clear is given back unused.
TEST_F(AlarmLoggingTest, ADiagnosticIsClearedThroughTheAgentsClearingPartOnly) {
  std::unique_ptr<COnlineDeviceObj> door(
      COnlineDeviceObj::CreateBaseDevice(QStringLiteral("uuid:door"), QString(), {}, {}));
  ClearingAgent agent;
  CFactory::Instance()->ShareInstance(STR_DIAGREPORTING_AGENT, &agent);
  const int held = agent.RefCnt();
  for (RK_INT32 id : {-1, 0, 1, 7}) CAlarmLoggingThread::ClearAlarm(door.get(), id);
  CAlarmLoggingThread::ClearAlarm(nullptr, 7);
  CFactory::Instance()->WithdrawInstance(&agent);
  EXPECT_EQ(agent.cleared, (QStringList{QStringLiteral("uuid:door 1"), QStringLiteral("uuid:door 7")}));
  EXPECT_EQ(agent.RefCnt(), held);

  SharedAgent foreign;
  CFactory::Instance()->ShareInstance(STR_DIAGREPORTING_AGENT, &foreign);
  const int foreignHeld = foreign.RefCnt();
  CAlarmLoggingThread::ClearAlarm(door.get(), 7);
  CFactory::Instance()->WithdrawInstance(&foreign);
  EXPECT_EQ(foreign.foreignCalls, 0);
  EXPECT_EQ(foreign.RefCnt(), foreignHeld);
}

}  // namespace
