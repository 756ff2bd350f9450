// GuiThreadCall.h: work that any thread hands to the GUI thread as a posted event (internal).
#ifndef ZT_GUIENGINE_GUITHREADCALL_H
#define ZT_GUIENGINE_GUITHREADCALL_H

#include "System/GuiEvents.h"
#include "System/GuiThreadPost.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <utility>

/// One piece of work for the GUI thread; posting it hands it to Qt, which
/// deletes it after it ran (or unrun, with the application).
class GuiThreadCall : public QEvent {
 public:
  explicit GuiThreadCall(std::function<void()> work)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kGuiThreadCall)), m_work(std::move(work)) {}
  void Run() const { m_work(); }

 private:
  std::function<void()> m_work;
};

#endif
