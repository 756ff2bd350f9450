// ConsoleStop.h: the console's orderly stop on SIGTERM and SIGINT.
#ifndef ZT_CONSOLE_CONSOLESTOP_H
#define ZT_CONSOLE_CONSOLESTOP_H

#include <QObject>

#include <atomic>

class QSocketNotifier;

/// Turns SIGTERM and SIGINT into work on the GUI thread: the handlers only write a byte to a pipe
/// that a socket notifier watches. During the login the login is abandoned (its dialogs are
/// rejected); in the event loop the main widget is closed, as an operator closes its window, and its
/// close ends the loop with 0 (the loop is ended directly when there is no main widget or it refuses
/// the close); a stop asked before the login abandons it at once, and one asked later during
/// start-up ends the loop in the same way as soon as it runs.
class ConsoleStop : public QObject {
 public:
  enum Phase { StartUp, Login, EventLoop, ShutDown };

  /// Installs the handlers once, on the GUI thread after the application exists; false when the
  /// pipe cannot be made (the signals then keep their default action).
  static bool Install();
  static void SetPhase(Phase phase);
  static bool Requested();

 private:
  ConsoleStop() = default;
  void OnSignal();
  static void Handler(int signal);
  static void Act();
  static void EndEventLoop();

  static int s_pipe[2];
  static std::atomic<int> s_phase;
  static std::atomic<bool> s_requested;
  QSocketNotifier* m_notifier = nullptr;
};

#endif
