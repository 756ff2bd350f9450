// MainViewMonitorConfig.cpp: each local board's overlay record: read and applied as the console's
// monitor and channel configuration, handed to the board's tiles, saved to and restored from the
// board's file, and the boards cleared for a reset.
#include "DUIMainWindowPlugin.h"
#include "MainViewGuiRead.h"

#include "System/DataStore.h"
#include "System/MediaWorkspace.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <string>

namespace {

// Stands in for the active border colour when GetActiveBorderColor can tell none.
constexpr RK_UINT32 kNoTile = 0xFFFFC8;
// The pause follows each failed attempt, the last included, so a board that cannot be reset takes
// at least 5 x 100 = 500 ms.
constexpr int kResetAttempts = 5;
constexpr unsigned long kResetPauseMs = 100;
const char* const kSection = "RemoteUIMonitorConfig";
// Must stay the same name that LoadView looks for at start. In the working directory the file asks
// for the factory reset, in the user's folder for the reset of that user's configuration.
const char* const kResetFlag = "reset_configuration";

// Both limits are needed: the per-board members hold two boards, and a second board exists only
// with a second monitor. With three monitors board 2 is refused; with one, board 1 is.
bool IsLocalBoard(const CDUIMainWindowPlugin* view, int board) {
  return board >= 0 && board <= 1 && board < view->m_nNumLocalMonitors;
}

QString BoardFile(int board) {
  return QStringLiteral("Packages/Resources/Monitors/remoteUIMonitor_Board%1.xml").arg(board);
}

/// The board's current workspace data, none without its plug-in.
CWorkspaceData* BoardData(CDUIMainWindowPlugin* view, int board) {
  // The index is not checked here: callers pass a board that IsLocalBoard has accepted.
  CMediaWorkspace* workspace = view->m_pMediaWorkspace[board];
  return workspace != nullptr ? workspace->GetWorkspace(CDUIMainWindowPlugin::m_strWorkspace[board])
                              : nullptr;
}

// Gives null for missing data, an index outside the list, or a widget that is no video tile, so
// callers can run over a fixed 0 to 15 and skip what is not there.
IVideoTile* TileAt(CWorkspaceData* data, int index) {
  if (data == nullptr || index < 0 || index >= data->m_VideoWidget.count()) return nullptr;
  return AsVideoTile(data->m_VideoWidget.at(index));
}

/// Opens `path` for appending and closes it: it exists afterwards, unchanged when it did before.
void TouchFlag(const QString& path) {
  // Opening a file does not create its folder, so the path is made first. Failure of either step
  // is not reported.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile flag(path);
  if (flag.open(QIODevice::WriteOnly | QIODevice::Append)) flag.close();
}

/// What the board shows, read on the GUI thread for a caller on another.
struct BoardColours {
  // Stays false when the board is refused on the GUI thread, which tells that case from a set of
  // real colours.
  bool valid = false;
  RK_UINT32 active = kNoTile, border = 0, text = 0, textBackground = 0, alert = 0, alertBackground = 0;
  unsigned int blink = 0;
};

// Holds copies of the record and of the tile's addresses, so that the calling thread fills its
// configuration without touching the board's record or a tile.
struct ChannelRead {
  bool valid = false;
  CRemoteUIMonitorConfig record;
  std::string outputUdn, outputService, sourceUdn, sourceService;
};

/// Gives one reference of the configuration back when it goes out of scope.
template <class Config>
class ReleaseOnExit {
 public:
  // The pointer must not be null, as the destructor uses it unchecked. Copying is ruled out
  // because two holders would give the same reference back twice.
  explicit ReleaseOnExit(Config* config) : m_config(config) {}
  ~ReleaseOnExit() { m_config->Release(-1); }
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

 private:
  Config* m_config;
};

}  // namespace

// Hands out the record itself, not a copy, so changes through the pointer change what the board
// draws from. The second board's record is given even when there is only one monitor.
CRemoteUIMonitorConfig* CDUIMainWindowPlugin::GetRemoteUIMonitorConfig(int boardNum) {
  return boardNum == 0 || boardNum == 1 ? &m_RemoteUIConfig[boardNum] : nullptr;
}

