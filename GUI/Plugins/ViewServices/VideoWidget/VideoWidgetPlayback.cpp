// VideoWidgetPlayback.cpp: playback control: play, pause, reverse, the faster and slower steps,
// frame steps, seeks, marks, the jog shuttle, the play-state icons and the frame-time queries.
// Every stream command goes to the media controller of the tile's sync group, so that all tiles
// of a group move together; the tile decides the speed, the direction and what its labels show.
#include "VideoWidget.h"

#include "VideoQualityFields.h"
#include "VideoWidgetDeviceKinds.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/StreamParameters.h"
#include "System/Utility.h"
#include "System/VideoQuality.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtTrans.h"

#include <QDateTime>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <iostream>
#include <string>

namespace {

/// The speeds the faster and slower steps walk, slowest reverse to fastest forward.
constexpr float PLAY_SPEEDS[] = {-300, -120, -60, -16, -8, -4, -2, -1, 0, 1, 2, 4, 8, 16, 60, 120, 300};
constexpr int kPlaySpeedCount = static_cast<int>(sizeof(PLAY_SPEEDS) / sizeof(PLAY_SPEEDS[0]));
static_assert(kPlaySpeedCount == 17, "the speed table");

/// The jog shuttle's positions 1 to 8 on each side. Forward has no normal speed: the operator
/// leaves the centre to go faster, and normal speed is the centre's.
constexpr float kShuttleForward[] = {0.25F, 0.5F, 2, 8, 16, 60, 120, 0};
constexpr float kShuttleReverse[] = {0.25F, 0.5F, 1, 2, 8, 16, 60, 120};

float ShuttleSpeed(const float (&row)[8], int position) {
  return position >= 1 && position <= 8 ? row[position - 1] : 0.0F;
}

/// The right that lets the operator search recorded video, which the shuttle hint offers.
constexpr const char* kSearchPlaybackRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";

/// The settle times of a seek to a clock time from live video: the tile enters playback, then
/// seeks. They are blocking sleeps on purpose: the switch must not see its own events first.
constexpr unsigned long kUserSeekSettleMs = 100;
constexpr unsigned long kUserSeekPlayMs = 200;

bool IsEmpty(const TIME_INFO& t) { return t.time == 0 && t.microtm == 0; }

bool IsOnline(COnlineDeviceObj* device) { return device != nullptr && device->GetDeviceState() == ONLINE; }

QString MessageText(RK_UINT32 id, const QByteArray& first, const QByteArray& second) {
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, first.constData(), second.constData());
  if (text == nullptr) return QString();
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

}  // namespace

// ---- Play and its steps ----

void CVideoWidget::Play(float speed) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  // Live video only pauses (into playback); a forward speed needs a recording.
  if (!IsOnline(GetDevice()) || (speed > 0 && !GetPlaybackMode())) return;
  _PreparePlay(speed);
  m_VWMetaData.SetLastPlaySpeed(speed);
  if (speed != 1.0F)
    GetOverlays()->SetRecordingLabels(CVW_Overlays::FASTFOWARD_ICON, speed);
  else if (GetPlaybackMode())
    GetOverlays()->SetRecordingLabels(CVW_Overlays::PLAYBACK_ICON, 1.0F);
  else
    GetOverlays()->SetRecordingLabels(CVW_Overlays::NONE, 1.0F);
  if (speed != 0.0F) {
    try {
      _Play(speed, false);
    } catch (const CRkException&) {
      // The stream keeps its old speed; the labels already show the new one.
    }
    SetVideoState(VIDEO_STATE_PLAYING);
  } else {
    Pause();
  }
}

void CVideoWidget::_PreparePlay(float speed) {
  if (m_VWMetaData.GetPauseLiveVideo() != 0) {
    SwitchToPlayback(true);
    m_VWMetaData.SetPauseLiveVideo(0);
  }
  if (GetPlaybackMode() && IsConnected()) {
    if (speed != 1.0F)
      GetOverlays()->SetRecordingLabels(CVW_Overlays::FASTFOWARD_ICON, speed);
    else
      GetOverlays()->SetRecordingLabels(CVW_Overlays::PLAYBACK_ICON, 0.0F);
  }
}

