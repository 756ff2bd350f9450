// MainViewKeys.cpp: the board windows' event filter: the keys of the console keyboard, the front
// panel and ordinary keyboards routed to their actions, the multifunction keys with their short and
// long presses, focus in and out, and the orderly close.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/UserSettings.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"
#include "System/ZtViewService.h"

#include <QApplication>
#include <QMutexLocker>
#include <QtDebug>

#include <cstdio>

namespace {

/// The device a key came from; an ordinary keyboard's key counts as neither console device.
int DeviceOf(const QKeyEvent* event) {
  const auto* extended = dynamic_cast<const ZtExtendedKeyEvent*>(event);
  return extended != nullptr ? extended->GetDeviceID() : -1;
}

bool HasToken(const char* token) { return CDataStore::Instance()->CheckAccess(QString::fromLatin1(token)); }

}  // namespace

// Returning true swallows the event here, false lets it go on to the window. The close is handled
// before everything else, so it still works while the application is closing. Of the other events
// only a key press leaves the first switch and reaches the key table in the second half; each
// other type is answered on the spot. An exception that gets as far as the outer handlers counts
// as "not handled" and returns false.
bool CDUIMainWindowPlugin::eventFilter(QObject* pObject, QEvent* event) {
  const int type = event->type();
  try {
    if (type == QEvent::Close) {
      // Both lists are declared outside the inner try, so that they can be given back after it
      // even when one of the steps threw.
      QList<IZtPlugin*> viewServices;
      QList<IZtPlugin*> workspaces;
      try {
        ExitRawMode();
        CUserSettings::SaveUserPreferences();
        IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
        if (dm != nullptr) {
          static_cast<IDMAbstract*>(dm)->SaveDevicesOnlineToFile();
          // A plugin taken with GetPlugin is given back with Release(-1) after its last use, as
          // activateToolbarKeyPress does with the toolbar.
          dm->Release(-1);
        }
        CUtility::SetClosingFlag();
        cleanupWidgetStack();
        // Null when the filtered object is not a widget; the plugins are then called with null.
        auto* widget = qobject_cast<QWidget*>(pObject);
        viewServices = CFactory::Instance()->GetPluginsOfType("ViewService");
        // The view services leave the window before the workspaces do. A CRkException from one of
        // them skips those still to come, but not the release of the lists.
        for (IZtPlugin* p : viewServices) {
          if (p != nullptr) static_cast<IZtViewService*>(p)->ExitMainWindow(widget);
        }
        workspaces = CFactory::Instance()->GetPluginsOfType("Workspace");
        for (IZtPlugin* p : workspaces) {
          if (p != nullptr) static_cast<IZtViewService*>(p)->ExitMainWindow(widget);
        }
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
      CFactory::Instance()->ReleasePluginList(viewServices);
      CFactory::Instance()->ReleasePluginList(workspaces);
      // Not swallowed: the window itself has to receive the close as well.
      return false;
    }
    // From here on a closing application takes no more input: whatever is not a close event is
    // swallowed.
    if (CUtility::GetAppState() == APP_STATES_CLOSING) return true;
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        return true;
      case QEvent::KeyPress:
        break;
      case QEvent::KeyRelease: {
        killStatusBar();
        auto* key = static_cast<QKeyEvent*>(event);
        // A release while the timer still runs is the short press: holdMultifunctionKey put the
        // action off and it is done now. The timer is stopped first, or the long action would
        // follow the short one. Once the timer has run out, the long press has had its turn and
        // the release does nothing more.
        if (key->key() == m_keyHeld && m_pKeyHeldTimer->isActive()) {
          m_pKeyHeldTimer->stop();
          handleDynamicKeyPress(key);
        }
        return false;
      }
      case QEvent::FocusIn: {
        try {
          // While a popup is open, the main window takes the keyboard, so that keys go to it and
          // not to the popup.
          if (QApplication::activePopupWidget() != nullptr && m_pMainWindow != nullptr) {
            m_pMainWindow->grabKeyboard();
            m_bHasGrabbedKeyboard = true;
          }
          // Camera control is entered anew and digital zoom is left alone; any other raw mode ends
          // when the focus comes back.
          if (m_nVideoMode == VIDEO_MODE_RAW_CONTROL) {
            SetVideoControlMode(true, false);
          } else if (m_nVideoMode != VIDEO_MODE_RAW_ZOOM) {
            ExitRawMode();
          }
          if (m_pMainWindow != nullptr && m_pMainWindow->isActiveWindow()) {
            QTimer::singleShot(200, this, SLOT(HandleUpdateKbdTimer()));
          }
        } catch (const CRkException& e) {
          CMsgLogger::Instance()->LogException(e, 1);
        }
        return false;
      }
      case QEvent::FocusOut:
        // A number still being typed is dropped with the focus, so that it cannot be joined to
        // digits typed later. Camera control keeps its number.
        if (m_nVideoMode != VIDEO_MODE_RAW_CONTROL && m_nNumberEntered >= 0) NumberPressed(-1);
        // The flag stays: every later focus-out lets the keyboard go again.
        if (m_bHasGrabbedKeyboard && m_pMainWindow != nullptr) m_pMainWindow->releaseKeyboard();
        return false;
      default:
        // Qt's user events start at 1000, so 1925 is the jog and shuttle and 1926 the joystick.
        // The handlers cast the event by this number alone, so whoever posts one must use the
        // matching event class.
        if (type == QEvent::User + 925) return handleJogShuttle(pObject, event);
        if (type == QEvent::User + 926) return handleJoystick(pObject, event);
        return false;
    }

    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    if (m_nVideoMode != VIDEO_MODE_RAW_CONTROL) {
      // Play and pause leave the raw navigate and zoom modes as they are.
      if (key == Qt::Key_P) return handleMultifunctionKey(keyEvent, 0);
      // Taken before ExitRawMode, which can change the mode, because the test below asks which
      // mode the key arrived in. A 5 pressed in digital zoom, for example, ends the zoom and is
      // not entered as a number.
      const VIDEO_MODE before = m_nVideoMode;
      ExitRawMode();
      // The first key after a focus repair or in digital zoom only ends that state.
      if (FocusLost() || before == VIDEO_MODE_RAW_ZOOM) return true;
    }
    const bool shift = (keyEvent->modifiers() & Qt::ShiftModifier) != 0;
    switch (key) {
      case Qt::Key_Plus:
        return handleKeyPlus();
      case Qt::Key_Minus:
        return handleKeyMinus();
      case Qt::Key_Comma:
      case Qt::Key_Less:
        // The second argument is true without Shift: a plain comma calls with (false, true), Shift
        // and comma with (false, false), a plain period with (true, true).
        playRecordedVideo(false, !shift);
        return true;
      case Qt::Key_Period:
      case Qt::Key_Greater:
        playRecordedVideo(true, !shift);
        return true;
      case Qt::Key_0:
      case Qt::Key_1:
      case Qt::Key_2:
      case Qt::Key_3:
      case Qt::Key_4:
      case Qt::Key_5:
      case Qt::Key_6:
      case Qt::Key_7:
      case Qt::Key_8:
      case Qt::Key_9:
        // Qt numbers the digit keys without gaps, so Key_7 minus Key_0 gives 7.
        NumberPressed(key - Qt::Key_0);
        return true;
      case Qt::Key_E:
      case Qt::Key_Print:
        // Without the right to search recordings the key is not swallowed, but goes on to the
        // window.
        if (!HasToken(mainview::kPlaybackToken)) return false;
        ShowStatusBar(false);
        activateToolbarKeyPress(key, true);
        return true;
      case Qt::Key_Escape:
      case Qt::Key_M:
      case Qt::Key_F19:
        ShowStatusBar(false);
        activateToolbarKeyPress(key, true);
        return true;
      case Qt::Key_L:
      case Qt::Key_S:
      case Qt::Key_X:
      case Qt::Key_F5:
        return handleMultifunctionKey(keyEvent, 0);
      case Qt::Key_R:
        handleKeyRecord();
        return true;
      case Qt::Key_Z:
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
        if (tile == nullptr) {
          SetVideoControlMode(true, false);
        } else if (tile->CanDigitalZoom() && m_nNavCurrIndex >= 0 && m_nNavCurrIndex < m_nNumLocalMonitors) {
          if (tile->GetDigitalZoomMode()) {
            tile->DigitalZoomReset();
            setVideoMode(VIDEO_MODE_UI, nullptr);
          } else {
            tile->DigitalZoomMode();
            setVideoMode(VIDEO_MODE_RAW_ZOOM, nullptr);
          }
        } else {
          const FRAME_COLOR_MODE mode = GetFrameColorMode();
          // Selected, recording and PTZ frames turn camera control on; a playback frame, for
          // example, turns it off. The tile's play speed is set in both cases.
          const bool on = mode == FRAME_COLOR_MODE_SELECTED || mode == FRAME_COLOR_MODE_RECORDING ||
                          mode == FRAME_COLOR_MODE_PTZ;
          SetVideoControlMode(on, false);
          tile->SetAutoPlaySpeed();
        }
        return true;
      }
      case Qt::Key_Tab:
      // Swallowed, so that Qt does not move the focus to another widget.
      case Qt::Key_Backtab:
        return true;
      case Qt::Key_Left:
      case Qt::Key_Up:
      case Qt::Key_Right:
      case Qt::Key_Down: {
        // The first arrow after a Control press uses the flag up. It moves the highlight only as
        // Ctrl+Left or Ctrl+Right; Ctrl+Up, or a Left after Control was let go, is swallowed once.
        // The arrow after that works as usual.
        if (m_useCtrlModifier) {
          m_useCtrlModifier = false;
          const bool ctrl = (keyEvent->modifiers() & Qt::ControlModifier) != 0;
          if (!ctrl || (key != Qt::Key_Left && key != Qt::Key_Right)) return true;
        }
        const bool moved = MoveHighlight(key);
        updateStatusBar();
        return moved;
      }
      case Qt::Key_Control:
        m_useCtrlModifier = true;
        return false;
      case Qt::Key_F4:
        // A repeat guard only: the timer has no receiver, its running state is what counts.
        if (m_pKeyF4Timer->isActive()) return true;
        m_pKeyF4Timer->setSingleShot(true);
        m_pKeyF4Timer->start(1000);
        [[fallthrough]];
      case Qt::Key_F1:
      case Qt::Key_F2:
      case Qt::Key_F3:
        ShowStatusBar(false);
        // A key with a long press waits for its release or for the timer; one without acts at
        // once.
        if (!holdMultifunctionKey(keyEvent)) handleDynamicKeyPress(keyEvent);
        return true;
      case Qt::Key_F6:
      case Qt::Key_F7:
      case Qt::Key_F8:
      case Qt::Key_F9:
      case Qt::Key_F10:
        // F5 is missing here because the multifunction keys above have already taken it.
        return HandleSpecialKey(key);
      case Qt::Key_F24:
        handleKeyIris();
        return true;
      case Qt::Key_F25:
        handleKeyFocus();
        return true;
      case Qt::Key_F26:
        handleKeyAux(keyEvent);
        return true;
      case Qt::Key_Help:
        ShowStatusBar(false);
        handleKeyHelp();
        return true;
      default:
        return false;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  } catch (...) {
    // Qt does not support exceptions thrown through its event loop, so none may leave the filter.
    std::printf("CDUIMainWindowPlugin::eventFilter() caught exception\n");
    std::fflush(stdout);
    return false;
  }
}

