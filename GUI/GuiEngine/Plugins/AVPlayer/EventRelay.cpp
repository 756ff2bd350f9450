// EventRelay.cpp: the hand-over of a pipeline's events from the media threads to the tile's thread.
#include "EventRelay.h"

#include "System/AVPlayerEvents.h"
#include "System/GuiThreadPost.h"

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
  PostToGuiThread(app, [self] { self->Flush(); });
}

void CAVEventRelay::Flush() {
  TIME_INFO time{};
  std::vector<std::unique_ptr<QEvent>> events;
  {
    QMutexLocker lock(&m_mutex);
    m_flushQueued = false;
    if (m_detached) return;
    events.swap(m_events);
  }
  // The other events in the order they came, before the newest frame time.
  if (!m_tile.isNull()) {
    for (auto& e : events) QCoreApplication::postEvent(m_tile.data(), e.release());
  }
  {
    QMutexLocker lock(&m_mutex);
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
  std::unique_ptr<QEvent> held(event);
  QMutexLocker lock(&m_mutex);
  if (m_detached) return;
  m_events.push_back(std::move(held));
  QueueFlushLocked();
}

void CAVEventRelay::Detach() {
  {
    QMutexLocker lock(&m_mutex);
    m_detached = true;
    m_pending = false;
    m_events.clear();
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
