// MainViewLayouts.cpp: the layout and active tile of the local boards and of the monitors of the
// wall (through each monitor's configuration agent), the restart of the active local tiles, the
// audio volume, and the aspect ratio nearest to a picture size.
#include "DUIMainWindowPlugin.h"
#include "MainViewGuiRead.h"

#include "System/DataStore.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/UserSettings.h"
#include "System/Utility.h"

#include <QMutexLocker>
#include <QThread>

#include <cmath>

namespace {

constexpr unsigned long kSetLayoutPauseMs = 500;

// Indexes 0 and 1 are for local boards, those from 2 on for the monitors of the wall. With one
// local monitor, index 1 is refused too.
bool IsLocalBoard(const CDUIMainWindowPlugin* view, int board) {
  return board >= 0 && board <= 1 && board < view->m_nNumLocalMonitors;
}

void LogException(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

/// The active tile of a monitor, and the tile with the thick frame, which is the first in the
/// single layout.
void SetActiveTile(DUI_MONITOR_INFO& entry, int channel) {
  entry.nVW = channel;
  // The entry's layout must be up to date before this runs. Channel 5 gives position 0 in layout
  // 1, but position 5 in layout 4.
  entry.nPos = entry.nLayout == 1 ? 0 : channel;
}

// Only the exact colours count: 0x00FF00 is a selected tile, while 0x00FE00 already falls to the
// default.
FRAME_COLOR_MODE ModeOfActiveColour(RK_UINT32 colour) {
  switch (colour) {
    case 0x0000FF:
      return FRAME_COLOR_MODE_PTZ;
    case 0x00FF00:
      return FRAME_COLOR_MODE_SELECTED;
    case 0xFF0000:
      return FRAME_COLOR_MODE_RECORDING;
    case 0xFFFF00:
      return FRAME_COLOR_MODE_PLAYBACK;
    default:
      return FRAME_COLOR_MODE_NOT_SELECTED;
  }
}

}  // namespace

// Picks the ratio with the smallest distance. 1920 by 1080 gives 1.778, which is 0 from 16:9,
// 0.178 from 16:10 and 0.444 from 4:3. The comparisons are strict, so a tie falls to 4:3, and so
// does a height of 0, whose infinite or undefined ratio is nearer to none.
ASPECT_RATIO GetAspectRatio(float width, float height) {
  // Divided in single precision, as the sizes come, then compared in double.
  const float ratio = width / height;
  const double r = static_cast<double>(ratio);
  const double ar16x9Diff = std::fabs(16.0 / 9.0 - r);
  const double ar16x10Diff = std::fabs(1.6 - r);
  const double ar4x3Diff = std::fabs(4.0 / 3.0 - r);
  if (ar16x10Diff < ar16x9Diff && ar16x10Diff < ar4x3Diff) return AR_16x10;
  if (ar16x9Diff < ar16x10Diff && ar16x9Diff < ar4x3Diff) return AR_16x9;
  return AR_4x3;
}

// `nLayout` counts from 0 to 8, the stored layout from 1 to 9: a request for 3 is met when the
// board holds 4. A layout outside the range still moves the navigation to the board, and then
// returns false.
bool CDUIMainWindowPlugin::SetMonitorLayout(int boardNum, int nLayout, bool bRemote) {
  if (!IsLocalBoard(this, boardNum)) return false;
  const bool known = nLayout >= 0 && nLayout <= 8;
  if (boardNum == m_nNavCurrIndex && known && m_MonitorWall[boardNum].nLayout == nLayout + 1) return true;
  QMutexLocker lock(&m_mainWindowMutex);
  // The move comes first because ChangeMode is given no board. The lock is held over both steps.
  MoveToBoard(boardNum, m_MonitorWall[boardNum].nVW, false, bRemote);
  return known && ChangeMode(nLayout + 1, false);
}

// Gives the layout counted from 0, unlike the overload without a board number. When the read timed
// out or the board is not local, `nLayout` is left untouched; when the stored layout is outside 1
// to 9, it becomes 0 and the result is false.
bool CDUIMainWindowPlugin::GetMonitorLayout(int boardNum, int& nLayout) {
  struct Read {
    bool valid = false;
    int mode = 0;
  };
  // The board number is captured by value, because after a timeout the read can still run when
  // this call has returned.
  const std::optional<Read> read = mainview::ReadOnGuiThread<Read>([this, boardNum] {
    Read r;
    if (!IsLocalBoard(this, boardNum)) return r;
    r.valid = true;
    r.mode = m_MonitorWall[boardNum].nLayout;
    return r;
  });
  if (!read || !read->valid) return false;
  if (read->mode >= 1 && read->mode <= 9) {
    nLayout = read->mode - 1;
    return true;
  }
  nLayout = 0;
  return false;
}

bool CDUIMainWindowPlugin::GetActiveChannel(int boardNum, int& nChannel) {
  nChannel = -1;
  // The outer optional is empty when the wait ran out, the inner one when the board is not local.
  // Both leave the channel at -1.
  const std::optional<std::optional<int>> read =
      mainview::ReadOnGuiThread<std::optional<int>>([this, boardNum]() -> std::optional<int> {
        if (!IsLocalBoard(this, boardNum)) return std::nullopt;
        return m_MonitorWall[boardNum].nVW;
      });
  if (!read || !*read) return false;
  nChannel = **read;
  return true;
}

int CDUIMainWindowPlugin::GetChannelCount(int boardNum) {
  if (!IsLocalBoard(this, boardNum)) return 0;
  const int mode = m_MonitorWall[boardNum].nLayout;
  return mode >= 1 && mode <= 9 ? layoutMaxChannels[mode] : 0;
}

// Special channels: -1 or anything above 15 takes the highlight off, -2 goes back to the board's
// last position. A true result means that a move succeeded, so switching the highlight off, or
// choosing the tile that is already active, returns false.
bool CDUIMainWindowPlugin::SetActiveChannel(int boardNum, int nChannel, bool bFocus, bool bRemote) {
  QMutexLocker lock(&m_mainWindowMutex);
  bool result = false;
  if (boardNum >= 2) {
    // Any board number from 2 up stands for the wall monitor that is current now, not for the one
    // with that number.
    const int i = CurrentWallIndex();
    result = SetActiveChannel(nChannel, m_MonitorWall[i].strUID);
  } else if (boardNum < 0 || boardNum >= m_nNumLocalMonitors) {
    return false;
  } else if (nChannel == -1 || nChannel > 15) {
    HighLightOff(boardNum);
  } else if (nChannel == -2) {
    result = MoveToBoard(boardNum, m_MonitorWall[boardNum].nPos, false, bRemote);
  } else if (boardNum != m_nNavCurrIndex || nChannel != m_MonitorWall[boardNum].nVW) {
    result = MoveToBoard(boardNum, nChannel, false, bRemote);
  } else {
    IVideoTile* tile = GetVideoWidget(boardNum, nChannel);
    if (tile != nullptr) tile->Highlight(true);
  }
  if (bFocus) {
    QWidget* main = CUtility::MainWidget();
    if (main != nullptr) {
      main->activateWindow();
      main->setFocus(Qt::OtherFocusReason);
    }
  }
  return result;
}

bool CDUIMainWindowPlugin::GetMonitorConfiguration(QString monitorUID, bool bGotoPrimaryOnFailure) {
  // GetActiveChannel takes this lock again further down, on the same thread, so the mutex has to
  // be a recursive one.
  QMutexLocker lock(&m_mainWindowMutex);
  // The navigation must stand on a wall monitor, even when the caller names another monitor by its
  // UID.
  if (m_nNavCurrIndex < 2 || m_nNavCurrIndex > 255) return false;
  const int i = monitorUID.isEmpty() ? m_nNavCurrIndex : GetNavIndex(monitorUID);
  if (i < 0 || i > 255) return false;
  DUI_MONITOR_CONFIG& config = m_MonitorConfig[i];
  DUI_MONITOR_INFO& entry = m_MonitorWall[i];
  bool read = false;
  try {
    COnlineDeviceObj* device = nullptr;
    IGuiMonitorCfgAg* agent = GetMonitorConfigAgent(monitorUID, &device);
    if (agent != nullptr) {
      int audio = 0;
      // The monitor's list, not the lists of the refreshes before.
      config.nLayoutList.clear();
      read = agent->GetConfiguration(device, audio, config.nMonitorType, config.nLayout, config.nTimeFormat,
                                     config.nBorderColor, config.nActiveBorderColor, config.nTextColor,
                                     config.nTextBkgrdColor, &config.nLayoutList, config.nAlertTextColor,
                                     config.nAlertTextBkgrdColor, config.nAlertBlinkRate);
      config.bAudioEnabled = audio;
    }
    if (read) {
      // The agent counts layouts from 0, the wall entry from 1.
      entry.nLayout = config.nLayout + 1;
      // Must come before GetActiveChannel, which corrects this mode when the channel turns out to
      // be playing a recording, or no longer to be.
      config.frameColorMode = ModeOfActiveColour(config.nActiveBorderColor);
      int channel = -1;
      GetActiveChannel(channel, QString());
      GetFrameColorMode();
    }
    if (entry.nLayout >= 1 && entry.nLayout <= 9) {
      config.bValid = read ? 1 : 0;
      if (read) return true;
    } else {
      // A layout outside 1 to 9 is replaced by the single one and treated as a failure, even when
      // the agent did answer.
      entry.nLayout = 1;
      config.bValid = 0;
    }
  } catch (const CRkException& e) {
    LogException(e);
  }
  // Reached after a failed read, an impossible layout and a logged exception alike; the navigation
  // then returns to board 0.
  if (bGotoPrimaryOnFailure) MoveToMonitor(m_nNavCurrIndex, 0, 4);
  return false;
}

// `nLayout` counts from 1 here, and the agent and its layout list from 0, hence the subtractions.
// Only a layout the current monitor lists is sent.
bool CDUIMainWindowPlugin::SetLayout(int nLayout, int nChannel) {
  const int i = m_nNavCurrIndex;
  if (i < 0 || i > 255) return false;
  try {
    // The layout list checked below comes from the configuration, so one that is not valid is read
    // first.
    if (m_MonitorConfig[i].bValid == 0 && !GetMonitorConfiguration(m_MonitorWall[i].strUID, false))
      return false;
    COnlineDeviceObj* device = nullptr;
    IGuiMonitorCfgAg* agent = GetMonitorConfigAgent(QString(), &device);
    if (agent == nullptr || device == nullptr) return false;
    if (!m_MonitorConfig[i].nLayoutList.contains(nLayout - 1)) return false;
    agent->SetLayout(device, nLayout - 1, nChannel);
    {
      // The lock ends with this block, so that it is not held during the pause that follows.
      QMutexLocker lock(&m_mainWindowMutex);
      DUI_MONITOR_INFO& entry = m_MonitorWall[i];
      entry.nVW = nChannel;
      entry.nPos = nLayout == 1 ? 0 : nChannel;
      entry.nLayout = nLayout;
    }
    // The monitor takes a while to show the new layout before it reports it.
    QThread::msleep(kSetLayoutPauseMs);
    // Replaces the values just assumed with what the monitor reports. The result stays true even
    // if this read fails.
    GetMonitorConfiguration(QString(), false);
    return true;
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

// Gives the current monitor's layout counted from 1: an agent's 0 comes out as 1, and 0 is left
// when the call fails.
bool CDUIMainWindowPlugin::GetMonitorLayout(int& nLayout) {
  nLayout = 0;
  try {
    COnlineDeviceObj* device = nullptr;
    IGuiMonitorCfgAg* agent = GetMonitorConfigAgent(QString(), &device);
    if (agent == nullptr || device == nullptr) return false;
    int layout = 0;
    QList<int> list;
    if (!agent->GetLayout(device, layout, &list, true)) return false;
    QMutexLocker lock(&m_mainWindowMutex);
    const int i = CurrentWallIndex();
    m_MonitorConfig[i].nLayout = layout;
    m_MonitorWall[i].nLayout = layout + 1;
    nLayout = layout + 1;
    return true;
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

// The agent's acceptance is not enough for a wall monitor: the active channel is read back and
// compared. An empty UID means the current monitor.
bool CDUIMainWindowPlugin::SetActiveChannel(int nChannel, QString monitorUID) {
  const int i = monitorUID.isEmpty() ? m_nNavCurrIndex : GetNavIndex(monitorUID);
  if (i < 0 || i > 255) return false;
  try {
    COnlineDeviceObj* device = nullptr;
    IGuiMonitorCfgAg* agent = GetMonitorConfigAgent(monitorUID, &device);
    if (agent == nullptr || device == nullptr) return false;
    if (nChannel != -1) {
      // The local boards lose their highlight when a tile elsewhere becomes active; -1 only
      // deselects and leaves them alone.
      HighLightOff(0);
      HighLightOff(1);
    }
    if (!agent->SetActiveChannel(nChannel)) return false;
    if (i < 2 || nChannel == -1) return true;
    int channel = -1;
    GetActiveChannel(channel, monitorUID);
    GetMonitorConfiguration(QString(), false);
    // Asked for 3, the monitor must report 3. For a negative request such as -2, whatever channel
    // it reports will do.
    const bool result = nChannel < 0 ? channel >= 0 : channel == nChannel;
    if (result) {
      QMutexLocker lock(&m_mainWindowMutex);
      SetActiveTile(m_MonitorWall[i], channel);
    }
    return result;
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

// True does not mean that a channel is known: when the agent cannot tell, the result is still true
// with `nChannel` at -1, so callers must test the channel too.
bool CDUIMainWindowPlugin::GetActiveChannel(int& nChannel, QString monitorUID) {
  nChannel = -1;
  const int i = monitorUID.isEmpty() ? m_nNavCurrIndex : GetNavIndex(monitorUID);
  if (i < 0 || i > 255) return false;
  try {
    COnlineDeviceObj* device = nullptr;
    IGuiMonitorCfgAg* agent = GetMonitorConfigAgent(monitorUID, &device);
    if (agent == nullptr) return false;
    if (agent->GetActiveChannel(device, nChannel)) {
      if (nChannel >= 0) {
        QMutexLocker lock(&m_mainWindowMutex);
        SetActiveTile(m_MonitorWall[i], nChannel);
      }
    } else {
      nChannel = -1;
    }
    // The rest only keeps the frame's colour mode right, so it needs a wall monitor, a known
    // channel and a device that is online.
    if (i < 2 || nChannel < 0) return true;
    if (device == nullptr || device->GetDeviceState() != ONLINE) return true;
    QString cameraUID;
    bool playback = false;
    if (agent->GetChannelUID(device, nChannel, cameraUID, playback)) {
      QMutexLocker lock(&m_mainWindowMutex);
      FRAME_COLOR_MODE& mode = m_MonitorConfig[i].frameColorMode;
      if (playback) {
        // The border is marked for an update only when the mode changes between playback and live.
        // Leaving playback gives the selected mode; recording or PTZ stay as they are while live.
        if (mode != FRAME_COLOR_MODE_PLAYBACK) m_bUpdateExternalActiveBorderColor = true;
        mode = FRAME_COLOR_MODE_PLAYBACK;
      } else if (mode == FRAME_COLOR_MODE_PLAYBACK) {
        mode = FRAME_COLOR_MODE_SELECTED;
        m_bUpdateExternalActiveBorderColor = true;
      }
    }
    return true;
  } catch (const CRkException& e) {
    LogException(e);
    nChannel = -1;
    return false;
  }
}

void CDUIMainWindowPlugin::ReloadModes() {
  for (int board = 0; board < m_nNumLocalMonitors && board < 2; ++board) {
    CMediaWorkspace* workspace = m_pMediaWorkspace[board];
    CWorkspaceData* data = workspace != nullptr ? workspace->GetWorkspace(m_strWorkspace[board]) : nullptr;
    // A board without a workspace is passed over; the next one still gets its turn.
    if (data == nullptr) continue;
    for (int i = 0; i < 16 && i < data->m_VideoWidget.count(); ++i) {
      auto* tile = AsVideoTile(data->m_VideoWidget.at(i));
      if (tile == nullptr || !tile->MediaWidget()->IsActive()) continue;
      tile->hide();
      tile->RestartDevice();
      // Read before InitDevice and put back after it, so that the setting survives the new start.
      // The tile stays hidden meanwhile.
      const bool motion = tile->GetShowMotion();
      tile->InitDevice(false);
      tile->SetShowMotion(motion);
      tile->show();
    }
  }
}

bool CDUIMainWindowPlugin::SetVolume(int nVolume, bool /*bFromUpnp*/) {
  CDataStore* store = CDataStore::Instance();
  auto* tile = AsVideoTile(store->GetCurrentMediaWidget());
  // Without a current tile nothing is stored either. With one, the volume is kept even when the
  // result is false.
  if (tile == nullptr) return false;
  // Kept and saved first: the volume stays the user's even when the tile cannot take it.
  store->SetVolume(nVolume);
  CUserSettings::SaveUserPreferences();
  try {
    tile->SetMediaObjectParam(AVPLAYER::AUDIO, "VarnoSinkDSP", QStringLiteral("sound_volume"),
                              QString::number(nVolume), 0);
    return true;
  } catch (...) {
    return false;
  }
}

bool CDUIMainWindowPlugin::GetVolume(int& nVolume) {
  // The stored volume, as SetVolume last left it; no tile is asked.
  nVolume = CDataStore::Instance()->GetVolume();
  return true;
}
