// ToolbarNeighbours.h: the plug-ins the toolbar opens that have no class header of their own yet:
// the time search "VSrvDUITimeDateConfigPlugin" and the properties service "SrvProperties", and the
// search dialog "VSrvDUISearchDialogPlugin" through its own interface. Reached by name only.
#ifndef ZT_GUIENGINE_TOOLBARNEIGHBOURS_H
#define ZT_GUIENGINE_TOOLBARNEIGHBOURS_H

#include "System/MainViewNeighbours.h"
#include "System/SearchDialogService.h"
#include "System/ZtViewService.h"

#include <QDateTime>

class COnlineDeviceObj;
class QWidget;

/// The time search dialog.
class CDUITimeDateConfig : public IZtViewService {
 public:
  /// The search display's quick-search mode; builds the dialog first when needed.
  virtual void SetQuickSearchFlag(bool quick) = 0;
  /// Asks the operator for a date and time; a null one means no choice.
  virtual QDateTime GetTimeDate(bool isStart, bool searchNVRs) = 0;
  /// Plays the selection from the chosen time on the current camera.
  virtual void PlaySelection() = 0;
  virtual void HideDlg(bool keep) = 0;
};

/// The search dialog.
using CVSrvDUISearchDialogPlugin = IZtSearchDialogService;

/// The device properties service.
class CSrvProperties : public IZtService {
 public:
  virtual void DisplayProperties(QWidget* parent, COnlineDeviceObj* device, bool flag) = 0;
};

#endif
