// AlarmSub.cpp: the process-wide alarm subscription.
#include "System/AlarmSub.h"

#include "System/AlarmDialog.h"
#include "System/Factory.h"
#include "System/IEvent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/UpnpEventNotification.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <string>

namespace {

// A number the device wrote, or `fallback` when the text is none.
int Number(const std::string& text, int fallback) {
  bool ok = false;
  const int value = QString::fromStdString(text).trimmed().toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

class CAlarmSub::Receiver final : public IEvent {
 public:
  explicit Receiver(CAlarmSub* owner) : m_owner(owner) {}
  // Control point's thread: the notification lives only during the call, so the values are
  // copied out here.
  void OnEventNotification(UpnpEventNotification& notification) override {
    ++m_owner->m_events;
    try {
      std::string state;
      if (notification.GetVariable("alarmState", state) == 0) return;
      AlarmEvent event;
      event.sid = QString::fromStdString(notification.GetSID());
      event.state = Number(state, 0);
      std::string index;
      if (notification.GetVariable("alarmIndex", index) != 0) event.index = Number(index, 0);
      m_owner->Deliver(event);
    } catch (...) {
      // The control point's thread gets nothing back.
    }
  }
  void OnRenewFailure(const char* /*sid*/) override {}

 private:
  CAlarmSub* m_owner;
};

CAlarmSub::CAlarmSub() : m_receiver(std::make_unique<Receiver>(this)) {}

CAlarmSub* CAlarmSub::Instance() {
  static CAlarmSub* sub = new CAlarmSub();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return sub;
}

IEvent* CAlarmSub::EventSink() { return m_receiver.get(); }

void CAlarmSub::Register(COnlineDeviceObj* device, const QString& sid, const QString& serviceType) {
  const QString udn = device != nullptr ? device->GetUdn() : QString();
  QMutexLocker held(&m_lock);
  m_registrations.append(Registration{device, sid, serviceType, udn});
}

void CAlarmSub::Unregister(const QString& sid) {
  QMutexLocker held(&m_lock);
  for (int i = 0; i < m_registrations.count(); ++i) {
    if (m_registrations.at(i).sid == sid) {
      m_registrations.removeAt(i);
      return;
    }
  }
}

void CAlarmSub::Deliver(const AlarmEvent& event) {
  if (DeviceUdnForSid(event.sid).isEmpty()) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("CAlarmSub: event of unknown subscription %1 dropped").arg(event.sid), 1);
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    CMsgLogger::Instance()->LogText(QStringLiteral("CAlarmSub: event without an application dropped"), 1);
    return;
  }
  // One receiver for every event: queued calls to it run in the order they were posted.
  QMetaObject::invokeMethod(
      app,
      [event] {
        auto* dialog = static_cast<CAlarmDialog*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
        if (dialog == nullptr) return;
        dialog->UpdateAlarms(event.sid, event.message, event.profile, event.state, event.index, event.diagId,
                             event.severity);
        dialog->Release(-1);
      },
      Qt::QueuedConnection);
}

QList<CAlarmSub::Registration> CAlarmSub::Registrations() const {
  QMutexLocker held(&m_lock);
  return m_registrations;
}

QString CAlarmSub::DeviceUdnForSid(const QString& sid) const {
  if (sid.isEmpty()) return QString();
  QMutexLocker held(&m_lock);
  for (const Registration& r : m_registrations)
    if (r.sid == sid) return r.udn;
  return QString();
}
