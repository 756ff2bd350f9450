// ToolbarKeys.cpp: the console keys of the toolbar, its key lights and Help key, its event filter,
// and the camera-menu mode in which the keys, the jog and the shuttle drive a camera's own menu.
#include "ToolbarView.h"

#include "ToolbarInternal.h"

#include "System/GuiThreadPost.h"
#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsolePlugins.h"
#include "System/DUIInformationBar.h"
#include "System/DataStore.h"
#include "System/DialogAnimator.h"
#include "System/MainWindow.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiInputEvents.h"
#include "System/GuiMenuCtrlAg.h"
#include "System/MsgLogger.h"
#include "System/OstrelDevice.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>

using namespace toolbar;

namespace {

// Turns console key presses into toolbar actions and, while a camera's own menu is open, hands the
// keys, the jog and the shuttle to that menu instead. One table ties the F keys of each page to a
// button and a slot: ActivateKeyPress runs the slot, and NameSoftKeys writes the same key into the
// button's caption. CDUIToolbarEventFilter receives the widgets' events and calls the toolbar,
// while NativeCameraMenusEventFilter sits on the menu's parent widget and drives the menu agent.
// m_bCameraMenuActive decides which of the two gets a key that reaches ActivateKeyPress.
bool IsF1ToF4(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F4; }

// The HID calls take Ostrel's key type, so Qt key codes need this cast, while Ostrel::Key_LMenu
// and its like pass as they are.
Ostrel::KeyType Key(int key) { return static_cast<Ostrel::KeyType>(key); }

/// The "HIDManager" for one operation; none when it cannot be made.
HIDManager* TakeHid() {
  // A result other than 1 counts as failure here. On success the caller owns one reference and has
  // to give it back with Release(-1).
  IZtPlugin* p = nullptr;
  if (CFactory::Instance()->CreatePluginByName("HIDManager", &p) != 1) return nullptr;
  return static_cast<HIDManager*>(p);
}

/// Which consoles a soft key's row holds for: the LMX2600's keys differ from every other model's.
enum class Models { All, Console, Others };
/// On the console's camera settings page F3 and F4 press the lens buttons shown: focus and iris,
/// or the polarity button of a thermal camera.
enum class Lens { Any, IrisFocus, Polarity };

/// A soft key of a page and the button it presses: the key runs the button's slot, and the
/// button's caption names the key. Where two rows of a key hold, the first one whose lens state
/// holds wins.
struct SoftKey {
  // Index of the page in the widget stack, compared with m_nCurrentPage.
  int page;
  // 1 to 4, standing for F1 to F4.
  int key;
  Models models;
  // Object name in the loaded form. A row whose button the form lacks is skipped when its key is
  // pressed.
  const char* button;
  void (CToolbarView::*slot)();
  Lens lens;
};

// The captions are named from this table too (NameSoftKeys), so a key and the button that shows it
// cannot drift apart, whichever form a model loads.
const SoftKey kSoftKeys[] = {
    {0, 1, Models::All, "CtrlCamBtn", &CToolbarView::CtrlCamBtnSlot, Lens::Any},
    {0, 2, Models::All, "ActionsBtn", &CToolbarView::CtrlActionsBtnSlot, Lens::Any},
    {0, 3, Models::All, "CtrlSearchBtn", &CToolbarView::CtrlSearchBtnSlot, Lens::Any},
    {0, 4, Models::All, "SetupBtn", &CToolbarView::CtrlSetupBtnSlot, Lens::Any},
    {1, 1, Models::All, "SelectCamBtn", &CToolbarView::SelectCamBtnSlot, Lens::Any},
    {1, 2, Models::All, "CamSettingsBtn", &CToolbarView::CamSettingsBtnSlot, Lens::Any},
    {1, 3, Models::Console, "camPropertiesBtn", &CToolbarView::CamPropertiesSlot, Lens::Any},
    {1, 3, Models::Others, "focusBtnDVR", &CToolbarView::FocusBtnSlot, Lens::Any},
    {1, 4, Models::Console, "ptzLockCtrlBtn", &CToolbarView::PTZLockCtrlBtnSlot, Lens::Any},
    {1, 4, Models::Others, "irisBtnDVR", &CToolbarView::IrisBtnSlot, Lens::Any},
    {2, 1, Models::All, "SelectMonitorBtn", &CToolbarView::SelectMonitorBtnSlot, Lens::Any},
    {2, 2, Models::All, "ScreenLayoutBtn", &CToolbarView::ScreenLayoutBtnSlot, Lens::Any},
    {3, 1, Models::All, "QuickSearchBtn", &CToolbarView::QuickSearchBtnSlot, Lens::Any},
    {3, 2, Models::All, "EnhancedSearchBtn", &CToolbarView::EnhancedSearchBtnSlot, Lens::Any},
    {3, 3, Models::All, "captureStillBtn", &CToolbarView::CaptureStillBtnSlot, Lens::Any},
    {3, 4, Models::Console, "sysLogBtn", &CToolbarView::SysLogBtnSlot, Lens::Any},
    {4, 1, Models::All, "systemConfigBtn", &CToolbarView::SystemConfigBtnSlot, Lens::Any},
    {4, 2, Models::All, "monitorWallConfigBtn", &CToolbarView::MonitorWallConfigBtnSlot, Lens::Any},
    {4, 3, Models::All, "monitorConfigBtn", &CToolbarView::MonitorConfigBtnSlot, Lens::Any},
    {4, 4, Models::Console, "ptzSettingsBtn", &CToolbarView::PTZDefaultSettngsSlot, Lens::Any},
    {5, 1, Models::All, "recordVideoBtn", &CToolbarView::RecordVideoBtnSlot, Lens::Any},
    {5, 3, Models::All, "stopRecordingBtn", &CToolbarView::StopRecordingBtnSlot, Lens::Any},
    {6, 1, Models::All, "runMacrosBtn", &CToolbarView::RunMacrosBtnSlot, Lens::Any},
    {6, 2, Models::All, "relayBtn", &CToolbarView::RelayBtnSlot, Lens::Any},
    {6, 3, Models::Others, "presetsBtn", &CToolbarView::PresetsBtnSlot, Lens::Any},
    {6, 4, Models::Console, "ptzProgramsBtn", &CToolbarView::PtzProgramsBtnSlot, Lens::Any},
    {6, 4, Models::Others, "ExportBtn", &CToolbarView::ExportBtnSlot, Lens::Any},
    {7, 1, Models::All, "camMenuBtn", &CToolbarView::CamMenuBtnSlot, Lens::Any},
    {7, 2, Models::All, "motionBtn", &CToolbarView::MotionBtnSlot, Lens::Any},
    {7, 3, Models::Console, "focusBtn", &CToolbarView::FocusBtnSlot, Lens::IrisFocus},
    {7, 3, Models::Console, "thermalBtn", &CToolbarView::ThermalBtnSlot, Lens::Polarity},
    {7, 3, Models::Others, "irisBtn", &CToolbarView::IrisBtnSlot, Lens::Any},
    {7, 4, Models::Console, "irisBtn", &CToolbarView::IrisBtnSlot, Lens::IrisFocus},
    {8, 1, Models::All, "dateTimeBtn", &CToolbarView::DateTimeBtnSlot, Lens::Any},
    {8, 2, Models::All, "preferencesBtn", &CToolbarView::PreferencesSlot, Lens::Any},
    {9, 1, Models::All, "playBtn", &CToolbarView::PlayBtnSlot, Lens::Any},
    {9, 2, Models::All, "pauseBtn", &CToolbarView::PauseBtnSlot, Lens::Any},
    {9, 3, Models::All, "liveBtn", &CToolbarView::LiveBtnSlot, Lens::Any},
    {10, 1, Models::All, "monitorWallAssignBtn", &CToolbarView::MonitorWallAssignBtnSlot, Lens::Any},
    {10, 2, Models::All, "monitorWallResizeBtn", &CToolbarView::MonitorWallResizeBtnSlot, Lens::Any},
    {10, 3, Models::All, "monitorWallImportBtn", &CToolbarView::MonitorWallImportBtnSlot, Lens::Any},
    {11, 1, Models::All, "monitorOverlaysBtn", &CToolbarView::MonitorOverlaysBtnSlot, Lens::Any},
    {11, 2, Models::All, "monitorResolutionBtn", &CToolbarView::MonitorResolutionBtnSlot, Lens::Any},
};

// For a Console row the inner comparison is true, so the row holds when `console` is true. For an
// Others row it is false, so the row holds when `console` is false.
bool OnModel(Models models, bool console) {
  return models == Models::All || (models == Models::Console) == console;
}

/// The toolbar while the factory holds it, with one reference; never created here.
CZtAutoRef<CToolbarView> ExistingToolbar() {
  return CZtAutoRef<CToolbarView>(
      static_cast<CToolbarView*>(CFactory::Instance()->GetExistingPlugin("DUIToolbar")), 0);
}

}  // namespace

