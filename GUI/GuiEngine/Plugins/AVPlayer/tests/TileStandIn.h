// TileStandIn.h: the video tile's stand-in in the AV player's display tests.
#ifndef ZT_AVPLAYER_TESTS_TILESTANDIN_H
#define ZT_AVPLAYER_TESTS_TILESTANDIN_H

#include "System/AVPlayer.h"
#include "System/AVPlayerEvents.h"
#include "System/GuiEvents.h"
#include "System/ZtComm.h"

#include <QEvent>
#include <QObject>
#include <QString>

#include <vector>

/// The tile's stand-in: records what the player posts to it.
class TileStandIn : public QObject, public IZtComm {
  Q_OBJECT
  Q_INTERFACES(IZtComm)

 public:
  struct Info {
    unsigned width;
    unsigned height;
    QString format;
  };
  std::vector<Info> infos;
  std::vector<TIME_INFO> times;
  int events = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == ZtGuiEvent::kMPFStreamInfoUpdate) {
      auto* u = static_cast<GUIMPFStreamInfoUpdate*>(e);
      infos.push_back({u->_frameWidth, u->_frameHeight, u->_frameFormat});
      ++events;
      return true;
    }
    if (e->type() == ZtGuiEvent::kMPFDateTime) {
      times.push_back(static_cast<GUIMPFDateTime*>(e)->m_time);
      ++events;
      return true;
    }
    return QObject::event(e);
  }
};

#endif
