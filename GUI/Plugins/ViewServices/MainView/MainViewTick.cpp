// MainViewTick.cpp: the console keyboard's key lights for the tile and monitor under navigation,
// and the view's 500 ms tick with its housekeeping: the navigation mode's time-out, the workspaces'
// periodic save, the diagnostic flag files, the focus check, the status bar, the border colours'
// re-send and the identify overlays' count-down.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"

#include <QFile>
#include <QTimerEvent>

#include <cstdio>

namespace {

constexpr int kControlBrightness = 175;
// The time-out test is a greater-than, so counts 1 and 2 pass and the third tick in a row that
// finds the navigation mode leaves it.
constexpr unsigned int kNavigationTicks = 2;
// 1200 ticks of 500 ms make ten minutes. Ticks dropped because a lock was busy are not counted, so
// the real interval can be longer.
constexpr unsigned int kWorkspaceSaveTicks = 1200;
// 120 ticks make one minute. The test is for remainder 1, so the very first tick already does this
// work, and it can't fall on a save tick: every multiple of 1200 leaves remainder 0 here.
constexpr unsigned int kFlagFileTicks = 120;

// Light values: 0 off, 1 to 7 the keyboard's colour codes.
constexpr unsigned char kOff = 0;
constexpr unsigned char kRecordOn = 1;
constexpr unsigned char kOffered = 2;
constexpr unsigned char kPlaying = 3;
constexpr unsigned char kPaused = 6;
constexpr unsigned char kAvailable = 7;

// Lights the keys the monitor offers a layout for, in key order; none offered lights all four.
void SetLayoutLights(HIDManager* hid, int offered) {
  static const Ostrel::KeyType kKeys[] = {Ostrel::Key_Single, Ostrel::Key_Quad, Ostrel::Key_Nine,
                                          Ostrel::Key_Hex};
  // The count picks how many keys from the front of the table are lit, whichever layouts the list
  // really holds. With 2 offered, Single and Quad light and Nine and Hex go dark; 0, 4 and 9 light
  // all four.
  const int lit = offered <= 0 || offered >= 4 ? 4 : offered;
  for (int i = 0; i < 4; ++i) hid->SetLightOn(kKeys[i], i < lit ? kOffered : kOff, false);
}

// The input-device manager from the factory, or none.
HIDManager* CreateHidManager() {
  // The caller owns the plug-in handed back and has to give it up with Release(-1) on every way
  // out. A null from the factory passes through the cast, so callers test for it.
  GenericPluginParams params("HIDManager", nullptr);
  return static_cast<HIDManager*>(CFactory::Instance()->CreatePlugin(&params));
}

bool Exists(const char* name) { return QFile::exists(QString::fromLatin1(name)); }

}  // namespace

namespace mainview {

// With the toggle set, the result differs from the input by at most 1 in each colour byte, so it
// looks the same but compares as another value. 0x101010 has no low bit set and becomes 0x111111;
// 0x112233 has some and becomes 0x102232.
RK_UINT32 BorderResendColour(RK_UINT32 colour, bool toggle) {
  if (!toggle) return colour;
  constexpr RK_UINT32 kLowBits = 0x010101;
  return (colour & kLowBits) == 0 ? colour | kLowBits : colour & ~kLowBits;
}

}  // namespace mainview