void CVideoWidget::_Play(float speed, bool bPlayExtendedView) {
  try {
    m_bDestroyPausedPixmap = true;
    m_VWDZoom.DestroyPausePixmap();
    if (m_pAVStream.IsEmpty() != 0) return;
    if (!IsActive()) {
      PauseDevice(true);
      return;
    }
    if (speed != 1.0F && m_pAVStream->IsSynced(AVPLAYER::AUDIO)) {
      // Sound plays at normal speed only: the audio leaves the group first.
      _UnSync(0);
      _PlayStream(speed);
    } else if (m_pAVStream->IsFrozen(AVPLAYER::VIDEO) == 1) {
      if (IsSyncPlaybackRunning()) {
        _Sync(1, 0);
        StartSyncPlaybackTimer();
      } else {
        _Sync(1, 1);
      }
    } else if ((m_pAVStream->IsFrozen(AVPLAYER::AUDIO) != 0 && speed == 1.0F && !bPlayExtendedView) ||
               (m_pAVStream->HasVideoAndAudioPipelines() && !m_pAVStream->IsSynced(AVPLAYER::AUDIO) &&
                speed == 1.0F && IsCurrent())) {
      // A frozen audio comes back at normal speed, and so does the current tile's sound.
      _Sync(0, 1);
    } else {
      _PlayStream(speed);
    }
    if (speed == 1.0F && m_pAudioDevice == nullptr) InitAudio(nullptr);
    StartResizeEventTimer(200, 10);
  } catch (const CRkException&) {
    // A refused command leaves the stream as it was.
  }
}

void CVideoWidget::_PlayStream(float speed) { _SendPlayCommand(speed, false); }

void CVideoWidget::_ReverseStream(float speed) { _SendPlayCommand(speed, true); }

void CVideoWidget::_SendPlayCommand(float speed, bool reverse) {
  // A recording resumes from the frame shown, or from where live video was left.
  const TIME_INFO* start = nullptr;
  if (GetPlaybackMode()) {
    if (!IsEmpty(m_lastFrameTime))
      start = &m_lastFrameTime;
    else if (!IsEmpty(m_lastLiveFrameTime))
      start = &m_lastLiveFrameTime;
  }
  const TIME_INFO from = start != nullptr ? *start : TIME_INFO{0, 0, 0, 0};
  try {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (controller.IsEmpty() == 0) {
      if (reverse)
        controller->Reverse(speed, 0, start != nullptr ? &from : nullptr);
      else
        controller->Play(speed, 0, start != nullptr ? &from : nullptr);
    }
  } catch (const CRkException&) {
    m_lastLiveFrameTime = TIME_INFO{0, 0, 0, 0};
    throw;
  }
  m_lastLiveFrameTime = TIME_INFO{0, 0, 0, 0};
}

// ---- Reverse ----

void CVideoWidget::Reverse(float speed) {
  // Connected live video enters playback first; a tile without a stream only shows the change.
  if (!GetPlaybackMode() && IsConnected() && !_SwitchToReversePlaybackMode(speed)) {
    // No recording to reverse in: live video goes on.
    Play(1.0F);
    return;
  }
  _UIReverseStream(speed);
}

bool CVideoWidget::_SwitchToReversePlaybackMode(float /*speed*/) {
  if (!IsConnected()) return false;
  const int offset = m_VWMetaData.GetLivePlaybackOffset();
  bool switched = false;
  Pause(false);
  if (PreparePlayback()) {
    SwitchToPlayback(false);
    // The tile never has a playback control bar, which would be given the speed here.
    switched = GetPlaybackMode() && IsConnected();
  }
  if (m_VWMetaData.GetLivePlaybackOffset() == 0) m_VWMetaData.SetLivePlaybackOffset(offset);
  return switched;
}

