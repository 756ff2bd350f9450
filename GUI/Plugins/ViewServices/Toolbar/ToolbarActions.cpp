// ToolbarActions.cpp: the handlers of the toolbar's buttons. Each takes the action lock with a
// try-lock (a press while another action runs is dropped), asks its right, and opens its plug-in
// for the one call.
#include "ToolbarView.h"

#include "ToolbarInternal.h"

#include "System/ConsoleOptionsPlugin.h"
#include "System/DUICamCtrlPlugin.h"
#include "System/DUIMotionConfirm.h"
#include "System/DataStore.h"
#include "System/DialogAnimator.h"
#include "System/MainWindow.h"
#include "System/ExecuteRelay.h"
#include "System/ExecuteScript.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiThreadPost.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ShowViewService.h"
#include "System/ToolbarNeighbours.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/XAutoRepeat.h"
#include "System/ZtAdminPlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QStackedWidget>

#include <mutex>
#include <string>
#include <vector>

using namespace toolbar;

namespace {

/// One reference on the plug-in `name` as `T` for one call; empty when there is none.
template <class T>
CZtAutoRef<T> HoldPlugin(const char* name) {
  T* p = nullptr;
  CFactory::Instance()->GetPlugin(name, &p);
  return CZtAutoRef<T>(p, 0);
}

/// Hands a press to the main window, when there is one; its failures it reports itself.
void PressOnMainWindow(void (*press)(IDUIMainWindow*)) {
  try {
    auto plugin = HoldPlugin<IZtPlugin>("MainWindow");
    if (IDUIMainWindow* main = AsMainWindow(plugin.Raw())) press(main);
  } catch (const CRkException&) {
    // Dropped.
  }
}

QString CatalogueText(RK_UINT32 id, const QString& arg) {
  const QByteArray utf8 = arg.toUtf8();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, utf8.constData());
  if (text == nullptr) return arg;
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

/// Holds the keys typed while it lives and hands them, in their order, to the modal box that asks
/// next. Logout asks only a while after the press: a key typed meanwhile would reach the toolbar
/// on its way out, whose buttons are busy, instead of the box it answers.
class KeysForTheBox : public QObject {
 public:
  KeysForTheBox() { QCoreApplication::instance()->installEventFilter(this); }
  ~KeysForTheBox() override { QCoreApplication::instance()->removeEventFilter(this); }
  KeysForTheBox(const KeysForTheBox&) = delete;
  KeysForTheBox& operator=(const KeysForTheBox&) = delete;

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    m_keys.push_back({event->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                      static_cast<int>(key->count())});
    return true;
  }

  /// Stops holding; once the event loop turns with the box shown, its focus gets the keys.
  void HandToTheBox() {
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_keys.empty()) return;
    PostToGuiThread(QCoreApplication::instance(), [keys = m_keys] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      QWidget* to = box->focusWidget() != nullptr ? box->focusWidget() : box;
      for (const Key& k : keys)
        QCoreApplication::postEvent(to, new QKeyEvent(k.type, k.key, k.modifiers, k.text, k.repeat, k.count));
    });
    m_keys.clear();
  }

 private:
  struct Key {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool repeat;
    int count;
  };
  std::vector<Key> m_keys;
};

}  // namespace

void CToolbarView::FocusChild(const char* name) {
  if (QWidget* w = Child(name)) w->setFocus(Qt::OtherFocusReason);
}

bool CToolbarView::WithOptions(const std::function<void(LMXOptionsPI*)>& use, bool hideFirst) {
  IZtPlugin* p = nullptr;
  const int answer = CFactory::Instance()->CreatePluginByName("LMXOptions", &p);
  if (answer < 0 || p == nullptr) return false;
  auto* options = static_cast<LMXOptionsPI*>(p);
  if (hideFirst) HideDlg();
  try {
    use(options);
  } catch (...) {
    options->Release(-1);
    throw;
  }
  options->Release(-1);
  return true;
}

void CToolbarView::CtrlCamBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (m_pToolbarWidgetStack == nullptr) return;
  GoToPage(1, true);
  FocusChild("camerasBackBtn");
}

void CToolbarView::CtrlActionsBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  const bool granted = GrantedList(ActionsRights());
  if (m_pToolbarWidgetStack == nullptr || !granted) return;
  GoToPage(6, true);
  FocusChild("RunOperationsBackBtn");
}

void CToolbarView::CtrlSearchBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (m_pToolbarWidgetStack == nullptr) return;
  if (!GrantedList(SearchRights())) return;
  GoToPage(3, true);
  FocusChild("SearchBackBtn");
}

