// MainViewPlayback.cpp: the commands that act on the current tile: play, pause or toggle, back to
// live (or to a typed time of day, or to the previous camera), manual recording, frame and speed
// steps, the quick search, and the tile under navigation made current.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/Utility.h"

#include <string>

namespace {

// The tile is looked up in the data store on each call, and the callers here test it for null
// before use.
IVideoTile* CurrentTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget()); }

// This asks for the playback token without naming a device, whereas playRecordedVideo asks for the
// same token on the tile's own device.
bool HasGeneralPlaybackRight() {
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(mainview::kPlaybackToken));
}

bool IsPaused(VIDEO_STATE state) { return state == VIDEO_STATE_PAUSED || state == VIDEO_STATE_EXP_PAUSED; }

/// A keypad number read as a time of day HHMM; false for anything that is not one.
bool TimeOfDay(int number, int* hour, int* minute) {
  // Leading zeros are lost in an int, so 930 reads as 9:30 and 5 as 0:05. 2400 passes this range
  // check but fails on its hour below, and 1260 fails on its minute.
  if (number < 0 || number > 9999) return false;
  *hour = number / 100;
  *minute = number % 100;
  // Both outputs are already written when this is false, so a caller may use them only after true.
  return *hour <= 23 && *minute <= 59;
}

/// Gives the stream parameters' reference back on every way out.
struct ParamsReference {
  // Takes over a reference that the caller already holds; null is accepted and then nothing is
  // released.
  explicit ParamsReference(StreamParameters* p) : params(p) {}
  ~ParamsReference() {
    if (params != nullptr) params->Release(-1);
  }
  // A copy would release the same reference a second time.
  ParamsReference(const ParamsReference&) = delete;
  ParamsReference& operator=(const ParamsReference&) = delete;
  StreamParameters* params;
};

}  // namespace

bool CDUIMainWindowPlugin::PlayPauseButtonPressed() { return VideoPlayPause(true, true); }
bool CDUIMainWindowPlugin::PlayButtonPressed() { return VideoPlayPause(true, false); }
bool CDUIMainWindowPlugin::PauseButtonPressed() { return VideoPlayPause(false, false); }

bool CDUIMainWindowPlugin::VideoPlayPause(bool bPlay, bool bToggle) {
  // Another command is being handled: this one is dropped, not queued.
  if (!m_eventMutex.tryLock()) return false;
  bool result = false;
  // Everything thrown is caught here so that the unlock below is always reached; a lock left held
  // would make each later command drop out at its tryLock.
  try {
    result = VideoPlayPauseNoLock(bPlay, bToggle);
  } catch (...) {
    result = false;
  }
  m_eventMutex.unlock();
  return result;
}

