// GuiTestHost.cpp: the application, the fixture hook and the mapping probe of the GUI tests.
#include "GuiTesting/GuiTestHost.h"

#include "ZtTesting/XvfbPool.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstring>
#include <link.h>
#include <thread>

namespace {
QMutex g_eventsMutex;
QStringList g_events;
std::atomic<int> g_dmAnswer{1};
}  // namespace

// Called by the fixture plug-ins, which find it in the host's dynamic symbols.
extern "C" __attribute__((visibility("default"))) int GuiFixtureHook(const char* event) {
  if (std::strcmp(event, "dm") == 0) return g_dmAnswer.load();
  QMutexLocker lock(&g_eventsMutex);
  g_events.append(QString::fromLatin1(event));
  return 0;
}

namespace GuiTestHost {

void KeepDisplayRedirect();
void KeepProcessStart();

QString SkipReason() {
  // A case dealt a pool server is a display case whatever platform it names.
  if (zttest::XvfbPoolCase()) {
    if (!zttest::XvfbPoolDisplay().empty()) return QString();
    return QStringLiteral("the fixture's pool server ") + QString::fromLocal8Bit(qgetenv("ZT_XVFB_SLOT")) +
           QStringLiteral(" did not start");
  }
  if (qgetenv("QT_QPA_PLATFORM") != "xcb") return QString();
  QFile state(QString::fromLocal8Bit(qgetenv("ZT_XVFB_STATE")));
  if (!state.open(QIODevice::ReadOnly))
    return QStringLiteral("no Xvfb state: run the tests through ctest (fixture ZtXvfb)");
  const QString line = QString::fromUtf8(state.readLine()).trimmed();
  return line == QLatin1String("started") ? QString() : QStringLiteral("display :0 not usable: ") + line;
}

bool EnsureApp() {
  KeepDisplayRedirect();
  KeepProcessStart();
  if (QApplication::instance() != nullptr) return true;
  if (!SkipReason().isEmpty()) return false;
  // Before the application, which opens DISPLAY; what the test reads back opens it too.
  if (zttest::XvfbPoolCase()) qputenv("DISPLAY", QByteArray::fromStdString(zttest::XvfbPoolDisplay()));
  static int argc = 1;
  static char name[] = "GuiEngineTests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives for the process
  return app != nullptr;
}

void RunPostedEvents() { QCoreApplication::sendPostedEvents(); }

void Soon(std::function<void()> run) {
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, run = std::move(run)] {
    run();
    timer->deleteLater();
  });
  timer->start(0);
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    RunPostedEvents();
    if (done()) return true;
    // Short, so that a wait ends soon after its condition holds; the bound above stays generous.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  RunPostedEvents();
  return done();
}

bool Spin(const std::function<bool()>& done, int seconds) {
  QDeadlineTimer deadline(seconds * 1000LL);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

bool Focus(QWidget& widget, int seconds) {
  widget.show();
  widget.activateWindow();
  QApplication::setActiveWindow(&widget);
  widget.setFocus();
  return WaitFor([&] { return QApplication::focusWidget() == &widget; }, seconds);
}

QStringList TakeEvents() {
  QMutexLocker lock(&g_eventsMutex);
  QStringList out = g_events;
  g_events.clear();
  return out;
}

void SetDMAnswer(int answer) { g_dmAnswer.store(answer); }

bool IsMapped(const char* fileName) {
  struct Probe {
    const char* name;
    bool found;
  } probe{fileName, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* p = static_cast<Probe*>(data);
        const char* slash = std::strrchr(info->dlpi_name, '/');
        const char* base = slash != nullptr ? slash + 1 : info->dlpi_name;
        if (std::strcmp(base, p->name) == 0) p->found = true;
        return 0;
      },
      &probe);
  return probe.found;
}

QString FixtureCatalogue() { return QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml"); }

}  // namespace GuiTestHost