// Takes a key through three stages: the camera menu if it is active, then the keys that mean the
// same on every page, then the table row for the current page and F key. A later stage is reached
// only if the earlier ones did not take the key.
void CToolbarView::ActivateKeyPress(int key) {
  if (m_bCameraMenuActive) {
    if (HIDManager* hid = TakeHid()) {
      // The device being back in UI mode means the camera menu is over. The flag is cleared here,
      // and the same key press then goes on to the toolbar below.
      if (hid->GetMode() == Ostrel::UI) {
        m_bCameraMenuActive = false;
        DialogAnimator::DoAnimations(true);
      } else {
        getNativeMenusEventFilter()->ActivateKeyPress(key);
      }
      hid->Release(-1);
    }
  }
  // F4 in the camera menu closes it, but the flag is cleared by a queued call and is still set at
  // this point. The key that leaves the menu therefore does not press a soft key as well.
  if (m_pMainToolbar == nullptr || m_bCameraMenuActive) return;
  const UI_DEVICE_MODEL model = CUtility::GetDeviceModel();
  // An F key on a hidden toolbar starts again from the home page and is then handled as a key of
  // that page. F2, for instance, shows the toolbar and goes on to run the slot of ActionsBtn.
  if (IsF1ToF4(key) && !m_pMainToolbar->isVisible() && (model == LMX2600 || model == RDX2200)) {
    m_nCurrentPage = 0;
    m_pTrailIconList.clear();
    // RegisterTrail adds no entry for a page whose form has no trail frame, so the home entry may
    // be absent.
    if (m_pTrailMap.contains(0)) m_pTrailIconList.append(m_pTrailMap.value(0).trailIcon());
    // On this model F4 runs the setup slot directly, without the ShowDlg call that the other F
    // keys get.
    if (model == RDX2200 && key == Qt::Key_F4) {
      CtrlSetupBtnSlot();
      return;
    }
    ShowDlg();
  }
  const bool console = model == LMX2600;
  // These keys do not depend on the current page, and they work while the toolbar is hidden.
  switch (key) {
    case Qt::Key_Print:
      CaptureStillBtnSlot();
      return;
    case Ostrel::Key_RMenu:
    case Ostrel::Key_LMenu:
      ToogleVisibility();
      return;
    case Qt::Key_Escape:
      HideDlg();
      return;
    case Qt::Key_S:
      QuickSearchBtnSlot();
      return;
    case Qt::Key_E:
      EnhancedSearchBtnSlot();
      return;
    default:
      break;
  }
  if (!IsF1ToF4(key)) return;
  // Qt numbers the function keys consecutively, so Key_F3 gives 3, the form used in the table.
  const int f = key - Qt::Key_F1 + 1;
  for (const SoftKey& k : kSoftKeys) {
    if (k.page != m_nCurrentPage || k.key != f || !OnModel(k.models, console)) continue;
    // On page 7 of the console F3 has two rows. With m_bIrisFocus false and m_bPolarity true the
    // focusBtn row is passed over and thermalBtn is pressed. With both true focusBtn wins, because
    // it stands first.
    if ((k.lens == Lens::IrisFocus && !m_bIrisFocus) || (k.lens == Lens::Polarity && !m_bPolarity)) continue;
    // A button the model's form lacks is pressed by no key: no caption names it there.
    if (Child(k.button) == nullptr) continue;
    (this->*k.slot)();
    // One key press runs one slot at most. Going on would be wrong in any case, since the slot may
    // have changed m_nCurrentPage.
    return;
  }
}

