// NameDlg.h: the dialog in which the operator names a new workspace or renames one. Names are file
// names; a tab label doubles every "&" so that the tab shows it instead of taking it as a mnemonic.
#ifndef ZT_WORKSPACE_NAMEDLG_H
#define ZT_WORKSPACE_NAMEDLG_H

#include "System/ZtUIBase.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>

class QLabel;

/// Lives for one getText call. GUI thread only.
class CNameDlg : public QDialog, public IZtUIBase {
  Q_OBJECT

 public:
  /// The edit takes no more than this.
  static constexpr int kMaxNameLength = 50;

  CNameDlg(const QString& label, QWidget* parent, const char* name, bool modal);

  /// Asks for a name; the accepted name in its stored form, or empty when cancelled (`*ok` tells).
  static QString getText(const QString& caption, const QString& label, QLineEdit::EchoMode mode,
                         const QString& text, bool* ok, QWidget* parent, const char* name);
  QLineEdit* lineEdit() const { return m_pEdit; }

  /// Typed form to stored form: every "&" doubled.
  static QString EscapeChars(QString text);
  /// Stored form to typed form: every "&&" made one "&".
  static QString RemoveEscapeChars(QString text);
  /// Each line break, with a carriage return just before it, becomes one blank.
  static QString JoinLines(QString text);

 public slots:
  void accept() override;

 private:
  QLineEdit* m_pEdit = nullptr;
  QLabel* m_pLabel = nullptr;
  QString m_strValidNameTr;
  QString m_strInvalidNameTitleTr;
};

#endif
