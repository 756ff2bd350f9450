// MainViewModes.cpp: the video modes (user interface, camera control, wall navigation, digital
// zoom) with the input devices' raw and UI modes, and the layout keys' sequences.
#include "DUIMainWindowPlugin.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QMutexLocker>

namespace {

// Each list holds layout numbers as ShowLayout takes them and ends with 0, which is no layout's
// number. Pressing the same key again walks along the list: 1, 5, 6, then back to 1.
const int sequenceSingle[] = {1, 5, 6, 0};
const int sequenceQuad[] = {2, 7, 0};
const int sequenceNine[] = {3, 0};
const int sequenceHex[] = {4, 0};
const int sequenceSingle16x9[] = {1, 5, 6, 0};
const int sequenceQuad16x9[] = {2, 7, 0};
// The wide lists differ from the plain ones only for the nine and hex keys, which gain a second
// stop: 3 then 9 (three by two), and 4 then 8 (four by three).
const int sequenceNine16x9[] = {3, 9, 0};
const int sequenceHex16x9[] = {4, 8, 0};

struct KeySequence {
  int key;
  const int* sequence;
};
// The row with the null sequence ends the table. FillSequences tests that pointer and not the key,
// so a row added after it would not be read.
const KeySequence layoutSequences[] = {{Ostrel::Key_Single, sequenceSingle},
                                       {Ostrel::Key_Quad, sequenceQuad},
                                       {Ostrel::Key_Nine, sequenceNine},
                                       {Ostrel::Key_Hex, sequenceHex},
                                       {0, nullptr}};
const KeySequence layoutSequences16x9[] = {{Ostrel::Key_Single, sequenceSingle16x9},
                                           {Ostrel::Key_Quad, sequenceQuad16x9},
                                           {Ostrel::Key_Nine, sequenceNine16x9},
                                           {Ostrel::Key_Hex, sequenceHex16x9},
                                           {0, nullptr}};

// Copies the zero-ended lists into vectors by key, leaving the closing 0 out. It appends, so
// filling the same map a second time would hold each list twice.
void FillSequences(const KeySequence* table, std::map<int, std::vector<int>>& out) {
  for (const KeySequence* p = table; p->sequence != nullptr; ++p) {
    std::vector<int>& values = out[p->key];
    for (const int* v = p->sequence; *v != 0; ++v) values.push_back(*v);
  }
}

// Turns a layout number into the workspace's slot for it. The same numbers index layoutMaxChannels
// and are stored as nLayout, so a new layout needs its case here, its tile count in
// initSequenceTable and the wider range checks in ModeButtonPressed and ChangeMode. An unknown
// number, 0 included, shows nothing and gives false.
bool ShowLayout(CMediaWorkspace* workspace, int mode) {
  switch (mode) {
    case 1:
      return workspace->FullScreenSlot();
    case 2:
      return workspace->QuadScreenSlot();
    case 3:
      return workspace->NineScreenSlot();
    case 4:
      return workspace->SixteenScreenSlot();
    case 5:
      return workspace->Custom1x5Slot();
    case 6:
      return workspace->Custom1x12Slot();
    case 7:
      return workspace->Custom2x8Slot();
    case 8:
      return workspace->Custom4x3Slot();
    case 9:
      return workspace->Custom3x2Slot();
    default:
      return false;
  }
}

}  // namespace

void CDUIMainWindowPlugin::initSequenceTable() {
  FillSequences(layoutSequences, m_layoutSequences);
  FillSequences(layoutSequences16x9, m_layoutSequences16x9);
  // Tile count by layout number: layout 4 has 16 tiles, layout 7 (2x8) has 2 + 8 = 10, layout 6
  // (1x12) has 13. Index 0 only fills the place before the first layout.
  static const int kTiles[10] = {0, 1, 4, 9, 16, 6, 13, 10, 12, 6};
  for (int i = 0; i < 10; ++i) layoutMaxChannels[i] = kTiles[i];
}

// Callers in this file hold m_mainWindowMutex around this call. A HIDManager passed in is borrowed
// and stays the caller's to release; without one, the method fetches its own and releases that at
// the end.
void CDUIMainWindowPlugin::setVideoMode(VIDEO_MODE nNewVideoMode, HIDManager* pHid) {
  if (nNewVideoMode == m_nVideoMode) return;
  // Only a step into or out of the user interface mode switches the devices. From UI to
  // RAW_CONTROL gives false != true, so they go raw; between two modes that are both not UI it
  // gives false != false, and they stay raw.
  const bool crossing = (nNewVideoMode == VIDEO_MODE_UI) != (m_nVideoMode == VIDEO_MODE_UI);
  IZtPlugin* got = nullptr;
  if (crossing) {
    HIDManager* hid = pHid;
    if (hid == nullptr) {
      GenericPluginParams params("HIDManager", nullptr);
      got = CFactory::Instance()->CreatePlugin(&params);
      hid = static_cast<HIDManager*>(got);
    }
    // With no HIDManager to be had, the devices are left alone but the view's own mode still
    // changes below.
    if (hid != nullptr) hid->SetMode(nNewVideoMode == VIDEO_MODE_UI ? Ostrel::UI : Ostrel::RAW);
  }
  m_nVideoMode = nNewVideoMode;
  if (got != nullptr) got->Release(-1);
}

