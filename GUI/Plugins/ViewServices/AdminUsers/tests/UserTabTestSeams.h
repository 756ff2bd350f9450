// UserTabTestSeams.h: what the users page's tests share as the host of their fixtures: the fixtures'
// state, the message box's answers by question, the engine's start, the rights the page asks for,
// and the look-ups of the page, its rows and the boxes it showed. The exported functions the
// fixtures find are in UserTabTestSeams.cpp.
#ifndef ZT_ADMINUSERS_TESTS_USERTABTESTSEAMS_H
#define ZT_ADMINUSERS_TESTS_USERTABTESTSEAMS_H

#include "AdminUserTab.h"
#include "UserAdminFixtures.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <GuiTesting/GuiTestHost.h>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace usertabtest {

/// The message box's Yes and No, as its answers name them.
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;

inline const QString kDelete =
    QStringLiteral("urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserDelete");
inline const QString kModify =
    QStringLiteral("urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserModify");
inline const QString kGetAll =
    QStringLiteral("urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserGetAll");
inline const QString kCreate =
    QStringLiteral("urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserCreate");
inline const QString kExport = QStringLiteral("urn:schemas-varno-com#gui#RemoteUI#Export");

/// The box's answers by the start of its text; a box not named answers its first button (Yes, Ok).
inline QMap<QString, int>& BoxAnswers() {
  static QMap<QString, int> answers;
  return answers;
}

inline UserAdminFixtureState* S() { return UserAdminFixtures(); }

inline CAdminUserTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminUserTab*>(plugin); }

/// The application, the factory from the fixtures' catalogue (read once) and "admin" logged on;
/// false when one of them cannot be had.
inline bool Start() {
  if (!GuiTestHost::EnsureApp()) return false;
  static const bool catalogue = CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_USERADMIN_CATALOGUE));
  if (!catalogue) return false;
  CUtility::SetRunningFlag();
  CUtility::SetDMIsAvailable();
  return CDataStore::Instance()->IsLoggedIn() ||
         CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("secret"));
}

/// The top-level row of the user `name`, by the user's name; null when there is none.
inline CUserTreeItem* Row(QTreeWidget* tree, const QString& name) {
  for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i) {
    auto* user = static_cast<CUserTreeItem*>(tree->topLevelItem(i));
    if (user->GetUserName() == name) return user;
  }
  return nullptr;
}

/// The boxes shown since the last call, as "kind|text" (0 information, 1 critical, 3 question).
inline QStringList Boxes() {
  QStringList boxes;
  for (const QString& event : GuiTestHost::TakeEvents()) {
    if (!event.startsWith(QLatin1String("lmxbox:"))) continue;
    const QStringList parts = event.mid(7).split(QLatin1Char('|'));
    boxes << parts.value(0) + QLatin1Char('|') + parts.value(3);
  }
  return boxes;
}

/// A case over the users page from the factory, bound to a page and Apply button of its own.
class UserTabTest : public ::testing::Test {
 protected:
  /// The page from the factory, bound, built and its list loaded; a fatal failure without it.
  void OpenTab() {
    m_plugin = CFactory::Instance()->GetPlugin("AdminUserPlugin");
    ASSERT_NE(m_plugin, nullptr);
    m_tab = AsTab(m_plugin);
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    ASSERT_NE(m_tab->InitUserTab(m_tabs.get(), m_apply.get()), nullptr);
    m_tab->InitUserTab();
    m_tab->LoadUsersSlot();
    GuiTestHost::RunPostedEvents();
  }
  /// The page and Apply gone, the plug-in handed back to the factory until it is freed, and the
  /// automatic logon file a case wrote removed.
  void CloseTab() {
    m_tabs.reset();
    m_apply.reset();
    if (m_plugin != nullptr && m_plugin->Release(-1) > 0) m_plugin->Release(-1);
    GuiTestHost::RunPostedEvents();
    QFile::remove(QString::fromLatin1(CDataStore::kAutoLoginFile));
  }

  IZtPlugin* m_plugin = nullptr;
  CAdminUserTab* m_tab = nullptr;
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
};

}  // namespace usertabtest

#endif  // ZT_ADMINUSERS_TESTS_USERTABTESTSEAMS_H
