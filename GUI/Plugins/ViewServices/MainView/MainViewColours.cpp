// MainViewColours.cpp: the frame and overlay text colours of a local board, set on all of its tiles
// and read back from its first tile, the active frame colour of the current tile or of the wall
// monitor under navigation, the frame colour mode kept for that monitor, the overlay font sizes by
// layout, the highlight, and the current tile taken into and out of video control.
#include "DUIMainWindowPlugin.h"
#include "MainViewGuiRead.h"

#include "System/DataStore.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SessionManager.h"
#include "System/VWOverlays.h"

#include <QMutexLocker>

namespace {

constexpr RK_UINT32 kColourBits = 0xFFFFFF;
constexpr RK_UINT32 kNoTile = 0xFFFFC8;

bool IsLocalBoard(const CDUIMainWindowPlugin* view, int board) {
  return board >= 0 && board <= 1 && board < view->m_nNumLocalMonitors;
}

int CurrentBoard() { return CDataStore::Instance()->GetCurrentBoard(); }

/// `apply` on every tile of the board's workspace; true when at least one tile was set.
template <class Apply>
bool SetOnBoard(CDUIMainWindowPlugin* view, int board, Apply apply) {
  if (!IsLocalBoard(view, board)) return false;
  CMediaWorkspace* workspace = view->m_pMediaWorkspace[board];
  if (workspace == nullptr) return false;
  QMutexLocker lock(&view->m_mainWindowMutex);
  CWorkspaceData* data = workspace->GetWorkspace(CDUIMainWindowPlugin::m_strWorkspace[board]);
  if (data == nullptr) return false;
  bool result = false;
  for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
    auto* tile = AsVideoTile(data->m_VideoWidget.at(i));
    if (tile == nullptr) continue;
    apply(tile);
    result = true;
  }
  return result;
}

/// A colour read on the GUI thread: whether the getter succeeded, and whether it wrote the colour.
struct ColourRead {
  bool ok = false;
  bool written = false;
  RK_UINT32 colour = 0;
};

/// `read()` on the GUI thread (ColourRead); false, the colour untouched, when the GUI thread did not
/// answer in time.
template <class Read>
bool ReadColour(RK_UINT32& colour, Read read) {
  const std::optional<ColourRead> r = mainview::ReadOnGuiThread<ColourRead>(std::move(read));
  if (!r) return false;
  if (r->written) colour = r->colour;
  return r->ok;
}

/// `read` of the board's first tile that exists; false, the colour untouched, without one.
template <class Read>
bool GetFromBoard(CDUIMainWindowPlugin* view, int board, RK_UINT32& colour, Read read) {
  return ReadColour(colour, [view, board, read] {
    ColourRead r;
    if (!IsLocalBoard(view, board)) return r;
    CMediaWorkspace* workspace = view->m_pMediaWorkspace[board];
    if (workspace == nullptr) return r;
    CWorkspaceData* data = workspace->GetWorkspace(CDUIMainWindowPlugin::m_strWorkspace[board]);
    if (data == nullptr) return r;
    for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
      auto* tile = AsVideoTile(data->m_VideoWidget.at(i));
      if (tile == nullptr) continue;
      r.ok = r.written = true;
      r.colour = read(tile);
      return r;
    }
    return r;
  });
}

/// The colour of a frame colour mode on a monitor of the wall.
RK_UINT32 WallColourOf(FRAME_COLOR_MODE mode) {
  switch (mode) {
    case FRAME_COLOR_MODE_PLAYBACK:
      return 0xFFFF00;
    case FRAME_COLOR_MODE_PTZ:
      return 0x0000FF;
    case FRAME_COLOR_MODE_RECORDING:
      return 0xFF0000;
    default:
      return 0x00FF00;
  }
}

}  // namespace

