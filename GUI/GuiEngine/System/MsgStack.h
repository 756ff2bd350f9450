// MsgStack.h: the process-wide message stack; events posted to it from any thread reach, on the GUI
// thread, the receivers registered for their number.
#ifndef ZT_GUIENGINE_MSGSTACK_H
#define ZT_GUIENGINE_MSGSTACK_H

#include "GuiEngineExport.h"
#include "System/GuiEvents.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <map>
#include <mutex>
#include <vector>

class COnlineDeviceObj;

/// The stack's own message: a message id (1000, 1003, 1004 ...) and the device it concerns.
class GUIENGINE_EXPORT CAppEvent : public QEvent {
 public:
  CAppEvent(int messageId, COnlineDeviceObj* device)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAppMessage)),
        m_nMessageId(messageId),
        m_pDevice(device) {}
  virtual int GetMessageId() const { return m_nMessageId; }
  virtual COnlineDeviceObj* GetDevice() const { return m_pDevice; }

 private:
  int m_nMessageId;
  COnlineDeviceObj* m_pDevice;
};

/// Receivers register for numbers: an event posted to the stack goes to the receivers of its type,
/// a CAppEvent to those of its message id. Delivery happens on the thread the stack lives on (the
/// GUI thread); a receiver deleted before then is skipped, as it is held through a QPointer.
class GUIENGINE_EXPORT CMsgStack : public QObject {
  Q_OBJECT

 public:
  /// The stack, made on first use; it lives on the thread that made it first.
  static CMsgStack* Instance();

  /// Adds `receiver` for `number`; a second registration of the same pair is kept once.
  void Register(QObject* receiver, int number);
  /// Withdraws `receiver` from `number`.
  void Unregister(QObject* receiver, int number);
  /// Withdraws `receiver` from every number.
  void Unregister(QObject* receiver);

  /// Hands `e` to the stack from any thread, as posting it to the stack does; the stack owns it.
  /// The hand-over goes through the stack's own lock, which thread checkers can follow.
  void Post(QEvent* e);
  /// Posts a CAppEvent to the stack; callable from any thread.
  void PostMessage(int messageId, COnlineDeviceObj* device);

  bool event(QEvent* e) override;

 private:
  CMsgStack() = default;
  std::vector<QPointer<QObject>> ReceiversOf(int number);
  void Deliver(QEvent* e);
  Q_INVOKABLE void DeliverPending();

  // A standard mutex, not a QMutex: thread checkers follow its hand-over also when contended.
  std::mutex m_mutex;
  std::map<int, std::vector<QPointer<QObject>>> m_receivers;
  std::vector<QEvent*> m_pending;
};

#endif
