// OptionsDialogsBench.cpp: two figures of the options dialogs, on the options tests' fixture device
// directory (its forms and its input-device manager stand-in), offscreen:
// - the longest gap between two turns of the GUI thread's event loop while the resolution dialog
//   changes two screens with its own delays and the change is kept at once, against the 15 s the
//   operator is given to confirm;
// - the keyboard light applies of the overlays and thermal dialogs during 1,000 synthetic mouse-move
//   and paint events, ten a turn, against the turns of the event loop they came in.
#include "CameraDefaultsDialogs.h"
#include "MonitorFormatDialog.h"
#include "OptionsSystem.h"
#include "OverlaysDialog.h"
#include "RatioReporter.h"
#include "System/Factory.h"
#include "System/MonitorDisplay.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRect>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kConfirmationWindowMs = 15000.0;

class TwoScreens : public IMonitorModes {
 public:
  QStringList Offered(int screen) override {
    if (screen > 1) return {};
    return {QStringLiteral("1280x1024"), QStringLiteral("1024x768")};
  }
  bool Switch(int /*screen*/, const QString& /*resolution*/) override { return true; }
};

class NoCommands : public IOptionsCommandRunner {
 public:
  int run(const QString& /*program*/, const QStringList& /*argv*/) override {
    ++runs;
    return 0;
  }
  int runs = 0;
};

// The longest gap between two turns of the event loop, in milliseconds, during one kept change of
// both screens.
double ResolutionChangeGap() {
  CMonitorDisplay::SetScreenRectsForTest({QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)});
  QDir().mkpath(QStringLiteral("Configuration"));
  NoCommands runner;
  OptionsSystem::SetRunner(&runner);
  LMXMonitorFormatConfigDlg dialog(nullptr);
  if (!dialog.Initialize()) return -1;
  dialog.Show();
  for (int screen = 0; screen < 2; ++screen) {
    if (QComboBox* list = dialog.List(screen)) list->setCurrentIndex(1);
  }
  QElapsedTimer sinceTurn;
  sinceTurn.start();
  double longest = 0;
  QTimer turns;
  QObject::connect(&turns, &QTimer::timeout, &turns, [&] {
    longest = std::max(longest, static_cast<double>(sinceTurn.elapsed()));
    sinceTurn.restart();
    QDialog* confirmation = dialog.ConfirmationDialog();
    if (confirmation != nullptr && confirmation->isVisible()) {
      if (auto* keep = confirmation->findChild<QPushButton*>(QStringLiteral("applyResButton"))) keep->click();
    }
  });
  turns.start(5);
  if (auto* ok = dialog.dialogPtr()->findChild<QPushButton*>(QStringLiteral("okButton"))) ok->click();
  QElapsedTimer bound;
  bound.start();
  while (runner.runs == 0 && bound.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  turns.stop();
  OptionsSystem::SetRunner(nullptr);
  CMonitorDisplay::SetScreenRectsForTest({});
  return runner.runs > 0 ? longest : -1;
}

// Light applies per event-loop turn while `target` gets 1,000 events, ten a turn.
template <class Dialog>
double AppliesPerTurn(Dialog& dialog, QObject* target) {
  QCoreApplication::processEvents();
  const int before = dialog.LightApplies();
  int turns = 0;
  for (int i = 0; i < 1000; i += 10) {
    for (int j = 0; j < 10; j += 2) {
      QMouseEvent move(QEvent::MouseMove, QPointF(j, 5), QPointF(j, 5), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      dialog.eventFilter(target, &move);
      QEvent paint(QEvent::Paint);
      dialog.eventFilter(target, &paint);
    }
    QCoreApplication::processEvents();
    ++turns;
  }
  return static_cast<double>(dialog.LightApplies() - before) / turns;
}

}  // namespace

int main(int argc, char** argv) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the application starts any thread
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (!QDir::setCurrent(QStringLiteral(ZT_OPTIONS_FIXTURE_DIR))) {
    std::fprintf(stderr, "the options fixture directory is missing\n");
    return 1;
  }
  CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_OPTIONS_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
  TwoScreens modes;
  CMonitorDisplay::SetModesForTests(&modes);

  std::vector<double> gaps;
  for (int i = 0; i < 3; ++i) {
    const double gap = ResolutionChangeGap();
    if (gap >= 0) gaps.push_back(gap / kConfirmationWindowMs);
  }
  PrintRatioSpread("longest event-loop gap of a two-screen change / the 15 s confirmation window", gaps,
                   " (4 s of 15 s by design: 0.27)");
  CMonitorDisplay::SetModesForTests(nullptr);

  LMXMonitorOverlaysConfigDlg overlays(nullptr);
  LMXThermalSettingsDlg thermal(nullptr);
  if (!overlays.Initialize() || !thermal.Initialize()) {
    std::fprintf(stderr, "the dialogs' forms are missing\n");
    return 1;
  }
  std::vector<double> overlayRatios;
  std::vector<double> thermalRatios;
  for (int i = 0; i < kRatioSamples; ++i) {
    overlayRatios.push_back(AppliesPerTurn(overlays, overlays.Size(LMXMonitorOverlaysConfigDlg::kDateTime)));
    thermalRatios.push_back(AppliesPerTurn(
        thermal, thermal.dialogPtr()->findChild<QComboBox*>(QStringLiteral("thermalSettingsBox"))));
  }
  PrintRatioSpread("overlays: light applies per event-loop turn, 1,000 events", overlayRatios,
                   " (target: at most 1)");
  PrintRatioSpread("thermal: light applies per event-loop turn, 1,000 events", thermalRatios,
                   " (target: at most 1)");
  return 0;
}