// Rewrites the key suffix of every button on every page from the table. An old suffix is removed
// first, so repeated calls do not pile them up: "Focus (F3)" becomes "Focus" and then "Focus (F3)"
// again.
void CToolbarView::NameSoftKeys() {
  if (m_pToolbarWidgetStack == nullptr) return;
  const bool console = IsConsole();
  // Anchored at the end of the caption and limited to F1 to F4, so other text in brackets stays.
  static const QRegularExpression kNamedKey(QStringLiteral("\\s*\\(F[1-4]\\)$"));
  for (int page = 0; page < m_pToolbarWidgetStack->count(); ++page) {
    // The search is recursive, so buttons nested in frames of the page are found too.
    for (QAbstractButton* b : m_pToolbarWidgetStack->widget(page)->findChildren<QAbstractButton*>()) {
      QString caption = b->text();
      caption.remove(kNamedKey);
      for (const SoftKey& k : kSoftKeys) {
        // The lens state is not looked at here. On the console focusBtn and thermalBtn of page 7
        // both get (F3), whichever of them the key presses at the moment.
        if (k.page == page && OnModel(k.models, console) && b->objectName() == QLatin1String(k.button))
          caption += QStringLiteral(" (F%1)").arg(k.key);
      }
      b->setText(caption);
    }
  }
}

