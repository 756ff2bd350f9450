// EventRelay.cpp: the hand-over of a pipeline's events from the media threads to the tile's thread.
#include "EventRelay.h"

#include "System/AVPlayerEvents.h"

#include <QCoreApplication>
#include <QMutexLocker>

/// A 2050 that tells its relay when the tile is done with it (delivered or dropped with the tile).
class CAVPostedDateTime : public GUIMPFDateTime {
 public:
  CAVPostedDateTime(const TIME_INFO& time, std::shared_ptr<CAVEventRelay> relay)
      : GUIMPFDateTime(time), m_relay(std::move(relay)) {}
  // NOLINTNEXTLINE(bugprone-exception-escape): a mutex and a queued call, which do not throw
  ~CAVPostedDateTime() override { m_relay->Delivered(); }
  CAVPostedDateTime(const CAVPostedDateTime&) = delete;
  CAVPostedDateTime& operator=(const CAVPostedDateTime&) = delete;

 private:
  std::shared_ptr<CAVEventRelay> m_relay;
};

CAVEventRelay::CAVEventRelay(QObject* tile) : m_tile(tile) {}

void CAVEventRelay::FrameTime(const TIME_INFO& time) {
  QMutexLocker lock(&m_mutex);
  if (m_detached) return;
  m_time = time;
  m_pending = true;
  if (!m_eventWaiting) QueueFlushLocked();
}

void CAVEventRelay::QueueFlushLocked() {
  QCoreApplication* app = QCoreApplication::instance();
  if (m_flushQueued || app == nullptr) return;
  m_flushQueued = true;
  std::shared_ptr<CAVEventRelay> self = shared_from_this();
  QMetaObject::invokeMethod(
      app, [self] { self->Flush(); }, Qt::QueuedConnection);
}

void CAVEventRelay::Flush() {
  TIME_INFO time{};
  {
    QMutexLocker lock(&m_mutex);
    m_flushQueued = false;
    if (m_detached || !m_pending || m_eventWaiting) return;
    time = m_time;
    m_pending = false;
    if (m_tile.isNull()) return;
    m_eventWaiting = true;
  }
  QCoreApplication::postEvent(m_tile.data(), new CAVPostedDateTime(time, shared_from_this()));
}

void CAVEventRelay::Delivered() {
  QMutexLocker lock(&m_mutex);
  m_eventWaiting = false;
  if (m_pending && !m_detached) QueueFlushLocked();
}

void CAVEventRelay::Post(QEvent* event) {
  // Owned until posted: a call that never runs, or finds the tile gone, deletes the event.
  auto held = std::make_shared<std::unique_ptr<QEvent>>(event);
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || IsDetached()) return;
  std::shared_ptr<CAVEventRelay> self = shared_from_this();
  QMetaObject::invokeMethod(
      app,
      [self, held] {
        if (self->IsDetached() || self->m_tile.isNull()) return;
        QCoreApplication::postEvent(self->m_tile.data(), held->release());
      },
      Qt::QueuedConnection);
}

void CAVEventRelay::Detach() {
  {
    QMutexLocker lock(&m_mutex);
    m_detached = true;
    m_pending = false;
  }
  if (m_tile.isNull()) return;
  for (int type : {ZtGuiEvent::kMPFDateTime, ZtGuiEvent::kMPFStreamInfoUpdate,
                   ZtGuiEvent::kStreamPositionUpdate, ZtGuiEvent::kStreamRestartRequest})
    QCoreApplication::removePostedEvents(m_tile.data(), type);
}

bool CAVEventRelay::IsDetached() {
  QMutexLocker lock(&m_mutex);
  return m_detached;
}
