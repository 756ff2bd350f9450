// BareQtWindow.cpp: the console benchmark's outside baseline: a bare Qt application with one shown
// widget, which prints the monotonic clock's time at its event loop's first turn and ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.show();
  QTimer first;
  first.setSingleShot(true);
  QObject::connect(&first, &QTimer::timeout, &app, [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  first.start(0);
  return QApplication::exec();
}