bool CDUIMainWindowPlugin::SetBorderColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum, [colour](IVideoTile* tile) {
    tile->SetBorderFrameColorMode(colour);
    // Redrawn in the tile's own mode, so that a recording or playback frame keeps its colour.
    tile->SetFrameColorMode(tile->GetFrameColorMode(), false);
  });
}

bool CDUIMainWindowPlugin::SetTextColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum, [colour](IVideoTile* tile) {
    tile->MediaWidget()->GetOverlays()->SetOverlayTextColor(colour);
  });
}

bool CDUIMainWindowPlugin::SetTextBackgroundColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum, [colour](IVideoTile* tile) {
    tile->MediaWidget()->GetOverlays()->SetOverlayTextBkgroundColor(colour);
  });
}

bool CDUIMainWindowPlugin::SetAlertTextColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum, [colour](IVideoTile* tile) {
    tile->MediaWidget()->GetOverlays()->SetOverlayAlertTextColor(colour);
  });
}

bool CDUIMainWindowPlugin::SetAlertTextBackgroundColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum, [colour](IVideoTile* tile) {
    tile->MediaWidget()->GetOverlays()->SetOverlayAlertTextBkgroundColor(colour);
  });
}

bool CDUIMainWindowPlugin::SetActiveBorderColor_Upnp(int boardNum, RK_UINT32 colour) {
  if (!IsLocalBoard(this, boardNum) || boardNum != CurrentBoard()) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
  if (tile == nullptr || tile->GetFrameColorMode() != FRAME_COLOR_MODE_SELECTED) return false;
  tile->SetActiveFrameColor(colour);
  return true;
}

bool CDUIMainWindowPlugin::GetBorderColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour,
                      [](IVideoTile* tile) { return tile->GetBorderFrameColorMode(); });
}

bool CDUIMainWindowPlugin::GetTextColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour, [](IVideoTile* tile) {
    return tile->MediaWidget()->GetOverlays()->GetOverlayTextColor() & kColourBits;
  });
}

bool CDUIMainWindowPlugin::GetTextBackgroundColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour, [](IVideoTile* tile) {
    return tile->MediaWidget()->GetOverlays()->GetOverlayTextBkgroundColor() & kColourBits;
  });
}

bool CDUIMainWindowPlugin::GetAlertTextColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour, [](IVideoTile* tile) {
    return tile->MediaWidget()->GetOverlays()->GetOverlayAlertTextColor() & kColourBits;
  });
}

bool CDUIMainWindowPlugin::GetAlertTextBackgroundColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour, [](IVideoTile* tile) {
    return tile->MediaWidget()->GetOverlays()->GetOverlayAlertTextBkgroundColor() & kColourBits;
  });
}

bool CDUIMainWindowPlugin::GetActiveBorderColor(int boardNum, RK_UINT32& colour) {
  return ReadColour(colour, [this, boardNum] {
    ColourRead r;
    if (!IsLocalBoard(this, boardNum)) return r;
    r.written = true;
    // The current tile, whichever board it is on.
    auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
    if (tile == nullptr) {
      r.colour = kNoTile;
      return r;
    }
    r.ok = true;
    switch (tile->GetFrameColorMode()) {
      case FRAME_COLOR_MODE_RECORDING:
        r.colour = 0xFF0000;
        break;
      case FRAME_COLOR_MODE_PLAYBACK:
        r.colour = 0xFFFF00;
        break;
      case FRAME_COLOR_MODE_PTZ:
        r.colour = 0x0000FF;
        break;
      default:
        r.colour = tile->GetActiveFrameColor() & kColourBits;
        break;
    }
    return r;
  });
}