// Takes over the stamp and text places and the font sizes, passes them to the tiles and saves the
// board's file. Once the first check is passed, bRelease gives the caller's reference back;
// SetChannelConfiguration passes false because its own ReleaseOnExit does that.
bool CDUIMainWindowPlugin::SetRemoteUIMonitorConfiguration(int boardNum, MonitorChannelConfig* config,
                                                           bool bRelease) {
  if (!IsLocalBoard(this, boardNum) || config == nullptr) return false;
  // This mutex has to be recursive: SetChannelConfiguration already holds it when it calls here,
  // as ResetConfiguration does when it calls ChangeMode.
  QMutexLocker lock(&m_mainWindowMutex);
  CRemoteUIMonitorConfig& record = m_RemoteUIConfig[boardNum];
  record.m_timeStampLoc = config->GetTimeStamping();
  record.m_nameStampLoc = config->GetNameStamping();
  record.m_alertTextLoc = config->GetAlertTextLocation();
  record.m_recordingStatusLoc = config->GetRecordingStatusLocation();
  record.m_nameFontSize = config->GetNameFontSize();
  record.m_dateTimeFontSize = config->GetDateTimeFontSize();
  record.m_alertFontSize = config->GetAlertFontSize();
  bool applied = true;
  try {
    InitVWRemoteUIMonitorConfig(boardNum);
    AdjustFontSize(boardNum, m_MonitorWall[CurrentWallIndex()].nLayout, -1);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // The new values stay in the record in memory, but the file is not written and the caller gets
    // false.
    applied = false;
  }
  if (bRelease) config->Release(-1);
  if (!applied) return false;
  SaveRemoteMonitorConfig(boardNum);
  return true;
}

// Gives the overlays a pointer to the board's record, so the record must outlive the tiles' use of
// it. A board without workspace data has no tiles to tell, which counts as success.
bool CDUIMainWindowPlugin::SetRemoteUIMonitorConfig(int boardNum, CWorkspaceData* pData) {
  if (!IsLocalBoard(this, boardNum)) return false;
  if (pData == nullptr) return true;
  // Sixteen is the tile count of the largest layout; TileAt answers null for places the workspace
  // does not have.
  for (int i = 0; i < 16; ++i) {
    IVideoTile* tile = TileAt(pData, i);
    if (tile != nullptr)
      tile->MediaWidget()->GetOverlays()->SetRemoteUIMonitorConfig(&m_RemoteUIConfig[boardNum]);
  }
  return true;
}

void CDUIMainWindowPlugin::InitVWRemoteUIMonitorConfig(int boardNum) {
  if (!IsLocalBoard(this, boardNum) || m_pMediaWorkspace[boardNum] == nullptr) return;
  SetRemoteUIMonitorConfig(boardNum, BoardData(this, boardNum));
}

void CDUIMainWindowPlugin::SaveRemoteMonitorConfig(int boardNum) {
  if (boardNum != 0 && boardNum != 1) return;
  m_RemoteUIConfig[boardNum].SaveToXML(BoardFile(boardNum), QString::fromLatin1(kSection));
}

void CDUIMainWindowPlugin::LoadRemoteMonitorConfig(int boardNum) {
  if (boardNum != 0 && boardNum != 1) return;
  CRemoteUIMonitorConfig& record = m_RemoteUIConfig[boardNum];
  record.LoadFromXML(BoardFile(boardNum), QString::fromLatin1(kSection));
  // The tiles are given the record only when it reports itself loaded.
  if (record.m_bLoaded) InitVWRemoteUIMonitorConfig(boardNum);
}

