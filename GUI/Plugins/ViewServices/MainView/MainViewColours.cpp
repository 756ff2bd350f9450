// MainViewColours.cpp: the frame and overlay text colours of a local board, set on all of its tiles
// and read back from its first tile, the active frame colour of the current tile, and the current
// tile taken into and out of video control.
#include "DUIMainWindowPlugin.h"

#include "System/DataStore.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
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
    auto* tile = static_cast<CVideoWidget*>(data->m_VideoWidget.at(i));
    if (tile == nullptr) continue;
    apply(tile);
    result = true;
  }
  return result;
}

/// `read` of the board's first tile that exists; false, the colour untouched, without one.
template <class Read>
bool GetFromBoard(CDUIMainWindowPlugin* view, int board, RK_UINT32& colour, Read read) {
  if (!IsLocalBoard(view, board)) return false;
  CMediaWorkspace* workspace = view->m_pMediaWorkspace[board];
  if (workspace == nullptr) return false;
  CWorkspaceData* data = workspace->GetWorkspace(CDUIMainWindowPlugin::m_strWorkspace[board]);
  if (data == nullptr) return false;
  for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
    auto* tile = static_cast<CVideoWidget*>(data->m_VideoWidget.at(i));
    if (tile == nullptr) continue;
    colour = read(tile);
    return true;
  }
  return false;
}

}  // namespace

bool CDUIMainWindowPlugin::SetBorderColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum, [colour](CVideoWidget* tile) {
    tile->SetBorderFrameColorMode(colour);
    // Redrawn in the tile's own mode, so that a recording or playback frame keeps its colour.
    tile->SetFrameColorMode(tile->GetFrameColorMode(), false);
  });
}

bool CDUIMainWindowPlugin::SetTextColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum,
                    [colour](CVideoWidget* tile) { tile->GetOverlays()->SetOverlayTextColor(colour); });
}

bool CDUIMainWindowPlugin::SetTextBackgroundColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum, [colour](CVideoWidget* tile) {
    tile->GetOverlays()->SetOverlayTextBkgroundColor(colour);
  });
}

bool CDUIMainWindowPlugin::SetAlertTextColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum,
                    [colour](CVideoWidget* tile) { tile->GetOverlays()->SetOverlayAlertTextColor(colour); });
}

bool CDUIMainWindowPlugin::SetAlertTextBackgroundColor_Upnp(int boardNum, RK_UINT32 colour) {
  return SetOnBoard(this, boardNum, [colour](CVideoWidget* tile) {
    tile->GetOverlays()->SetOverlayAlertTextBkgroundColor(colour);
  });
}

bool CDUIMainWindowPlugin::SetActiveBorderColor_Upnp(int boardNum, RK_UINT32 colour) {
  if (!IsLocalBoard(this, boardNum) || boardNum != CurrentBoard()) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  auto* tile = static_cast<CVideoWidget*>(CDataStore::Instance()->GetCurrentMediaWidget());
  if (tile == nullptr || tile->GetFrameColorMode() != FRAME_COLOR_MODE_SELECTED) return false;
  tile->SetActiveFrameColor(colour);
  return true;
}

bool CDUIMainWindowPlugin::GetBorderColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour,
                      [](CVideoWidget* tile) { return tile->GetBorderFrameColorMode(); });
}

bool CDUIMainWindowPlugin::GetTextColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour, [](CVideoWidget* tile) {
    return tile->GetOverlays()->GetOverlayTextColor() & kColourBits;
  });
}

bool CDUIMainWindowPlugin::GetTextBackgroundColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour, [](CVideoWidget* tile) {
    return tile->GetOverlays()->GetOverlayTextBkgroundColor() & kColourBits;
  });
}

bool CDUIMainWindowPlugin::GetAlertTextColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour, [](CVideoWidget* tile) {
    return tile->GetOverlays()->GetOverlayAlertTextColor() & kColourBits;
  });
}

bool CDUIMainWindowPlugin::GetAlertTextBackgroundColor(int boardNum, RK_UINT32& colour) {
  return GetFromBoard(this, boardNum, colour, [](CVideoWidget* tile) {
    return tile->GetOverlays()->GetOverlayAlertTextBkgroundColor() & kColourBits;
  });
}

bool CDUIMainWindowPlugin::GetActiveBorderColor(int boardNum, RK_UINT32& colour) {
  if (!IsLocalBoard(this, boardNum)) return false;
  // The current tile, whichever board it is on.
  auto* tile = static_cast<CVideoWidget*>(CDataStore::Instance()->GetCurrentMediaWidget());
  if (tile == nullptr) {
    colour = kNoTile;
    return false;
  }
  switch (tile->GetFrameColorMode()) {
    case FRAME_COLOR_MODE_RECORDING:
      colour = 0xFF0000;
      break;
    case FRAME_COLOR_MODE_PLAYBACK:
      colour = 0xFFFF00;
      break;
    case FRAME_COLOR_MODE_PTZ:
      colour = 0x0000FF;
      break;
    default:
      colour = tile->GetActiveFrameColor() & kColourBits;
      break;
  }
  return true;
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
    auto* tile = static_cast<CVideoWidget*>(CDataStore::Instance()->GetCurrentMediaWidget());
    if (tile == nullptr) return false;
    const FRAME_COLOR_MODE previous = GetFrameColorMode();
    if (videoControlEnabled) {
      tile->raise();
      tile->activateWindow();
      tile->setFocus(Qt::OtherFocusReason);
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
