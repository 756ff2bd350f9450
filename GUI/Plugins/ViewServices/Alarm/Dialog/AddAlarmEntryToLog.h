// AddAlarmEntryToLog.h: the small dialog in which the operator writes a note on the current alarm
// of the alarm dialog; the note goes to the system log.
#ifndef ZT_ALARM_ADDALARMENTRYTOLOG_H
#define ZT_ALARM_ADDALARMENTRYTOLOG_H

#include "AlarmDialogExport.h"
#include "System/ZtUIBase.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class CZtTextEdit;
class QLabel;
class QPushButton;
class QWidget;

class ALARMDIALOG_EXPORT CAddAlarmEntryToLog : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strAddEntryUI;
  static const char* const m_strAddEntryDlg;
  static const char* const m_strLogButton;
  static const char* const m_strCancelButton;
  static const char* const m_strWhatText;
  static const char* const m_strWhereText;
  static const char* const m_strWhenText;
  static const char* const m_strSeverityText;
  static const char* const m_strHelpBtn;
  static const char* const m_strLogText;
  /// The longest note, in UTF-16 units.
  static constexpr int kMaxNoteLength = 65000;
  /// The help topic of the dialog.
  static constexpr int kHelpTopic = 10200;

  CAddAlarmEntryToLog() = default;
  CAddAlarmEntryToLog(const CAddAlarmEntryToLog&) = delete;
  CAddAlarmEntryToLog& operator=(const CAddAlarmEntryToLog&) = delete;
  ~CAddAlarmEntryToLog() override = default;

  /// Shows the dialog modally with the alarm's four texts and an empty note, loading its form on the
  /// first call (again on a later call when it did not load); the note when the log button closed
  /// it, else an empty text.
  QString Initialize(QWidget* pParent, QString strWhat, QString strWhere, QString strWhen,
                     QString strSeverity);

  QDialog* Dialog() const { return m_pAddEntryDlg; }
  CZtTextEdit* NoteEdit() const { return m_pLogText; }

 public slots:
  void HelpButtonSlot();
  void CancelButtonSlot();
  void LogButtonSlot();

 private:
  // The form is kept for the process: it is not deleted with this object.
  QPointer<QDialog> m_pAddEntryDlg;
  QPushButton* m_pLogButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QLabel* m_pWhatText = nullptr;
  QLabel* m_pWhereText = nullptr;
  QLabel* m_pWhenText = nullptr;
  QLabel* m_pSeverityText = nullptr;
  CZtTextEdit* m_pLogText = nullptr;
  QPushButton* m_pHelpBtn = nullptr;
  bool m_bExit = false;
};

#endif