// Sets the lights of the whole panel, not just those of the F keys: a false flag gives its F key
// 0, and the other keys get fixed values whatever the page. GoToPage calls this with the flags of
// the page it has reached.
void CToolbarView::UpdateKeyBoardBtns(bool f1, bool f2, bool f3, bool f4) {
  // Declared outside the try block, so that the reference is given back at the end even when one
  // of the calls throws.
  HIDManager* hid = nullptr;
  try {
    hid = TakeHid();
    if (hid != nullptr) {
      hid->SetLightOn(Key(Qt::Key_F1), f1 ? 6 : 0, false);
      hid->SetLightOn(Key(Qt::Key_F2), f2 ? 3 : 0, false);
      hid->SetLightOn(Key(Qt::Key_F3), f3 ? 2 : 0, false);
      hid->SetLightOn(Key(Qt::Key_F4), f4 ? 1 : 0, false);
      hid->SetLightOn(Ostrel::Key_LMenu, 4, false);
      hid->SetLightOn(Ostrel::Key_RMenu, 4, false);
      hid->SetLightOn(Ostrel::Key_Play, 0, false);
      hid->SetLightOn(Ostrel::Key_Record, 0, false);
      hid->SetLightOn(Ostrel::Key_Live, 0, false);
      hid->ApplyLightTemplate(Ostrel::NumPadOff);
      hid->SetLightOn(Key(Qt::Key_Help), 4, false);
      hid->SetLightOn(Ostrel::Key_Aux, 0, false);
      hid->SetLightOn(Key(Qt::Key_Plus), 0, false);
      hid->SetLightOn(Key(Qt::Key_Minus), 0, false);
      hid->SetDeviceBrightness(175, 529);
      hid->SetDeviceBrightness(175, 528);
      // Comes after the last light and brightness call, as it does wherever the panel is set up in
      // these sources.
      hid->Apply();
    }
    // The information bar is switched to the toolbar's template even when no HID device could be
    // had.
    CDUIInformationBar* bar = nullptr;
    CFactory::Instance()->GetPlugin("VSrvDUIInformationBarPlugin", &bar);
    if (bar != nullptr) {
      bar->ApplyInfoTemplate(QStringLiteral("ToolbarScreen"));
      bar->Release(-1);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (hid != nullptr) hid->Release(-1);
}

// Reports the key as handled in every case, also when the lock is taken and no help is shown.
bool CToolbarView::HandleKeyHelp() {
  if (!m_lock.tryLock()) return true;
  try {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName("LMXOptions", &p) >= 0 && p != nullptr) {
      static_cast<LMXOptionsPI*>(p)->ShowDVRHelpDlgs(10);
      p->Release(-1);
      // Once the help call returns, the main window is activated and given the focus.
      if (QWidget* main = CUtility::MainWidget()) {
        main->activateWindow();
        main->setFocus(Qt::OtherFocusReason);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Reached after a CRkException too, because the catch block swallows it. Returning from inside
  // the try block would leave the lock held.
  m_lock.unlock();
  return true;
}

// Called by the event filter when a watched widget gains the focus. It hides the toolbar if that
// was asked for, and otherwise brings it to the front.
void CToolbarView::UpdateStatus(QObject* object) {
  if (m_bHideToolbar) {
    HideDlg();
    return;
  }
  if (m_pMainToolbar == nullptr) return;
  if (!m_pMainToolbar->isActiveWindow()) {
    m_pMainToolbar->raise();
    m_pMainToolbar->activateWindow();
  }
  // Asking for the page already shown changes neither the page nor the breadcrumb, so for a push
  // button this only refreshes the key lights. The class name is compared exactly, which leaves
  // out subclasses with a meta-object of their own.
  if (object != nullptr && qstrcmp(object->metaObject()->className(), "QPushButton") == 0)
    GoToPage(m_nCurrentPage, true);
}

// Does nothing when another action holds m_lock. The exception is caught here so that the unlock
// below is still reached.
void CToolbarView::EnterCameraMenu() {
  if (!m_lock.tryLock()) return;
  try {
    EnterMenuOfActiveTile();
  } catch (const CRkException&) {
    // Dropped.
  }
  m_lock.unlock();
}

void CToolbarView::EnterMenuOfActiveTile() {
  NativeCameraMenusEventFilter* filter = getNativeMenusEventFilter();
  if (filter == nullptr) return;
  IVideoTile* tile = ActiveTile();
  COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
  if (device != nullptr) {
    // Animations are stopped and the flag is set before the menu opens, so keys that arrive from
    // then on are routed to the menu filter.
    DialogAnimator::DoAnimations(false);
    m_bCameraMenuActive = true;
    filter->EnterMenu(device, CDataStore::Instance()->GetCurrentVideoWidget());
  } else {
    // Shown both when there is no current tile and when the tile has no device.
    displayMessage(QStringLiteral("LMX_INFO_NONATIVEMENU_TEXT"), QStringLiteral("CAM_ERROR_TITLE"));
  }
}

// Pass `lock` as true only where the calling code does not already hold m_lock. Animations run
// exactly when the camera menu is not active, so the two are switched together.
void CToolbarView::SetCameraMenuActive(bool active, bool lock) {
  if (lock) m_lock.lock();
  m_bCameraMenuActive = active;
  DialogAnimator::DoAnimations(!active);
  if (lock) m_lock.unlock();
}

// Returning true keeps an event from the widget. Focus events are only observed and go on, a plain
// frame's paint event is replaced, and jog and shuttle events are always consumed.
bool CDUIToolbarEventFilter::eventFilter(QObject* object, QEvent* event) {
  const int type = static_cast<int>(event->type());
  // Leaves early for all other events, so the factory is not asked for the toolbar on each of
  // them.
  if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::FocusOut &&
      type != QEvent::Paint && type != ZtGuiEvent::kJogShuttle)
    return false;
  auto toolbar = ExistingToolbar();
  if (type == QEvent::KeyPress) {
    // If the mutex is taken, the key goes on to the widget. A jog or shuttle event in the same
    // situation is swallowed, see below.
    if (!m_eventMutex.tryLock()) return false;
    bool answer = false;
    if (!toolbar.IsEmpty()) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Ostrel::Key_RMenu || key == Qt::Key_Escape || key == Ostrel::Key_LMenu) {
        toolbar->ToogleVisibility();
        answer = true;
      } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Swallowed without any action. Qt's buttons would otherwise move the focus on these keys.
        answer = true;
      } else if (key == Qt::Key_Backspace || key == Qt::Key_Print) {
        toolbar->GoBackOnePage();
        answer = true;
      } else if (IsF1ToF4(key)) {
        toolbar->ActivateKeyPress(key);
        answer = true;
      } else if (key == Qt::Key_Help) {
        // The toolbar is hidden before the help dialogs are asked for.
        toolbar->HideDlg();
        toolbar->HandleKeyHelp();
        answer = true;
      }
    }
    m_eventMutex.unlock();
    return answer;
  }
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    if (toolbar.IsEmpty()) return false;
    if (type == QEvent::FocusIn) toolbar->UpdateStatus(object);
    if (qstrcmp(object->metaObject()->className(), "QPushButton") == 0) {
      toolbar->TooglePushButtonFocus(static_cast<QPushButton*>(object));
    } else if (object == parent() && qobject_cast<QDialog*>(object) != nullptr) {
      toolbar->HideDlg();
    }
    return false;
  }
  if (type == QEvent::Paint) {
    // The exact class name matters: a QLabel is a QFrame by inheritance but reports its own name,
    // so it still paints itself.
    if (qstrcmp(object->metaObject()->className(), "QFrame") != 0) return false;
    // PaintTrail has to be called from here, since Qt lets a painter begin on a widget only while
    // that widget's paint event is being handled.
    if (!toolbar.IsEmpty()) toolbar->PaintTrail(static_cast<QFrame*>(object));
    return true;
  }
  if (!m_eventMutex.tryLock()) return true;
  if (!toolbar.IsEmpty()) {
    auto* axis = static_cast<CKBOneAxisEvent*>(event);
    // Only a turn to the negative side goes back a page. A positive value or the return to zero is
    // consumed without effect.
    if (axis->axis == CKBOneAxisEvent::Shuttle && axis->value < 0) {
      toolbar->GoBackOnePage();
    } else if (axis->axis == CKBOneAxisEvent::Jog && axis->value != 0) {
      // One jog event moves the focus by one widget, however large its value: 3 gives one Tab and
      // -3 gives one Shift+Tab, which Qt takes as a step backwards.
      const Qt::KeyboardModifiers mods = axis->value < 0 ? Qt::ShiftModifier : Qt::NoModifier;
      // The event queue takes ownership of the new event and delivers it after this handler has
      // returned. It then passes through this filter as a Tab key press, which no branch above
      // takes, and so reaches the widget.
      QCoreApplication::postEvent(object,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, mods, QString(), false, 1));
    }
  }
  m_eventMutex.unlock();
  return true;
}

