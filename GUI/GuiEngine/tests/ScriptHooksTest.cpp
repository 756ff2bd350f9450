// ScriptHooksTest.cpp: what a test host's script makes of the engine: a plug-in whose creation
// throws, a translation that throws, preferences to start with, and answered message boxes.
#include "Fixtures/TestTile.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtPlugin.h"
#include "System/ZtTrans.h"
#include "System/ZtUIBase.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Written before anything reads the script: the first test's SetUp comes first.
void WriteScript() {
  // Static, so the directory and the script in it last until the process ends and not just until
  // this call returns.
  static zttest::TempDir dir;
  // SetUp calls this before every test, but the file is written once. The flag is set before the
  // checks below, so a failed write is not tried again.
  static bool written = false;
  if (written) return;
  written = true;
  const std::string path = dir.Path("script");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The 23 in the credential line is the number the grant lines refer to, which ties those rights
  // to the user "tileop". A grant that ends in a UDN holds for that device; the AudioOutput one
  // names none and holds for every device that has a UDN.
  file.write(
      "throw-on-create FixtureSingleton\n"
      "throw-on-translate\n"
      "preference ExportDirectory /exports/of the day\n"
      "preference ShowSplash 1\n"
      "preference SnoozeMinutes 0\n"
      "preference NoSuchPreference x\n"
      "answer MsgLoggerBox OK\n"
      "credential tileop secret 23 en\n"
      "grant 23 urn:schemas-varno-com#action#Camera#VideoOutput#Connect uuid:cam-1\n"
      "grant 23 urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback uuid:cam-2\n"
      "grant 23 urn:schemas-varno-com#action#Camera#AudioOutput#Connect\n"
      "grant 23 urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue "
      "uuid:dev-a\n"
      "grant 23 urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue "
      "uuid:dev-b\n");
  file.close();
  // The script carries a credential, so only its owner may read or write it.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
  setenv("GUIENGINE_SCRIPT", path.c_str(), 1);
}

class ScriptHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteScript();
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
  }
  void TearDown() override {
    CFactory::Instance()->UnloadAll();
    // Run after the unload, so that events it posted are handled here and do not reach the next
    // test.
    GuiTestHost::RunPostedEvents();
  }
};

TEST_F(ScriptHooksTest, ANamedPluginsCreationThrowsAndItsLibraryGoes) {
  CFactory* f = CFactory::Instance();
  // The second round shows that a failed creation leaves nothing behind that would make the next
  // request return a plug-in or keep the library mapped.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(f->GetPlugin("FixtureSingleton"), CRkException) << attempt;
    // The posted events have to run before the library is looked for among the mapped ones.
    GuiTestHost::RunPostedEvents();
    EXPECT_FALSE(GuiTestHost::IsMapped("libGuiFixtureSingleton.so"));
  }
  // Only the plug-in the script names.
  IZtPlugin* other = f->GetPlugin("FixturePerRequest");
  ASSERT_NE(other, nullptr);
  other->Release(-1);
}

// The output argument must keep its old value when the call throws, hence the "kept" put in
// beforehand.
TEST_F(ScriptHooksTest, TranslationsThrow) {
  QString out = QStringLiteral("kept");
  EXPECT_THROW(CZtTrans::Instance()->GetText(QStringLiteral("OK"), &out), CRkException);
  EXPECT_EQ(out, QStringLiteral("kept"));
}

// The same throwing translation is met in two ways: the slots of the UI base and GetUnknownText
// catch it and leave an empty or unchanged text, while the list item and severity texts let the
// exception reach their caller.
TEST_F(ScriptHooksTest, UiBaseTextsSurviveAThrowingTranslationServiceTextsPassItOn) {
  IZtUIBase base;
  EXPECT_EQ(base.SlotGetResource(QStringLiteral("Labels"), QStringLiteral("OK"), QStringLiteral("text")),
            QString())
      << "caught and logged: the empty text, not the key";
  QString name = QStringLiteral("kept");
  QStringList groups{QStringLiteral("kept")};
  base.SlotTokenSet(QStringLiteral("LiveView"), &name, &groups, nullptr);
  EXPECT_EQ(name, QStringLiteral("kept")) << "caught and logged: left as it was";
  EXPECT_EQ(groups, QStringList{QStringLiteral("kept")});
  EXPECT_EQ(CUtility::GetUnknownText(), QString()) << "nothing kept; asked again next time";
  EXPECT_THROW(CUtility::GetDisabledListViewItemText(), CRkException);
  EXPECT_THROW(CUtility::GetSeverityText(2), CRkException);
}

