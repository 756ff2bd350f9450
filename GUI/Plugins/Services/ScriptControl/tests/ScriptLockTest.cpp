// ScriptLockTest.cpp: the PTZ lock dialog against the system manager's PTZ lock service on
// loopback, with two operators logged in there: Lock with F3, a lock refused to the second
// operator, and F2's single unlock.
#include "PTZLockCtrlDlg.h"
#include "ScriptServiceHost.h"
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/DmdPswd.h"
#include "System/DmdUser.h"
#include "System/Factory.h"
#include "System/PTZCtrlDlg.h"
#include "System/PtzLockDefaults.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"
#include "ZtTesting/Held.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
ScriptServiceHost g_host;
}  // namespace

extern "C" __attribute__((visibility("default"))) ScriptServiceHost* ScriptServiceTestHost() {
  return &g_host;
}

namespace {

const QString kCamera = QStringLiteral("uuid:script-lock-camera");

void Press(QObject* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

/// Runs the event loop for `ms`, so that timers already started (a button's click animation) fire.
void Settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ScriptLockTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SCRIPT_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
    CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    try {
      Prepare();
    } catch (const CRkException& e) {
      FAIL() << e.ToStr(nullptr);
    }
  }
  void Prepare() {
    port = smtest::FreePort();
    ASSERT_GT(port, 0);
    // The operators lock for hours, as the console offers; the stand-in allows five minutes by default.
    ASSERT_TRUE(sm.Start(60, {"--ptz-port", std::to_string(port), "--ptz-max-lock-seconds", "86400"}))
        << sm.Error();
    ASSERT_NO_FATAL_FAILURE(road.Connect(sm));
    ASSERT_NE(road.Users(), nullptr);
    admin = road.LoginAdmin();
    ASSERT_GT(admin, 0);
    road.UsersService()->SetUserID(std::to_string(admin).c_str());
    zttest::Held<CDmdUser> user(new CDmdUser());
    user->SetName("ann");
    zttest::Held<CDmdPswd> pswd(new CDmdPswd());
    pswd->SetType(1);
    pswd->SetData("Sesame-42", 9);
    int id = 0;
    road.Users()->UserCreateSync(user.ptr, pswd.ptr, 2, &id);
    ann = road.Login("ann", "Sesame-42");
    ASSERT_GT(ann, 0);
    // The device manager gives the system manager's address, the service listens on its own port.
    g_host = ScriptServiceHost();
    g_host.smAddress = QStringLiteral("127.0.0.1");
    CUtility::ClearSystemManagerIpAddress();
    UtilityInternal::SetPtzPortForTests(port);
    ZtPtzLockDefaults::SetLockTime(5);
    ZtPtzLockDefaults::SetLockUnit(1);
    CDataStore::Instance()->GetPTZCtrlDlg()->SetLockedNoticeHandler(
        [this](const QString& text, QWidget* /*parent*/, const QString& cameraUid) {
          notices << cameraUid + (text.contains(QLatin1String("CameraLockedFault"))
                                      ? QStringLiteral("|locked")
                                      : QStringLiteral("|") + text);
        });
    As(admin);
    // The forms are read from the console's device directory.
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(ZT_CONSOLE_DEVICE_DIR));
  }
  void TearDown() override {
    if (!m_previousDir.isEmpty()) QDir::setCurrent(m_previousDir);
    CDataStore::Instance()->GetPTZCtrlDlg()->SetLockedNoticeHandler(nullptr);
    UtilityInternal::SetPtzPortForTests(0);
    g_host = ScriptServiceHost();
    CUtility::ClearSystemManagerIpAddress();
    CDataStore::Instance()->GetPreferences()->SetUserID(QString());
    ZtPtzLockDefaults::SetLockTime(0);
    ZtPtzLockDefaults::SetLockUnit(0);
  }
  static void As(int login) { CDataStore::Instance()->GetPreferences()->SetUserID(QString::number(login)); }
  /// Who holds the camera's lock, asked as `login`; empty for nobody.
  static QString Holder(int login) {
    As(login);
    QString holder;
    CUtility::IsCameraLocked(kCamera, holder);
    return holder;
  }
  /// Opens the dialog for the camera and runs `steps` in it once it is shown; its result.
  bool Run(const std::function<void(CPTZLockCtrlDlg&)>& steps) {
    CPTZLockCtrlDlg& dlg = m_dialog;
    GuiTestHost::Soon([&dlg, steps] {
      steps(dlg);
      // The buttons' click animations end within this.
      Settle(300);
      // A step that left it open: cancel, so the test goes on.
      if (dlg.TimeField() != nullptr && dlg.TimeField()->window()->isVisible()) dlg.CancelBtnSlot();
    });
    return m_dialog.Initialize(nullptr, kCamera);
  }

  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"zt-script-lock"};
  int port = 0;
  int admin = 0;
  int ann = 0;
  QStringList notices;
  CPTZLockCtrlDlg m_dialog;
  QString m_previousDir;
};