NativeCameraMenusEventFilter::~NativeCameraMenusEventFilter() { DropAgent(); }

// The agent and the plug-in pointer stand for the same object, which is released once, after
// PrepFinalRelease. Both are cleared together, so a second call returns at the first line.
void NativeCameraMenusEventFilter::DropAgent() {
  if (m_menuCtrlAg == nullptr) return;
  m_menuCtrlAg->PrepFinalRelease();
  m_menuCtrlPlugin->Release(-1);
  m_menuCtrlAg = nullptr;
  m_menuCtrlPlugin = nullptr;
}

// Replaces any agent from an earlier menu with a new one. EnterMenu does not read the result but
// tests m_menuCtrlAg, which stays null on failure.
bool NativeCameraMenusEventFilter::initialize() {
  // While this is null, handleCancel skips its second half, which puts the windows back.
  m_lastActive = nullptr;
  DropAgent();
  IZtPlugin* p = nullptr;
  if (CFactory::Instance()->CreatePluginByName(STR_MENUCTRL_AGENT, &p) != 1) return false;
  // A plug-in under the agent's name that is not the agent is given back: no camera menu.
  m_menuCtrlAg = AsMenuCtrlAgent(p);
  if (m_menuCtrlAg == nullptr) {
    if (p != nullptr) p->Release(-1);
    return false;
  }
  m_menuCtrlPlugin = p;
  return true;
}

