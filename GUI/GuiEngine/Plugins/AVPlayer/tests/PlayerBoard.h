// PlayerBoard.h: what the AV player's display tests start from: the player plug-in and a board
// window whose native children are render surfaces.
#ifndef ZT_AVPLAYER_TESTS_PLAYERBOARD_H
#define ZT_AVPLAYER_TESTS_PLAYERBOARD_H

#include "System/AVPlayer.h"
#include "System/Factory.h"
#include "System/ZtPlugin.h"

#include <QRect>
#include <QWidget>

/// The player of the factory's catalogue (initialised from `catalogue` unless it is empty); null
/// when it cannot be made.
inline IAVPlayer* OpenPlayer(const QString& catalogue = QString()) {
  if (!catalogue.isEmpty() && !CFactory::Instance()->InitializeFrom(catalogue)) return nullptr;
  GenericPluginParams params("AVPlayer", nullptr);
  return static_cast<IAVPlayer*>(CFactory::Instance()->CreatePlugin(&params));
}

/// A render surface: a native child window of `board` at `at`, shown with the board.
inline QWidget* AddRenderSurface(QWidget* board, const QRect& at) {
  auto* surface = new QWidget(board);
  surface->setAttribute(Qt::WA_NativeWindow);
  surface->setGeometry(at);
  return surface;
}

#endif