void CVideoWidget::_UIReverseStream(float speed) {
  // The record keeps the sign: reverse is a negative last speed.
  m_VWMetaData.SetLastPlaySpeed(-speed);
  SetVideoState(VIDEO_STATE_PLAYING);
  if (IsConnected()) GetOverlays()->SetRecordingLabels(CVW_Overlays::REWIND_ICON, speed);
  _Reverse(speed);
  SetNextVideoState(VIDEO_STATE_UNKOWN);
}

void CVideoWidget::_Reverse(float speed) {
  try {
    m_bDestroyPausedPixmap = true;
    if (m_pAVStream.IsEmpty() != 0) return;
    if (!IsActive()) {
      PauseDevice(true);
      return;
    }
    if (m_pAVStream->IsSynced(AVPLAYER::AUDIO)) {
      _UnSync(0);
      _ReverseStream(speed);
    } else if (m_pAVStream->IsFrozen(AVPLAYER::VIDEO) != 0) {
      _Sync(1, 1);
    } else {
      _ReverseStream(speed);
    }
    StartResizeEventTimer(200, 10);
  } catch (const CRkException&) {
    // A refused command leaves the stream as it was.
  }
}

// ---- The speed table ----

void CVideoWidget::PlayFaster() {
  const float last = m_VWMetaData.GetLastPlaySpeed();
  float next = 300.0F;
  for (int i = 0; i < kPlaySpeedCount - 1; ++i) {
    if (PLAY_SPEEDS[i] >= last) {
      next = PLAY_SPEEDS[i + 1];
      break;
    }
  }
  if (next >= 0)
    Play(next);
  else
    Reverse(-next);
}

void CVideoWidget::PlaySlower() {
  const float last = m_VWMetaData.GetLastPlaySpeed();
  for (int i = kPlaySpeedCount - 1; i >= 1; --i) {
    if (last >= PLAY_SPEEDS[i]) {
      const float next = PLAY_SPEEDS[i - 1];
      if (next >= 0)
        Play(next);
      else
        Reverse(-next);
      return;
    }
  }
  // Below the slowest step but one: the wheel comes round to the fastest reverse.
  Reverse(300.0F);
}

// ---- Pause and frame steps ----

