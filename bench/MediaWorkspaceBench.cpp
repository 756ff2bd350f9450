// MediaWorkspaceBench.cpp: the workspace plug-in's two costs that an operator waits on, each set
// beside the plain Qt work it replaces, interleaved, as min/median/max of the ratio:
// - a layout change of a workspace of 16 tiles, cycling 1x1 -> 4x4 -> 2x8 -> 1x1 (the tiles are
//   re-placed in a new grid) against building 16 new widgets in a new QGridLayout (target 0.5x at
//   most), with the count of stream restarts against the tiles whose qualities the layouts replace;
// - saving six workspaces' configuration files against a QSaveFile write of the same bytes
//   (target 3x at most);
// - switching between two workspaces of 16 shown tiles (TabChanged through the tab widget's signal)
//   against switching the current page of a plain QTabWidget holding two pages of 16 widgets, with
//   the count of the tiles' start and pause calls against the tiles of the two workspaces.
#include "RatioReporter.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCycles = 40;
constexpr int kSaves = 40;
constexpr int kSwitches = 200;
const char* const kCycle[] = {"4x4", "2x8", "1x1"};

class BenchTab : public CZtTabWidget {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("ZtTabWidget"); }
  QString GetPluginType() override { return QStringLiteral("Widget"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

bool Copy(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).path());
  QFile::remove(to);
  return QFile::copy(from, to);
}

QByteArray Config(int n) {
  QString text =
      QStringLiteral(
          "<MonitorConfig>\n <name>%1</name>\n <icon>workspace.ico</icon>\n <layout>1x1</layout>\n")
          .arg(n);
  for (int k = 0; k < 16; ++k)
    text += QStringLiteral(" <channel>\n  <udn>uuid:camera-%1-%2</udn>\n </channel>\n").arg(n).arg(k);
  return (text + QStringLiteral("</MonitorConfig>\n")).toUtf8();
}

// The starts and pauses the tiles of `data` noted, which are emptied.
int StartsAndPauses(CWorkspaceData* data) {
  int n = 0;
  for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
    auto* tile = static_cast<QLabel*>(data->m_VideoWidget.at(i));
    const QStringList calls = tile->property("calls").toStringList();
    n += static_cast<int>(calls.count(QStringLiteral("InitDevice")) +
                          calls.count(QStringLiteral("PauseDevice")));
    tile->setProperty("calls", QStringList());
  }
  return n;
}

int Restarts(CWorkspaceData* data) {
  int n = 0;
  for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
    auto* tile = static_cast<QLabel*>(data->m_VideoWidget.at(i));
    n += static_cast<int>(tile->property("calls").toStringList().count(QStringLiteral("RestartDevice")));
    tile->setProperty("calls", QStringList());
  }
  return n;
}

