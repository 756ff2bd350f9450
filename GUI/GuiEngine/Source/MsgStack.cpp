// MsgStack.cpp: the message stack.
#include "System/MsgStack.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

CMsgStack* CMsgStack::Instance() {
  // Never destroyed: workers may post to it while the process shuts down.
  static CMsgStack* stack = new CMsgStack();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return stack;
}

void CMsgStack::Register(QObject* receiver, int number) {
  if (receiver == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<QPointer<QObject>>& list = m_receivers[number];
  // Entries whose object is gone are dropped here, so the lists do not grow with dead tiles.
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  if (std::find(list.begin(), list.end(), receiver) == list.end()) list.emplace_back(receiver);
}

void CMsgStack::Unregister(QObject* receiver, int number) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_receivers.find(number);
  if (it == m_receivers.end()) return;
  std::vector<QPointer<QObject>>& list = it->second;
  list.erase(
      std::remove_if(list.begin(), list.end(),
                     [receiver](const QPointer<QObject>& p) { return p.isNull() || p.data() == receiver; }),
      list.end());
}

void CMsgStack::Unregister(QObject* receiver) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& entry : m_receivers) {
    std::vector<QPointer<QObject>>& list = entry.second;
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [receiver](const QPointer<QObject>& p) { return p.isNull() || p.data() == receiver; }),
        list.end());
  }
}

void CMsgStack::PostMessage(int messageId, COnlineDeviceObj* device) {
  Post(new CAppEvent(messageId, device));
}

void CMsgStack::Post(QEvent* e) {
  if (e == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // One queued call drains everything handed over until it runs. It is queued under the lock, so
  // that the workers' posts are ordered by it too, where thread checkers can see the order.
  if (m_pending.empty()) QMetaObject::invokeMethod(this, "DeliverPending", Qt::QueuedConnection);
  m_pending.push_back(e);
}

void CMsgStack::DeliverPending() {
  std::vector<QEvent*> pending;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    pending.swap(m_pending);
  }
  for (QEvent* e : pending) {
    Deliver(e);
    delete e;
  }
}

std::vector<QPointer<QObject>> CMsgStack::ReceiversOf(int number) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_receivers.find(number);
  return it == m_receivers.end() ? std::vector<QPointer<QObject>>() : it->second;
}

bool CMsgStack::event(QEvent* e) {
  // The queued call was made under the stack's mutex on the posting thread: taking it here orders
  // that before this read where the thread checker can see it (Qt's own queue is out of its sight).
  { std::lock_guard<std::mutex> lock(m_mutex); }
  if (e->type() < QEvent::User) return QObject::event(e);
  Deliver(e);
  return true;
}

void CMsgStack::Deliver(QEvent* e) {
  int number = static_cast<int>(e->type());
  if (number == ZtGuiEvent::kAppMessage) number = static_cast<CAppEvent*>(e)->GetMessageId();
  // A copy of the list: a receiver may register or withdraw while it handles the event.
  for (const QPointer<QObject>& receiver : ReceiversOf(number)) {
    // Checked again per receiver: an earlier receiver may have deleted a later one.
    if (receiver.isNull()) continue;
    if (receiver->thread() != thread()) {
      qWarning("CMsgStack: receiver %s lives on another thread; event %d not delivered",
               receiver->metaObject()->className(), static_cast<int>(e->type()));
      continue;
    }
    QCoreApplication::sendEvent(receiver.data(), e);
  }
}
