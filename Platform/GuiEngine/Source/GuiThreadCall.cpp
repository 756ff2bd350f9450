// GuiThreadCall.cpp: the runner that performs posted work on the GUI thread.
#include "GuiThreadCall.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>

namespace {
class GuiThreadRunner : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != static_cast<QEvent::Type>(ZtGuiEvent::kGuiThreadCall)) return QObject::event(e);
    static_cast<GuiThreadCall*>(e)->Run();
    return true;
  }
};
}  // namespace

bool PostToGuiThread(QCoreApplication* app, std::function<void()> work) {
  if (app == nullptr) return false;
  // One runner per application, owned by it and living on its thread.
  static QObject* runner = nullptr;
  static QCoreApplication* owner = nullptr;
  static QMutex mutex;
  QMutexLocker lock(&mutex);
  if (owner != app) {
    runner = new GuiThreadRunner();  // NOLINT(cppcoreguidelines-owning-memory): owned by `app`
    runner->moveToThread(app->thread());
    runner->setParent(app);
    owner = app;
  }
  QCoreApplication::postEvent(runner, new GuiThreadCall(std::move(work)));
  return true;
}
