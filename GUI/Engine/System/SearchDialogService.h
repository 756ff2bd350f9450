// SearchDialogService.h: the search dialog "VSrvDUISearchDialogPlugin" as other plug-ins reach it by
// name: show and hide it, ask whether it is shown, hand it a time range.
#ifndef ZT_GUIENGINE_SEARCHDIALOGSERVICE_H
#define ZT_GUIENGINE_SEARCHDIALOGSERVICE_H

#include "System/ZtViewService.h"

#include <QDateTime>

/// The search dialog's operations after the view-service ones; callers rely on their order.
class IZtSearchDialogService : public IZtViewService {
 public:
  virtual void HideDlg() = 0;
  virtual void ShowDlg() = 0;
  virtual bool IsShown() = 0;
  /// A user-defined range in the console's local time.
  virtual void SetDateTime(QDateTime start, QDateTime end) = 0;
};

#endif