// The current board's forms.
bool CDUIMainWindowPlugin::GetBorderColor(RK_UINT32& colour) {
  return GetBorderColor(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::SetBorderColor_Upnp(RK_UINT32 colour) {
  return SetBorderColor_Upnp(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::GetActiveBorderColor(RK_UINT32& colour) {
  return GetActiveBorderColor(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::SetActiveBorderColor_Upnp(RK_UINT32 colour) {
  return SetActiveBorderColor_Upnp(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::GetTextColor(RK_UINT32& colour) { return GetTextColor(CurrentBoard(), colour); }
bool CDUIMainWindowPlugin::SetTextColor_Upnp(RK_UINT32 colour) {
  return SetTextColor_Upnp(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::GetTextBackgroundColor(RK_UINT32& colour) {
  return GetTextBackgroundColor(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::SetTextBackgroundColor_Upnp(RK_UINT32 colour) {
  return SetTextBackgroundColor_Upnp(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::GetAlertTextColor(RK_UINT32& colour) {
  return GetAlertTextColor(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::SetAlertTextColor_Upnp(RK_UINT32 colour) {
  return SetAlertTextColor_Upnp(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::GetAlertTextBackgroundColor(RK_UINT32& colour) {
  return GetAlertTextBackgroundColor(CurrentBoard(), colour);
}
bool CDUIMainWindowPlugin::SetAlertTextBackgroundColor_Upnp(RK_UINT32 colour) {
  return SetAlertTextBackgroundColor_Upnp(CurrentBoard(), colour);
}

bool CDUIMainWindowPlugin::SetPriority(bool videoControlEnabled) {
  QMutexLocker lock(&m_mainWindowMutex);
  try {
    auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
    if (tile == nullptr) return false;
    const FRAME_COLOR_MODE previous = GetFrameColorMode();
    if (videoControlEnabled) {
      tile->MediaWidget()->raise();
      tile->MediaWidget()->activateWindow();
      tile->MediaWidget()->setFocus(Qt::OtherFocusReason);
      tile->SetAsFocusVideo(true);
    } else {
      tile->SetAsFocusVideo(false);
    }
    // A recording or playback frame keeps its colour.
    if (previous != FRAME_COLOR_MODE_RECORDING && previous != FRAME_COLOR_MODE_PLAYBACK) {
      SetActiveBorderColor(tile->GetFrameColorMode());
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

FRAME_COLOR_MODE CDUIMainWindowPlugin::GetFrameColorMode() {
  QMutexLocker lock(&m_mainWindowMutex);
  try {
    auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
    if (tile == nullptr) return FRAME_COLOR_MODE_NOT_SELECTED;
    // The tile's manual recording follows the session manager's, which another console or the
    // recorder may have started or ended.
    COnlineDeviceObj* device = tile->GetDevice();
    if (device != nullptr) {
      const bool running = CSessionManager::Instance()->Find(device->GetUdn()) > 0;
      if (running && !tile->MediaWidget()->IsRecording()) {
        tile->MediaWidget()->SetRecording(tile->StartManualRecord());
      } else if (!running && tile->MediaWidget()->IsRecording()) {
        tile->StopManualRecord();
      }
    }
    FRAME_COLOR_MODE& stored = m_MonitorConfig[CurrentWallIndex()].frameColorMode;
    if (tile->MediaWidget()->IsRecording()) {
      stored = FRAME_COLOR_MODE_RECORDING;
    } else {
      stored = stored == FRAME_COLOR_MODE_RECORDING ? FRAME_COLOR_MODE_SELECTED : tile->GetFrameColorMode();
    }
    return stored;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return FRAME_COLOR_MODE_NOT_SELECTED;
  }
}

bool CDUIMainWindowPlugin::SetActiveBorderColor(FRAME_COLOR_MODE frameColorMode) {
  const int i = m_nNavCurrIndex;
  if (i == 0 || i == 1) {
    auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
    if (tile == nullptr || CurrentBoard() != i) return true;
    switch (frameColorMode) {
      case FRAME_COLOR_MODE_SELECTED:
        tile->SetActiveFrameColor(m_RemoteUIConfig[i].m_nActiveBorderColor);
        break;
      case FRAME_COLOR_MODE_RECORDING:
        tile->SetActiveFrameColor(0xFF0000);
        break;
      case FRAME_COLOR_MODE_PLAYBACK:
        tile->SetActiveFrameColor(0xFFFF00);
        break;
      case FRAME_COLOR_MODE_PTZ:
        tile->SetActiveFrameColor(0x0000FF);
        break;
      default:
        break;
    }
    return true;
  }
  if (i < 2 || i > 255) return false;
  try {
    if (!GetMonitorConfiguration(m_MonitorWall[i].strUID, false)) return false;
    QMutexLocker lock(&m_mainWindowMutex);
    DUI_MONITOR_CONFIG& config = m_MonitorConfig[i];
    auto ptzOrSelected = [](FRAME_COLOR_MODE m) {
      return m == FRAME_COLOR_MODE_PTZ || m == FRAME_COLOR_MODE_SELECTED;
    };
    // A recording or playback frame is the monitor's own: it is not overwritten from here.
    if (ptzOrSelected(frameColorMode) && ptzOrSelected(config.frameColorMode)) {
      config.frameColorMode = frameColorMode;
    }
    COnlineDeviceObj* device = nullptr;
    IGuiMonitorCfgAg* agent = GetMonitorConfigAgent(QString(), &device);
    if (agent == nullptr) return false;
    const RK_UINT32 colour = WallColourOf(config.frameColorMode);
    const bool sent = agent->SetConfiguration(
        device, config.bAudioEnabled, config.nMonitorType, config.nLayout, config.nTimeFormat,
        config.nBorderColor, colour, config.nTextColor, config.nTextBkgrdColor, config.nAlertTextColor,
        config.nAlertTextBkgrdColor, config.nAlertBlinkRate);
    if (sent) config.nActiveBorderColor = colour;
    return sent;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CDUIMainWindowPlugin::HighLightOff(int nBoardNum) {
  try {
    IZtMediaWidget* tile = nullptr;
    if (IsLocalBoard(this, nBoardNum)) tile = GetMediaWidget(nBoardNum, m_MonitorWall[nBoardNum].nVW);
    if (tile == nullptr) tile = CDataStore::Instance()->GetCurrentMediaWidget();
    if (tile != nullptr) tile->Highlight(false);
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

void CDUIMainWindowPlugin::AdjustFontSize(int nBoardNum, int nLayout, int nEnlarged) {
  if (nBoardNum != 0 && nBoardNum != 1) return;
  const bool enlarged = nEnlarged >= 0 && nEnlarged <= 15;
  const int mode = enlarged ? 1 : nLayout;
  int count = 16;
  if (enlarged) {
    count = 1;
  } else if (nLayout >= 1 && nLayout <= 9) {
    count = layoutMaxChannels[nLayout];
  }
  int base = 9;
  if (mode == 1) {
    base = 18;
  } else if (mode == 2) {
    base = 14;
  } else if (mode == 3 || mode == 9) {
    base = 11;
  }
  CMediaWorkspace* workspace = m_pMediaWorkspace[nBoardNum];
  CWorkspaceData* data = workspace != nullptr ? workspace->GetWorkspace(m_strWorkspace[nBoardNum]) : nullptr;
  if (data == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const int index = enlarged ? nEnlarged : i;
    if (index >= data->m_VideoWidget.count()) continue;
    auto* tile = AsVideoTile(data->m_VideoWidget.at(index));
    if (tile == nullptr) continue;
    int size = base;
    if (mode == 5) {
      size = i == 0 ? 16 : 11;
    } else if (mode == 6) {
      size = i == 5 ? 14 : 9;
    } else if (mode == 7) {
      size = i <= 1 ? 14 : 9;
    }
    tile->MediaWidget()->GetOverlays()->SetFontSize(size);
    tile->SetFrameStyleSize(i == m_MonitorWall[nBoardNum].nPos);
  }
}