// Stores the widget that is to receive the menu's events, and then does the work in the overload
// below.
bool NativeCameraMenusEventFilter::EnterMenu(COnlineDeviceObj* device, QWidget* parent) {
  m_parent = parent;
  return EnterMenu(device);
}

// Checks the right for this device, then prepares the main window and the panel, and opens the
// menu last. A false result means openMenu was not called.
bool NativeCameraMenusEventFilter::EnterMenu(COnlineDeviceObj* device) {
  initialize();
  if (m_menuCtrlAg == nullptr || m_parent == nullptr || device == nullptr) return false;
  // The right is asked for with the device's UDN as context, so it can differ from camera to
  // camera.
  if (!CDataStore::Instance()->CheckAccess(QString::fromLatin1(kEnterMenu),
                                           QString::fromLatin1(kDeviceUdnAttribute), device->GetUdn()))
    return false;
  // From here on handleCancel has something to restore. It is the main widget that gets the focus
  // back, not the widget that had it before.
  m_lastActive = CUtility::MainWidget();
  // Qt does not install the same filter twice on an object but moves it to the front, so entering
  // again does not double the handling.
  m_parent->installEventFilter(this);
  {
    IZtPlugin* p = CFactory::Instance()->GetPlugin("MainWindow");
    if (p != nullptr) {
      if (IDUIMainWindow* main = AsMainWindow(p)) {
        main->SetVideoControlMode(true, false);
        CToolbarView::Sleep(200);
      }
      p->Release(-1);
    }
  }
  // A menu parent that is not a tile has no camera to open the menu of.
  IVideoTile* tile = AsVideoTile(m_parent.data());
  COnlineDeviceObj* tileDevice = tile != nullptr ? tile->GetDevice() : nullptr;
  if (tileDevice == nullptr) return false;
  HIDManager* hid = TakeHid();
  if (hid != nullptr) {
    hid->ApplyLightTemplate(Ostrel::JogPadOff);
    hid->ApplyLightTemplate(Ostrel::NumPadOff);
    hid->ApplyLightTemplate(Ostrel::JoyPadOff);
    // F4 is the one F key lit, because it is the key that leaves the menu.
    hid->SetLightOn(Key(Qt::Key_F4), 1, false);
    hid->SetDeviceBrightness(175, -1);
    hid->Apply();
  }
  m_parent->activateWindow();
  // The filter is installed on this widget, so it needs the focus for key presses to arrive there.
  m_parent->setFocus(Qt::OtherFocusReason);
  // The agent gets the tile's own device. The `device` argument serves only for the null and
  // rights checks above.
  m_menuCtrlAg->SetDevice(tileDevice);
  m_menuCtrlAg->openMenu();
  if (hid != nullptr) hid->Release(-1);
  return true;
}