// Works in two passes: control mode first sets its own lights whatever window is active, then the
// general pass runs only for an active main window. timerEvent calls this while it holds
// m_mainWindowMutex, so that mutex has to let the same thread lock it again.
void CDUIMainWindowPlugin::UpdateKeyBoardBtns(bool bAll, bool bSetBrightness, int nLevel) {
  if (m_nVideoMode == VIDEO_MODE_RAW_NAVIGATE || m_nVideoMode == VIDEO_MODE_RAW_ZOOM) return;
  HIDManager* hid = nullptr;
  if (m_nVideoMode == VIDEO_MODE_RAW_CONTROL) {
    QMutexLocker lock(&m_mainWindowMutex);
    hid = CreateHidManager();
    if (hid != nullptr) {
      hid->SetDeviceBrightness(kControlBrightness, kConsoleKeyboardDevice);
      hid->ApplyLightTemplate(Ostrel::NumPadOff);
      hid->ApplyLightTemplate(Ostrel::NumbersOn);
      hid->SetLightOn(Ostrel::Key_Plus, 1, false);
      hid->SetLightOn(Ostrel::Key_Minus, 2, false);
      hid->SetLightOn(Ostrel::Key_Aux, kAvailable, false);
      hid->Apply();
      hid->Release(-1);
      // The general pass may return before it makes a manager of its own, and the final release
      // tests this pointer, so a stale value here would be released twice.
      hid = nullptr;
    }
  }
  QMutexLocker lock(&m_mainWindowMutex);
  try {
    if (m_pMainWindow == nullptr || !m_pMainWindow->isActiveWindow() || m_nNumberEntered == -2) return;
    hid = CreateHidManager();
    FRAME_COLOR_MODE mode = GetFrameColorMode();
    VIDEO_STATE state = VIDEO_STATE_UNKNOWN;
    auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
    const bool control = m_nVideoMode == VIDEO_MODE_RAW_CONTROL;
    if (tile != nullptr) {
      // Control mode with a current tile was fully lit by the first pass. This return skips the
      // release at the end of the method, so the manager is given back here.
      if (control) {
        if (hid != nullptr) hid->Release(-1);
        return;
      }
      state = tile->GetVideoState();
      mode = tile->GetFrameColorMode();
    }
    if (hid != nullptr) {
      // The cast keeps the low byte only, so levels have to stay within 0 to 255. The tick passes
      // 255 with bSetBrightness false, and the level is then not used.
      if (bSetBrightness) hid->SetDeviceBrightness(static_cast<unsigned char>(nLevel), -1);
      if (control) {
        hid->SetDeviceBrightness(kControlBrightness, kConsoleKeyboardDevice);
        hid->ApplyLightTemplate(Ostrel::JogPadOff);
        hid->ApplyLightTemplate(Ostrel::JoyPadOff);
        hid->ApplyLightTemplate(Ostrel::NumPadOff);
        hid->ApplyLightTemplate(Ostrel::NumbersOn);
        hid->SetLightOn(Ostrel::Key_Plus, 1, false);
        hid->SetLightOn(Ostrel::Key_Minus, 2, false);
      } else if (bAll) {
        hid->ApplyLightTemplate(Ostrel::DefaultTemplate);
      }
      const bool paused = state == VIDEO_STATE_PAUSED || state == VIDEO_STATE_EXP_PAUSED;
      hid->SetLightOn(Ostrel::Key_Play, paused ? kPaused : kPlaying, false);

      m_bRecording = mode == FRAME_COLOR_MODE_RECORDING;
      // Outside recording the phase is parked at on, so the first tick of a new recording turns
      // the light off and the blinking shows at once. A full refresh during recording leaves both
      // phase and key to the ticks.
      if (!m_bRecording) {
        hid->SetLightOn(Ostrel::Key_Record, kRecordOn, false);
        m_bRecordLightOn = true;
      } else if (!bAll) {
        // Each tick flips the phase: on and off for one tick each.
        m_bRecordLightOn = !m_bRecordLightOn;
        hid->SetLightOn(Ostrel::Key_Record, m_bRecordLightOn ? kRecordOn : kOff, false);
      }

      if (!control) {
        hid->SetLightOn(Ostrel::Key_Plus, kAvailable, false);
        hid->SetLightOn(Ostrel::Key_Minus, kAvailable, false);
      }
      const bool playback = mode == FRAME_COLOR_MODE_PLAYBACK;
      hid->SetLightOn(Ostrel::Key_Iris, playback ? kOff : kAvailable, false);
      hid->SetLightOn(Ostrel::Key_Focus, playback ? kOff : kAvailable, false);
      hid->SetLightOn(Ostrel::Key_Live, playback ? kOffered : kAvailable, false);
      SetLayoutLights(hid, static_cast<int>(m_MonitorConfig[CurrentWallIndex()].nLayoutList.size()));
      hid->Apply();
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {
    std::printf("CDUIMainWindowPlugin::UpdateKeyBoardBtns() caught exception\n");
    std::fflush(stdout);
  }
  // Reached by the normal path and by both handlers, so an exception half way through the lights
  // still gives the manager back.
  if (hid != nullptr) hid->Release(-1);
}

void CDUIMainWindowPlugin::HandleUpdateKbdTimer() {
  if (m_pMainWindow != nullptr && m_pMainWindow->isActiveWindow()) {
    UpdateKeyBoardBtns(true, true, kControlBrightness);
  }
}

// Both mutexes are only tried, so the event loop is not held up; a tick that finds one busy is
// dropped before any counter moves. The first lock has to be undone when the second fails, or no
// later tick would get past it.
void CDUIMainWindowPlugin::timerEvent(QTimerEvent* e) {
  if (e == nullptr || e->timerId() != m_nLightTimer) return;
  if (!m_timerMutex.tryLock()) return;
  if (!m_mainWindowMutex.tryLock()) {
    m_timerMutex.unlock();
    return;
  }
  // One set per process, as the tick itself runs once per process.
  static unsigned int nNavModeCount = 0;
  static unsigned int timerEventCount = 0;
  static bool toggle = true;
  try {
    if (m_nVideoMode == VIDEO_MODE_RAW_NAVIGATE) {
      if (++nNavModeCount > kNavigationTicks) {
        nNavModeCount = 0;
        ExitRawMode();
      }
    } else {
      nNavModeCount = 0;
    }

    ++timerEventCount;
    const int boards = m_nNumLocalMonitors < 2 ? m_nNumLocalMonitors : 2;
    if (timerEventCount % kWorkspaceSaveTicks == 0) {
      for (int i = 0; i < boards; ++i) {
        if (m_pMediaWorkspace[i] != nullptr) m_pMediaWorkspace[i]->SaveConfiguration();
      }
    }
    const bool periodic = timerEventCount % kFlagFileTicks == 1;
    if (periodic) {
      // The names are relative, so the files are looked for in the process's current directory.
      // Adding or removing one takes effect at the next periodic tick.
      m_bDebugFocus = Exists("debug_focus");
      m_bDebugBorder = Exists("debug_border");
      m_bDebugRemote = Exists("debug_remote");
      m_bDebugRemoteAll = Exists("debug_remote_all");
      m_bWaitForSessionId = Exists("f_wait_for_session_id");
    }

    FocusLost();
    if (m_pMainWindow != nullptr && m_pMainWindow->isActiveWindow() && m_nNumberEntered != -2) {
      UpdateKeyBoardBtns(false, false, 255);
    }
    updateStatusBar();

    if (periodic) {
      for (int i = 0; i < boards; ++i) {
        SetBorderColor_Upnp(i, mainview::BorderResendColour(m_RemoteUIConfig[i].m_nBorderColor, toggle));
      }
      // Flipped after the loop, so both boards are sent the same phase within one tick.
      toggle = !toggle;
    }

    if (m_nIdentifyMonitor > 0) {
      for (int board = 0; board < 2; ++board) {
        MonitorIdentifyInfo& info = m_MonitorIdentifyInfo[board];
        if (!info.isVisible) continue;
        // The old value is compared and then lowered: an overlay starting at 3 survives two ticks
        // and is hidden on the third. m_nIdentifyMonitor drops once for each overlay hidden, and
        // the block is skipped when it reaches 0.
        if (info.timeVisible-- <= 1) {
          info.isVisible = false;
          if (info.pMonitorIdDlg != nullptr) {
            info.pMonitorIdDlg->HideDlg(board);
            info.pMonitorIdDlg->Release(-1);
            info.pMonitorIdDlg = nullptr;
          }
          --m_nIdentifyMonitor;
        }
      }
    }
  } catch (const CRkException& ex) {
    // Neither handler rethrows, so the two unlocks below are reached whatever a step threw.
    CMsgLogger::Instance()->LogException(ex, 1);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a tick that failed leaves the next one to run
  }
  m_mainWindowMutex.unlock();
  m_timerMutex.unlock();
}