// Brings the view back to the user interface mode from whichever mode it is in. The zoom of the
// current tile is reset even when the mode was UI already, and the answer is true in either case.
bool CDUIMainWindowPlugin::ExitRawMode() {
  if (m_nVideoMode != VIDEO_MODE_UI) {
    {
      QMutexLocker lock(&m_mainWindowMutex);
      setVideoMode(VIDEO_MODE_UI, nullptr);
    }
    SetCurrentMediaWidget(true);
  }
  auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
  if (tile != nullptr) tile->DigitalZoomReset();
  return true;
}

bool CDUIMainWindowPlugin::SetVideoControlMode(bool bOn, bool bForce) {
  // Without bForce, switching off counts as done in any mode other than RAW_CONTROL, so such a
  // mode is left as it is; bForce makes the call go on to UI.
  if (!bForce && bOn == (m_nVideoMode == VIDEO_MODE_RAW_CONTROL)) return true;
  // The command lock is not recursive: callers holding it let it go before calling.
  if (!m_eventMutex.tryLock()) return false;
  bool result = false;
  IZtPlugin* plugin = nullptr;
  try {
    // Nothing returns from inside the try block and both handlers fall through, so the reference
    // taken here is released and the command lock let go on each path.
    plugin = CFactory::Instance()->GetPlugin("HIDManager");
    auto* hid = static_cast<HIDManager*>(plugin);
    if (!bOn) {
      // The answer of SetAsPriorityChannel becomes the return value but does not hold the switch
      // back: the mode returns to UI even when it is false.
      result = SetAsPriorityChannel();
      {
        // The lock covers the mode change alone and is gone before the main window is activated
        // and focused.
        QMutexLocker lock(&m_mainWindowMutex);
        setVideoMode(VIDEO_MODE_UI, hid);
      }
      QWidget* main = CUtility::MainWidget();
      if (main != nullptr) {
        main->activateWindow();
        main->setFocus(Qt::OtherFocusReason);
      }
      UpdateKeyBoardBtns(true, true, 175);
    } else if (SetAsVideoControlChannel()) {
      // Reached only once SetAsVideoControlChannel has agreed; if it refuses, the lights and the
      // mode stay as they were and the caller gets false.
      QMutexLocker lock(&m_mainWindowMutex);
      if (hid != nullptr) {
        hid->SetDeviceBrightness(175, kConsoleKeyboardDevice);
        hid->ApplyLightTemplate(Ostrel::JoyPadOff);
        hid->ApplyLightTemplate(Ostrel::JogPadOff);
        hid->ApplyLightTemplate(Ostrel::NumPadOff);
        hid->ApplyLightTemplate(Ostrel::NumbersOn);
        hid->SetLightOn(Ostrel::Key_Plus, 1, false);
        hid->SetLightOn(Ostrel::Key_Minus, 2, false);
        hid->Apply();
        result = true;
      }
      setVideoMode(VIDEO_MODE_RAW_CONTROL, hid);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a failed mode change leaves the mode as it was
  }
  if (plugin != nullptr) plugin->Release(-1);
  m_eventMutex.unlock();
  return result;
}

// Gives the layout after the current one in the key's list, or the list's first when the current
// one is last or not in it. For Key_Hex with {4, 8}: layout 4 gives 8, layout 8 gives 4, and
// layout 1 gives 4. A key without a list gives 0.
int CDUIMainWindowPlugin::getNextModeInSequence(int nKey) {
  const int index = CurrentWallIndex();
  const int current = m_MonitorWall[index].nLayout;
  // The wide sequences serve every monitor: nothing tells the monitors' aspect ratios apart yet.
  const auto found = m_layoutSequences16x9.find(nKey);
  if (found == m_layoutSequences16x9.end() || found->second.empty()) return 0;
  const std::vector<int>& sequence = found->second;
  // The loop stops one short of the end, so sequence[i + 1] exists; the last entry falls through
  // to the wrap to the front.
  for (size_t i = 0; i + 1 < sequence.size(); ++i) {
    if (sequence[i] == current) return sequence[i + 1];
  }
  return sequence.front();
}

namespace {
// Runs f under the command lock, or drops the key press when a command is already running. Both
// cases answer true, so the key counts as handled and f's own result is not passed on. f must not
// take the command lock again, and must not throw, as the unlock is a plain call after it.
template <class F>
bool WithCommandLock(QMutex& mutex, F f) {
  if (!mutex.tryLock()) return true;
  f();
  mutex.unlock();
  return true;
}
}  // namespace

// The next layout is worked out inside the lock together with the change, so it is based on the
// layout that the change replaces.
bool CDUIMainWindowPlugin::handleKeySingle() {
  return WithCommandLock(m_eventMutex,
                         [this] { ModeButtonPressed(getNextModeInSequence(Ostrel::Key_Single)); });
}
bool CDUIMainWindowPlugin::handleKeyQuad() {
  return WithCommandLock(m_eventMutex,
                         [this] { ModeButtonPressed(getNextModeInSequence(Ostrel::Key_Quad)); });
}
bool CDUIMainWindowPlugin::handleKeyNine() {
  return WithCommandLock(m_eventMutex,
                         [this] { ModeButtonPressed(getNextModeInSequence(Ostrel::Key_Nine)); });
}
bool CDUIMainWindowPlugin::handleKeyHex() {
  return WithCommandLock(m_eventMutex, [this] { ModeButtonPressed(getNextModeInSequence(Ostrel::Key_Hex)); });
}

// A layout key has two uses. With a number entered before it, it selects that tile in the present
// layout and nMode is ignored; otherwise it changes the layout, through ChangeMode for entries 0
// and 1 and through SetLayout for the rest of the wall.
bool CDUIMainWindowPlugin::ModeButtonPressed(int nMode) {
  const int i = m_nNavCurrIndex;
  if (i > 255 || i < 0) return false;
  try {
    if (m_nNumberEntered >= 0) {
      const int n = m_nNumberEntered;
      const int layout = m_MonitorWall[i].nLayout;
      if (layout >= 2 && layout <= 9) {
        // Operators count tiles from 1, the fields from 0. In layout 7, with 10 tiles, entering 10
        // stores 9, while 0 and 11 are refused.
        if (n == 0 || n > layoutMaxChannels[layout]) {
          NumberPressed(-1);
          return false;
        }
        {
          QMutexLocker lock(&m_mainWindowMutex);
          m_MonitorWall[i].nVW = m_MonitorWall[i].nPos = n - 1;
          // Entry 1 on a console with a single monitor meets neither condition: its position is
          // stored and no tile is activated.
          if (i < m_nNumLocalMonitors) {
            SetCurrentMediaWidget(true);
          } else if (i >= 2) {
            SetActiveChannel(m_MonitorWall[i].nPos, m_MonitorWall[i].strUID);
          }
        }
        NumberPressed(-1);
        return true;
      }
      NumberPressed(-1);
      // A single tile leaves nothing to choose, so the number is dropped and the key counts as
      // done; a layout number outside 1 to 9 gives false.
      return layout == 1;
    }
    if (i <= 1) {
      const bool result = ChangeMode(nMode, false);
      if (m_pMediaWorkspace[i] != nullptr) m_pMediaWorkspace[i]->SaveConfiguration();
      return result;
    }
    const bool result = SetLayout(nMode, m_MonitorWall[i].nVW);
    if (nMode == 1) {
      QMutexLocker lock(&m_mainWindowMutex);
      m_MonitorWall[i].nPos = 0;
    }
    return result;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Changes the layout of the board that GetScreenNumber names, not of one the caller passes, so a
// caller that means a certain board moves there first. bForce shows the layout again even when it
// is the stored one, as bringing up a board needs.
bool CDUIMainWindowPlugin::ChangeMode(int nMode, bool bForce) {
  int board = 0;
  bool result = GetScreenNumber(&board);
  DUI_MONITOR_INFO& entry = m_MonitorWall[board];
  if (!bForce && nMode == entry.nLayout) return true;
  QMutexLocker lock(&m_mainWindowMutex);
  // The selection is changed before the layout is shown, so the old values are kept to be put back
  // if showing it fails.
  const int oldVW = entry.nVW;
  const int oldPos = entry.nPos;
  CMediaWorkspace* workspace = m_pMediaWorkspace[board];
  if (workspace != nullptr && nMode >= 1 && nMode <= 9) {
    if (nMode == 1) {
      // Only nPos goes to 0 for the single tile; nVW keeps the selection for the way back. With
      // nVW 5, going on to layout 3 (9 tiles) selects 5 again, while layout 2 (4 tiles) has no
      // such tile and both become 0.
      entry.nPos = 0;
      AdjustFontSize(board, 1, entry.nVW);
    } else {
      if (entry.nVW >= layoutMaxChannels[nMode]) {
        entry.nVW = entry.nPos = 0;
      } else {
        entry.nPos = entry.nVW;
      }
      AdjustFontSize(board, nMode, -1);
    }
    result = ShowLayout(workspace, nMode);
    if (result) {
      // Stored only after the workspace has shown the layout. On failure nLayout is therefore
      // still the old one, and the font sizes below are set back by it.
      entry.nLayout = nMode;
      SetCurrentMediaWidget(true);
    }
  }
  if (!result) {
    entry.nVW = oldVW;
    entry.nPos = oldPos;
    AdjustFontSize(board, entry.nLayout, entry.nLayout == 1 ? oldVW : -1);
  }
  return result;
}