void CToolbarView::CtrlSetupBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  const bool admin = CUtility::HasAccessToAdmin();
  if (m_pToolbarWidgetStack == nullptr || !admin) return;
  if (IsConsole()) {
    GoToPage(4, true);
    FocusChild("setupBackBtn");
    return;
  }
  DialogAnimator::DoAnimations(false);
  HideDlg();
  {
    auto plugin = HoldPlugin<IZtPlugin>("AdminPlugin");
    if (IZtAdminPlugin* admin = AsAdminPlugin(plugin.Raw())) admin->ShowDlg();
  }
  DialogAnimator::DoAnimations(true);
}

void CToolbarView::CloseBtnSlot() {
  if (!m_lock.tryLock()) return;
  auto exporter = HoldPlugin<CVSrvDUIExportPlugin>("VSrvDUIExportPlugin");
  setX11AutoRepeat(true);
  HideDlg();
  // Without the export plug-in no export can be running.
  const bool mayLeave = exporter.IsEmpty() || exporter->CanBeginNewExport();
  // The box asks 2 s after the press, the event loop turning meanwhile (the toolbar slides away);
  // a key typed before it shows answers it.
  KeysForTheBox held;
  if (mayLeave) Wait(2000);
  // The console may have begun to close meanwhile: nobody is left to ask.
  if (mayLeave && CUtility::GetAppState() != APP_STATES_CLOSING) {
    const QString labels = QStringLiteral("Labels");
    const QString text = QStringLiteral("text");
    m_strLogoutTr = SlotGetResource(labels, QStringLiteral("CONFIRM_LOGOUT"), text);
    m_strLogoutTitleTr = SlotGetResource(labels, QStringLiteral("CONFIRM_LOGOUT_TITLE"), text);
    m_strCancelBtnTr = SlotGetResource(labels, QStringLiteral("DLG_CANCEL"), text);
    m_strLogoutBtnTr = SlotGetResource(labels, QStringLiteral("LOGOUT_BTN"), text);
    held.HandToTheBox();
    const int answer = ZtMessageBox::information(nullptr, m_strLogoutTitleTr, m_strLogoutTr, m_strLogoutBtnTr,
                                                 m_strCancelBtnTr, QString(), 0, -1);
    if (answer == 1024) {
      ExitMainWindow(nullptr);
      if (QWidget* main = CUtility::MainWidget()) {
        LMXInfoBar::closeAll();
        const QString user = CDataStore::Instance()->GetPreferences()->GetUserName();
        // A log-off is the session's normal end: information, not an error.
        CMsgLogger::Instance()->LogText(
            CatalogueText(MSG_INFO_USER_LOGOFF_1, QString::fromLatin1(user.toLatin1())), 0);
        CDataStore::Instance()->SetExitCode(10);
        if (m_pMainToolbar != nullptr) m_pMainToolbar->close();
        main->close();
      }
    }
  }
  m_lock.unlock();
  exporter.Clear();
}

void CToolbarView::HelpBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (m_pToolbarWidgetStack == nullptr) return;
  try {
    WithOptions([](LMXOptionsPI* o) { o->ShowDVRHelpHelper(); });
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CToolbarView::BackBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  GoBackOnePage();
}

void CToolbarView::SelectCamBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("SelectCamBtn");
  try {
    auto plugin = HoldPlugin<IZtPlugin>("MainWindow");
    IDUIMainWindow* main = AsMainWindow(plugin.Raw());
    if (main == nullptr) return;
    HideDlg();
    main->CameraButtonPressed();
  } catch (const CRkException&) {
    // Dropped: the main window reports its own failures.
  }
}

void CToolbarView::CamSettingsBtnSlot() {
  if (m_pToolbarWidgetStack == nullptr) return;
  if (IsRecorder()) {
    CamMenuBtnSlot();
    return;
  }
  if (!GrantedList({kEnterMenu, kSetPosition})) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  GoToPage(7, true);
  FocusChild("CameraSetupBackBtn");
}

void CToolbarView::CamPropertiesSlot() {
  // The key reaches this slot too: on the console it asks the right the button is offered with.
  if (IsConsole() && Granted(kEnterMenu)) showCameraProperties();
  if (IsRecorder()) CamMenuBtnSlot();
}

