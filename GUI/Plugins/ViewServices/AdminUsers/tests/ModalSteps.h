// ModalSteps.h: drives the modal dialogs an operation opens one after the other: each step acts on
// the modal dialog of its object name once that one is up, and any other dialog, or one still open
// when the steps are done, is rejected, so that a fault ends the operation instead of hanging it.
#ifndef ZT_ADMINUSERS_TESTS_MODALSTEPS_H
#define ZT_ADMINUSERS_TESTS_MODALSTEPS_H

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace modalsteps {

/// Clicks `button` from the event queue: a dialog the click opens then runs its loop outside the
/// tick, whose timer would not fire again inside its own slot.
inline void Click(QAbstractButton* button) {
  QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

struct Step {
  const char* dialog;
  /// False: not yet (the dialog waits for something); the step is tried again on the next tick.
  std::function<bool(QDialog*)> act;
};

/// Runs `operation` while the steps drive its dialogs, ticking every `gapMs`, for at most
/// `seconds`. `seen` gets the object name of every dialog a tick met, once per showing.
inline void Run(const std::function<void()>& operation, std::vector<Step> steps, QStringList* seen = nullptr,
                int gapMs = 60, int seconds = 30) {
  size_t done = 0;
  QDialog* last = nullptr;
  QElapsedTimer clock;
  clock.start();
  QTimer timer;
  timer.setInterval(gapMs);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      last = nullptr;
      return;
    }
    if (dialog != last && seen != nullptr) seen->append(dialog->objectName());
    last = dialog;
    const bool expected = done < steps.size() && dialog->objectName() == QLatin1String(steps[done].dialog);
    if (!expected || clock.elapsed() > seconds * 1000) {
      dialog->reject();
      last = nullptr;
      return;
    }
    if (steps[done].act(dialog)) {
      ++done;
      last = nullptr;
    }
  });
  timer.start();
  operation();
  timer.stop();
}

}  // namespace modalsteps

#endif
