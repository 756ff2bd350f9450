// ConsoleStop.cpp: the self-pipe of the console's orderly stop.
#include "ConsoleStop.h"

#include "System/Utility.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

int ConsoleStop::s_pipe[2] = {-1, -1};
std::atomic<int> ConsoleStop::s_phase{ConsoleStop::StartUp};
std::atomic<bool> ConsoleStop::s_requested{false};

void ConsoleStop::Handler(int /*signal*/) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a stop; nothing else may run in a handler.
  (void)!write(s_pipe[1], &byte, 1);
  errno = saved;
}

bool ConsoleStop::Install() {
  if (s_pipe[0] >= 0) return true;
  if (pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    s_pipe[0] = s_pipe[1] = -1;
    return false;
  }
  auto* self = new ConsoleStop();  // NOLINT(cppcoreguidelines-owning-memory): lives for the process
  self->m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, self);
  QObject::connect(self->m_notifier, &QSocketNotifier::activated, self, [self] { self->OnSignal(); });
  struct sigaction action = {};
  action.sa_handler = &ConsoleStop::Handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  return true;
}

void ConsoleStop::SetPhase(Phase phase) {
  s_phase.store(phase);
  // A stop that came while nothing could act on it.
  if (phase == EventLoop && s_requested.load()) {
    auto* later = new QTimer(
        QCoreApplication::instance());  // NOLINT(cppcoreguidelines-owning-memory): the application owns it
    later->setSingleShot(true);
    QObject::connect(later, &QTimer::timeout, later, [] { EndEventLoop(); });
    later->start(0);
  }
}

bool ConsoleStop::Requested() { return s_requested.load(); }

void ConsoleStop::EndEventLoop() {
  // Closed as an operator closes it: the main view saves the workspaces and the user's settings and
  // lets its views go while the session and its devices are still there, and its close ends the
  // loop. Ending the loop alone would skip all of that: the shut-down only deletes the window.
  QWidget* main = CUtility::MainWidget();
  if (main != nullptr && main->close()) return;
  QCoreApplication::exit(0);
}

void ConsoleStop::OnSignal() {
  char buffer[64];
  while (read(s_pipe[0], buffer, sizeof buffer) > 0) {
  }
  s_requested.store(true);
  Act();
}

void ConsoleStop::Act() {
  switch (s_phase.load()) {
    case Login: {
      // Every dialog the login shows, the keypad dialog and any box over it.
      const QList<QWidget*> windows = QApplication::topLevelWidgets();
      for (QWidget* w : windows) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog != nullptr && dialog->isVisible()) dialog->reject();
      }
      break;
    }
    case EventLoop:
      EndEventLoop();
      break;
    default:
      break;
  }
}
