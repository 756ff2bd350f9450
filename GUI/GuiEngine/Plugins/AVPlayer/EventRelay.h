// EventRelay.h: the hand-over of a pipeline's events from the media threads to the tile's thread.
#ifndef ZT_AVPLAYER_EVENTRELAY_H
#define ZT_AVPLAYER_EVENTRELAY_H

#include "System/AVPlayer.h"

#include <QEvent>
#include <QMutex>
#include <QPointer>

#include <memory>
#include <vector>

/// Posts the player's events to a tile. Media threads never touch the tile: they hand the event to
/// a call queued on the application's thread, which posts it while the tile lives and the relay is
/// attached. Frame times are coalesced: at most one 2050 waits in the tile's queue, and when it has
/// been delivered the newest time that came meanwhile follows. Made on the GUI thread.
class CAVEventRelay : public std::enable_shared_from_this<CAVEventRelay> {
 public:
  explicit CAVEventRelay(QObject* tile);

  /// Any thread: the time of a frame drawn.
  void FrameTime(const TIME_INFO& time);
  /// Any thread: another event for the tile; deleted when it cannot be posted.
  void Post(QEvent* event);
  /// GUI thread: no event is posted from now on, and those still waiting are taken back.
  void Detach();
  bool IsDetached();

 private:
  friend class CAVPostedDateTime;
  void QueueFlushLocked();
  void Flush();
  void Delivered();

  QMutex m_mutex;
  const QPointer<QObject> m_tile;  ///< read on the GUI thread only
  bool m_detached = false;
  bool m_pending = false;       ///< a time waits to be posted
  bool m_flushQueued = false;   ///< a flush call waits on the GUI thread
  bool m_eventWaiting = false;  ///< a 2050 waits in the tile's queue
  TIME_INFO m_time{};
  std::vector<std::unique_ptr<QEvent>> m_events;  ///< other events waiting for the flush
};

#endif
