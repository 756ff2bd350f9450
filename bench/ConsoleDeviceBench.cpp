// ConsoleDeviceBench.cpp: the console device's remote operations seen from another process.
//
// The console side is the remote-operation tests' (GUI/DeviceServices/tests/ConsoleRemoteSide.h):
// the console's real main window on the main view's recording neighbours, an operator logged in,
// and a device of the device runtime with the console's six services for monitor 1; beside them on
// the same device the tests' empty service "HostEcho", which leaves every action it does not know
// to the runtime's empty reply. The other process is the tests' ConsoleRemoteClient: its own
// control point, signing every request, and the services' agents.
//
// 1. "GetActiveChannel" round trip: the same call through the agent's send path to the console's
//    MonitorConfiguration (its frame, its permission check and the main window's getter, read on
//    the GUI thread) against the empty service. Interleaved turns of 40 calls a side; each turn's
//    ratio is the console's median call over the empty service's (target <= 1.5).
// 2. "SetLayout": from the request sent until the main window's GUI thread takes the posted event,
//    and until the reply is back in the other process (both processes read the same monotonic clock).
// Prints min, median and max of each. Run it once from anywhere: it makes its own directory.
#include "ConsoleRemoteSide.h"
#include "RatioReporter.h"

#include <QElapsedTimer>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using consoleremote::Reply;

constexpr int kCallsPerTurn = 40;
constexpr int kLayoutSamples = 20;

const std::string kEchoId = "urn:varno-com:serviceId:HostEcho-1";

/// The monotonic clock's nanoseconds when the main window took each remote-UI event.
class ArrivalClock : public QObject {
 public:
  bool eventFilter(QObject* /*watched*/, QEvent* e) override {
    if (e->type() == CRemoteUiMonitor::kType) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      arrivals.push_back(static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec));
    }
    return false;
  }
  std::vector<double> arrivals;
};

std::vector<double> Numbers(const QString& line) {
  std::vector<double> out;
  const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (int i = 2; i < words.size(); ++i) out.push_back(words[i].toDouble());
  return out;
}

void PrintLoad(const char* when) {
  QFile load(QStringLiteral("/proc/loadavg"));
  if (load.open(QIODevice::ReadOnly)) std::printf("machine load %s: %s", when, load.readAll().constData());
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  consoleremote::Console console;
  const QString why = console.Start(
      "<service><serviceType>urn:schemas-varno-com:service:HostEcho:1</serviceType><serviceId>" + kEchoId +
      "</serviceId><SCPDURL>/scpd/echo.xml</SCPDURL><controlURL>/control/" + kEchoId +
      "</controlURL><eventSubURL>/event/" + kEchoId + "</eventSubURL></service>");
  if (!why.isEmpty()) {
    std::printf("not run: %s\n", why.toUtf8().constData());
    return 0;
  }
  if (!console.StartClient(QStringLiteral(ZT_CONSOLE_REMOTE_CLIENT), consoleremote::kUdn,
                           ZentorrDevice::urlBase + "/Device.xml")) {
    std::printf("not run: the other process did not come up\n");
    console.Stop();
    return 1;
  }
  PrintLoad("before");
  const QString monitor = QString::fromStdString(consoleremote::Id("MonitorConfiguration"));
  const QString echo = QString::fromStdString(kEchoId);
  // One warm-up turn a side: agents made, connections and caches in place.
  console.Send(QStringLiteral("times %1 GetActiveChannel 5").arg(monitor));
  console.Send(QStringLiteral("times %1 GetActiveChannel 5").arg(echo));

  std::vector<double> ratios;
  std::vector<double> consoleUs;
  std::vector<double> emptyUs;
  for (int turn = 0; turn < kRatioSamples; ++turn) {
    const Reply a =
        console.Send(QStringLiteral("times %1 GetActiveChannel %2").arg(monitor).arg(kCallsPerTurn));
    const Reply b = console.Send(QStringLiteral("times %1 GetActiveChannel %2").arg(echo).arg(kCallsPerTurn));
    if (a.code != 0 || b.code != 0) {
      std::printf("turn %d failed: %s | %s\n", turn, a.line.toUtf8().constData(),
                  b.line.toUtf8().constData());
      continue;
    }
    const double c = MedianOf(Numbers(a.line));
    const double e = MedianOf(Numbers(b.line));
    consoleUs.push_back(c);
    emptyUs.push_back(e);
    if (e > 0) ratios.push_back(c / e);
    std::printf("turn %d: console GetActiveChannel median %.0f us, empty service %.0f us\n", turn, c, e);
  }
  PrintRatioSpread("GetActiveChannel console / empty service", ratios, " (target <= 1.50)");
  PrintRatioSpread("GetActiveChannel console, us", consoleUs, "", 0);
  PrintRatioSpread("GetActiveChannel empty service, us", emptyUs, "", 0);

  ArrivalClock arrivals;
  console.View()->installEventFilter(&arrivals);
  std::vector<double> toGui;
  std::vector<double> roundTrip;
  for (int i = 0; i < kLayoutSamples; ++i) {
    arrivals.arrivals.clear();
    // Between the four-channel and the nine-channel layout, so that every call changes the board.
    const Reply r = console.Send(QStringLiteral("stamp %1 %2").arg(monitor).arg(i % 2 == 0 ? 1 : 2));
    const double sent = r.Value("sent").toDouble();
    const double back = r.Value("back").toDouble();
    if (r.code != 0 || arrivals.arrivals.empty()) {
      std::printf("SetLayout sample %d failed: %s\n", i, r.line.toUtf8().constData());
      continue;
    }
    toGui.push_back((arrivals.arrivals.front() - sent) / 1000.0);
    roundTrip.push_back((back - sent) / 1000.0);
  }
  console.View()->removeEventFilter(&arrivals);
  PrintRatioSpread("SetLayout sent -> event on the GUI thread, us", toGui, "", 0);
  PrintRatioSpread("SetLayout round trip, us", roundTrip, "", 0);
  PrintLoad("after");
  console.Stop();
  return 0;
}
