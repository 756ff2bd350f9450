// ConsoleRoadMountsTest.cpp: the console road through what the installation holds before the console
// starts: the system configuration's PTZ lock default, as the operator meets it right after the login.
#include "ConsoleRoad.h"

namespace road {
namespace {

// The PTZ lock default stored in the system manager before the console starts (45 minutes) is what
// the PTZ lock dialog offers the first time the operator opens it after the login, before any page
// that shows the system configuration was opened; F4 leaves it without locking. The dialog asks the
// system manager's PTZ lock service, on the port the console calls it at.
class StoredPtzLockRoadTest : public ConsoleRoadTest {
 protected:
  void PlanSystemManager(std::vector<std::string>* extra) override {
    extra->insert(extra->end(), {"--ptz-port", "59876"});
  }
};

TEST_F(StoredPtzLockRoadTest, ThePtzLockDialogOffersTheInstallationsLockTimeRightAfterTheLogin) {
  for (const char* sql :
       {"INSERT INTO sys_config(name, value) VALUES('SYS_CFG_PTZLockCB', '1') ON CONFLICT(name)"
        " DO UPDATE SET value = excluded.value;",
        "INSERT INTO sys_config(name, value) VALUES('SYS_CFG_PTZLockTime', '45') ON CONFLICT(name)"
        " DO UPDATE SET value = excluded.value;"}) {
    ASSERT_EQ(StoreCount(sql), 1) << sql;
  }
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  ASSERT_TRUE(StartConsole("road-stored-ptz-lock-console.log", {"GUIENGINE_CONTROL=" + socket}));
  // Mapped before the first key, so that the console has its new keymap long before Aux comes.
  ASSERT_TRUE(m_x.Bind("F26")) << "no keycode for F26";
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("stored-ptz-lock-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(EnterPtzControl(control));
  ASSERT_TRUE(m_x.PressBound("F26"));
  ASSERT_TRUE(PollUntil([&] { return Shown("PTZ Lock"); }, 10)) << "Aux opened no PTZ lock dialog";
  std::string time;
  std::string unit;
  EXPECT_TRUE(PollUntil(
      [&] {
        time = control.Ask("text ptzLockSpinBox");
        unit = control.Ask("text ptzLockCb");
        return time != "none" && unit != "none";
      },
      20))
      << "the dialog shows no lock time";
  Snapshot("stored-ptz-lock-02-dialog");
  EXPECT_EQ(time, "45");
  EXPECT_EQ(unit, "Minutes");
  ASSERT_TRUE(
      PollUntil([&] { return Field(control.Ask("focus"), "active") == "QDialog:PTZLockCtrlDlg"; }, 10))
      << "the dialog has no keyboard: " << control.Ask("focus");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("PTZ Lock"); }, 10)) << "F4 left the dialog open";
  CloseConsole();
}

}  // namespace
}  // namespace road
