// ToolbarFilterBench.cpp: a repaint of a toolbar trail frame through the toolbar's event filter
// (the toolbar got from the factory's get-existing query and released per event, and the trail's
// icons drawn) against the same repaint of a frame of the same size through an empty event filter.
#include "RatioReporter.h"
#include "System/DUIToolbar.h"
#include "System/Factory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Measures what a toolbar's event filter adds to painting one of its trail frames, as a ratio to
// the same repaint behind a filter that does nothing. main builds a temporary working directory,
// creates the toolbar through the factory, finds its frame and makes a plain frame of equal size.
// Both frames are handed to the benchmark functions through two globals, which must be set before
// any benchmark runs. The samples are then interleaved and the spread of their ratios printed.
class EmptyFilter : public QObject {
 public:
  // Returning false lets the event go on to the frame, so the baseline still pays for the filter
  // call and the frame's own painting.
  bool eventFilter(QObject* /*object*/, QEvent* /*event*/) override { return false; }
};

QFrame* g_trail = nullptr;
QFrame* g_plain = nullptr;

void BM_ToolbarFilterPaint(benchmark::State& state) {
  // repaint() paints before it returns, whereas update() would only queue a paint that the event
  // loop may merge with others. One iteration is therefore one paint.
  for (auto _ : state) g_trail->repaint();
}

void BM_EmptyFilterPaint(benchmark::State& state) {
  for (auto _ : state) g_plain->repaint();
}

BENCHMARK(BM_ToolbarFilterPaint);
BENCHMARK(BM_EmptyFilterPaint);

// The target paths are relative, so the current directory must already be the temporary one.
bool CopyDeviceFiles() {
  const QString from = QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/Packages/");
  QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
  QDir().mkpath(QStringLiteral("Packages/Resources/DUI/TrailIcons"));
  if (!QFile::copy(from + QStringLiteral("Views/LMX/fDUI_Toolbar.ui"),
                   QStringLiteral("Packages/Views/LMX/fDUI_Toolbar.ui")))
    return false;
  for (const char* icon : {"home", "video"}) {
    const QString name = QStringLiteral("Resources/DUI/TrailIcons/%1.png").arg(QLatin1String(icon));
    // QFile::copy returns false if the source is missing or the target exists; either ends the
    // setup.
    if (!QFile::copy(from + name, QStringLiteral("Packages/") + name)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The platform plugin is chosen when QApplication is constructed, so the default has to be set
  // before it. A value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !CopyDeviceFiles()) {
    std::fprintf(stderr, "the bench's device directory could not be written\n");
    return 1;
  }
  CFactory* f = CFactory::Instance();
  if (!f->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) {
    std::fprintf(stderr, "the GUI catalogue %s could not be read\n", ZT_GUI_CATALOGUE);
    return 1;
  }
  auto* toolbar = static_cast<CDUIToolbarPlugin*>(f->GetPlugin("DUIToolbar"));
  if (toolbar == nullptr) {
    std::fprintf(stderr, "DUIToolbar could not be created\n");
    return 1;
  }
  toolbar->Initialize(nullptr, nullptr);
  QDialog* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("DUIToolbar")) dialog = qobject_cast<QDialog*>(w);
  // The condition also assigns g_trail, and looks for the frame only once a dialog was found.
  if (dialog == nullptr || (g_trail = dialog->findChild<QFrame*>(QStringLiteral("trailFrame0"))) == nullptr) {
    std::fprintf(stderr, "the toolbar has no trail frame\n");
    return 1;
  }
  // Its pages go forward once, so that the trail holds two icons.
  QMetaObject::invokeMethod(toolbar, "GoToPageForTests", Qt::DirectConnection, Q_ARG(int, 1),
                            Q_ARG(bool, true));
  QMetaObject::invokeMethod(toolbar, "GoToPageForTests", Qt::DirectConnection, Q_ARG(int, 0),
                            Q_ARG(bool, true));
  // Shown as the operator calls it up; its slide-in ends first.
  toolbar->ShowDlg();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Qt does not paint a hidden widget, so timing one would measure nothing.
  if (!g_trail->isVisible()) {
    std::fprintf(stderr, "the toolbar's trail frame is not shown\n");
    return 1;
  }
  QWidget plainWindow;
  g_plain = new QFrame(&plainWindow);
  g_plain->resize(g_trail->size());
  EmptyFilter empty;
  g_plain->installEventFilter(&empty);
  plainWindow.show();
  QApplication::processEvents();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "^BM_ToolbarFilterPaint", "^BM_EmptyFilterPaint", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_ToolbarFilterPaint", "BM_EmptyFilterPaint", r); });
  PrintRatioSpread("toolbar trail frame repaint through its filter / through an empty filter", ratios,
                   " (target: at most 10)");
  dialog->hide();
  toolbar->Release(-1);
  f->UnloadAll();
  benchmark::Shutdown();
  return 0;
}
