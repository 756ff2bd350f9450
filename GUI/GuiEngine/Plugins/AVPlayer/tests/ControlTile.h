// ControlTile.h: the video tile's stand-in in the AV player's control tests: counts what the player posts.
#ifndef ZT_AVPLAYER_TESTS_CONTROLTILE_H
#define ZT_AVPLAYER_TESTS_CONTROLTILE_H

#include "System/AVPlayer.h"
#include "System/AVPlayerEvents.h"
#include "System/GuiEvents.h"
#include "System/ZtComm.h"

#include "GuiTesting/GuiTestHost.h"

#include <QEvent>
#include <QObject>

#include <chrono>
#include <thread>
#include <vector>

/// Records the frame times it hears (as a count), the stream positions and the losses.
class ControlTile : public QObject, public IZtComm {
  Q_OBJECT
  Q_INTERFACES(IZtComm)

 public:
  int frames = 0;
  std::vector<AVPLAYER::STREAM_POS> positions;
  int losses = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == ZtGuiEvent::kMPFDateTime) {
      ++frames;
      return true;
    }
    if (e->type() == ZtGuiEvent::kStreamPositionUpdate) {
      positions.push_back(static_cast<StreamPositionUpdate*>(e)->m_position);
      return true;
    }
    if (e->type() == ZtGuiEvent::kStreamRestartRequest) {
      ++losses;
      return true;
    }
    return QObject::event(e);
  }
};

/// Frames keep coming to the tile.
inline bool Moves(const ControlTile& tile) {
  const int from = tile.frames;
  return GuiTestHost::WaitFor([&] { return tile.frames >= from + 3; }, 20);
}

/// No frame reaches the tile for a whole second (after those still on their way): the second is
/// counted from the last frame seen, within fifteen seconds in all.
inline bool Stalls(const ControlTile& tile) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(15);
  int seen = tile.frames;
  Clock::time_point since = Clock::now();
  while (Clock::now() < giveUp) {
    GuiTestHost::RunPostedEvents();
    if (tile.frames != seen) {
      seen = tile.frames;
      since = Clock::now();
    } else if (Clock::now() - since >= std::chrono::seconds(1)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

#endif