void CToolbarView::showCameraProperties() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  QWidget* button = Child("camPropertiesBtn");
  if (button != nullptr) button->setFocus(Qt::OtherFocusReason);
  try {
    IVideoTile* tile = ActiveTile();
    COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
    if (device != nullptr) {
      auto properties = HoldPlugin<CSrvProperties>("SrvProperties");
      if (!properties.IsEmpty()) {
        properties->DisplayProperties(m_pMainToolbar, device, false);
        HideDlg();
      }
    } else {
      m_strNoCameraTr = SlotGetResource(QStringLiteral("Labels"), QStringLiteral("CAMERA_NOT_SELECTED"),
                                        QStringLiteral("text"));
      DisplayTxtMessage(m_strNoCameraTr, button != nullptr ? button : m_pMainToolbar,
                        QStringLiteral("CAM_ERROR_TITLE"));
    }
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::PTZLockCtrlBtnSlot() { Granted(kSetPosition); }

namespace {

void ShowStandIn(CToolbarView* toolbar, const char* name) {
  try {
    auto service = HoldPlugin<CZtShowViewService>(name);
    if (service.IsEmpty()) return;
    service->ShowDlg();
    toolbar->HideDlg();
  } catch (const CRkException&) {
    // Dropped.
  }
}

}  // namespace

void CToolbarView::SelectMonitorBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("SelectMonitorBtn");
  qDebug("CDUIToolbarPlugin::SelectMonitorBtnSlot CFactory::Instance()->Create");
  ShowStandIn(this, "DUISelectMonitor");
}

void CToolbarView::ScreenLayoutBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("ScreenLayoutBtn");
  qDebug("CDUIToolbarPlugin::CDUIScreenLayoutPlugin CFactory::Instance()->Create");
  ShowStandIn(this, "DUIScreenLayout");
}

void CToolbarView::DisplayMapsBtnSlot() {
  DisplayTxtMessage(QStringLiteral("Display Maps Button"), m_pMainToolbar);
}
void CToolbarView::DisplayLogsBtnSlot() {
  DisplayTxtMessage(QStringLiteral("Display Logs Button"), m_pMainToolbar);
}
void CToolbarView::KeyboardConfigBtnSlot() {
  DisplayTxtMessage(QStringLiteral("Keyboard Config Button"), m_pMainToolbar);
}
void CToolbarView::RecordVideoAudioBtnSlot() {
  DisplayTxtMessage(QStringLiteral("Record Video Audio Button"), m_pMainToolbar);
}
void CToolbarView::MonitorWallAssignBtnSlot() {
  DisplayTxtMessage(QStringLiteral("Monitor Wall Assign Button"), m_pMainToolbar);
}
void CToolbarView::MonitorWallResizeBtnSlot() {
  DisplayTxtMessage(QStringLiteral("Monitor Wall Resize Button"), m_pMainToolbar);
}
void CToolbarView::MonitorWallImportBtnSlot() {
  DisplayTxtMessage(QStringLiteral("Monitor Wall Import Button"), m_pMainToolbar);
}

void CToolbarView::QuickSearchBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kSearchPlayback)) return;
  FocusChild("QuickSearchBtn");
  try {
    if (m_pTimeDateSetDlg == nullptr)
      CFactory::Instance()->GetPlugin("VSrvDUITimeDateConfigPlugin", &m_pTimeDateSetDlg);
    if (m_pTimeDateSetDlg == nullptr) return;
    HideDlg();
    m_pTimeDateSetDlg->SetQuickSearchFlag(true);
    QuickSearch();
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::QuickSearch() {
  if (m_pTimeDateSetDlg == nullptr) return;
  const QDateTime start = m_pTimeDateSetDlg->GetTimeDate(true, true);
  if (start.isValid()) m_pTimeDateSetDlg->PlaySelection();
  m_pTimeDateSetDlg->HideDlg(false);
}

void CToolbarView::EnhancedSearchBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kSearchPlayback)) return;
  FocusChild("EnhancedSearchBtn");
  try {
    auto search = HoldPlugin<CVSrvDUISearchDialogPlugin>("VSrvDUISearchDialogPlugin");
    if (search.IsEmpty()) return;
    search->ShowDlg();
    HideDlg();
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::CaptureStillBtnSlot() {
  if (!Granted(kExport)) return;
  if (!m_lock.tryLock()) return;
  auto exporter = HoldPlugin<CVSrvDUIExportPlugin>("VSrvDUIExportPlugin");
  QString key = QStringLiteral("LMX_SNAPSHOT_FAILED");
  if (!exporter.IsEmpty() && (exporter->IsBurning() || exporter->IsExporting())) {
    key = QStringLiteral("EXPORT_NOT_ALLOWED");
  } else {
    FocusChild(kCaptureStillBtn);
    IVideoTile* tile = ActiveTile();
    if (tile != nullptr && tile->GetDevice() != nullptr) {
      switch (tile->CaptureStill()) {
        case SNAPSHOT_SAVED:
          key = QStringLiteral("LMX_SNAPSHOT_SUCCESS");
          break;
        case SNAPSHOT_OUTPUT_DEVICE_FULL:
          key = QStringLiteral("LMX_SNAPSHOT_FAILED_DEVICE_FULL");
          break;
        case SNAPSHOT_IMAGE_NOT_ACCESSIBLE:
          key = QStringLiteral("LMX_SNAPSHOT_FAILED_NO_IMAGE");
          break;
        case SNAPSHOT_NO_SOURCE_DEVICE:
          key = QStringLiteral("LMX_SNAPSHOT_FAILED_NO_VIDEO");
          break;
        case SNAPSHOT_NO_OUTPUT_DEVICE:
          key = QStringLiteral("LMX_INFO_NOUSBDEVICE_TEXT");
          break;
        default:
          key = QStringLiteral("LMX_SNAPSHOT_FAILED");
          break;
      }
    } else {
      key = QStringLiteral("LMX_SNAPSHOT_FAILED_NO_VIDEO");
    }
  }
  const QString text = Translate(key).arg(QStringLiteral(" "));
  LMXInfoBar::createInfoBar(0, text, 50, 3);
  m_lock.unlock();
  exporter.Clear();
}

void CToolbarView::SysLogBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kSystemLogQuery)) return;
  auto plugin = HoldPlugin<IZtPlugin>("AdminPlugin");
  IZtAdminPlugin* admin = AsAdminPlugin(plugin.Raw());
  if (admin == nullptr) return;
  DialogAnimator::DoAnimations(false);
  HideDlg();
  admin->ShowSysLogDlg();
  plugin.Clear();
  DialogAnimator::DoAnimations(true);
}