bool CDUIMainWindowPlugin::IsSpecialKey(int key) {
  // The range test relies on Qt numbering the function keys without gaps; F5 and F10 both belong
  // to it.
  return key == Ostrel::Key_Live || (key >= Qt::Key_F5 && key <= Qt::Key_F10);
}

// Passes on what the key's handler returns, whereas handleMultifunctionKey reports true for the
// live and single keys whatever their handlers say.
bool CDUIMainWindowPlugin::HandleSpecialKey(int key) {
  switch (key) {
    case Ostrel::Key_Live:
      return handleKeyLive();
    case Ostrel::Key_Single:
      return handleKeySingle();
    case Ostrel::Key_Quad:
      return handleKeyQuad();
    case Ostrel::Key_Nine:
      return handleKeyNine();
    case Ostrel::Key_Hex:
      return handleKeyHex();
    case Ostrel::Key_Camera:
      return handleKeyCamera();
    case Ostrel::Key_Monitor:
      return handleKeyMonitor();
    default:
      return false;
  }
}

// With an event, its key replaces the `key` argument, so callers pass 0. Without one, `key` names
// the action directly, which is how the long presses come in from HandleKeyHeldTimer.
bool CDUIMainWindowPlugin::handleMultifunctionKey(QKeyEvent* keyEvent, int key) {
  if (keyEvent != nullptr) {
    key = keyEvent->key();
    // The front panel's F1 to F4 have actions of their own and must be caught before the common
    // table, where the same codes mean toolbar keys. F2 on the panel goes to live video; F2 on any
    // other keyboard goes to the toolbar. Other panel keys fall through to the table.
    if (DeviceOf(keyEvent) == kFrontPanelDevice) {
      switch (key) {
        case Qt::Key_F1:
          return handleKeyQuickExport();
        case Qt::Key_F2:
          handleKeyLive();
          return true;
        case Qt::Key_F3:
          PlayPauseButtonPressed();
          return true;
        case Qt::Key_F4:
          return handleKeyCycleLayout();
        default:
          break;
      }
    }
  }
  switch (key) {
    case Ostrel::Key_CycleLayouts:
      return handleKeyCycleLayout();
    case Ostrel::Key_Live:
      handleKeyLive();
      return true;
    case Ostrel::Key_Play:
      PlayPauseButtonPressed();
      return true;
    case Qt::Key_S:
      QuickSearch();
      return true;
    case Ostrel::Key_Export:
      return handleKeyQuickExport();
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4: {
      QMutexLocker lock(&m_mainWindowMutex);
      // Passes false, so the command lock is not tried and the press is not dropped when that lock
      // is busy.
      activateToolbarKeyPress(key, false);
      return true;
    }
    case Ostrel::Key_Single:
      handleKeySingle();
      return true;
    default:
      return false;
  }
}

