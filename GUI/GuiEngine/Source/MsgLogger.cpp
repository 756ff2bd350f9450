// MsgLogger.cpp: syslog lines and the in-memory ring.
#include "System/MsgLogger.h"

#include "GuiThreadCall.h"

#include "System/GuiTestScript.h"
#include "System/RkException.h"
#include "System/Utility.h"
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

QString CMsgLogger::Caption(const QString& source) {
  // Callers name the product by its model value, which reads as a code to an operator; the box
  // names the product in front of them instead.
  static const char* const kModels[] = {"TQ2700", "LMX2600", "LMX2602", "RDX2200", "EXN610R"};
  bool model = false;
  for (const char* name : kModels) model = model || source == QLatin1String(name);
  if (!model) return source;
  switch (CUtility::GetDeviceModel()) {
    case RDX2200:
      return QStringLiteral("Recorder");
    case EXN610R:
      return QStringLiteral("Decoder");
    default:
      return QStringLiteral("Operator Console");
  }
}

void CMsgLogger::Show(const QString& text, const QString& source, bool error) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) return;
  // Queued, so that a worker thread never makes a widget; the box does not block the caller.
  PostToGuiThread(app, [text, caption = Caption(source), error] {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the box deletes itself when closed
    auto* box = new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information, caption, text,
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
