// AddDlgBase.h: the administration's name-entry dialog: a caption, a label, one name field whose
// input a regular expression may restrict, OK and Cancel; loaded on first use and kept.
#ifndef ZT_ADMINVIEW_ADDDLGBASE_H
#define ZT_ADMINVIEW_ADDDLGBASE_H

#include "System/ZtUIBase.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class CAddDlgBase : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strAddUI;
  static const char* const m_strAddDlg;
  static const char* const m_strLabel;
  static const char* const m_strEdit;
  static const char* const m_strOKButton;
  static const char* const m_strCancelButton;

  CAddDlgBase() = default;
  ~CAddDlgBase() override;
  CAddDlgBase(const CAddDlgBase&) = delete;
  CAddDlgBase& operator=(const CAddDlgBase&) = delete;

  /// Runs the dialog modally: the name entered, without surrounding blanks, when it was closed with
  /// OK; else, or when the form does not load, the empty string. An empty `regExp` keeps the
  /// validator installed before.
  QString Initialize(QWidget* parent, QString caption, QString label, QString regExp);
  QDialog* Dialog() const { return m_pAddDlg; }

 public slots:
  void TextChged(const QString& text);
  void OKButtonSlot();
  void CancelButtonSlot();

 private:
  /// The dialog belongs to the parent it was first loaded for, which may go first.
  QPointer<QDialog> m_pAddDlg;
  QLineEdit* m_pEdit = nullptr;
  QLabel* m_pLabel = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QString m_strCurRegExp;
  bool m_bExit = false;
};

#endif