// Starts the wait that tells a short press from a long one. True means the action is put off and
// the caller must not run it. Key, device and, for F1 and F2, the access token must all fit: F2
// without the playback token returns false and acts at once as a short press.
bool CDUIMainWindowPlugin::holdMultifunctionKey(QKeyEvent* keyEvent) {
  if (keyEvent == nullptr) return false;
  const int key = keyEvent->key();
  const int device = DeviceOf(keyEvent);
  const char* hint = nullptr;
  int fNumber = 0;
  if (key == Qt::Key_F1 && device == kConsoleKeyboardDevice && HasToken(mainview::kExportToken)) {
    hint = "LMX_F1_FUNCTION";
    fNumber = 1;
  } else if (key == Qt::Key_F2 && (device == kFrontPanelDevice || device == kConsoleKeyboardDevice) &&
             HasToken(mainview::kPlaybackToken)) {
    hint = "LMX_F2_FUNCTION";
    fNumber = 2;
  } else if (key == Qt::Key_F4 && device == kFrontPanelDevice) {
    hint = "LMX_F4_FUNCTION";
    fNumber = 4;
  } else {
    return false;
  }
  // The limit between short and long: released after 400 ms the key does its short action, held
  // for 1500 ms its long one.
  m_pKeyHeldTimer->setSingleShot(true);
  m_pKeyHeldTimer->start(1500);
  m_keyHeld = key;
  QString text;
  CZtTrans::Instance()->GetText(QString::fromLatin1(hint), &text);
  updateStatusMsg(text, 3);
  qDebug("CDUIMainWindowPlugin::eventFilter Key_F%d show statusbar", fNumber);
  return true;
}

