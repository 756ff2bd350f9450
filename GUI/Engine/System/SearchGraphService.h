// SearchGraphService.h: the search graph "VSrvSearchGraphPlugin" as other plug-ins reach it by name:
// the main window's quick search, playing an interval and the interval under its timeline's slider.
#ifndef ZT_GUIENGINE_SEARCHGRAPHSERVICE_H
#define ZT_GUIENGINE_SEARCHGRAPHSERVICE_H

#include "System/ZtViewService.h"

#include <QDateTime>

class CInterval;

/// The search graph's operations after the view-service ones (whose device notices declare
/// DeviceModified before DeviceListUpdated); callers rely on their order. GUI thread.
class IZtSearchGraphService : public IZtViewService {
 public:
  virtual void ConnectActions(QAction* action) = 0;
  virtual void connectSearchView(QAction* action) = 0;
  virtual void ShowDlg() = 0;
  virtual void HideDlg() = 0;
  virtual void StartQuickSearch(COnlineDeviceObj* device) = 0;
  /// Focuses the camera-number box, after writing `cameraNumber` into it unless it is -1.
  virtual void SetQuickSearchCameraNumFocus(int cameraNumber) = 0;
  /// Plays `interval`'s device from `selectedTimeUTC` (moved into the interval) in the current tile.
  virtual void PlayInterval(CInterval* interval, QDateTime selectedTimeUTC) = 0;
  /// The recorded interval under the quick search's slider, or null.
  virtual CInterval* GetCurrentInterval() = 0;
};

#endif