// Two hours with F3: the lock reaches the service for this operator; another operator's lock of
// the same camera is refused with the service's fault, shown to that operator, and the first lock
// holds.
TEST_F(ScriptLockTest, F3LocksForTheChosenTimeAndAnotherOperatorIsRefused) {
  int seconds = 0;
  EXPECT_TRUE(Run([&seconds](CPTZLockCtrlDlg& d) {
    ASSERT_NE(d.UnitField(), nullptr);
    d.UnitField()->setCurrentIndex(2);
    d.PTZLockComboSlot();
    d.TimeField()->setValue(2);
    seconds = d.LockSeconds();
    Press(d.TimeField(), Qt::Key_F3);
  }));
  EXPECT_EQ(seconds, 7200);
  EXPECT_EQ(Holder(ann), QString::number(admin));
  EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char(' ')).toStdString();

  As(ann);
  EXPECT_TRUE(Run([](CPTZLockCtrlDlg& d) { Press(d.TimeField(), Qt::Key_F3); }));
  EXPECT_EQ(notices, QStringList(kCamera + QStringLiteral("|locked")));
  EXPECT_EQ(Holder(ann), QString::number(admin));
}

// Return in the time or the unit field locks for the time shown, as Lock does; it neither closes
// the dialog without the lock nor releases one.
TEST_F(ScriptLockTest, ReturnInTheTimeOrUnitFieldLocks) {
  const struct {
    bool unit;
    int key;
  } kCases[] = {{false, Qt::Key_Return}, {false, Qt::Key_Enter}, {true, Qt::Key_Return}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.unit ? "unit " : "time ") << c.key);
    As(admin);
    CUtility::UnlockPTZ(kCamera, false, false);
    ASSERT_TRUE(Holder(ann).isEmpty());
    As(admin);
    int seconds = 0;
    EXPECT_TRUE(Run([&c, &seconds](CPTZLockCtrlDlg& d) {
      ASSERT_NE(d.TimeField(), nullptr);
      ASSERT_NE(d.UnitField(), nullptr);
      d.TimeField()->setValue(3);
      QWidget* field = c.unit ? static_cast<QWidget*>(d.UnitField()) : d.TimeField();
      field->setFocus();
      seconds = d.LockSeconds();
      Press(field, c.key);
    }));
    EXPECT_GT(seconds, 0);
    EXPECT_EQ(Holder(ann), QString::number(admin));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char(' ')).toStdString();
  }
}

// F2 releases the operator's lock once: a second release, coming after the click animation, would
// take the lock that the other operator took meanwhile.
TEST_F(ScriptLockTest, F2UnlocksOnce) {
  CUtility::LockSpecTime(60, kCamera);
  ASSERT_EQ(Holder(ann), QString::number(admin));
  As(admin);
  EXPECT_TRUE(Run([this](CPTZLockCtrlDlg& d) {
    ASSERT_NE(d.TimeField(), nullptr);
    Press(d.TimeField(), Qt::Key_F2);
    As(ann);
    CUtility::LockSpecTime(60, kCamera);
  }));
  Settle(400);
  EXPECT_EQ(Holder(admin), QString::number(ann)) << "the unlock ran again as the other operator";
  EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
