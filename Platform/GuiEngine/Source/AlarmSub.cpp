// AlarmSub.cpp: the process-wide alarm subscription.
#include "System/AlarmSub.h"

#include "System/IEvent.h"
#include "System/OnlineDeviceObj.h"

class CAlarmSub::Receiver final : public IEvent {
 public:
  explicit Receiver(CAlarmSub* owner) : m_owner(owner) {}
  void OnEventNotification(UpnpEventNotification& /*notification*/) override { ++m_owner->m_events; }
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
