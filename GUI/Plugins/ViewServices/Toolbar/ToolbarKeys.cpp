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

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

using namespace toolbar;

namespace {

bool IsF1ToF4(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F4; }

Ostrel::KeyType Key(int key) { return static_cast<Ostrel::KeyType>(key); }

/// The "HIDManager" for one operation; none when it cannot be made.
HIDManager* TakeHid() {
  IZtPlugin* p = nullptr;
  if (CFactory::Instance()->CreatePluginByName("HIDManager", &p) != 1) return nullptr;
  return static_cast<HIDManager*>(p);
}

/// The toolbar while the factory holds it, with one reference; never created here.
CZtAutoRef<CToolbarView> ExistingToolbar() {
  return CZtAutoRef<CToolbarView>(
      static_cast<CToolbarView*>(CFactory::Instance()->GetExistingPlugin("DUIToolbar")), 0);
}

}  // namespace

void CToolbarView::ActivateKeyPress(int key) {
  if (m_bCameraMenuActive) {
    if (HIDManager* hid = TakeHid()) {
      if (hid->GetMode() == Ostrel::UI) {
        m_bCameraMenuActive = false;
        DialogAnimator::DoAnimations(true);
      } else {
        getNativeMenusEventFilter()->ActivateKeyPress(key);
      }
      hid->Release(-1);
    }
  }
  if (m_pMainToolbar == nullptr || m_bCameraMenuActive) return;
  const UI_DEVICE_MODEL model = CUtility::GetDeviceModel();
  if (IsF1ToF4(key) && !m_pMainToolbar->isVisible() && (model == LMX2600 || model == RDX2200)) {
    m_nCurrentPage = 0;
    m_pTrailIconList.clear();
    if (m_pTrailMap.contains(0)) m_pTrailIconList.append(m_pTrailMap.value(0).trailIcon());
    if (model == RDX2200 && key == Qt::Key_F4) {
      CtrlSetupBtnSlot();
      return;
    }
    ShowDlg();
  }
  const bool console = model == LMX2600;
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
  const int f = key - Qt::Key_F1;
  switch (m_nCurrentPage) {
    case 0: {
      void (CToolbarView::*handlers[4])() = {&CToolbarView::CtrlCamBtnSlot, &CToolbarView::CtrlActionsBtnSlot,
                                             &CToolbarView::CtrlSearchBtnSlot,
                                             &CToolbarView::CtrlSetupBtnSlot};
      (this->*handlers[f])();
      break;
    }
    case 1:
      if (f == 0) SelectCamBtnSlot();
      if (f == 1) CamSettingsBtnSlot();
      if (f == 2) console ? CamPropertiesSlot() : FocusBtnSlot();
      if (f == 3) console ? PTZLockCtrlBtnSlot() : IrisBtnSlot();
      break;
    case 2:
      if (f == 0) SelectMonitorBtnSlot();
      if (f == 1) ScreenLayoutBtnSlot();
      break;
    case 3:
      if (f == 0) QuickSearchBtnSlot();
      if (f == 1) EnhancedSearchBtnSlot();
      if (f == 2) CaptureStillBtnSlot();
      if (f == 3 && console) SysLogBtnSlot();
      break;
    case 4:
      if (f == 0) SystemConfigBtnSlot();
      if (f == 1) MonitorWallConfigBtnSlot();
      if (f == 2) MonitorConfigBtnSlot();
      if (f == 3 && console) PTZDefaultSettngsSlot();
      break;
    case 5:
      if (f == 0) RecordVideoBtnSlot();
      if (f == 2) StopRecordingBtnSlot();
      break;
    case 6:
      if (f == 0) RunMacrosBtnSlot();
      if (f == 1) RelayBtnSlot();
      if (f == 2) PresetsBtnSlot();
      if (f == 3) {
        if (console)
          PtzProgramsBtnSlot();
        else
          ExportBtnSlot();
      }
      break;
    case 7:
      if (f == 0) CamMenuBtnSlot();
      if (f == 1) MotionBtnSlot();
      if (f == 2) {
        if (!console)
          IrisBtnSlot();
        else if (m_bIrisFocus)
          FocusBtnSlot();
        else if (m_bPolarity)
          ThermalBtnSlot();
      }
      if (f == 3 && console && m_bIrisFocus) IrisBtnSlot();
      break;
    case 8:
      if (f == 0) DateTimeBtnSlot();
      if (f == 1) PreferencesSlot();
      break;
    case 9:
      if (f == 0) PlayBtnSlot();
      if (f == 1) PauseBtnSlot();
      if (f == 2) LiveBtnSlot();
      break;
    case 10:
      if (f == 0) MonitorWallAssignBtnSlot();
      if (f == 1) MonitorWallResizeBtnSlot();
      if (f == 2) MonitorWallImportBtnSlot();
      break;
    case 11:
      if (f == 0) MonitorOverlaysBtnSlot();
      if (f == 1) MonitorResolutionBtnSlot();
      break;
    default:
      break;
  }
}

void CToolbarView::UpdateKeyBoardBtns(bool f1, bool f2, bool f3, bool f4) {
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
      hid->Apply();
    }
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