// Closes the menu and drops the agent, then puts focus, lights and window mode back if a menu had
// been entered. It can be called again without harm, since each half tests and clears its own
// pointer.
bool NativeCameraMenusEventFilter::handleCancel(QObject* /*o*/) {
  if (m_menuCtrlAg != nullptr) {
    m_menuCtrlAg->closeMenu();
    DropAgent();
  }
  if (m_lastActive != nullptr) {
    // Must come before the focus moves. The widget's FocusOut would otherwise pass through this
    // filter and call handleCancel again from within itself.
    if (m_parent != nullptr) m_parent->removeEventFilter(this);
    m_lastActive->activateWindow();
    m_lastActive->setFocus(Qt::OtherFocusReason);
    m_lastActive = nullptr;
    // Both are declared outside the try block, so whatever was obtained before an exception is
    // released after it.
    HIDManager* hid = nullptr;
    IZtPlugin* main = nullptr;
    try {
      hid = TakeHid();
      if (hid != nullptr) {
        hid->SetDeviceBrightness(175, -1);
        hid->Apply();
      }
      // Queued: a toolbar slot holding the action lock may be waiting in this very call chain.
      PostToGuiThread(QCoreApplication::instance(), [] {
        auto toolbar = ExistingToolbar();
        if (!toolbar.IsEmpty()) toolbar->SetCameraMenuActive(false, true);
      });
      main = CFactory::Instance()->GetPlugin("MainWindow");
      if (IDUIMainWindow* window = AsMainWindow(main)) {
        CToolbarView::Sleep(200);
        window->SetVideoControlMode(false, false);
      }
    } catch (const CRkException&) {
      // The remaining steps are left out; what was got is given back below.
    }
    if (hid != nullptr) hid->Release(-1);
    if (main != nullptr) main->Release(-1);
  }
  return true;
}

