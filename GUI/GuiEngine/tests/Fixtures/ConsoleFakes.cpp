// ConsoleFakes.cpp: stand-ins of the console plug-ins the dialog bases call, one library per
// FAKE_KIND (1 the input-device manager "HIDManager", 2 the console message box "CDUIMessageBox",
// 3 the administration's message box "LMXMessageBox", 4 the console options "LMXOptions" with its
// drive listener, whose answers come from the host's "GuiFixtureDrive"; 5 the video-output agent
// "GuiVideoOutputAg", which fails while the host's "GuiFixtureAgentFails" answers non-zero; 6 the
// control point "ZentorrControlPoint", which reports the system-log entries it is given).
// Each call is reported to the test host, in order, through its GuiFixtureHook.
#if FAKE_KIND == 6
#include "ControlPtPlugin.h"
#include "System/RkTextEvaluator.h"
#endif
#if FAKE_KIND == 5
#include "System/DataStore.h"
#include "System/GuiBaseAg.h"
#include "System/GuiVideoOutputAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"
#include "System/StreamParameters.h"

#include <QApplication>
#include <QCursor>
#endif
#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsolePlugins.h"
#include "System/DUIMessageBox.h"
#include "System/ZtMessageBox.h"
#include "ViewServiceStubs.h"

#include <QByteArray>
#include <QWidget>

#include <dlfcn.h>

namespace {

// The host function is looked up anew on each call, so the library links nothing of the host and
// still loads where the function is absent. The event is then dropped without an error, and the
// host's int answer is ignored either way.
void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  // The UTF-8 bytes belong to a temporary that lives only until the call returns, so a host that
  // keeps its events has to copy them.
  if (fn != nullptr) fn(event.toUtf8().constData());
}

