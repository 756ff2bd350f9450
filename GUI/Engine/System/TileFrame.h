// TileFrame.h: the picture a video tile plays, shown in a label by a view whose tile keeps its
// renderer off, as a tile does over no render surface.
#ifndef ZT_GUIENGINE_TILEFRAME_H
#define ZT_GUIENGINE_TILEFRAME_H

#include "System/AVPlayer.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>

/// Shows the picture `tile` plays now in `label`, scaled to the label's size, at most once every
/// 40 ms (`shown` holds the time of the last): the player tells every frame's time, and a picture
/// copied at each of a fast stream's frames would keep the GUI thread from the view. Header-only,
/// so each caller's module makes the calls on the tile with its own type information. Nothing
/// changes while the tile is not connected or has no picture; a failure to take it is logged.
inline void ShowTileFrame(IVideoTile* tile, QLabel* label, QElapsedTimer* shown) {
  constexpr qint64 kFramePeriodMs = 40;
  if (tile == nullptr || !tile->IsConnected()) return;
  if (shown->isValid() && shown->elapsed() < kFramePeriodMs) return;
  shown->start();
  QImage image;
  try {
    CZtAutoRef<IAVVideoMediaController> controller(tile->GetAVVideoMediaController(), 0);
    if (controller.IsEmpty()) return;
    controller->Snapshot(image);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return;
  }
  if (image.isNull()) return;
  label->setPixmap(
      QPixmap::fromImage(image.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

#endif
