// VideoWidgetPlaybackEvents.h: what the playback control bar tells a tile: the speed change (1939)
// and the button numbers of its VCR messages (2002, action 7).
#ifndef ZT_VIDEOTILE_VIDEOWIDGETPLAYBACKEVENTS_H
#define ZT_VIDEOTILE_VIDEOWIDGETPLAYBACKEVENTS_H

#include "VideoWidgetTypes.h"

#include "System/RkTypes.h"

#include <QEvent>

/// The buttons of the playback control bar, as its VCR messages number them.
enum VCR_BUTTON_TYPE : int {
  VCR_PAUSE = 1,
  VCR_PLAY = 2,
  VCR_FAST_REVERSE = 3,
  VCR_FAST_FORWARD = 4,
  VCR_FRAME_REVERSE = 5,
  VCR_FRAME_FORWARD = 6,
  VCR_SLOW_REVERSE = 7,
  VCR_SLOW_FORWARD = 8,
  VCR_MARK = 9,
  // The bar's VCR messages never carry the record button: it takes the first number they leave free.
  VCR_RECORD = 10,
  VCR_PREVIOUS_EVENT = 14,
  VCR_NEXT_EVENT = 15
};

/// The play state a speed change reports.
enum PlayState : int {
  PS_PLAY = 0,
  PS_PAUSED = 1,
  PS_FRAME_ADVANCE = 2,
  PS_FRAME_REVERSE = 3,
  PS_SEEK = 4,
  PS_UNDEFINED = 5
};

namespace VideoTileEvent {
constexpr int kPlaybackSpeedChanged = 1939;
}  // namespace VideoTileEvent

/// 1939: the control bar's speed, direction and play state changed.
class CPlaybackSpeedChanged : public QEvent {
 public:
  CPlaybackSpeedChanged(float speed, RK_BOOL bForward, PlayState state)
      : QEvent(static_cast<QEvent::Type>(VideoTileEvent::kPlaybackSpeedChanged)),
        m_nNewSpeed(speed),
        m_bForward(bForward),
        m_state(state) {}
  float m_nNewSpeed;
  RK_BOOL m_bForward;
  PlayState m_state;
};

#endif