#if FAKE_KIND == 5
// The four lock and unlock calls go through Act, which reports and may then throw. SetDevice and
// GetVideoOutputServiceID don't, so they work even while the host makes the agent fail.
class FakeVideoOutputAg : public ZtProcessWidePlugin<FakeVideoOutputAg, CGuiBaseAg>,
                          public IGuiVideoOutputAg {
 public:
  QString GetPluginName() override { return QStringLiteral("GuiVideoOutputAg"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // The device is only reported, not kept: GetVideoOutputServiceID depends on the udn it is given.
  // A null device is reported as "-".
  void SetDevice(COnlineDeviceObj* device) override {
    Hook(QStringLiteral("agent:SetDevice ") + (device != nullptr ? device->GetUdn() : QStringLiteral("-")));
  }
  // The id of the online device's video-output service; empty when it is not online or has none.
  QString GetVideoOutputServiceID(QString udn) override {
    // An empty udn never reaches the data store and ends like an unknown device, with an empty id.
    const COnlineDeviceObj* device = udn.isEmpty() ? nullptr : CDataStore::Instance()->FindOnlineDevice(udn);
    if (device == nullptr) return QString();
    const ZtStringMap services = device->GetServices();
    for (auto it = services.cbegin(); it != services.cend(); ++it) {
      // The key only has to contain this part, so what stands before it and a version after it
      // don't matter. A key ending in ":service:VideoOutput:1" matches, and the first match in the
      // map's order wins.
      if (it.key().contains(QLatin1String(":service:VideoOutput"))) return it.value();
    }
    return QString();
  }
  void LockStream(StreamParameters* params) override { Act(QStringLiteral("LockStream ") + Range(params)); }
  void LockStream(QString comment) override { Act(QStringLiteral("LockStream [%1]").arg(comment)); }
  void UnlockStream(StreamParameters* params) override {
    Act(QStringLiteral("UnlockStream ") + Range(params));
  }
  void UnlockStream() override { Act(QStringLiteral("UnlockStream")); }

 private:
  // Gives "start/end" as the parameters hold them, so "a" and "b" become "a/b"; null parameters
  // give "-", which keeps the event readable.
  static QString Range(StreamParameters* params) {
    if (params == nullptr) return QStringLiteral("-");
    return QString::fromStdString(params->GetStartTime()) + QLatin1Char('/') +
           QString::fromStdString(params->GetEndTime());
  }
  // Reports first and fails second, so the host hears of a call even when it throws. The host is
  // asked on every call and can therefore switch the failure on and off between two calls.
  static void Act(const QString& what) {
    const QCursor* cursor = QApplication::overrideCursor();
    // overrideCursor is null when no override is set, hence the check before the shape is read. An
    // unlock made under a wait cursor arrives as "agent:UnlockStream (wait)", which shows that the
    // caller had set the cursor by then.
    Hook(QStringLiteral("agent:") + what +
         (cursor != nullptr && cursor->shape() == Qt::WaitCursor ? QStringLiteral(" (wait)") : QString()));
    using FailsFn = int (*)();
    auto fails = reinterpret_cast<FailsFn>(dlsym(RTLD_DEFAULT, "GuiFixtureAgentFails"));
    // Any non-zero answer throws, negative ones included; a host without the function never makes
    // the agent fail.
    if (fails != nullptr && fails() != 0) RkThrowUnexpected(__LINE__, "GuiEngine/FakeVideoOutputAg");
  }
};
#elif FAKE_KIND == 6
// Joins the plug-in interface and the control point into the one base class that FakeControlPoint
// hands to its plug-in template.
class FakeControlPointBase : public IZtPlugin, public ZentorrControlPoint {
 public:
  // The CRefCnt qualifier is needed: a plain AddRef(n) here would call this same function again
  // without end.
  RK_INT32 AddRef(RK_INT32 n) override { return CRefCnt::AddRef(n); }
};
class FakeControlPoint : public ZtProcessWidePlugin<FakeControlPoint, FakeControlPointBase> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_CTRLPOINT_PLUGIN); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int LogMessage(CRkText& text, const char* deviceUDN, const char* deviceURN, const char* serviceURN,
                 const char* userName, int index) override {
    // Receives the evaluated text of the entry, so the host sees the words and not the CRkText
    // object.
    std::string words;
    {
      CRkTextEvaluator evaluator;
      text.Eval(&evaluator, words, nullptr);
    }
    // The five strings fill %1 to %5 in one call and the index takes the remaining %6. A null char
    // pointer becomes an empty field between two bars.
    Hook(QStringLiteral("cp:LogMessage %1|%2|%3|%4|%5|%6")
             .arg(QString::fromStdString(words), QString::fromUtf8(deviceUDN), QString::fromUtf8(deviceURN),
                  QString::fromUtf8(serviceURN), QString::fromUtf8(userName))
             .arg(index));
    // Each entry is answered with 1, whatever the evaluation gave.
    return 1;
  }
};
#elif FAKE_KIND == 1
class FakeHidManager : public ZtProcessWidePlugin<FakeHidManager, HIDManager> {
 public:
  QString GetPluginName() override { return QStringLiteral("HIDManager"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int SetLightOn(Ostrel::KeyType key, unsigned char value, bool /*flag*/) override {
    // The key is written in hexadecimal and the value in decimal: key 26 with value 5 gives
    // "hid:SetLightOn 1a 5". The flag is left out of the event.
    Hook(QStringLiteral("hid:SetLightOn %1 %2").arg(static_cast<int>(key), 0, 16).arg(value));
    return 0;
  }
  int SetFlashingLightOn(Ostrel::KeyType key, unsigned char value, bool /*flag*/) override {
    Hook(QStringLiteral("hid:SetFlashingLightOn %1 %2").arg(static_cast<int>(key), 0, 16).arg(value));
    return 0;
  }
  int SetDeviceBrightness(unsigned char level, const int& device) override {
    Hook(QStringLiteral("hid:SetDeviceBrightness %1 %2").arg(level).arg(device));
    return 0;
  }
  int CreateLightTemplate(const RK_UINT16& templateID, LIGHTTEMPLATE* /*lightTemplate*/) override {
    // Only the id is reported. The template itself is not read, so its contents can't be checked
    // through this event.
    Hook(QStringLiteral("hid:CreateLightTemplate %1").arg(templateID));
    return 0;
  }
  int ApplyLightTemplate(const RK_UINT16& templateID) override {
    Hook(QStringLiteral("hid:ApplyLightTemplate %1").arg(templateID));
    return 0;
  }
  void Apply() override { Hook(QStringLiteral("hid:Apply")); }
  void SetPause(unsigned long pauseLength) override {
    Hook(QStringLiteral("hid:SetPause %1").arg(pauseLength));
  }
  void LoadDefaultTemplates() override { Hook(QStringLiteral("hid:LoadDefaultTemplates")); }
  int AddClient(IZtDevice* /*client*/) override { return 0; }
  int RemoveClient(IZtDevice* /*client*/) override { return 0; }
  void SetMode(Ostrel::OstrelDeviceMode mode) override {
    // Every mode other than RAW is reported as UI. The mode is not stored, so a later GetMode
    // doesn't reflect it.
    Hook(mode == Ostrel::RAW ? QStringLiteral("hid:SetMode RAW") : QStringLiteral("hid:SetMode UI"));
  }
  // The host's "GuiFixtureHidMode" answers 1 for the UI mode; raw without it.
  Ostrel::OstrelDeviceMode GetMode() override {
    using ModeFn = int (*)();
    auto fn = reinterpret_cast<ModeFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHidMode"));
    // Only an answer of exactly 1 means UI; 0, 2 or a negative number all give RAW.
    return fn != nullptr && fn() == 1 ? Ostrel::UI : Ostrel::RAW;
  }
};
#elif FAKE_KIND == 4
// Asks the host: "mount" and "unmount" answer 1 or 0; "listener" 0 means the plug-in has none.
int DriveAnswer(const char* what) {
  using AnswerFn = int (*)(const char*);
  auto fn = reinterpret_cast<AnswerFn>(dlsym(RTLD_DEFAULT, "GuiFixtureDrive"));
  // Without the host function the answer is 0, so mounting fails and FakeOptions hands out no
  // listener.
  return fn != nullptr ? fn(what) : 0;
}
class FakeDrive : public ZtProcessWidePlugin<FakeDrive, LMXHotplugDriveListener> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXHotPlugDriveListener"); }
  QString GetPluginType() override { return QStringLiteral("OstrelDevice"); }
  QString GetPluginSubType() override { return GetPluginName(); }
  void InitPlugin() override {}
  // Held as a member, never the process-wide instance: the count only moves.
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  void AddHotplugDevice(const char* /*devicePath*/) override {}
  void RemoveHotplugDevice(const char* /*devicePath*/) override {}
  bool IsMounted() override { return false; }
  bool Mount() override {
    Hook(QStringLiteral("drive:mount"));
    // Success needs an answer above 0. The result isn't remembered: IsMounted stays false after a
    // successful mount.
    return DriveAnswer("mount") > 0;
  }
  bool Unmount() override {
    // Reported like the mount, but the result is fixed and doesn't go through DriveAnswer.
    Hook(QStringLiteral("drive:unmount"));
    return true;
  }
  std::uint64_t Free() override { return 0; }
  QString GetUserExportDir() override { return QString(); }
};
class FakeOptions : public ZtProcessWidePlugin<FakeOptions, ViewServiceStubs<LMXOptionsPI>> {
 public:
  // Lets the host see when the plug-in is destroyed, and where that falls among the other events.
  ~FakeOptions() override { Hook(QStringLiteral("options:dtor")); }
  QString GetPluginName() override { return QStringLiteral("LMXOptions"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void ShowProgrammingOptionsDialog() override {
    Hook(QStringLiteral("options:ShowProgrammingOptionsDialog"));
  }
  void ShowDateTimeDialog() override { Hook(QStringLiteral("options:ShowDateTimeDialog")); }
  void ShowPreferencesDialog() override { Hook(QStringLiteral("options:ShowPreferencesDialog")); }
  void ShowMonitorWallDialog() override { Hook(QStringLiteral("options:ShowMonitorWallDialog")); }
  void ShowMonitorFormatDialog() override { Hook(QStringLiteral("options:ShowMonitorFormatDialog")); }
  void ShowMonitorOverlaysDialog() override { Hook(QStringLiteral("options:ShowMonitorOverlaysDialog")); }
  void ShowPTZDefSettingsDlg() override { Hook(QStringLiteral("options:ShowPTZDefSettingsDlg")); }
  void ShowThermalSettingsDlg() override { Hook(QStringLiteral("options:ShowThermalSettingsDlg")); }
  void ShowDVRHelpHelper() override { Hook(QStringLiteral("options:ShowDVRHelpHelper")); }
  void ShowDVRHelpDlgs(int page) override { Hook(QStringLiteral("options:ShowDVRHelpDlgs %1").arg(page)); }
  bool ShowNumberEntryWindow(int initialValue, bool show, QWidget* /*parent*/) override {
    // The flag is written as 1 or 0, so a start value of 5 with show set gives
    // "options:ShowNumberEntryWindow 5 1". The false returned next is the same for every call.
    Hook(QStringLiteral("options:ShowNumberEntryWindow %1 %2").arg(initialValue).arg(show ? 1 : 0));
    return false;
  }
  bool ToggleStatusBar() override { return false; }
  LMXStatusBar* GetStatusBarPtr() override { return nullptr; }
  LMXHotplugDriveListener* GetHotplugDrivePtr() override {
    // The host is asked on each call, so the listener can come and go during a test. The pointer
    // leads into this object: it is not the caller's to delete and is invalid once the options
    // plug-in is gone.
    return DriveAnswer("listener") > 0 ? &m_drive : nullptr;
  }

 private:
  FakeDrive m_drive;
};
#elif FAKE_KIND == 3
// Answers with the first button it was given, Ok (0x400) for the forms with texts.
class FakeLmxMessageBox : public ZtPerRequestPlugin<FakeLmxMessageBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowButtons(Kind kind, QWidget* parent, const QString& caption, const QString& text, int button0,
                  int button1, int button2) override {
    // No window opens, so the caller gets its answer at once. Kind 2 without a parent, with
    // caption "C", text "T" and buttons 0x400, 0, 0 gives "lmxbox:2|-|C|T|400,0,0"; the buttons
    // are in hexadecimal.
    Hook(QStringLiteral("lmxbox:%1|%2|%3|%4|%5,%6,%7")
             .arg(kind)
             .arg(parent != nullptr ? parent->objectName() : QStringLiteral("-"), caption, text)
             .arg(button0, 0, 16)
             .arg(button1, 0, 16)
             .arg(button2, 0, 16));
    return button0;
  }
  int ShowTexts(Kind kind, QWidget* parent, const QString& caption, const QString& text, const QString& t0,
                const QString& t1, const QString& t2, int def, int esc) override {
    // The brackets keep an empty button text visible: "Yes", "No" and an empty third text give
    // "[Yes][No][]", followed by def and esc in decimal.
    Hook(QStringLiteral("lmxbox:%1|%2|%3|%4|[%5][%6][%7] %8 %9")
             .arg(kind)
             .arg(parent != nullptr ? parent->objectName() : QStringLiteral("-"), caption, text, t0, t1, t2)
             .arg(def)
             .arg(esc));
    // The answer doesn't depend on the texts, def or esc.
    return 0x400;
  }
};
#else
// Built for every FAKE_KIND without a branch of its own, not just for 2.
class FakeMessageBox : public ZtPerRequestPlugin<FakeMessageBox, ViewServiceStubs<CDUIMessageBox>> {
 public:
  QString GetPluginName() override { return QStringLiteral("CDUIMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void SetParentWidget(QWidget* widget) override {
    // A widget without an object name leaves the part after "parent " empty, which keeps it
    // distinct from the "-" of a null widget.
    Hook(QStringLiteral("msgbox:parent %1")
             .arg(widget != nullptr ? widget->objectName() : QStringLiteral("-")));
  }
  void SetMessage(QString caption, QString text) override {
    // Both strings go in through one arg call, so a "%2" inside the caption is not replaced by the
    // text.
    Hook(QStringLiteral("msgbox:%1|%2").arg(caption, text));
  }
  void SetMessage(QString caption, QString text, bool /*noButton*/) override {
    // The suffix marks which overload was called; the flag's value is not looked at.
    Hook(QStringLiteral("msgbox:%1|%2 (no button)").arg(caption, text));
  }
  // Showing and hiding leave no event, so the host learns of a message only through SetMessage.
  void ShowDlg() override {}
  void HideDlg() override {}
  bool FocusDlg() override { return false; }
};
#endif

}  // namespace

#if FAKE_KIND == 5
// The fakes sit in the unnamed namespace, so their entry has to be in this source file, and these
// branches must select the same class as the ones above. A new kind needs a branch in both places.
ZT_GUI_PLUGIN_ENTRY(FakeVideoOutputAg)
#elif FAKE_KIND == 6
ZT_GUI_PLUGIN_ENTRY(FakeControlPoint)
#elif FAKE_KIND == 1
ZT_GUI_PLUGIN_ENTRY(FakeHidManager)
#elif FAKE_KIND == 3
ZT_GUI_PLUGIN_ENTRY(FakeLmxMessageBox)
#elif FAKE_KIND == 4
ZT_GUI_PLUGIN_ENTRY(FakeOptions)
#else
ZT_GUI_PLUGIN_ENTRY(FakeMessageBox)
#endif
