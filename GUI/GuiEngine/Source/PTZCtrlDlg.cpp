// PTZCtrlDlg.cpp: the PTZ control dialog object's service timer and locked-camera notice, and the
// session store's hold of it.
#include "System/PTZCtrlDlg.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <utility>

CPTZCtrlDlg::CPTZCtrlDlg() : m_timer(new QTimer(this)) {
  m_timer->setSingleShot(true);
  m_timer->setInterval(kServiceTimerMs);
  connect(m_timer, &QTimer::timeout, this, &CPTZCtrlDlg::PTZServiceTimerElapsed);
}

void CPTZCtrlDlg::StartPTZServiceTimer() {
  // A timer is started only on its own thread; callers of the PTZ helpers may be on any.
  if (QThread::currentThread() == thread()) {
    m_timer->start();
    return;
  }
  QMetaObject::invokeMethod(m_timer, "start", Qt::QueuedConnection);
}

bool CPTZCtrlDlg::IsPTZServiceTimerActive() const {
  // A start refused by Qt (from a wrong thread) still reads as active; only a timer the event
  // dispatcher holds has time remaining.
  return m_timer->isActive() && m_timer->remainingTime() >= 0;
}

void CPTZCtrlDlg::SetLockedNoticeHandler(LockedNotice handler) {
  QMutexLocker lock(&m_handlerMutex);
  m_handler = std::move(handler);
}

void CPTZCtrlDlg::ShowLockedCameraNotice(const QString& text, QWidget* parent, const QString& cameraUid) {
  LockedNotice handler;
  {
    QMutexLocker lock(&m_handlerMutex);
    handler = m_handler;
  }
  // The handler runs without the lock: it may show a modal dialog that sets another handler.
  if (handler) {
    handler(text, parent, cameraUid);
    return;
  }
  CMsgLogger::Instance()->LogText(
      QStringLiteral("PTZ lock of camera %1 held by another operator: %2").arg(cameraUid, text), 1);
}

CPTZCtrlDlg* CDataStore::GetPTZCtrlDlg() {
  QMutexLocker lock(&m_ptzCtrlDlgMutex);
  if (m_ptzCtrlDlg == nullptr) {
    // Lives as long as the process, as the store does; its timer belongs to the GUI thread.
    m_ptzCtrlDlg = new CPTZCtrlDlg();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && app->thread() != QThread::currentThread())
      m_ptzCtrlDlg->moveToThread(app->thread());
  }
  return m_ptzCtrlDlg;
}

void CDataStore::LockedCameraNotice(const QString& text, QWidget* parent, const QString& cameraUid) {
  GetPTZCtrlDlg()->ShowLockedCameraNotice(text, parent, cameraUid);
}
