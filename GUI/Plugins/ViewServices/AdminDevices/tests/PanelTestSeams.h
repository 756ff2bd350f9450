// PanelTestSeams.h: what the device-panel tests share as the host of their fixtures: the answers a
// case sets for the fixtures to ask, the fixture device manager's writes, the engine's start for a
// user script, the factory without some plug-ins, the look-ups of the tab, the log and the
// fixtures' calls, and the test fixtures that take the tab from the factory. The exported answers
// themselves are in PanelTestSeams.cpp, which a test whose fixtures answer otherwise leaves out.
#ifndef ZT_ADMINDEVICES_TESTS_PANELTESTSEAMS_H
#define ZT_ADMINDEVICES_TESTS_PANELTESTSEAMS_H

#include "AdminDevicesTab.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QByteArray>
#include <QFile>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace paneltest {

/// The message box's Yes and No, as its answers name them.
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;

/// The answers a case sets, by question; a question not set takes the asker's default.
inline std::map<std::string, int>& Answers() {
  static std::map<std::string, int> answers;
  return answers;
}
inline int AnswerFor(const std::string& what, int fallback) {
  auto it = Answers().find(what);
  return it == Answers().end() ? fallback : it->second;
}

/// The fixture device manager's writes as "<udn> <name>=<value>", in order, and with
/// DmKeepsDeletions() its deletions as "delete:<udn>".
inline QStringList& DmWrites() {
  static QStringList writes;
  return writes;
}
/// Whether deletions are kept in DmWrites() and answered by "delete" (refused unless set); off, a
/// deletion is answered as any other question, by its own text.
inline bool& DmKeepsDeletions() {
  static bool keeps = false;
  return keeps;
}

inline CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

inline int RingCount(const QString& text) {
  int n = 0;
  for (const QString& line : CMsgLogger::Instance()->Ring())
    if (line.contains(text)) ++n;
  return n;
}
inline bool RingHas(const QString& text) { return RingCount(text) > 0; }

/// The fixtures' calls since the last look that start with `prefix`; the others are dropped.
inline QStringList Events(const char* prefix) {
  QStringList out;
  for (const QString& e : GuiTestHost::TakeEvents())
    if (e.startsWith(QLatin1String(prefix))) out << e;
  return out;
}

/// Starts the engine with `script` as its script (which logs "op" on with "secret"), the factory
/// from `catalogue`, the device manager there and `types` as the device types, and logs "op" on;
/// false at the first step that fails.
inline bool LogOn(const zttest::TempDir& dir, const std::string& script, const QString& catalogue,
                  const std::string& types) {
  const std::string file = dir.Write("script", script);
  if (chmod(file.c_str(), 0600) != 0) return false;
  setenv("GUIENGINE_SCRIPT", file.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (!GuiTestHost::EnsureApp()) return false;
  if (!CFactory::Instance()->InitializeFrom(catalogue)) return false;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  if (!CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(dir.Write("DeviceTypes.xml", types))))
    return false;
  return CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret"));
}

/// The factory loaded again from `catalogue` without the plug-ins `names`, from a copy in `dir`; a
/// fatal failure when the catalogue cannot be read or the copy is refused.
inline void LoadCatalogueWithout(const zttest::TempDir& dir, const QString& catalogue,
                                 std::initializer_list<const char*> names) {
  QFile file(catalogue);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::string kept;
  for (const QByteArray& line : file.readAll().split('\n')) {
    bool named = false;
    for (const char* name : names) named = named || line.contains(QByteArray("name=\"") + name + '"');
    if (!named) kept += line.toStdString() + "\n";
  }
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QString::fromStdString(dir.Write("catalogue.xml", kept))));
}

namespace named {

/// A device of `kind` in the store, of the class `Class`, named and placed as the registry's record
/// and the device manager's attributes have it. In a namespace of its own, as the tests of other
/// panels have an `Add` of their own with other arguments.
template <class Class>
Class* Add(const char* udn, const char* kind, const char* name, const char* location = "Site",
           DEVICE_STATES state = ONLINE) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(name));
  attributes.insert(QStringLiteral("SYS_Location"), QString::fromUtf8(location));
  attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromUtf8(location));
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
  device->SetState(state);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

}  // namespace named

/// A case over the devices tab from the factory, with the page and Apply button it binds to; what
/// a case sets up around them and the order of its tear-down stay in its own fixture.
class DevicesTabTest : public ::testing::Test {
 protected:
  /// The utility's process-wide tables (the languages the decoder page reads among them) emptied at
  /// the suite's end, as the console's shut-down empties them.
  static void TearDownTestSuite() { CUtility::CleanUpStrings(); }
  /// The tab from the factory; a fatal failure without it.
  void TakeTab() {
    m_plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
    ASSERT_NE(m_plugin, nullptr);
    m_tab = AsTab(m_plugin);
  }
  /// Binds the tab to a page of its own with no device shown, and runs what the bind posted.
  void BindPage() {
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    ASSERT_NE(m_tab->InitDeviceTab(m_tabs.get(), m_apply.get()), nullptr);
    m_tab->ShowDeviceSettings(nullptr, false);
    ASSERT_NE(m_tab->TypeStack(), nullptr);
    GuiTestHost::RunPostedEvents();
  }
  /// The page and Apply gone first, then the tab handed back to the factory.
  void ReleaseTab() {
    m_tabs.reset();
    m_apply.reset();
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  /// The store emptied of its devices, what their removal posted run and the fixtures' calls dropped.
  static void ClearStore() {
    CDataStore* store = CDataStore::Instance();
    while (store->m_onlineDeviceList.count() > 0) store->RemoveOnlineDevice(store->m_onlineDeviceList.at(0));
    GuiTestHost::RunPostedEvents();
    GuiTestHost::TakeEvents();
  }

  IZtPlugin* m_plugin = nullptr;
  CAdminDevicesTab* m_tab = nullptr;
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
};

/// A case whose page is bound before it starts and whose widgets must all be there.
class BoundPageTest : public DevicesTabTest {
 protected:
  /// The tab bound to its page, the calls the bind made dropped.
  void OpenPage() {
    ASSERT_NO_FATAL_FAILURE(TakeTab());
    ASSERT_NO_FATAL_FAILURE(BindPage());
    GuiTestHost::TakeEvents();
  }
  /// The page's widget `name`; a failure of the case when there is none.
  template <class T>
  T* Widget(const char* name) {
    T* widget = m_tab->Page()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  /// Shows `device` and fills its page at once, the edits of the device shown before dropped.
  void Show(COnlineDeviceObj* device) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls"));
    m_tab->ShowDeviceSettings(device, false);
    ASSERT_EQ(m_tab->CurrentDevice(), device);
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls"));
  }
};

}  // namespace paneltest

#endif  // ZT_ADMINDEVICES_TESTS_PANELTESTSEAMS_H
