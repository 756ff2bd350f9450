// CameraListNoticeBench.cpp: 1,000 online notices of the camera list's cameras, posted from a
// worker thread and absorbed by its tree on the GUI thread (each finds its camera's row and updates
// it), against 1,000 bare events posted from a worker thread to the same receiver and delivered.
// Interleaved turns, the ratio's min, median and max.
#include "../GUI/Plugins/ViewServices/CameraList/CamListView.h"
#include "RatioReporter.h"
#include "SampleDeviceFiles.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// One number sizes both the camera set and a turn: main fills g_cameras with this many entries
// before any benchmark runs, so the worker's index stays in range.
constexpr int kNotices = 1000;

// Set up by main before timing starts. The worker uses them while the GUI thread waits in join, so
// the two threads never work on them at the same time.
CCamListView* g_list = nullptr;
std::vector<COnlineDeviceObj*> g_cameras;

QObject* Tab() { return &g_list->Tab(); }

// Delivers what the worker posted, and what that posted in turn (the rows' updates).
void Absorb() {
  // Sends only what is queued for the tab, with type 0 standing for events of every type. Qt
  // requires this call on the receiver's own thread, here the GUI thread.
  QCoreApplication::sendPostedEvents(Tab(), 0);
  QCoreApplication::sendPostedEvents(Tab(), 0);
}

// Starting and joining the thread is inside the timed loop here and in BM_BareEvents, so both
// sides of the ratio carry that cost. The join comes before Absorb so that all the notices are
// queued before the first is delivered.
void BM_OnlineNotices(benchmark::State& state) {
  for (auto _ : state) {
    std::thread worker([] {
      for (int i = 0; i < kNotices; ++i) g_list->DeviceOnline(g_cameras[static_cast<size_t>(i)]);
    });
    worker.join();
    Absorb();
  }
}

void BM_BareEvents(benchmark::State& state) {
  for (auto _ : state) {
    // Each event is allocated anew because postEvent takes ownership and Qt deletes the event
    // after delivery.
    std::thread worker([] {
      for (int i = 0; i < kNotices; ++i)
        QCoreApplication::postEvent(Tab(), new QEvent(static_cast<QEvent::Type>(QEvent::User + 900)));
    });
    worker.join();
    Absorb();
  }
}

// main selects the two benchmarks by these names as strings, so a rename has to be made there too.
BENCHMARK(BM_OnlineNotices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEvents)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A platform set in the environment wins; otherwise no display is needed. It must precede
  // QApplication, which picks its platform plug-in when constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The list's form and labels in a device directory of the run's own.
  QTemporaryDir dir;
  // The tests run left to right, so the working directory has already moved to the temporary one
  // when the two files are copied.
  if (!dir.isValid() || !QDir::setCurrent(dir.path()) ||
      !bench::CopySampleDeviceFile(QStringLiteral("Packages/Views/LMX/fDUI_CameraSearchDlg.ui")) ||
      !bench::CopySampleDeviceFile(QStringLiteral("Translations/Resources_en.xml"))) {
    std::fprintf(stderr, "the camera list's form could not be copied\n");
    return 1;
  }
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_CAMERA_LIST_CATALOGUE))) {
    std::fprintf(stderr, "the GUI catalogue %s could not be read\n", ZT_CAMERA_LIST_CATALOGUE);
    return 1;
  }
  CUtility::SetRunningFlag();
  CDataStore* store = CDataStore::Instance();
  for (int i = 0; i < kNotices; ++i) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Camera %1").arg(i));
    // Ten sites with ten floors each, ten cameras to a floor: camera 237 gets 237 % 10 = 7 and 23
    // % 10 = 3, so Site7/Floor3.
    attributes.insert(QStringLiteral("SYS_Location"),
                      QStringLiteral("Site%1/Floor%2").arg(i % 10).arg((i / 10) % 10));
    COnlineDeviceObj* camera =
        CreateDeviceOfClass(QStringLiteral("COnlineCameraDeviceObj"), QStringLiteral("uuid:cam-%1").arg(i),
                            QString(), attributes, ZtStringMap());
    camera->SetState(ONLINE);
    store->AddOnlineDevice(1, camera);
    g_cameras.push_back(camera);
  }
  QWidget main;
  CUtility::SetMainWidget(&main);
  g_list = static_cast<CCamListView*>(CFactory::Instance()->GetPlugin("VSrvDUICamListViewPlugin"));
  if (g_list == nullptr) {
    std::fprintf(stderr, "VSrvDUICamListViewPlugin could not be created\n");
    return 1;
  }
  g_list->Initialize(&main, nullptr);
  // Delivers what Initialize posted to the tab, so that it is neither missed by the row count nor
  // charged to the first timed turn.
  Absorb();
  QTreeWidget* tree = g_list->Tab().Tree();
  int rows = 0;
  // Cameras sit on the third level, below site and floor. A null tree leaves rows at 0 and so
  // fails the check that every camera has its row.
  for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* site = tree->topLevelItem(i);
    for (int j = 0; j < site->childCount(); ++j) rows += site->child(j)->childCount();
  }
  if (rows != kNotices) {
    std::fprintf(stderr, "the tree holds %d camera rows, not %d\n", rows, kNotices);
    return 1;
  }
  RatioReporter reporter;
  const auto ratios =
      InterleavedRatios(reporter, "BM_OnlineNotices$", "BM_BareEvents$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_OnlineNotices", "BM_BareEvents", r); });
  PrintRatioSpread("1,000 online notices absorbed by the tree / 1,000 bare posted events", ratios,
                   " (reported)");
  g_list->Release(-1);
  for (COnlineDeviceObj* camera : g_cameras) store->RemoveOnlineDevice(camera);
  // With no receiver given, this delivers the events still pending for all objects of this thread,
  // while the main widget and the plug-ins still exist.
  QCoreApplication::sendPostedEvents();
  CUtility::SetMainWidget(nullptr);
  CFactory::Instance()->UnloadAll();
  return 0;
}
