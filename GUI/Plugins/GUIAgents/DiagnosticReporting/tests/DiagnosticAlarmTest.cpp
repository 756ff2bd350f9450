// DiagnosticAlarmTest.cpp: diagnostic reports as the engine's alarm subscription hands them to the
// alarm dialog: a report with its state, and a diagnostic sent alone, which is an alarm when the
// device's own rule makes it a state and none otherwise.
#include "RecordingAlarmDialog.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AlarmSub.h"
#include "System/DiagnosticState.h"
#include "System/Factory.h"
#include "System/IEvent.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagStateEntries.h"
#include "System/RkDiagTemperature.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using alarmdialogtest::Heard;
using alarmdialogtest::RecordingAlarmDialog;

const QString kSid = QStringLiteral("uuid:recorder#diagnostics");
constexpr const char* kRecorderType = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
// The shutdown of mode 4, a state without texts: the mark that every event before it was handled.
constexpr int kShutdownId = 0x2738;

class DiagnosticAlarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CFactory::Instance()->ShareInstance("AlarmPlugin", &m_dialog);
    m_recorder =
        new COnlineDeviceObj(QStringLiteral("uuid:recorder"), QString(), ZtStringMap(), ZtStringMap());
    CAlarmSub::Instance()->Register(m_recorder, kSid,
                                    QStringLiteral("urn:schemas-varno-com:service:DiagnosticReporting:1"));
  }
  void TearDown() override {
    if (m_recorder == nullptr) return;
    CAlarmSub::Instance()->Unregister(kSid);
    CFactory::Instance()->WithdrawInstance(&m_dialog);
    delete m_recorder;
  }

  // Sends one event of the recorder's diagnostics, its variables added by `fill`.
  static void Send(const std::function<void(UpnpEventNotification&)>& fill) {
    UpnpEventNotification notification;
    notification.Create();
    notification.SetSID(kSid.toLatin1().constData());
    notification.SetEventKey(1);
    notification.SetDeviceType(kRecorderType);
    fill(notification);
    CAlarmSub::Instance()->EventSink()->OnEventNotification(notification);
  }
  static void SendAlone(CRkDiagnostic* diagnostic) {
    Send([diagnostic](UpnpEventNotification& n) {
      n.AddVariable("rkDiagnostic", static_cast<IXMLSerializable*>(diagnostic));
    });
  }
  // Sends the mark and waits for it; what the dialog heard before it.
  QList<Heard> HeardBeforeTheMark() {
    CRkDiagShutdown shutdown;
    shutdown.SetMode(static_cast<RK_DIAG::SHUTDOWN_MODE>(4));
    SendAlone(&shutdown);
    EXPECT_TRUE(GuiTestHost::WaitFor(
        [&] {
          const QList<Heard> heard = m_dialog.Of(kSid);
          return !heard.isEmpty() && heard.last().diagId == kShutdownId;
        },
        10))
        << "the mark did not reach the dialog";
    QList<Heard> heard = m_dialog.Of(kSid);
    if (!heard.isEmpty()) heard.removeLast();
    return heard;
  }

  RecordingAlarmDialog m_dialog;
  COnlineDeviceObj* m_recorder = nullptr;
};

CRkDiagTemperature Temperature(int cur) {
  CRkDiagTemperature temperature;
  temperature.SetRange(-10, 90);
  temperature.SetCur(cur);
  // The recorder's root device: its own runtime makes no state of a diagnostic about it.
  temperature.SetContext("uuid:recorder");
  return temperature;
}

TEST_F(DiagnosticAlarmTest, ADiagnosticSentAloneIsAnAlarmWhenItsKindGivesAState) {
  CRkDiagTemperature hot = Temperature(95);
  SendAlone(&hot);
  const QList<Heard> heard = HeardBeforeTheMark();
  ASSERT_EQ(heard.size(), 1) << "the temperature sent alone did not reach the dialog";
  EXPECT_EQ(heard[0].diagId, 0x1000272E);
  EXPECT_EQ(heard[0].state, 1);
  EXPECT_TRUE(heard[0].profile.isEmpty());
}

TEST_F(DiagnosticAlarmTest, ADiagnosticWhoseKindOrValueGivesNoStateIsNoAlarm) {
  CRkDiagFan fan;
  fan.SetContext("uuid:recorder");
  SendAlone(&fan);
  CRkDiagShutdown restart;
  restart.SetMode(static_cast<RK_DIAG::SHUTDOWN_MODE>(3));
  restart.SetContext("uuid:recorder");
  SendAlone(&restart);
  // A peer names the class of what it sends: a state under the diagnostic's name is none.
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(410, &made, 0);
  CZtAutoRef<DiagnosticState> state(static_cast<DiagnosticState*>(made), 0);
  ASSERT_FALSE(state.IsEmpty() != 0) << "no diagnostic state from the loader";
  rkdiag::FillState(state.Raw(), {kShutdownId, {}});
  Send([&](UpnpEventNotification& n) {
    n.AddVariable("rkDiagnostic", static_cast<IXMLSerializable*>(state.Raw()));
  });
  EXPECT_TRUE(HeardBeforeTheMark().isEmpty());
}

TEST_F(DiagnosticAlarmTest, AReportWithItsStateIsOneAlarmOfThatState) {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(410, &made, 0);
  CZtAutoRef<DiagnosticState> state(static_cast<DiagnosticState*>(made), 0);
  ASSERT_FALSE(state.IsEmpty() != 0) << "no diagnostic state from the loader";
  rkdiag::FillState(state.Raw(), {0x100027D8, {"12"}});
  CRkDiagTemperature hot = Temperature(95);
  Send([&](UpnpEventNotification& n) {
    n.AddVariable("rkDiagnostic", static_cast<IXMLSerializable*>(&hot));
    n.AddVariable("diagnosticState", static_cast<IXMLSerializable*>(state.Raw()));
  });
  const QList<Heard> heard = HeardBeforeTheMark();
  ASSERT_EQ(heard.size(), 1);
  EXPECT_EQ(heard[0].diagId, 0x100027D8) << "the state sent wins over the diagnostic beside it";
}

}  // namespace
