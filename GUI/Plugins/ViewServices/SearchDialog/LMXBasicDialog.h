// LMXBasicDialog.h: the base of the search dialog's modal pickers: a form loaded at run time with an
// OK and a Cancel button, driven from the console keyboard (keypad Enter, F3, F4, + and -, jog and
// shuttle).
#ifndef ZT_SEARCHDIALOG_LMXBASICDIALOG_H
#define ZT_SEARCHDIALOG_LMXBASICDIALOG_H

#include "System/ZtDlgBase.h"

#include <QString>

class QListWidget;

/// A modal console picker. `Show` loads the form "<name>.ui" (or its video-format variant) once and
/// runs it; it answers 1 after OK or F3, 0 after Cancel, F4, any other way of closing, or when the
/// form cannot be loaded. Subclasses extend `initializeControls` and `handleEnterButton`. GUI
/// thread only.
class LMXBasicDialog : public ZtDlgBase {
  Q_OBJECT
 public:
  /// `dialogName` is both the form's base name and the dialog's name; it must outlive the dialog.
  LMXBasicDialog(QWidget* parent, unsigned char* dialogName, QString strBaseTransFileName,
                 QString userLanguage);
  ~LMXBasicDialog() override = default;
  LMXBasicDialog(const LMXBasicDialog&) = delete;
  LMXBasicDialog& operator=(const LMXBasicDialog&) = delete;

  using ZtDlgBase::Show;
  virtual int Show();
  /// Shuttle and focus-axis steps become Left and Right keys posted to `object`; false for the jog.
  /// A step of 0 is consumed without a key.
  virtual bool handleShuttle(QObject* object, QEvent* event);
  /// Jog steps become Up and Down keys; false for any other axis.
  virtual bool handleJog(QObject* object, QEvent* event);
  bool handlePlus(QObject* object) override;
  bool handleMinus(QObject* object) override;
  /// Keypad Enter on anything but a push button; the base consumes nothing.
  virtual bool handleEnterButton(QObject* object, QEvent* event);
  /// Wires OK and Cancel; true.
  virtual bool initializeControls();

  bool eventFilter(QObject* object, QEvent* event) override;

  /// Inverts the selection of the list's current row; nothing without one.
  static void toggleCurrentListBoxItem(QListWidget* list);

  int Result() const { return _result; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void handleOkButton();
  void handleCancelButton();

 protected:
  /// Posts a plain key press of `key` to `object`: no modifier, so the dialog base does not take it
  /// for navigation and the focused widget moves its current row.
  static void PostKey(QObject* object, int key);

  const char* _dialogName;
  QString _strBaseTransFileName;
  QString _userLanguage;
  int _result = 0;
};

#endif