// Receives the keys that the toolbar passes on in camera-menu mode. Only F4 has a meaning on this
// route.
void NativeCameraMenusEventFilter::ActivateKeyPress(int key) {
  if (key == Qt::Key_F4) handleCancel(nullptr);
}

bool NativeCameraMenusEventFilter::handleNavUp(QObject* /*o*/) {
  if (m_menuCtrlAg != nullptr) m_menuCtrlAg->up();
  return true;
}
bool NativeCameraMenusEventFilter::handleNavDown(QObject* /*o*/) {
  if (m_menuCtrlAg != nullptr) m_menuCtrlAg->down();
  return true;
}
bool NativeCameraMenusEventFilter::handleNavLeft(QObject* /*o*/) {
  if (m_menuCtrlAg != nullptr) m_menuCtrlAg->left();
  return true;
}
bool NativeCameraMenusEventFilter::handleNavRight(QObject* /*o*/) {
  if (m_menuCtrlAg != nullptr) m_menuCtrlAg->right();
  return true;
}

// Key presses are consumed here, apart from arrows with Shift alone, so they do not trigger
// anything in the video widget while the menu is open.
bool NativeCameraMenusEventFilter::eventFilter(QObject* o, QEvent* e) {
  const int type = static_cast<int>(e->type());
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    switch (key->key()) {
      case Qt::Key_F4:
        return handleCancel(o);
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (m_menuCtrlAg != nullptr) m_menuCtrlAg->select();
        return true;
      case Qt::Key_Left:
      case Qt::Key_Up:
      case Qt::Key_Right:
      case Qt::Key_Down:
        // An arrow with Shift as its only modifier goes on to the widget. An arrow with no
        // modifier, or with a further one, stops here.
        return key->modifiers() != Qt::ShiftModifier;
      default:
        return true;
    }
  }
  if (type == ZtGuiEvent::kJogShuttle) {
    auto* axis = static_cast<CKBOneAxisEvent*>(e);
    if (axis->axis == CKBOneAxisEvent::Twist) return false;
    if (m_parent == nullptr) return true;
    IVideoTile* tile = AsVideoTile(m_parent.data());
    if (tile == nullptr) return true;
    try {
      // Each jog event ends with a 0 call: a value of 3 gives SetCameraFocus(1) and then
      // SetCameraFocus(0). The size of the value does not count.
      if (axis->axis == CKBOneAxisEvent::Jog) {
        if (axis->value > 0) tile->SetCameraFocus(1);
        if (axis->value < 0) tile->SetCameraFocus(2);
        tile->SetCameraFocus(0);
      } else if (axis->axis == CKBOneAxisEvent::Shuttle) {
        // Unlike the jog, the shuttle sends a single value per event, and 0 follows only when an
        // event reports the shuttle at zero.
        tile->SetCameraIris(axis->value > 0 ? 2 : axis->value < 0 ? 1 : 0);
      }
    } catch (const CRkException&) {
      // Dropped.
    }
    return true;
  }
  // Losing the focus ends the menu in the same way as F4. The result is false, so the widget still
  // sees its event.
  if (type == QEvent::FocusOut) handleCancel(o);
  return false;
}
