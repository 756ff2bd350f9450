// MsgLogger.cpp: syslog lines and the in-memory ring.
#include "System/MsgLogger.h"

#include "GuiThreadCall.h"

#include "System/GuiTestScript.h"
#include "System/RkException.h"
#include "System/ZtOS.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMutexLocker>

#include <string>

CMsgLogger* CMsgLogger::Instance() {
  static CMsgLogger* logger = new CMsgLogger();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return logger;
}

void CMsgLogger::Keep(const QString& line) {
  QMutexLocker lock(&m_mutex);
  m_ring.append(line);
  while (m_ring.size() > kRingSize) m_ring.removeFirst();
}

void CMsgLogger::LogText(const QString& text, int flag) {
  ZtOS::ZtWriteLog(flag != 0 ? ZtOS::LevelError : ZtOS::LevelInfo, "%s", text.toUtf8().constData());
  Keep(text);
}

void CMsgLogger::LogException(const CRkException& e, int flag) {
  ZtOS::ZtWriteLog(flag != 0 ? ZtOS::LevelError : ZtOS::LevelInfo, e);
  Keep(QString::fromStdString(ZtOS::ZtGetMsg(e)));
}

void CMsgLogger::SetLanguage(const QString& language) {
  QMutexLocker lock(&m_mutex);
  m_language = language;
}

QString CMsgLogger::Language() const {
  QMutexLocker lock(&m_mutex);
  return m_language;
}

QStringList CMsgLogger::Ring() const {
  QMutexLocker lock(&m_mutex);
  return m_ring;
}

void CMsgLogger::DisplayMessage(const QString& text, const QString& source) {
  LogText(text, 0);
  Show(text, source, false);
}

void CMsgLogger::DisplayException(const CRkException& e, const QString& source) {
  LogException(e, 1);
  Show(QString::fromStdString(ZtOS::ZtGetMsg(e)), source, true);
}

void CMsgLogger::Show(const QString& text, const QString& source, bool error) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) return;
  // Queued, so that a worker thread never makes a widget; the box does not block the caller.
  PostToGuiThread(app, [text, source, error] {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the box deletes itself when closed
    auto* box = new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information, source, text,
                                QMessageBox::Ok);  // NOLINT(cppcoreguidelines-owning-memory): deletes itself
    box->setObjectName(QString::fromLatin1(kBoxName));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    for (const QStringList& answer : CGuiTestScript::Lines("answer")) {
      if (answer.value(0) != QLatin1String(kBoxName)) continue;
      for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == answer.value(1)) {
          button->click();
          return;
        }
      }
    }
  });
}