void CVideoWidget::Pause(bool bGoToPlayback) {
  try {
    if (bGoToPlayback && !GetPlaybackMode()) {
      // Live video pauses by entering playback one frame back.
      FrameRev();
    } else if (GetPlaybackMode()) {
      m_VWMetaData.SetLastPlaySpeed(0.0F);
      GetOverlays()->SetRecordingLabels(CVW_Overlays::PAUSE_ICON, 0.0F);
      _PauseSyncGroup(1);
      SetVideoState(VIDEO_STATE_EXP_PAUSED);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

bool CVideoWidget::PauseDevice(bool bStop) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  m_VWMetaData.SetLastPlaySpeed(0.0F);
  if (GetVideoState() == VIDEO_STATE_EXP_PAUSED) return true;
  const bool always = (GetPlaybackMode() || IsSyncPlaybackRunning()) && IsConnected();
  if (always || GetVideoState() != VIDEO_STATE_PAUSED) {
    if (bStop)
      _Freeze(3, 3);
    else
      _PauseSyncGroup(0);
  }
  SetVideoState(VIDEO_STATE_PAUSED);
  return true;
}

void CVideoWidget::FrameFwd() {
  try {
    if (!GetPlaybackMode() || !IsConnected() || m_pAVStream.IsEmpty() != 0) return;
    m_VWMetaData.SetLastPlaySpeed(0.0F);
    GetOverlays()->SetRecordingLabels(CVW_Overlays::PAUSE_ICON, 0.0F);
    if (IsSynced()) _UnSync(0);
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (controller.IsEmpty() == 0) controller->FrameAdvance();
    SetVideoState(VIDEO_STATE_EXP_PAUSED);
    m_bDestroyPausedPixmap = true;
  } catch (const CRkException&) {
    // The frame stays where it was.
  }
}

// ---- Seeks ----

void CVideoWidget::Seek(const QString& startTime) {
  if (!GetPlaybackMode() || !IsConnected()) return;
  try {
    QString text = startTime;
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (controller.IsEmpty() == 0) controller->Seek(&text);
  } catch (const CRkException&) {
    // The position stays where it was; the tile is paused all the same.
  }
  SetVideoState(VIDEO_STATE_EXP_PAUSED);
}

void CVideoWidget::SeekAndPlay(QString* startTime) {
  if (startTime == nullptr) return;
  try {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (controller.IsEmpty() == 0) controller->SeekAndPlay(startTime);
  } catch (const CRkException&) {
    // The retry of the seek-and-play timer, where one runs, tries again.
  }
}

void CVideoWidget::SeekNextEvent() {
  if (!GetPlaybackMode() || m_pAVStream.IsEmpty() != 0) return;
  try {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (controller.IsEmpty() == 0) controller->SeekNextEvent(&m_lastFrameTime, 0);
  } catch (const CRkException&) {
    return;
  }
  m_VWMetaData.SetCurPlaySpeed(1.0F);
  m_VWMetaData.SetLastPlaySpeed(1.0F);
  GetOverlays()->SetRecordingLabels(CVW_Overlays::NONE, 1.0F);
}

void CVideoWidget::SeekPreviousEvent() {
  if (GetPlaybackMode()) {
    if (m_pAudioDevice == nullptr) InitAudio(nullptr);
    // No frame seen yet: search back from now.
    if (m_lastFrameTime.time == 0) m_lastFrameTime.time = static_cast<std::int64_t>(std::time(nullptr));
    try {
      CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
      if (controller.IsEmpty() == 0) controller->SeekPreviousEvent(&m_lastFrameTime, 0);
    } catch (const CRkException&) {
      return;
    }
    m_VWMetaData.SetCurPlaySpeed(1.0F);
    m_VWMetaData.SetLastPlaySpeed(1.0F);
    GetOverlays()->SetRecordingLabels(CVW_Overlays::NONE, 1.0F);
    return;
  }
  if (!IsConnected()) return;
  Pause(false);
  if (PreparePlayback()) {
    SetNextVideoState(VIDEO_STATE_PLAYING);
    SwitchToPlayback(false);
    // Once in playback the search runs from there; a switch that did not happen stops here.
    if (GetPlaybackMode()) SeekPreviousEvent();
  } else {
    Play(1.0F);
  }
}

void CVideoWidget::UserSeek(int hourOffset, int minOffset) {
  if (!IsConnected()) return;
  const QDateTime current = GetCurrentFrameTime();
  const qint64 frameTime = current.isValid() ? current.toSecsSinceEpoch() : 0;
  if (frameTime == 0) return;

  const QDateTime prevTime = m_frameTimeLocal;
  QDateTime newTime = prevTime;
  newTime.setTime(QTime(hourOffset, minOffset, 0, 0));
  qint64 secondsOffset = 0;
  time_t target = 0;
  QString targetText;
  try {
    if (!prevTime.isValid() || !newTime.isValid()) return;
    secondsOffset = prevTime.secsTo(newTime);
    target = static_cast<time_t>(frameTime + secondsOffset);
    targetText = QString::fromStdString(ZtFormatDateTime::TimeToUTCString(static_cast<long>(target)));
    if (targetText.isEmpty()) target = 0;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    target = 0;
  }

  if (!GetPlaybackMode()) {
    // Live video can only go back in time.
    if (secondsOffset >= 0) return;
    Pause(true);
    QThread::msleep(kUserSeekSettleMs);
    if (target != 0) {
      SeekAndPlayTimer(target, 4, 1000);
      return;
    }
    Play(1.0F);
    QThread::msleep(kUserSeekPlayMs);
    return;
  }
  if (target != 0) SeekAndPlay(&targetText);
}

void CVideoWidget::SeekAndPlayTimer(time_t seekTime, int attempts, int timeoutMs) {
  QMutexLocker<QRecursiveMutex> lock(&m_SeekAndPlayMutex);
  m_SeekAndPlayDestFrameTime = seekTime;
  m_SeekAndPlayTimeout = timeoutMs;
  m_SeekAndPlayAttempts = attempts;
  if (m_pSeekAndPlayTimer == nullptr) return;
  m_pSeekAndPlayTimer->setSingleShot(true);
  m_pSeekAndPlayTimer->start(timeoutMs);
}

// ---- The jog shuttle ----

void CVideoWidget::ShuttleUpdate(int spos) {
  QMutexLocker<QRecursiveMutex> lock(&m_shuttleUpdateMutex);
  m_shuttleUpdateLastPos = spos;
  // Each position restarts the wait: a turn of the ring is applied once, at its last position.
  if (m_pShuttleUpdateTimer == nullptr) return;
  m_pShuttleUpdateTimer->setSingleShot(true);
  m_pShuttleUpdateTimer->start(m_shuttleUpdateTimeout);
}

void CVideoWidget::ShuttleUpdateTimeout() {
  try {
    QMutexLocker<QRecursiveMutex> shuttleLock(&m_shuttleUpdateMutex);
    QMutexLocker<QRecursiveMutex> deviceLock(&m_deviceMutex);
    const int pos = m_shuttleUpdateLastPos;
    const float s = m_VWMetaData.GetCustomPlaySpeed();
    float speed = 0.0F;
    if (pos < 0) {
      speed = ShuttleSpeed(kShuttleReverse, -pos);
      if (s >= 0 || s > -speed) {
        Reverse(speed);
        m_VWMetaData.SetCurPlaySpeed(-speed);
      }
    } else if (pos == 0) {
      // Back at the centre: the automatic speed, once.
      if (s >= 0)
        Play(s);
      else
        Reverse(-s);
      m_VWMetaData.SetCustomPlaySpeed(1.0F);
    } else {
      speed = ShuttleSpeed(kShuttleForward, pos);
      if (s <= 0 || speed > s || s == 1.0F) {
        Play(speed);
        m_VWMetaData.SetCurPlaySpeed(speed);
      }
    }
    if (pos != 0 && speed != 0.0F) {
      if (IsOnline(GetDevice()) && m_InfoBar == LMXInfoBar::INVALID_INFO_BAR_ID &&
          CDataStore::Instance()->CheckAccess(QString::fromLatin1(kSearchPlaybackRight))) {
        QString hint;
        try {
          CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QStringLiteral("LMX_SHIFT_SHUTTLE"),
                                                QStringLiteral("text"), &hint, QStringLiteral("Resources"));
        } catch (const CRkException&) {
          // Without its translation the hint still shows, empty, and closes with the shuttle.
          hint.clear();
        }
        // Kept until the shuttle returns to its centre, which closes it.
        m_InfoBar = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, hint, 0, 0);
      }
    } else {
      LMXInfoBar::close(m_InfoBar);
      m_InfoBar = LMXInfoBar::INVALID_INFO_BAR_ID;
    }
  } catch (...) {
    std::cout << "CVideoWidget::ShuttleUpdateTimeout() caught exception" << std::endl;
  }
}

