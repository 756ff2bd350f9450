// AdminUsersLoadBench.cpp: the users page's load of 500 and 2,000 users from a device manager that
// answers at once against building as many user rows into the same sorted list with no device
// manager and no progress dialog. Interleaved turns, the ratio's min, median and max.
#include "../GUI/Plugins/ViewServices/AdminUsers/AdminUserTab.h"
#include "../GUI/Plugins/ViewServices/AdminUsers/UserTreeItem.h"
#include "../GUI/Plugins/ViewServices/AdminUsers/tests/UserAdminFixtures.h"
#include "RatioReporter.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>
#include <string>

extern "C" __attribute__((visibility("default"))) UserAdminFixtureState* UserAdminFixtures() {
  static UserAdminFixtureState state;
  return &state;
}

namespace {

CAdminUserTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminUserTab*>(plugin); }

CAdminUserTab* g_tab = nullptr;

// The device manager lists n users, each with a few attributes and one role; every user passes the
// access filter on its last right, as an operator who may only list users.
void ListUsers(int n) {
  UserAdminFixtureState* s = UserAdminFixtures();
  s->users.clear();
  s->attributes.clear();
  s->userRoles.clear();
  for (int i = 0; i < n; ++i) {
    const QString name = QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0'));
    s->users.insert(i + 2, name);
    s->attributes.insert(name, {{QStringLiteral("language"), QStringLiteral("en")},
                                {QStringLiteral("AlarmSnooze"), QStringLiteral("15")},
                                {QStringLiteral("ExportFormat"), QStringLiteral("KVF")}});
    s->userRoles.insert(i + 2, {{2, QStringLiteral("Operators")}});
  }
}

void BM_PageLoad(benchmark::State& state) {
  for (auto _ : state) {
    UserAdminFixtures()->calls.clear();
    g_tab->LoadUsersSlot();
    benchmark::DoNotOptimize(g_tab->UserList()->topLevelItemCount());
  }
}

void BM_BareItems(benchmark::State& state) {
  const QMap<int, QString>& users = UserAdminFixtures()->users;
  for (auto _ : state) {
    QTreeWidget tree;
    tree.setSortingEnabled(true);
    tree.sortItems(0, Qt::AscendingOrder);
    // One icon for every row, as a bare list sets it.
    const QIcon icon = CUserTreeItem::UserIcon();
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
      // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the tree owns its rows
      auto* item = new CUserTreeItem(&tree, it.value(), it.key(), QString(), QStringLiteral("en"), icon);
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    benchmark::DoNotOptimize(tree.topLevelItemCount());
  }
}

BENCHMARK(BM_PageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareItems)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The page's forms are read from the working directory.
  if (!QDir::setCurrent(QStringLiteral(ZT_USERADMIN_DEVICE_DIR))) {
    std::fprintf(stderr, "no directory %s\n", ZT_USERADMIN_DEVICE_DIR);
    return 1;
  }
  if (!CFactory::Instance()->InitializeFrom(
          QStringLiteral(ZT_USERADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml"))) {
    std::fprintf(stderr, "the GUI catalogue could not be read\n");
    return 1;
  }
  UserAdminFixtures()->grants = {
      QStringLiteral("urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserGetAll")};
  CUtility::SetRunningFlag();
  CUtility::SetDMIsAvailable();
  if (!CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("secret"))) {
    std::fprintf(stderr, "the fixture device manager did not log the operator on\n");
    return 1;
  }
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminUserPlugin");
  if (plugin == nullptr) {
    std::fprintf(stderr, "AdminUserPlugin could not be created\n");
    return 1;
  }
  g_tab = AsTab(plugin);
  {
    QTabWidget tabs;
    QPushButton apply;
    if (g_tab->InitUserTab(&tabs, &apply) == nullptr) {
      std::fprintf(stderr, "the users page's form could not be loaded\n");
      return 1;
    }
    g_tab->InitUserTab();
    RatioReporter reporter;
    for (const int n : {500, 2000}) {
      ListUsers(n);
      const auto ratios =
          InterleavedRatios(reporter, "BM_PageLoad$", "BM_BareItems$", kRatioSamples,
                            [&](double* r) { return reporter.Ratio("BM_PageLoad", "BM_BareItems", r); });
      PrintRatioSpread("users page load / bare user rows, " + std::to_string(n) + " users", ratios,
                       " (target at most 3, not growing from 500 to 2000)");
    }
  }
  if (plugin->Release(-1) > 0) plugin->Release(-1);
  QCoreApplication::sendPostedEvents();
  return 0;
}
