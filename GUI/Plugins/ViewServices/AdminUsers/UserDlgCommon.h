// UserDlgCommon.h: what the users page's account dialogs share: their message box, the key lights
// of the console keyboard, the on-screen keyboard and the look of their frame.
#ifndef ZT_ADMINUSERS_USERDLGCOMMON_H
#define ZT_ADMINUSERS_USERDLGCOMMON_H

#include <QObject>
#include <QString>

class HIDManager;
class IZtUIBase;
class QFrame;
class QWidget;

namespace UserDlg {

/// Whether a "+" or "-" key on `object` is a character to type: in a name or password field it is
/// part of the text, not a step of the field's value (a text field has none).
bool TypesPlusMinus(const QObject* object);
/// The critical box of the dialogs, without parent, one Ok button; the dialog stays open behind it.
void Critical(const QString& text);
/// F1 the keyboard, F4 Cancel, F3 OK only while it is enabled; false, nothing sent, without `hid`.
bool Lights(HIDManager* hid, bool okEnabled);
/// The on-screen keyboard on `field`: 1 when `field` takes text and the keyboard was shown for it,
/// 0 when it does not or the plug-in is missing.
int ShowKeyboard(QWidget* dialog, QWidget* field);
/// The console's yellow frame of a dialog; nothing without one.
void PaintFrame(QFrame* frame);
/// A translated label of the dialogs, fetched once into `*cache`.
QString Label(IZtUIBase* ui, QString* cache, const char* key);

/// The wait cursor while a form loads; a host without a widget application builds the form too.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  bool m_on;
};

}  // namespace UserDlg

#endif