// The caller holds m_eventMutex. True means that a current tile was found, even if its frame mode
// let nothing happen; a missing right, no tile or a CRkException gives false.
bool CDUIMainWindowPlugin::VideoPlayPauseNoLock(bool bPlay, bool bToggle) {
  if (!HasGeneralPlaybackRight()) return false;
  bool result = false;
  try {
    IVideoTile* tile = CurrentTile();
    if (tile != nullptr) {
      // The state is read before a recording may be stopped below, so a toggle decides on what the
      // tile was doing when the command arrived.
      const VIDEO_STATE state = tile->GetVideoState();
      const FRAME_COLOR_MODE mode = tile->GetFrameColorMode();
      bool acts = false;
      switch (mode) {
        case FRAME_COLOR_MODE_SELECTED:
        case FRAME_COLOR_MODE_PLAYBACK:
        case FRAME_COLOR_MODE_PTZ:
        case FRAME_COLOR_MODE_DIGITAL_ZOOM:
          // Playing recorded video ends a manual recording, except in the recording mode itself.
          if (tile->GetDevice() != nullptr && tile->MediaWidget()->IsRecording()) tile->record(false);
          acts = true;
          break;
        case FRAME_COLOR_MODE_RECORDING:
          acts = true;
          break;
        default:
          break;
      }
      if (acts) {
        // A toggle ignores bPlay: a paused tile plays, and one in any other state is paused.
        const bool play = bToggle ? IsPaused(state) : bPlay;
        if (play) {
          tile->Play(1.0F);
        } else {
          tile->Pause(true);
        }
      }
      result = true;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    result = false;
  }
  UpdateKeyBoardBtns(false, false, 255);
  return result;
}

bool CDUIMainWindowPlugin::LiveButtonPressed() {
  if (!m_eventMutex.tryLock()) return false;
  bool result = false;
  try {
    result = LiveButtonPressedNoLock();
  } catch (...) {
    result = false;
  }
  m_eventMutex.unlock();
  return result;
}

// The caller holds m_eventMutex. A typed number comes first, then a tile in playback or paused
// goes back to live, and otherwise the previous camera is called up.
bool CDUIMainWindowPlugin::LiveButtonPressedNoLock() {
  bool result = false;
  try {
    IVideoTile* tile = CurrentTile();
    if (tile != nullptr) {
      // The member function, unlike the tile's own, first brings the stored mode into line with
      // whether the tile is recording.
      const FRAME_COLOR_MODE mode = GetFrameColorMode();
      const VIDEO_STATE state = tile->GetVideoState();
      // With 1435 entered the tile seeks to 14:35. With 2575 it does not seek, but the number is
      // still used up and no other branch runs.
      if (m_nNumberEntered >= 0) {
        int hour = 0;
        int minute = 0;
        if (TimeOfDay(m_nNumberEntered, &hour, &minute)) {
          IVideoTile* current = CurrentTile();
          if (current != nullptr) current->UserSeek(hour, minute);
        }
        NumberPressed(-1);
      } else if ((mode == FRAME_COLOR_MODE_PLAYBACK || IsPaused(state)) && tile->GetDevice() != nullptr) {
        // The guard lives to the end of this branch, so the parameters stay referenced while the
        // stream is started.
        const ParamsReference ref(tile->GetStreamParams());
        if (ref.params != nullptr) {
          std::string sourceUdn;
          std::string serviceId;
          ref.params->GetSourceURI(sourceUdn, serviceId);
          COnlineDeviceObj* camera =
              CDataStore::Instance()->GetOnlineDeviceObj(QString::fromStdString(sourceUdn));
          // If the source camera is unknown or not online, the tile is left as it is and the
          // result stays false.
          if (camera != nullptr && camera->GetState() == ONLINE) {
            result = StartStreaming(camera, true, false, tile);
            if (result) SetActiveBorderColor(FRAME_COLOR_MODE_SELECTED);
          }
        }
      } else {
        IVideoTile* current = CurrentTile();
        if (current != nullptr) {
          const QString previous = current->MediaWidget()->GetUdnPrev();
          const QString udn = current->MediaWidget()->GetUdn();
          // Without a previous camera the current one is started again; with neither, nothing
          // happens.
          if (previous.isEmpty() && !udn.isEmpty()) {
            StartStreaming(udn.toStdString(), true, false, current);
          } else if (!previous.isEmpty()) {
            StartStreaming(previous.toStdString(), true, false, current);
          }
        }
      }
    }
  } catch (const CRkException& e) {
    NumberPressed(-1);
    CMsgLogger::Instance()->LogException(e, 1);
    result = false;
  }
  UpdateKeyBoardBtns(false, false, 255);
  return result;
}

bool CDUIMainWindowPlugin::RecordButtonPressed() {
  IVideoTile* tile = CurrentTile();
  if (tile == nullptr) return false;
  // The state is read here without the lock; the overload reads it again under the lock and skips
  // a start or stop that is no longer needed.
  return RecordButtonPressed(!tile->MediaWidget()->IsRecording());
}

bool CDUIMainWindowPlugin::RecordButtonPressed(bool bRecord) {
  if (!m_eventMutex.tryLock()) {
    UpdateKeyBoardBtns(false, false, 255);
    return false;
  }
  // Tells whether this call still owns m_eventMutex, since one path below gives it up early and it
  // must not be unlocked twice.
  bool locked = true;
  bool result = false;
  try {
    IVideoTile* tile = CurrentTile();
    if (tile != nullptr) {
      const FRAME_COLOR_MODE mode = GetFrameColorMode();
      const bool recording = tile->MediaWidget()->IsRecording();
      if (mode == FRAME_COLOR_MODE_SELECTED || mode == FRAME_COLOR_MODE_RECORDING ||
          mode == FRAME_COLOR_MODE_PTZ) {
        if (bRecord) {
          if (!recording && tile->GetDevice() != nullptr) {
            tile->record(true);
            // The border follows what the tile reports afterwards, not the request, so a recording
            // that did not start leaves it unchanged.
            if (tile->MediaWidget()->IsRecording()) SetActiveBorderColor(FRAME_COLOR_MODE_RECORDING);
          }
        } else {
          if (recording) {
            tile->record(false);
            if (!tile->MediaWidget()->IsRecording()) SetActiveBorderColor(FRAME_COLOR_MODE_SELECTED);
          }
          if (m_nVideoMode == VIDEO_MODE_RAW_CONTROL || m_nVideoMode == VIDEO_MODE_RAW_ZOOM) {
            // The video control mode takes the command lock itself.
            m_eventMutex.unlock();
            // Cleared before the call, so that an exception from it cannot lead to a second unlock
            // at the end.
            locked = false;
            SetVideoControlMode(true, false);
          }
        }
      }
      result = true;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    result = false;
  } catch (...) {
    result = false;
  }
  if (locked) m_eventMutex.unlock();
  UpdateKeyBoardBtns(false, false, 255);
  return result;
}

bool CDUIMainWindowPlugin::CameraButtonPressed() { return handleKeyCamera(); }

void CDUIMainWindowPlugin::QuickSearch() {
  if (HasGeneralPlaybackRight()) activateToolbarKeyPress(Qt::Key_S, true);
}

void CDUIMainWindowPlugin::playRecordedVideo(bool forward, bool onFrame) {
  IVideoTile* tile = CurrentTile();
  if (tile == nullptr) return;
  COnlineDeviceObj* device = tile->GetDevice();
  // The right is checked for this device's UDN, so a tile without a device does nothing.
  if (device == nullptr || !CDataStore::Instance()->CheckAccess(
                               QString::fromLatin1(mainview::kPlaybackToken),
                               QString::fromLatin1(mainview::kDeviceUdnAttribute), device->GetUdn())) {
    return;
  }
  if (forward && onFrame) {
    tile->FrameFwd();
  } else if (forward) {
    tile->PlayFaster();
  } else if (onFrame) {
    tile->FrameRev();
  } else {
    tile->PlaySlower();
  }
}

bool CDUIMainWindowPlugin::SetCurrentMediaWidget(bool bFocus) {
  if (bFocus && !FocusLost()) {
    QWidget* main = CUtility::MainWidget();
    if (main != nullptr) {
      main->activateWindow();
      main->setFocus(Qt::OtherFocusReason);
    }
  }
  // Checked before m_MonitorWall is indexed: with one local monitor only index 0 passes, and never
  // more than 0 and 1.
  if (m_nNavCurrIndex < 0 || m_nNavCurrIndex >= m_nNumLocalMonitors || m_nNavCurrIndex > 1) return false;
  CDataStore* store = CDataStore::Instance();
  IZtMediaWidget* tile = GetMediaWidget(m_nNavCurrIndex, m_MonitorWall[m_nNavCurrIndex].nVW);
  // The store must hold the new tile before the border is set, because GetFrameColorMode and
  // SetActiveBorderColor both fetch the current tile from it.
  store->SetCurrentMediaWidget(tile);
  store->SetCurrentVideoWidget(tile);
  store->FirstTrigger();
  SetActiveBorderColor(GetFrameColorMode());
  return true;
}