void CToolbarView::SystemConfigBtnSlot() {
  if (!SysCfgGranted()) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (m_pToolbarWidgetStack == nullptr) return;
  GoToPage(8, true);
  FocusChild("SystemBackBtn");
}

void CToolbarView::MonitorWallConfigBtnSlot() {
  if (!Granted(kMonitorWallConfiguration)) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  WithOptions([](LMXOptionsPI* o) { o->ShowMonitorWallDialog(); });
}

void CToolbarView::MonitorConfigBtnSlot() {
  if (!Granted(kSetDummyConfiguration)) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (m_pToolbarWidgetStack == nullptr) return;
  GoToPage(11, true);
  FocusChild("monitorSetupBackBtn");
}

void CToolbarView::PTZDefaultSettngsSlot() {
  if (!Granted(kSetPosition)) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  WithOptions([](LMXOptionsPI* o) { o->ShowPTZDefSettingsDlg(); });
}

void CToolbarView::RecordVideoBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("recordVideoBtn");
  PressOnMainWindow([](IDUIMainWindow* main) { main->RecordButtonPressed(true); });
}

void CToolbarView::StopRecordingBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("stopRecordingBtn");
  PressOnMainWindow([](IDUIMainWindow* main) { main->RecordButtonPressed(false); });
}

void CToolbarView::RunMacrosBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kExecuteScript)) return;
  FocusChild("runMacrosBtn");
  try {
    auto runner = HoldPlugin<CExecuteScript>("ExecuteScript");
    if (runner.IsEmpty()) return;
    DialogAnimator::DoAnimations(false);
    HideDlg();
    runner->ExecuteScriptSlot();
    runner.Clear();
    DialogAnimator::DoAnimations(true);
  } catch (const CRkException&) {
    DialogAnimator::DoAnimations(true);
  }
}

void CToolbarView::RelayBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kRelayArrayTrigger)) return;
  FocusChild("relayBtn");
  try {
    auto runner = HoldPlugin<CExecuteRelay>("ExecuteRelay");
    if (runner.IsEmpty()) return;
    HideDlg();
    runner->ExecuteRelaySlot();
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::PresetsBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kSetPosition)) return;
  FocusChild("presetsBtn");
  WithOptions([](LMXOptionsPI* o) { o->ShowNumberEntryWindow(0, true, CUtility::MainWidget()); });
}

void CToolbarView::ExportBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  HideDlg();
  if (IsConsole()) {
    DisplayTxtMessage(QStringLiteral("Export Button"), m_pMainToolbar);
    return;
  }
  IVideoTile* tile = ActiveTile();
  if (tile == nullptr || !Granted(kExport)) return;
  auto scripts = HoldPlugin<CSrvScriptCtrl>("urn:schemas-varno-com:service:ScriptControl:1");
  COnlineDeviceObj* device = tile->GetDevice();
  if (!scripts.IsEmpty() && device != nullptr && scripts->IsScriptableDevice(device) >= 0)
    scripts->ExecuteScript(QString::fromLatin1(kAuxWiperCmd));
}

