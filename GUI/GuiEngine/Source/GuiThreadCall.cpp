// GuiThreadCall.cpp: the runner that performs posted work on the GUI thread.
#include "GuiThreadCall.h"

#include <QObject>

#include <mutex>

namespace {
// Held while a call is posted and taken before the runner touches an event: the call crosses Qt's
// queue, whose locks the race checker does not see, and this hands it over in its sight. Recursive:
// moving a new runner to the GUI thread sends it an event on the posting thread, under the lock.
std::recursive_mutex g_postMutex;

class GuiThreadRunner : public QObject {
 public:
  bool event(QEvent* e) override {
    { std::lock_guard<std::recursive_mutex> posted(g_postMutex); }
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
  std::lock_guard<std::recursive_mutex> lock(g_postMutex);
  if (owner != app) {
    runner = new GuiThreadRunner();  // NOLINT(cppcoreguidelines-owning-memory): owned by `app`
    runner->moveToThread(app->thread());
    runner->setParent(app);
    owner = app;
  }
  QCoreApplication::postEvent(runner, new GuiThreadCall(std::move(work)));
  return true;
}