// The long presses: F1 exports, F2 opens the quick search, F4 shows the single layout. The key
// event is long gone, so null is passed with the action's key, and the front panel's table is not
// consulted.
void CDUIMainWindowPlugin::HandleKeyHeldTimer() {
  try {
    switch (m_keyHeld) {
      case Qt::Key_F1:
        handleMultifunctionKey(nullptr, Ostrel::Key_Export);
        break;
      case Qt::Key_F2:
        handleMultifunctionKey(nullptr, Qt::Key_S);
        break;
      case Qt::Key_F4:
        handleMultifunctionKey(nullptr, Ostrel::Key_Single);
        break;
      default:
        break;
    }
  } catch (...) {
    std::printf("CDUIMainWindowPlugin::HandleKeyHeldTimer() caught exception\n");
  }
}

bool CDUIMainWindowPlugin::handleDynamicKeyPress(QKeyEvent* keyEvent) {
  // A negative number means that none was entered; 0 is a number like any other. Without a number
  // the key does its own action, with one it is applied to that number.
  if (m_nNumberEntered < 0) {
    handleMultifunctionKey(keyEvent, 0);
    return true;
  }
  if (keyEvent == nullptr) return true;
  const int key = keyEvent->key();
  // A busy command lock keeps the press, and the number with it, until the lock is free.
  if (!m_eventMutex.tryLock()) {
    // Only the key code is captured, since Qt deletes the event once it is delivered. The rebuilt
    // event carries neither modifiers nor a device.
    return TakeAfterCommandLock([this, key] {
      // A number cancelled meanwhile takes the key with it.
      if (m_nNumberEntered < 0) return;
      QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
      handleDynamicKeyPress(&copy);
    });
  }
  handleNumEnteredDynamicKeyPress(key);
  m_eventMutex.unlock();
  return true;
}