// Works in two steps: the colours are read on the GUI thread, where the tiles live, then written
// into config on the caller's thread. Unlike SetMonitorConfiguration, it leaves the caller's
// reference to config alone.
bool CDUIMainWindowPlugin::GetMonitorConfiguration(int boardNum, MonitorConfig* config) {
  if (config == nullptr) return false;
  const std::optional<BoardColours> read = mainview::ReadOnGuiThread<BoardColours>([this, boardNum] {
    BoardColours c;
    if (!IsLocalBoard(this, boardNum)) return c;
    const CRemoteUIMonitorConfig& record = m_RemoteUIConfig[boardNum];
    // A colour no tile can tell is the one the board's record gives its tiles.
    c.border = record.m_nBorderColor;
    c.text = record.m_nTextColor;
    c.textBackground = record.m_nTextBkgrdColor;
    c.alert = record.m_nAlertTextColor;
    c.alertBackground = record.m_nAlertTextBkgrdColor;
    // The other colours start from the record and keep that value if no tile answers; the active
    // one has no such fallback and is set to kNoTile.
    if (!GetActiveBorderColor(boardNum, c.active)) c.active = kNoTile;
    GetBorderColor(boardNum, c.border);
    GetTextColor(boardNum, c.text);
    GetTextBackgroundColor(boardNum, c.textBackground);
    GetAlertTextColor(boardNum, c.alert);
    GetAlertTextBackgroundColor(boardNum, c.alertBackground);
    c.blink = record.m_nAlertBlinkFreq;
    c.valid = true;
    return c;
  });
  if (!read || !read->valid) return false;
  try {
    config->Clear();
    config->SetDisplayType(MONITOR_CONFIGURATION::VGA);
    // Counts through the enumeration's values, so it relies on them being consecutive; a layout
    // placed after THREEBYTWO would not be offered.
    for (int layout = MONITOR_CONFIGURATION::SINGLE; layout <= MONITOR_CONFIGURATION::THREEBYTWO; ++layout) {
      config->AddLayout(static_cast<MONITOR_CONFIGURATION::LAYOUT>(layout));
    }
    config->SetActiveBorderColor(read->active);
    config->SetBorderColor(read->border);
    config->SetTextColor(read->text);
    config->SetTextBackgroundColor(read->textBackground);
    config->SetAlertTextColor(read->alert);
    config->SetAlertTextBackgroundColor(read->alertBackground);
    config->SetAlertTextBlinkFrequency(read->blink);
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Applies each colour to the tiles at once, but writes the file only when the record has changed.
// True means that the board was accepted, not that each setter succeeded.
bool CDUIMainWindowPlugin::SetMonitorConfiguration(int boardNum, MonitorConfig* config) {
  if (config == nullptr) return false;
  // Set up straight after the null check, so that each later return, the refusal of a foreign
  // board included, gives the caller's reference back.
  ReleaseOnExit<MonitorConfig> release(config);
  if (!IsLocalBoard(this, boardNum)) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  CRemoteUIMonitorConfig& record = m_RemoteUIConfig[boardNum];
  bool changed = false;
  auto apply = [&](bool (CDUIMainWindowPlugin::*set)(int, RK_UINT32), RK_UINT32 colour,
                   unsigned int* stored) {
    // Compared with the record as it was: the tiles' overlays write their colours into the record
    // they draw from, so after the setter it would always agree.
    const bool differs = stored != nullptr && *stored != colour;
    (this->*set)(boardNum, colour);
    // Written here as well, so that the record holds the new colour even when no tile's overlay
    // has put it there.
    if (differs) {
      *stored = colour;
      changed = true;
    }
  };
  apply(&CDUIMainWindowPlugin::SetBorderColor_Upnp, config->GetBorderColor(), &record.m_nBorderColor);
  // The active frame follows the tile's mode: its colour is neither kept nor a change of the record.
  apply(&CDUIMainWindowPlugin::SetActiveBorderColor_Upnp, config->GetActiveBorderColor(), nullptr);
  apply(&CDUIMainWindowPlugin::SetTextColor_Upnp, config->GetTextColor(), &record.m_nTextColor);
  apply(&CDUIMainWindowPlugin::SetTextBackgroundColor_Upnp, config->GetTextBackgroundColor(),
        &record.m_nTextBkgrdColor);
  apply(&CDUIMainWindowPlugin::SetAlertTextColor_Upnp, config->GetAlertTextColor(),
        &record.m_nAlertTextColor);
  apply(&CDUIMainWindowPlugin::SetAlertTextBackgroundColor_Upnp, config->GetAlertTextBackgroundColor(),
        &record.m_nAlertTextBkgrdColor);
  const unsigned int blink = config->GetAlertTextBlinkFrequency();
  // The blink frequency has no setter for the tiles: it reaches them only through the record they
  // share.
  if (blink != record.m_nAlertBlinkFreq) {
    record.m_nAlertBlinkFreq = blink;
    changed = true;
  }
  // One save covers all that changed, up to five colours and the blink frequency; sending the same
  // configuration again writes no file.
  if (changed) {
    InitVWRemoteUIMonitorConfig(boardNum);
    SaveRemoteMonitorConfig(boardNum);
  }
  return true;
}

// The channel number inside config is the question, the rest of config the answer. It has to be
// one tile, 0 to 15; the -1 that SetChannelConfiguration takes for all tiles is refused here.
bool CDUIMainWindowPlugin::GetChannelConfiguration(int boardNum, MonitorChannelConfig* config) {
  if (config == nullptr) return false;
  const int channel = config->GetChannelId();
  if (channel < 0 || channel > 15) return false;
  const std::optional<ChannelRead> read = mainview::ReadOnGuiThread<ChannelRead>([this, boardNum, channel] {
    ChannelRead r;
    if (!IsLocalBoard(this, boardNum)) return r;
    r.record = m_RemoteUIConfig[boardNum];
    try {
      IVideoTile* tile = TileAt(BoardData(this, boardNum), channel);
      StreamParameters* params = tile != nullptr ? tile->GetStreamParams() : nullptr;
      if (params != nullptr) {
        params->GetOutputURI(r.outputUdn, r.outputService);
        params->GetSourceURI(r.sourceUdn, r.sourceService);
        // GetStreamParams hands over a reference, which is given back once the addresses are
        // copied into strings.
        params->Release(-1);
      }
      // Set last, so that an exception while reading leaves it false. A channel with no tile or no
      // stream still gets here and is answered with empty addresses.
      r.valid = true;
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    return r;
  });
  if (!read || !read->valid) return false;
  try {
    const CRemoteUIMonitorConfig& record = read->record;
    // Clear comes before the number is set again, which is why the channel was read into a local
    // at the start.
    config->Clear();
    config->SetChannelId(channel);
    config->SetNameStamping(record.m_nameStampLoc);
    config->SetTimeStamping(record.m_timeStampLoc);
    config->SetNameFontSize(record.m_nameFontSize);
    config->SetDateTimeFontSize(record.m_dateTimeFontSize);
    config->SetAlertFontSize(record.m_alertFontSize);
    config->SetMotionDetection(record.m_nShowMotion);
    config->SetShowAnalyticsOverlay(record.m_nShowAnalytics);
    config->SetOutputURI(read->outputUdn.c_str(), read->outputService.c_str());
    config->SetSourceURI(read->sourceUdn.c_str(), read->sourceService.c_str());
    config->SetAlertTextLocation(record.m_alertTextLoc);
    config->SetRecordingStatusLocation(record.m_recordingStatusLoc);
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Fonts, stamps and text places belong to the board's one record, so they change for all its tiles
// whichever channel is named. Only showing motion and analytics is set on the tile or tiles that
// the channel picks.
bool CDUIMainWindowPlugin::SetChannelConfiguration(int boardNum, MonitorChannelConfig* config) {
  if (config == nullptr) return false;
  ReleaseOnExit<MonitorChannelConfig> release(config);
  if (!IsLocalBoard(this, boardNum)) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  const int channel = config->GetChannelId();
  CRemoteUIMonitorConfig& record = m_RemoteUIConfig[boardNum];
  record.m_nameFontSize = config->GetNameFontSize();
  record.m_dateTimeFontSize = config->GetDateTimeFontSize();
  record.m_alertFontSize = config->GetAlertFontSize();
  // Any value other than 0 becomes 1, so 7 is stored as 1. Both flags must be in the record before
  // the call to SetRemoteUIMonitorConfiguration below, which saves the file but does not copy them
  // itself.
  record.m_nShowMotion = config->GetMotionDetection() != 0 ? 1 : 0;
  record.m_nShowAnalytics = config->GetShowAnalyticsOverlay() != 0 ? 1 : 0;
  record.m_alertTextLoc = config->GetAlertTextLocation();
  record.m_recordingStatusLoc = config->GetRecordingStatusLocation();
  try {
    SetRemoteUIMonitorConfiguration(boardNum, config, false);
    AdjustFontSize(boardNum, m_MonitorWall[CurrentWallIndex()].nLayout, -1);
    CWorkspaceData* data = BoardData(this, boardNum);
    const bool motion = record.m_nShowMotion != 0;
    const bool analytics = record.m_nShowAnalytics != 0;
    auto show = [motion, analytics](IVideoTile* tile) {
      if (tile == nullptr) return;
      tile->SetShowMotion(motion);
      tile->SetShowAnalytics(analytics);
    };
    // Channel -1 means all the board's tiles. A number with no tile, such as 20, changes no tile,
    // yet the board's settings are stored and the answer is true.
    if (channel != -1) {
      show(TileAt(data, channel));
    } else if (data != nullptr) {
      for (int i = 0; i < data->m_VideoWidget.count(); ++i) show(TileAt(data, i));
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Empties the board's sixteen tiles and leaves it in the single layout. True needs the move, both
// layout changes and the clearing in one attempt; otherwise the whole round is repeated, which
// does no harm to tiles already emptied.
bool CDUIMainWindowPlugin::ResetConfiguration(int boardNum) {
  if (!IsLocalBoard(this, boardNum)) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  try {
    for (int attempt = 0; attempt < kResetAttempts; ++attempt) {
      // ChangeMode acts on the current board, so the move must succeed first; if it fails, no
      // layout is changed. Layout 4 is the one with sixteen tiles, which brings each place to be
      // cleared into use.
      if (MoveToBoard(boardNum, 0, false, false) && ChangeMode(4, true)) {
        CWorkspaceData* data = BoardData(this, boardNum);
        for (int i = 0; i < 16; ++i) {
          IVideoTile* tile = TileAt(data, i);
          if (tile == nullptr) continue;
          tile->MediaWidget()->SetUdn(QString(), true);
          tile->ReleaseDevice(false);
          tile->MediaWidget()->SetDevice(nullptr);
          tile->SetOverlay();
        }
        if (ChangeMode(1, true)) return true;
      }
      // The wait happens with m_mainWindowMutex still held, so other threads that need it wait as
      // well.
      QThread::msleep(kResetPauseMs);
    }
    // Reported, so that the reset's flag stays for a start that can carry it out.
    return false;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Resets each local board, going on to the second even when the first fails, and answers true only
// if all succeeded. This method does not remove the flag; LoadView does so after a true answer.
bool CDUIMainWindowPlugin::ResetConfiguration() {
  try {
    const QString folder = UserFolder();
    // The flag is set before any work, so a reset that is cut short is found at the next start,
    // where LoadView deletes Workspaces.xml and resets again. With no usable user folder the
    // boards are still reset, without a flag.
    if (!folder.isEmpty()) TouchFlag(folder + QString::fromLatin1(kResetFlag));
    bool result = true;
    for (int board = 0; board < m_nNumLocalMonitors && board < 2; ++board) {
      if (!ResetConfiguration(board)) result = false;
    }
    return result;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Sets its own flag in the working directory first, for the same reason, then lets
// ResetConfiguration set the user's flag and clear the boards. After success LoadView removes
// both; after a failure the factory flag makes the next start try again.
bool CDUIMainWindowPlugin::RestoreFactoryDefaults() {
  try {
    TouchFlag(QString::fromLatin1(kResetFlag));
    CDataStore::Instance()->SetMonitorWallLayout(4);
    return ResetConfiguration();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}
