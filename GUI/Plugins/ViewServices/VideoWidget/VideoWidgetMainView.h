// VideoWidgetMainView.h: the tile's way to the main view "MainWindow", which links the tile's
// library and so is reached by name through its meta-object only.
#ifndef ZT_VIDEOTILE_VIDEOWIDGETMAINVIEW_H
#define ZT_VIDEOTILE_VIDEOWIDGETMAINVIEW_H

#include "VideoWidget.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/RkException.h"
#include "System/ZtPlugin.h"

#include <QObject>

namespace tile_main_view {

/// Runs `use` with the main view, got from the factory for this one use and released after it;
/// false, with `use` not run, when there is no main view. A framework exception of the factory or
/// of the view's operation ends the use: the view reports its own failures.
template <class Use>
bool WithMainView(Use&& use) {
  IZtPlugin* plugin = nullptr;
  bool had = false;
  try {
    plugin = CFactory::Instance()->GetPlugin("MainWindow");
    if (plugin != nullptr) {
      had = true;
      use(static_cast<QObject*>(static_cast<IZtMainView*>(plugin)));
    }
  } catch (const CRkException&) {
    // The input that asked for it is simply not acted on.
  }
  if (plugin != nullptr) plugin->Release(-1);
  return had;
}

/// Takes `tile` out of video-control mode when there is a main view: the tile drops its PTZ frame
/// colour and the main view ends its raw control of the tile.
inline void LeaveVideoControl(CVideoWidget* tile) {
  WithMainView([tile](QObject* view) {
    tile->SetAsFocusVideo(false);
    QMetaObject::invokeMethod(view, "SetVideoControlMode", Qt::DirectConnection, Q_ARG(bool, false),
                              Q_ARG(bool, true));
  });
}

/// Moves the main view's navigation onto `tile`, which a click has just made the current tile: the
/// tile current before gives up its frame, and the arrow keys go on from the clicked tile.
/// The view loaded in this session (the session store's), none before it is loaded.
inline void FollowClick(CVideoWidget* tile) {
  IZtMainView* view = CDataStore::Instance()->GetMainView();
  if (view == nullptr) return;
  QMetaObject::invokeMethod(static_cast<QObject*>(view), "FollowClickedTile", Qt::DirectConnection,
                            Q_ARG(QWidget*, static_cast<QWidget*>(tile)));
}

}  // namespace tile_main_view

#endif
