// ShowViewService.h: a view service reached by its name and one show operation, the first
// operation after the view-service device notices ("DUIScreenLayout", "DUISelectMonitor").
#ifndef ZT_GUIENGINE_SHOWVIEWSERVICE_H
#define ZT_GUIENGINE_SHOWVIEWSERVICE_H

#include "System/ZtViewService.h"

class CZtShowViewService : public IZtViewService {
 public:
  /// Shows the service's dialog.
  virtual void ShowDlg() = 0;
};

#endif
