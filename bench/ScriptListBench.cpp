// ScriptListBench.cpp: one refresh pass of the script selection dialog's list over 1,000 scripts,
// and the part of it that its linear id search costs: the search over the pass's rows timed alone,
// and again with a hashed id look-up; reported as the share of the pass (which blocks the GUI
// thread) that the linear search costs beyond the hashed one.
#include "AdminBenchStart.h"
#include "PickerScripts.h"
#include "ScriptPicker.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QTreeWidget>

#include <sys/stat.h>

#include <string>

namespace {

constexpr int kScripts = 1000;
PickerScriptState g_scripts;

using Clock = std::chrono::steady_clock;

// The script id of row `r`, as the pass reads it.
int RowId(QTreeWidget* list, int r) {
  return static_cast<CCheckScriptTreeItem*>(list->topLevelItem(r))->GetScriptUID().toInt();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) PickerScriptState* PickerScripts() { return &g_scripts; }

int main() {
  const std::string script = std::string(ZT_ADMIN_BENCH_DIR) + "/script-list-bench";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    if (f == nullptr) return 1;
    std::fprintf(f,
                 "credential op secret 23 en\ngrant 23 "
                 "urn:schemas-varno-com#action#ScriptManager#ScriptControl#ExecuteScript\n");
    std::fclose(f);
    chmod(script.c_str(), 0600);
  }
  ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (!StartAdminBench("ScriptListBench")) return 1;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_BENCH_DIR "/Private/GuiCatalogue.xml")))
    return 1;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  if (!CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret"))) return 1;
  for (int i = 0; i < kScripts; ++i) {
    g_scripts.ids.append(i + 1);
    g_scripts.pids.append(i % 10 == 0 ? QStringList{QString::number(1000 + i)} : QStringList());
    g_scripts.files.append(QStringLiteral("script-%1.sh").arg(i, 4, 10, QLatin1Char('0')));
    g_scripts.descriptions.append(QStringLiteral("description %1").arg(i));
  }
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ScriptSelectionDlg");
  if (plugin == nullptr) return 1;
  auto* dialog = static_cast<CScriptSelectionDlg*>(plugin);
  QObject* picker = dialog;
  // The list is filled by one run in execute mode, which keeps its rows afterwards.
  GuiTestHost::Soon([] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) d->reject();
  });
  QString file;
  QString uid;
  dialog->Initialize(nullptr, &file, &uid, true);
  QTreeWidget* list = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = qobject_cast<QTreeWidget*>(w); t != nullptr && t->topLevelItemCount() == kScripts) list = t;
  if (list == nullptr) {
    std::printf("ScriptListBench: the list does not hold the %d scripts\n", kScripts);
    return 1;
  }
  std::vector<double> shares;
  std::vector<double> passes;
  for (int s = 0; s < kRatioSamples; ++s) {
    auto start = Clock::now();
    QMetaObject::invokeMethod(picker, "TimeUpRefreshView");
    const double pass = MillisecondsOf(Clock::now() - start);
    // The pass's search: each row's id in the answer's ids, first linearly, then through a hash
    // made from the same answer.
    start = Clock::now();
    long long found = 0;
    for (int r = 0; r < list->topLevelItemCount(); ++r) found += g_scripts.ids.indexOf(RowId(list, r));
    const double linear = MillisecondsOf(Clock::now() - start);
    start = Clock::now();
    QHash<int, int> index;
    for (int i = 0; i < g_scripts.ids.size(); ++i) index.insert(g_scripts.ids.at(i), i);
    for (int r = 0; r < list->topLevelItemCount(); ++r) found += index.value(RowId(list, r), -1);
    const double hashed = MillisecondsOf(Clock::now() - start);
    std::printf("sample %d: pass %.2f ms, linear search %.3f ms, hashed %.3f ms (%lld)\n", s, pass, linear,
                hashed, found);
    passes.push_back(pass);
    shares.push_back(pass > 0 ? (linear - hashed) / pass : 0);
  }
  PrintRatioSpread("refresh pass over 1,000 scripts: share of the pass the linear id search costs", shares,
                   "", 4);
  std::printf("pass median %.2f ms\n", MedianOf(passes));
  if (list->topLevelItemCount() != kScripts) return 1;
  plugin->Release(-1);
  return 0;
}
