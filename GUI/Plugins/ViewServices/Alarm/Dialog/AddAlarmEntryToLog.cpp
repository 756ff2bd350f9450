// AddAlarmEntryToLog.cpp: the note dialog of the alarm dialog.
#include "AddAlarmEntryToLog.h"

#include "System/Factory.h"
#include "System/HelpPlugin.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtTextEdit.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

// Loads a form once, fills it with the alarm's texts, runs it modally and hands back the typed
// note. Initialize finds the form's widgets by the object names below and connects the buttons to
// the slots. The log and cancel slots set m_bExit and hide the dialog, which ends the modal loop,
// and Initialize then reads the flag to choose between the note and an empty text. A name that no
// longer matches the form leaves its pointer null, and that widget is skipped.
const char* const CAddAlarmEntryToLog::m_strAddEntryUI = "fAlarmAddLogDlg.ui";
const char* const CAddAlarmEntryToLog::m_strAddEntryDlg = "AlarmAddLogDlg";
const char* const CAddAlarmEntryToLog::m_strLogButton = "logButton";
const char* const CAddAlarmEntryToLog::m_strCancelButton = "closeButton";
const char* const CAddAlarmEntryToLog::m_strWhatText = "whatText";
const char* const CAddAlarmEntryToLog::m_strWhereText = "whereText";
const char* const CAddAlarmEntryToLog::m_strWhenText = "whenText";
const char* const CAddAlarmEntryToLog::m_strSeverityText = "severityText";
const char* const CAddAlarmEntryToLog::m_strHelpBtn = "helpButton";
const char* const CAddAlarmEntryToLog::m_strLogText = "logText";

namespace {
const char* const kAppIcon = "Packages/Resources/AppIcon.png";
const char* const kTranslation = "alarm";
}  // namespace

QString CAddAlarmEntryToLog::Initialize(QWidget* pParent, QString strWhat, QString strWhere, QString strWhen,
                                        QString strSeverity) {
  if (m_pAddEntryDlg.isNull()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The raw pointers belong to a form that may have been destroyed since the last call, so they
    // are cleared before a load that can fail.
    m_pLogButton = m_pCancelButton = m_pHelpBtn = nullptr;
    m_pWhatText = m_pWhereText = m_pWhenText = m_pSeverityText = nullptr;
    m_pLogText = nullptr;
    // A root widget that is not a QDialog casts to null and counts as a failed load.
    m_pAddEntryDlg = qobject_cast<QDialog*>(
        SlotLoadDialog(QString::fromLatin1(m_strAddEntryUI), pParent, QString::fromLatin1(m_strAddEntryDlg),
                       QString::fromLatin1(kTranslation), QString(), QString()));
    if (!m_pAddEntryDlg.isNull()) {
      CUtility::ReparentDlg(pParent, m_pAddEntryDlg, QString::fromLatin1(kAppIcon), true);
      auto child = [this](const char* name) {
        return SlotGetChildObject(m_pAddEntryDlg, QString::fromLatin1(name));
      };
      m_pLogButton = qobject_cast<QPushButton*>(child(m_strLogButton));
      if (m_pLogButton != nullptr)
        connect(m_pLogButton, &QPushButton::clicked, this, &CAddAlarmEntryToLog::LogButtonSlot);
      m_pCancelButton = qobject_cast<QPushButton*>(child(m_strCancelButton));
      if (m_pCancelButton != nullptr)
        connect(m_pCancelButton, &QPushButton::clicked, this, &CAddAlarmEntryToLog::CancelButtonSlot);
      m_pWhatText = qobject_cast<QLabel*>(child(m_strWhatText));
      m_pWhenText = qobject_cast<QLabel*>(child(m_strWhenText));
      m_pWhereText = qobject_cast<QLabel*>(child(m_strWhereText));
      m_pSeverityText = qobject_cast<QLabel*>(child(m_strSeverityText));
      // Alarm texts come from devices: shown as they are, never as rich text.
      for (QLabel* label : {m_pWhatText, m_pWhenText, m_pWhereText, m_pSeverityText})
        if (label != nullptr) label->setTextFormat(Qt::PlainText);
      m_pHelpBtn = qobject_cast<QPushButton*>(child(m_strHelpBtn));
      if (m_pHelpBtn != nullptr)
        connect(m_pHelpBtn, &QPushButton::clicked, this, &CAddAlarmEntryToLog::HelpButtonSlot);
      // The form holds only a frame under this name; the length-limited editor is created inside
      // it, outside the form's own tab order, hence the explicit step to the log button.
      if (auto* frame = qobject_cast<QWidget*>(child(m_strLogText)); frame != nullptr) {
        m_pLogText = new CZtTextEdit(frame, m_strLogText, kMaxNoteLength);
        if (m_pLogButton != nullptr) QWidget::setTabOrder(m_pLogText, m_pLogButton);
      }
    }
    // Override cursors stack, so this restore must come before the early return to match the one
    // set above.
    QApplication::restoreOverrideCursor();
    if (m_pAddEntryDlg.isNull()) return QString();
  }
  if (m_pWhatText != nullptr) m_pWhatText->setText(strWhat);
  if (m_pWhenText != nullptr) m_pWhenText->setText(strWhen);
  if (m_pWhereText != nullptr) m_pWhereText->setText(strWhere);
  if (m_pSeverityText != nullptr) m_pSeverityText->setText(strSeverity);
  if (m_pLogText != nullptr) {
    // The form is reused, so the previous note would still be there.
    m_pLogText->clear();
    m_pLogText->setFocus(Qt::OtherFocusReason);
  }
  // Reset before each run: a dialog closed by Escape or its title bar calls neither slot and must
  // count as cancelled.
  m_bExit = false;
  // The dialog's own loop runs everything else meanwhile; the dialog may go with the application.
  const QPointer<QDialog> dialog(m_pAddEntryDlg);
  dialog->exec();
  // The dialog is tested first, because the editor goes with it and m_pLogText would then dangle.
  if (dialog.isNull() || !m_bExit || m_pLogText == nullptr) return QString();
  return m_pLogText->toPlainText();
}

void CAddAlarmEntryToLog::LogButtonSlot() {
  // Set before hiding, since Initialize reads it once the loop ends; the text itself is fetched
  // there, not here.
  m_bExit = true;
  if (!m_pAddEntryDlg.isNull()) m_pAddEntryDlg->hide();
}

void CAddAlarmEntryToLog::CancelButtonSlot() {
  m_bExit = false;
  if (!m_pAddEntryDlg.isNull()) m_pAddEntryDlg->hide();
}

void CAddAlarmEntryToLog::HelpButtonSlot() {
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("HelpPlugin");
    if (CHelpPlugin* help = AsHelpPlugin(plugin)) help->ShowHelp(m_pHelpBtn, kHelpTopic);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Placed after the handler so that the reference is also given back when ShowHelp throws; when
  // GetPlugin threw, plugin is still null.
  if (plugin != nullptr) plugin->Release(-1);
}
