// DUIInformationBar.h: the interface of the information bar "VSrvDUIInformationBarPlugin", a
// process-wide view service: a borderless strip of hints above the bottom of the screen, filled from
// a named template of the user's language. Callers reach it only through the order of these
// operations.
#ifndef ZT_GUIENGINE_DUIINFORMATIONBAR_H
#define ZT_GUIENGINE_DUIINFORMATIONBAR_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QString>

class CDUIInformationBar : public IZtViewService, public IZtUIBase {
 public:
  /// Places the bar above the bottom of the screen and shows it on top; nothing without the bar.
  virtual void ShowDlg() = 0;
  virtual void HideDlg() = 0;
  virtual void ToggleVisibility() = 0;
  /// Replaces the hints with those of the template `InfoTemplate`; the visibility stays. Returns at
  /// once, changing nothing, while another template is being applied.
  virtual void ApplyInfoTemplate(QString InfoTemplate) = 0;
  virtual bool IsShowing() = 0;
  virtual void ClearInfoBar() = 0;
};

#endif