// The tiles a change to `layout` gives new qualities: every cell's, when the cell or the layout has some.
int Replaced(CVideoLayout* layout) {
  int n = 0;
  for (int i = 0; layout->GetCellAt(i) != nullptr && i < 16; ++i)
    if (layout->GetCellAt(i)->QualityCount() > 0 || layout->QualityCount() > 0) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid() || !QDir::setCurrent(dir.path())) return 1;
  for (const char* file : {"Configuration/VideoLayoutsDUI.xml", "Packages/Resources/workspace.ico",
                           "Packages/UserConfigs/Workspaces_TEMPLATE.xml"})
    if (!Copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/") + QLatin1String(file), QLatin1String(file))) return 1;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_WORKSPACE_CATALOGUE))) return 1;
  CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("bench"));
  CUtility::SetRunningFlag();
  for (int n = 1; n <= 6; ++n) {
    QFile f(QStringLiteral("Packages/UserConfigs/bench/MonitorConfig_%1.xml").arg(n));
    QDir().mkpath(QStringLiteral("Packages/UserConfigs/bench"));
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(Config(n));
  }

  GenericPluginParams params("MediaWorkspace", nullptr);
  auto* ws = static_cast<CMediaWorkspace*>(CFactory::Instance()->CreatePlugin(&params));
  if (ws == nullptr) return 1;
  QStackedWidget stack;
  BenchTab tab;
  stack.addWidget(&tab);
  stack.resize(1280, 1024);
  stack.show();
  ws->Initialize(&stack, &tab);
  for (int n = 2; n <= 6; ++n) ws->LoadWorkspaceConfiguration(QStringLiteral("MonitorConfig_%1.xml").arg(n));
  if (ws->GetWorkspaceCount() != 6) {
    std::printf("the six workspaces did not load (%u)\n", ws->GetWorkspaceCount());
    return 1;
  }
  CWorkspaceData* data = ws->m_pWorkspaces.at(0);
  tab.setCurrentIndex(tab.indexOf(data->GetWorkspaceTabWidget()));
  Restarts(data);

  std::vector<double> layoutRatios;
  int restarts = 0;
  int replaced = 0;
  for (int sample = 0; sample < kRatioSamples; ++sample) {
    // The stand-in tiles note every call: the notes are read and emptied between the timed steps.
    double placed = 0;
    for (int c = 0; c < kCycles; ++c) {
      for (const char* name : kCycle) {
        const Clock::time_point a = Clock::now();
        ws->ShowScreen(QLatin1String(name));
        QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);
        placed += std::chrono::duration<double>(Clock::now() - a).count();
        const int n = Restarts(data);
        if (sample == 0 && c == 0) {
          restarts += n;
          replaced += Replaced(ws->GetVideoLayout(QLatin1String(name)));
        }
      }
    }
    double built = 0;
    for (int c = 0; c < kCycles; ++c) {
      for (int step = 0; step < 3; ++step) {
        const Clock::time_point b = Clock::now();
        auto holder = std::make_unique<QWidget>(data->GetWorkspaceTabWidget());
        auto* grid = new QGridLayout(holder.get());
        for (int i = 0; i < 16; ++i) grid->addWidget(new QLabel(holder.get()), i / 4, i % 4);
        holder->show();
        QCoreApplication::sendPostedEvents();
        built += std::chrono::duration<double>(Clock::now() - b).count();
      }
    }
    layoutRatios.push_back(placed / built);
  }

  std::vector<double> saveRatios;
  std::vector<QByteArray> bytes;
  for (int sample = 0; sample < kRatioSamples; ++sample) {
    const Clock::time_point a = Clock::now();
    for (int s = 0; s < kSaves; ++s) ws->SaveConfiguration();
    const double saved = std::chrono::duration<double>(Clock::now() - a).count();
    if (bytes.empty()) {
      for (int n = 1; n <= 6; ++n) {
        QFile f(QStringLiteral("Packages/UserConfigs/bench/MonitorConfig_%1.xml").arg(n));
        if (!f.open(QIODevice::ReadOnly)) return 1;
        bytes.push_back(f.readAll());
      }
    }
    const Clock::time_point b = Clock::now();
    for (int s = 0; s < kSaves; ++s) {
      for (int n = 1; n <= 6; ++n) {
        QSaveFile f(QStringLiteral("Packages/UserConfigs/bench/Plain_%1.xml").arg(n));
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(bytes[static_cast<std::size_t>(n - 1)]);
        if (!f.commit()) return 1;
      }
    }
    const double plain = std::chrono::duration<double>(Clock::now() - b).count();
    saveRatios.push_back(saved / plain);
  }

  // Two workspaces of sixteen shown tiles, and a plain tab widget of two pages of sixteen widgets.
  CWorkspaceData* second = ws->m_pWorkspaces.at(1);
  tab.setCurrentIndex(tab.indexOf(data->GetWorkspaceTabWidget()));
  // Each layout change is finished by its posted update before the next is taken.
  ws->ShowScreen(QStringLiteral("4x4"));
  QCoreApplication::sendPostedEvents();
  tab.setCurrentIndex(tab.indexOf(second->GetWorkspaceTabWidget()));
  ws->ShowScreen(QStringLiteral("4x4"));
  QCoreApplication::sendPostedEvents();
  QTabWidget plainTabs;
  stack.addWidget(&plainTabs);
  for (int p = 0; p < 2; ++p) {
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 16; ++i) grid->addWidget(new QLabel(page), i / 4, i % 4);
    plainTabs.addTab(page, QString::number(p));
  }
  StartsAndPauses(data);
  StartsAndPauses(second);
  const int pages[] = {tab.indexOf(data->GetWorkspaceTabWidget()),
                       tab.indexOf(second->GetWorkspaceTabWidget())};
  std::vector<double> switchRatios;
  int calls = 0;
  for (int sample = 0; sample < kRatioSamples; ++sample) {
    double switched = 0;
    for (int k = 0; k < kSwitches; ++k) {
      const Clock::time_point a = Clock::now();
      tab.setCurrentIndex(pages[k % 2]);
      QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);
      switched += std::chrono::duration<double>(Clock::now() - a).count();
      const int n = StartsAndPauses(data) + StartsAndPauses(second);
      if (sample == 0 && k == 1) calls = n;
    }
    stack.setCurrentWidget(&plainTabs);
    double plain = 0;
    for (int k = 0; k < kSwitches; ++k) {
      const Clock::time_point b = Clock::now();
      plainTabs.setCurrentIndex(k % 2);
      QCoreApplication::sendPostedEvents();
      plain += std::chrono::duration<double>(Clock::now() - b).count();
    }
    stack.setCurrentWidget(&tab);
    switchRatios.push_back(switched / plain);
  }

  PrintRatioSpread("ShowScreen 1x1->4x4->2x8->1x1 / 16 new widgets in a new QGridLayout (target <= 0.5)",
                   layoutRatios);
  std::printf("stream restarts in one cycle: %d, tiles whose qualities were replaced: %d\n", restarts,
              replaced);
  PrintRatioSpread("SaveConfiguration of six workspaces / QSaveFile write of the same bytes (target <= 3)",
                   saveRatios);
  PrintRatioSpread("TabChanged between two workspaces of 16 tiles / a plain QTabWidget's page switch",
                   switchRatios);
  const int twoWorkspaces = data->m_VideoWidget.count() + second->m_VideoWidget.count();
  std::printf("tile starts and pauses in one switch: %d, tiles of the two workspaces: %d\n", calls,
              twoWorkspaces);
  ws->ExitMainWindow(nullptr);
  ws->Release(-1);
  CFactory::Instance()->UnloadAll();
  if (calls != twoWorkspaces) return 3;
  return restarts == replaced ? 0 : 2;
}