bool CToolbarView::HandleKeyHelp() {
  if (!m_lock.tryLock()) return true;
  try {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName("LMXOptions", &p) >= 0 && p != nullptr) {
      static_cast<LMXOptionsPI*>(p)->ShowDVRHelpDlgs(10);
      p->Release(-1);
      if (QWidget* main = CUtility::MainWidget()) {
        main->activateWindow();
        main->setFocus(Qt::OtherFocusReason);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_lock.unlock();
  return true;
}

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
  if (object != nullptr && qstrcmp(object->metaObject()->className(), "QPushButton") == 0)
    GoToPage(m_nCurrentPage, true);
}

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
    DialogAnimator::DoAnimations(false);
    m_bCameraMenuActive = true;
    filter->EnterMenu(device, CDataStore::Instance()->GetCurrentVideoWidget());
  } else {
    displayMessage(QStringLiteral("LMX_INFO_NONATIVEMENU_TEXT"), QStringLiteral("CAM_ERROR_TITLE"));
  }
}

void CToolbarView::SetCameraMenuActive(bool active, bool lock) {
  if (lock) m_lock.lock();
  m_bCameraMenuActive = active;
  DialogAnimator::DoAnimations(!active);
  if (lock) m_lock.unlock();
}

bool CDUIToolbarEventFilter::eventFilter(QObject* object, QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::FocusOut &&
      type != QEvent::Paint && type != ZtGuiEvent::kJogShuttle)
    return false;
  auto toolbar = ExistingToolbar();
  if (type == QEvent::KeyPress) {
    if (!m_eventMutex.tryLock()) return false;
    bool answer = false;
    if (!toolbar.IsEmpty()) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Ostrel::Key_RMenu || key == Qt::Key_Escape || key == Ostrel::Key_LMenu) {
        toolbar->ToogleVisibility();
        answer = true;
      } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        answer = true;
      } else if (key == Qt::Key_Backspace || key == Qt::Key_Print) {
        toolbar->GoBackOnePage();
        answer = true;
      } else if (IsF1ToF4(key)) {
        toolbar->ActivateKeyPress(key);
        answer = true;
      } else if (key == Qt::Key_Help) {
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
    if (qstrcmp(object->metaObject()->className(), "QFrame") != 0) return false;
    if (!toolbar.IsEmpty()) toolbar->PaintTrail(static_cast<QFrame*>(object));
    return true;
  }
  if (!m_eventMutex.tryLock()) return true;
  if (!toolbar.IsEmpty()) {
    auto* axis = static_cast<CKBOneAxisEvent*>(event);
    if (axis->axis == CKBOneAxisEvent::Shuttle && axis->value < 0) {
      toolbar->GoBackOnePage();
    } else if (axis->axis == CKBOneAxisEvent::Jog && axis->value != 0) {
      const Qt::KeyboardModifiers mods = axis->value < 0 ? Qt::ShiftModifier : Qt::NoModifier;
      QCoreApplication::postEvent(object,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, mods, QString(), false, 1));
    }
  }
  m_eventMutex.unlock();
  return true;
}

NativeCameraMenusEventFilter::~NativeCameraMenusEventFilter() { DropAgent(); }

void NativeCameraMenusEventFilter::DropAgent() {
  if (m_menuCtrlAg == nullptr) return;
  m_menuCtrlAg->PrepFinalRelease();
  m_menuCtrlPlugin->Release(-1);
  m_menuCtrlAg = nullptr;
  m_menuCtrlPlugin = nullptr;
}

bool NativeCameraMenusEventFilter::initialize() {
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

bool NativeCameraMenusEventFilter::EnterMenu(COnlineDeviceObj* device, QWidget* parent) {
  m_parent = parent;
  return EnterMenu(device);
}

bool NativeCameraMenusEventFilter::EnterMenu(COnlineDeviceObj* device) {
  initialize();
  if (m_menuCtrlAg == nullptr || m_parent == nullptr || device == nullptr) return false;
  if (!CDataStore::Instance()->CheckAccess(QString::fromLatin1(kEnterMenu),
                                           QString::fromLatin1(kDeviceUdnAttribute), device->GetUdn()))
    return false;
  m_lastActive = CUtility::MainWidget();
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
    hid->SetLightOn(Key(Qt::Key_F4), 1, false);
    hid->SetDeviceBrightness(175, -1);
    hid->Apply();
  }
  m_parent->activateWindow();
  m_parent->setFocus(Qt::OtherFocusReason);
  m_menuCtrlAg->SetDevice(tileDevice);
  m_menuCtrlAg->openMenu();
  if (hid != nullptr) hid->Release(-1);
  return true;
}

bool NativeCameraMenusEventFilter::handleCancel(QObject* /*o*/) {
  if (m_menuCtrlAg != nullptr) {
    m_menuCtrlAg->closeMenu();
    DropAgent();
  }
  if (m_lastActive != nullptr) {
    if (m_parent != nullptr) m_parent->removeEventFilter(this);
    m_lastActive->activateWindow();
    m_lastActive->setFocus(Qt::OtherFocusReason);
    m_lastActive = nullptr;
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
      if (axis->axis == CKBOneAxisEvent::Jog) {
        if (axis->value > 0) tile->SetCameraFocus(1);
        if (axis->value < 0) tile->SetCameraFocus(2);
        tile->SetCameraFocus(0);
      } else if (axis->axis == CKBOneAxisEvent::Shuttle) {
        tile->SetCameraIris(axis->value > 0 ? 2 : axis->value < 0 ? 1 : 0);
      }
    } catch (const CRkException&) {
      // Dropped.
    }
    return true;
  }
  if (type == QEvent::FocusOut) handleCancel(o);
  return false;
}