void CDUIMainWindowPlugin::activateToolbarKeyPress(int key, bool bLock) {
  // A press that asks for the lock is dropped when the lock is busy, not kept for later as
  // handleDynamicKeyPress does.
  if (bLock && !m_eventMutex.tryLock()) return;
  IZtPlugin* toolbar = CFactory::Instance()->GetPlugin("DUIToolbar");
  if (toolbar != nullptr) {
    static_cast<CDUIToolbarPlugin*>(toolbar)->ActivateKeyPress(key);
    toolbar->Release(-1);
  }
  if (bLock) m_eventMutex.unlock();
}

// Ends the repeat guard early, so that the next F4 counts even within the 1000 ms.
void CDUIMainWindowPlugin::ResetKeyF4Flag() { m_pKeyF4Timer->stop(); }

QString CDUIMainWindowPlugin::GetActionString(int nAction) {
  // A name's place is its action code: 7 gives SET_VOLUME, 23 gives RECALL. Taking out or
  // inserting an entry would rename all actions after it.
  static const char* const kNames[] = {"IDENTIFY",
                                       "SET_MONITOR_LAYOUT",
                                       "SET_ACTIVE_CHANNEL",
                                       "SET_MONITOR_CONFIG",
                                       "SET_CHANNEL_CONFIG",
                                       "",
                                       "CLEAR_ALERT",
                                       "SET_VOLUME",
                                       "CONNECT",
                                       "DISCONNECT",
                                       "FRAME_REV",
                                       "FRAME_FWD",
                                       "SEEK",
                                       "REVERSE",
                                       "PAUSE",
                                       "PLAY",
                                       "SEEK_EVENT",
                                       "SHIFT_ZOOM",
                                       "ZOOM",
                                       "",
                                       "",
                                       "RESET_MONITOR_CONFIG",
                                       "CAMERA_MENU",
                                       "RECALL"};
  // The limit follows the table's size; -1 and 24 both give a null string.
  if (nAction < 0 || nAction >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) return QString();
  return QString::fromLatin1(kNames[nAction]);
}
