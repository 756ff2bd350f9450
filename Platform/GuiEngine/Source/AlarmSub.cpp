// AlarmSub.cpp: the process-wide alarm subscription.
#include "System/AlarmSub.h"

#include "System/IEvent.h"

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
  QMutexLocker held(&m_lock);
  m_registrations.append(Registration{device, sid, serviceType});
}

QList<CAlarmSub::Registration> CAlarmSub::Registrations() const {
  QMutexLocker held(&m_lock);
  return m_registrations;
}