// A value runs to the end of its line, spaces included, as the export directory shows. A scripted
// 0 counts as a value, a preference the script does not name stays empty, and the line with an
// unknown name does not stop the others from being applied.
TEST_F(ScriptHooksTest, PreferencesStartFromTheScript) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  EXPECT_EQ(prefs->GetExportDirectory(), QStringLiteral("/exports/of the day"));
  EXPECT_TRUE(prefs->GetShowSplash());
  EXPECT_EQ(prefs->GetSnoozeMinutes(), 0) << "not the default of 5";
  EXPECT_TRUE(prefs->GetExportFormat().isEmpty());
}

TEST_F(ScriptHooksTest, MessageBoxesAreAnsweredAsTheScriptSays) {
  int shown = 0;
  // Installed on the application object, this filter sees the events of all objects in the main
  // thread, so it can count a box that is shown and closed again before DisplayMessage returns.
  // Returning false lets each event go on to its receiver.
  struct ShowWatch : QObject {
    int* shown;
    explicit ShowWatch(int* s) : shown(s) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && o->objectName() == QLatin1String(CMsgLogger::kBoxName)) ++*shown;
      return false;
    }
  } watch(&shown);
  qApp->installEventFilter(&watch);
  CMsgLogger::Instance()->DisplayMessage(QStringLiteral("Camera 4 is offline"), QStringLiteral("Ostrel"));
  GuiTestHost::RunPostedEvents();
  // Qt does not deliver deferred deletions with ordinary posted events outside an event loop, so
  // they are asked for by type, for all objects.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  qApp->removeEventFilter(&watch);
  EXPECT_EQ(shown, 1);
  // A box that still exists but is hidden passes; one left open does not.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(w->objectName() == QLatin1String(CMsgLogger::kBoxName) && w->isVisible());
  }
}

// The tile asks the session store for the right on the device's own UDN; a device without one has
// none, even of a right granted on every device (audio here).
TEST_F(ScriptHooksTest, TileAccessChecksAskForTheRightOnTheDevicesUdn) {
  GuiTestHost::SetDMAnswer(1);
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("tileop"), QStringLiteral("secret")));
  TestTile tile;
  TestDevice cam1(QStringLiteral("uuid:cam-1"));
  TestDevice cam2(QStringLiteral("uuid:cam-2"));
  // Braces are needed here: with round brackets the line would declare a function instead of a
  // device.
  TestDevice noUdn{QString()};
  const struct {
    COnlineDeviceObj* device;
    // These follow the script's grants: cam-1 has Connect on the video output and so live only,
    // cam-2 has SearchPlayback and so playback only, and audio is granted without a UDN.
    bool live, playback, audio;
  } kCases[] = {{&cam1, true, false, true}, {&cam2, false, true, true}, {&noUdn, false, false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.device->GetUdn().toStdString());
    EXPECT_EQ(tile.HasLiveVideoAccess(c.device), c.live);
    // Dropping a device on the tile depends on the live right: cam-2, which has playback and
    // audio, is refused.
    EXPECT_EQ(tile.dropHasAccess(c.device), c.live);
    EXPECT_EQ(tile.HasSearchPlaybackAccess(c.device), c.playback);
    EXPECT_EQ(tile.HasAudioAccess(c.device), c.audio);
  }
  CDataStore::Instance()->Logout();
  // The same tile and device gave true before, so the answer comes from the current session and is
  // not remembered by the tile.
  EXPECT_FALSE(tile.HasLiveVideoAccess(&cam1)) << "after the logout";
}

// The devices tab's two rights are asked for the device's own UDN at every call: a right on one
// device says nothing of another, and a logout takes both away.
TEST_F(ScriptHooksTest, DeviceAttributeAndCopyRightsAreAskedOnTheDevicesUdn) {
  GuiTestHost::SetDMAnswer(1);
  CDataStore* store = CDataStore::Instance();
  ASSERT_TRUE(store->LogonUser(QStringLiteral("tileop"), QStringLiteral("secret")));
  TestDevice a(QStringLiteral("uuid:dev-a"));
  TestDevice b(QStringLiteral("uuid:dev-b"));
  // The attribute right comes from the SetDeviceAttributeValue grant, which dev-a has, and the
  // copy right from GetDeviceAttributeValue, which dev-b has. Each device holds just one, so
  // mixing up the two actions or the two devices would fail here.
  EXPECT_TRUE(store->HasDeviceAttrPermission(&a));
  EXPECT_FALSE(store->HasDeviceCopyPermission(&a));
  EXPECT_FALSE(store->HasDeviceAttrPermission(&b));
  EXPECT_TRUE(store->HasDeviceCopyPermission(&b));
  // Asked while the user is still logged on, so the refusal is due to the null device and not to a
  // missing session.
  EXPECT_FALSE(store->HasDeviceAttrPermission(nullptr));
  EXPECT_FALSE(store->HasDeviceCopyPermission(nullptr));
  store->Logout();
  EXPECT_FALSE(store->HasDeviceAttrPermission(&a)) << "after the logout";
  EXPECT_FALSE(store->HasDeviceCopyPermission(&b)) << "after the logout";
}

}  // namespace
