// DUIMessageBox.h: the interface of the console message box "CDUIMessageBox", a process-wide view
// service. Callers get it by name, set the widget that gets the focus back, show one message and
// release it; they reach it only through the order of these operations.
#ifndef ZT_GUIENGINE_DUIMESSAGEBOX_H
#define ZT_GUIENGINE_DUIMESSAGEBOX_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QString>

class QWidget;

class CDUIMessageBox : public IZtViewService, public IZtUIBase {
 public:
  /// Shows `strText` under `strTitle` with the OK button and its label, modally: returns when the
  /// operator confirmed. Nothing without the dialog.
  virtual void SetMessage(QString strTitle, QString strText) = 0;
  /// As above, without the OK button and its label for this message only.
  virtual void SetMessage(QString strTitle, QString strText, bool noButton) = 0;
  /// The widget that gets the focus back when the box closes; none: the application's main widget.
  virtual void SetParentWidget(QWidget* pWidget) = 0;
  virtual void ShowDlg() = 0;
  virtual void HideDlg() = 0;
  /// Shows the box again when it is up without the focus; false otherwise.
  virtual bool FocusDlg() = 0;
};

#endif