void CToolbarView::CamMenuBtnSlot() {
  if (!Granted(kEnterMenu)) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("camMenuBtn");
  try {
    NativeCameraMenusEventFilter* filter = getNativeMenusEventFilter();
    IVideoTile* tile = ActiveTile();
    COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
    if (filter != nullptr && device != nullptr) {
      DialogAnimator::DoAnimations(false);
      m_bCameraMenuActive = true;
      filter->EnterMenu(device, CDataStore::Instance()->GetCurrentVideoWidget());
      HideDlg();
    } else {
      displayMessage(QStringLiteral("LMX_INFO_NONATIVEMENU_TEXT"), QStringLiteral("CAM_ERROR_TITLE"));
    }
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::MotionBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("motionBtn");
  try {
    auto motion = HoldPlugin<CDUIMotionConfirm>("DUIMotionConfirm");
    if (motion.IsEmpty()) return;
    motion->ShowDlg();
    HideDlg();
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::FocusBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kSetPosition)) return;
  FocusChild("focusBtn");
  try {
    auto lens = HoldPlugin<CDUICamCtrlPlugin>("VSrvDUICamCtrlPlugin");
    if (lens.IsEmpty()) return;
    lens->ShowFocusDlg();
    HideDlg();
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::IrisBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kSetPosition)) return;
  FocusChild("irisBtn");
  try {
    auto lens = HoldPlugin<CDUICamCtrlPlugin>("VSrvDUICamCtrlPlugin");
    if (lens.IsEmpty()) return;
    lens->ShowIrisDlg();
    HideDlg();
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::ThermalBtnSlot() {
  if (!Granted(kSetPosition)) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  try {
    WithOptions([](LMXOptionsPI* o) { o->ShowThermalSettingsDlg(); });
  } catch (const CRkException&) {
    // Dropped.
  }
}

void CToolbarView::DateTimeBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  // The dialog changes the console's clock and time zone: the set right, not the read one.
  if (!Granted(kSysCfgSet)) return;
  WithOptions([](LMXOptionsPI* o) { o->ShowDateTimeDialog(); });
}

void CToolbarView::PreferencesSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  if (!Granted(kSysCfgSet)) return;
  WithOptions([](LMXOptionsPI* o) { o->ShowPreferencesDialog(); });
}

void CToolbarView::PlayBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("playBtn");
  PressOnMainWindow([](IDUIMainWindow* main) { main->PlayButtonPressed(); });
}

void CToolbarView::PauseBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("pauseBtn");
  PressOnMainWindow([](IDUIMainWindow* main) { main->PauseButtonPressed(); });
}

void CToolbarView::LiveBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  FocusChild("liveBtn");
  PressOnMainWindow([](IDUIMainWindow* main) { main->LiveButtonPressed(); });
}

void CToolbarView::MonitorOverlaysBtnSlot() {
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  WithOptions(
      [this](LMXOptionsPI* o) {
        // Hidden directly: no animation, and the hide flag and the auto-repeat stay as they are.
        if (m_pMainToolbar != nullptr) m_pMainToolbar->hide();
        o->ShowMonitorOverlaysDialog();
      },
      false);
}

void CToolbarView::PtzProgramsBtnSlot() {
  if (!Granted(kSetPosition)) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  WithOptions([](LMXOptionsPI* o) { o->ShowProgrammingOptionsDialog(); });
}

void CToolbarView::MonitorResolutionBtnSlot() {
  if (!Granted(kSetDummyConfiguration)) return;
  if (!m_lock.tryLock()) return;
  const std::unique_lock<QMutex> unlock(m_lock, std::adopt_lock);
  WithOptions([](LMXOptionsPI* o) { o->ShowMonitorFormatDialog(); });
}

void CToolbarView::DisplayIrisFocusPolarity(bool irisFocus, bool polarity) {
  m_bIrisFocus = irisFocus;
  m_bPolarity = polarity;
  auto pair = [this](const char* button, const char* label, bool show) {
    QWidget* b = Child(button);
    if (b == nullptr) return;
    b->setVisible(show);
    if (QWidget* l = Child(label)) l->setVisible(show);
  };
  pair("thermalBtn", "thermalLabel", polarity);
  pair("focusBtn", "focusLabel", irisFocus);
  pair("irisBtn", "irisLabel", irisFocus);
}
