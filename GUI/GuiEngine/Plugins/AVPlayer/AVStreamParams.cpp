// AVStreamParams.cpp: the parameters of one pipeline of a tile's stream.
#include "AVStreamParams.h"

#include <QMutexLocker>

#include <utility>

// Keeps what a pipeline was opened with beside the playback state that changes while it runs. The
// type, id, receiver setup, tile and relay are const members set once here, so they are read
// without a lock. Speed, direction, sync mode, position and frame rate are read and written under
// m_mutex, one value per lock, so a change may fall between two getters called in a row.
CAVStreamParams::CAVStreamParams(AVPLAYER::MEDIA_TYPE type, QString pipelineId, AVReceiverSetup receiver,
                                 RkAutoRef<MPF::IFramework> framework, StreamControlAgent* streamControl,
                                 QObject* tile, QWidget* renderSurface, bool recorded, std::string sessionId)
    : m_type(type),
      m_pipelineId(std::move(pipelineId)),
      m_receiver(std::move(receiver)),
      m_framework(std::move(framework)),
      m_streamControl(streamControl),
      m_tile(tile),
      m_renderSurface(renderSurface),
      m_recorded(recorded),
      m_sessionId(std::move(sessionId)),
      m_relay(std::make_shared<CAVEventRelay>(tile)) {}

float CAVStreamParams::GetLastSpeed() {
  QMutexLocker lock(&m_mutex);
  return m_lastSpeed;
}

void CAVStreamParams::SetLastSpeed(float speed) {
  QMutexLocker lock(&m_mutex);
  m_lastSpeed = speed;
}

AVPLAYER::PLAY_DIRECTION CAVStreamParams::GetPlayDirection() {
  QMutexLocker lock(&m_mutex);
  return m_direction;
}

void CAVStreamParams::SetPlayDirection(AVPLAYER::PLAY_DIRECTION direction) {
  QMutexLocker lock(&m_mutex);
  m_direction = direction;
}

TIME_INFO* CAVStreamParams::GetLastFrameTime() {
  QMutexLocker lock(&m_mutex);
  return &m_lastFrameTime;
}

void CAVStreamParams::SetLastFrameTime(const TIME_INFO& time) {
  QMutexLocker lock(&m_mutex);
  m_lastFrameTime = time;
}

RK_BOOL CAVStreamParams::GetSyncPlaybackMode() {
  QMutexLocker lock(&m_mutex);
  return m_syncPlayback;
}

// Stored as 0 or 1 whatever comes in: 2 reads back as 1.
void CAVStreamParams::SetSyncPlaybackMode(RK_BOOL on) {
  QMutexLocker lock(&m_mutex);
  m_syncPlayback = on != 0 ? 1 : 0;
}

IZtComm* CAVStreamParams::GetEventHandler() {
  // Read on the tile's own thread: the object cannot go while its thread asks.
  QObject* tile = m_tile.data();
  // Null both for a tile already deleted and for one that does not implement IZtComm, so callers
  // must check.
  return tile != nullptr ? qobject_cast<IZtComm*>(tile) : nullptr;
}

AVPLAYER::STREAM_POS CAVStreamParams::GetStreamPosition() {
  QMutexLocker lock(&m_mutex);
  return m_position;
}

void CAVStreamParams::SetStreamPosition(AVPLAYER::STREAM_POS& position) { UpdateStreamPosition(position); }

// Compare and write share one lock, so two threads reporting the same position cannot both get
// true. From RESPONSE_MID_OF_STREAM, a first RESPONSE_END_OF_STREAM returns true and a second one
// false.
bool CAVStreamParams::UpdateStreamPosition(AVPLAYER::STREAM_POS position) {
  QMutexLocker lock(&m_mutex);
  if (m_position == position) return false;
  m_position = position;
  return true;
}

double CAVStreamParams::GetPlayoutFrameRate() {
  QMutexLocker lock(&m_mutex);
  return m_playoutFrameRate;
}

void CAVStreamParams::SetPlayoutFrameRate(double& rate) {
  QMutexLocker lock(&m_mutex);
  m_playoutFrameRate = rate;
}

AVPLAYER::MEDIA_TYPE CAVStreamParams::GetMediaType() { return m_type; }

QString CAVStreamParams::GetPipelineId() { return m_pipelineId; }
