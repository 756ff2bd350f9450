// MsgLogger.cpp: syslog lines and the in-memory ring.
#include "System/MsgLogger.h"

#include "System/RkException.h"
#include "System/ZtOS.h"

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