// ---- Marks ----

bool CVideoWidget::MarkVideo(const QDateTime& frameTime) {
  // The mark is read as UTC whatever zone the caller's time carries.
  const std::string text =
      frameTime.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")).toStdString();
  long seconds = 0;
  int milliseconds = 0;
  if (!frameTime.isValid() || ZtFormatDateTime::UTCStringToTime(text, &seconds, &milliseconds) == 0)
    return false;
  TIME_INFO mark{seconds, static_cast<std::uint32_t>(milliseconds) * 1000U, 0, 0};
  return MarkVideo(&mark);
}

bool CVideoWidget::MarkVideo(TIME_INFO* frameTime) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  if (frameTime == nullptr || frameTime->time <= 0 || !GetPlaybackMode() || m_pAVStream.IsEmpty() != 0)
    return false;
  try {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (controller.IsEmpty() != 0) return false;
    controller->MarkEvent(frameTime);
    QString name;
    CUtility::GetCameraFriendlyName(GetDevice(), name);
    const QByteArray at = QString::fromStdString(
                              ZtFormatDateTime::TimeToUTCString(static_cast<long>(frameTime->time),
                                                                static_cast<int>(frameTime->microtm / 1000U)))
                              .toUtf8();
    CMsgLogger::Instance()->LogText(MessageText(MSG_INFO_VIDEO_MARKED_2, name.toUtf8(), at), 0);
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// ---- Labels and the control bar ----

void CVideoWidget::SetPlaybackIcons(float speed) {
  CVW_Overlays* labels = GetOverlays();
  if (speed == 1.0F)
    labels->SetRecordingLabels(CVW_Overlays::NONE, 1.0F);
  else if (speed == 0.0F)
    labels->SetRecordingLabels(CVW_Overlays::PAUSE_ICON, 0.0F);
  else if (speed > 0)
    labels->SetRecordingLabels(CVW_Overlays::FASTFOWARD_ICON, speed);
  else
    labels->SetRecordingLabels(CVW_Overlays::REWIND_ICON, speed);
}

// The tile never creates a playback control bar, whose buttons this would enable.
void CVideoWidget::SetTivoButtons() {}

// ---- Other tiles' playback ----

void CVideoWidget::PlayExtendedView() {
  try {
    if (IsSyncPlaybackRunning()) {
      RestoreSyncPlayState();
      return;
    }
    if (m_pAVStream.IsEmpty() != 0) return;
    CZtAutoRef<IAVStreamParams> params(m_pAVStream->GetAVStreamParams(), 0);
    if (params.IsEmpty() != 0) return;
    const float speed = params->GetLastSpeed();
    const AVPLAYER::PLAY_DIRECTION direction = params->GetPlayDirection();
    if (speed == 0.0F) {
      RepaintLastFrame();
      return;
    }
    if (direction == AVPLAYER::kForward) {
      _Play(speed, true);
      m_VWMetaData.SetLastPlaySpeed(speed);
    } else if (direction == AVPLAYER::kReverse) {
      _Reverse(speed);
      m_VWMetaData.SetLastPlaySpeed(-speed);
    }
    SetVideoState(VIDEO_STATE_PLAYING);
  } catch (const CRkException&) {
    // The enlarged view shows the last frame.
  }
}

void CVideoWidget::PlayAudioOnly() {
  // Only the parentless tile made for a camera's sound plays without a picture of its own.
  if (objectName() == QLatin1String("VideoWidget")) _Play(1.0F, false);
}

void CVideoWidget::StopDevices() {
  try {
    IAVPlayer* player = _GetAVPlayer();
    if (player == nullptr) return;
    player->StopAll();
    player->Release(-1);
  } catch (const CRkException&) {
    // Nothing is left to stop.
  }
}

bool CVideoWidget::PlayFullRate(StreamParameters* parameters) {
  if (parameters == nullptr) return false;
  CZtVideoQuality* preferred = GetPrefVideoQualityAt(0);
  if (preferred == nullptr) return false;
  CZtAutoRef<VideoQuality> quality(parameters->GetVideoQuality(), 0);
  if (quality.IsEmpty() != 0) return false;
  return VideoTileQuality::MaxSizeCode(*preferred) >= static_cast<int>(quality->GetVideoSize());
}

// ---- Frame times ----

QDateTime CVideoWidget::GetCurrentFrameTime() {
  QMutexLocker lock(&m_frameTimeMutex);
  return m_frameTimeUTC.isValid() ? m_frameTimeUTC : QDateTime();
}
bool CVideoWidget::GetRenderFrameTime(QDateTime& frameTime) {
  QMutexLocker lock(&m_frameTimeMutex);
  frameTime = m_frameTimeUTC;
  return m_frameTimeUTC.isValid();
}

bool CVideoWidget::CanDigitalZoom() {
  QMutexLocker lock(&m_deviceMutex);
  if (!CDataStore::Instance()->GetDigitalZoomAllowed()) return false;
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr) return false;
  // A camera the PTZ handler steers gets camera control for the same keys instead; a camera that
  // names no type counts as steerable there, so here too.
  if (tile_device::IsPTZCamera(device)) return false;
  // Recorded video is enlarged only at normal speed.
  return !GetPlaybackMode() || m_VWMetaData.GetLastPlaySpeed() == 1.0F;
}
