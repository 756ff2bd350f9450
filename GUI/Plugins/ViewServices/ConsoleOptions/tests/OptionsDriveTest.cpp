// OptionsDriveTest.cpp: the removable-drive listener against the recording disk stand-in (nothing
// is mounted): its registration, the export directory through the drive's presence, mounting and
// removal, and the three threads that call it at once.
#include "DriveListener.h"
#include "OptionsHost.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// Fixture for the listener: a test sets the g_disk answers, and Check() makes the fake disk read
// them and tell its listeners. The effect is read from the recorded disk events and from the
// export directory in the data store.
class OptionsDriveListenerTest : public ::testing::Test {
 protected:
  // The host's answers and the data store are shared by the whole process, so presence, mount
  // result and export directory are set again for each test. g_diskFree is not reset here.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    OptionsHost::UseFixtureCatalogue();
    OptionsHost::g_diskPresent = 0;
    OptionsHost::g_diskMount = 1;
    CDataStore::Instance()->GetPreferences()->SetExportDirectory(QStringLiteral("/home/operator/export/"));
    GuiTestHost::TakeEvents();
  }
  // Empties the whole recorder, so events without the prefix are dropped as well, and a bare call
  // serves to discard what came before. "disk:Check" comes out as "Check".
  static QStringList DiskEvents() {
    QStringList out;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(QStringLiteral("disk:"))) out.append(e.mid(5));
    }
    return out;
  }
  static QString ExportDir() { return CDataStore::Instance()->GetPreferences()->GetExportDirectory(); }
  // The fake tells its listeners only when the host's answer differs from the presence it last
  // saw, so a second call with the same g_diskPresent changes nothing. The Release gives back the
  // reference taken by GetPlugin.
  static void Check() {
    IZtPlugin* disk = CFactory::Instance()->GetPlugin("HotplugDisk");
    ASSERT_NE(disk, nullptr);
    static_cast<HotplugDisk*>(disk)->Check();
    disk->Release(-1);
  }
};

TEST_F(OptionsDriveListenerTest, PresenceMountAndRemoval) {
  auto* listener = new LMXDriveListener();
  listener->InitPlugin();
  // The fake tells a new listener the current state inside AddListener, so the Unmount for an
  // absent drive comes before Check. Check then finds no change and causes no second Unmount.
  EXPECT_EQ(DiskEvents(), (QStringList{QStringLiteral("AddListener"), QStringLiteral("Unmount /mnt/Export"),
                                       QStringLiteral("Check")}))
      << "no drive at registration: one unmount";
  EXPECT_EQ(ExportDir(), QStringLiteral("/home/operator/export/"));
  EXPECT_EQ(listener->GetUserExportDir(), QStringLiteral("/home/operator/export/"));

  OptionsHost::g_diskPresent = 1;
  Check();
  EXPECT_EQ(ExportDir(), QStringLiteral("/mnt/Export/")) << "a present drive is the export target";
  EXPECT_FALSE(listener->IsMounted());

  // A failed mount must not move the target: the drive is still present, so its directory stays
  // the answer.
  OptionsHost::g_diskMount = 0;
  EXPECT_FALSE(listener->Mount());
  EXPECT_EQ(listener->GetUserExportDir(), QStringLiteral("/mnt/Export/"));
  OptionsHost::g_diskMount = 1;
  // Drops the event of the failed attempt, so that exactly one Mount is left to compare.
  DiskEvents();
  EXPECT_TRUE(listener->Mount());
  EXPECT_EQ(DiskEvents(), QStringList{QStringLiteral("Mount /mnt/Export")});
  // The store gets a different path on purpose, to show that a mounted listener does not answer
  // from it.
  CDataStore::Instance()->GetPreferences()->SetExportDirectory(QStringLiteral("/elsewhere/"));
  EXPECT_EQ(listener->GetUserExportDir(), QStringLiteral("/mnt/Export/")) << "whatever the store says";
  EXPECT_EQ(listener->Free(), 4096U);
  // Plugged again while mounted: the directory stays.
  listener->AddHotplugDevice("/dev/sdz1");
  EXPECT_EQ(ExportDir(), QStringLiteral("/elsewhere/"));

  OptionsHost::g_diskPresent = 0;
  DiskEvents();
  Check();
  // The fake records Check before it tells anyone, hence this order.
  EXPECT_EQ(DiskEvents(), (QStringList{QStringLiteral("Check"), QStringLiteral("Unmount /mnt/Export")}));
  EXPECT_FALSE(listener->IsMounted());
  // The directory from before the drive came back, not the "/elsewhere/" written while it was
  // mounted.
  EXPECT_EQ(ExportDir(), QStringLiteral("/home/operator/export/"));
  EXPECT_EQ(listener->GetUserExportDir(), QStringLiteral("/home/operator/export/"));

  // The disk holds a reference of its own: the owner asks the listener to leave first.
  listener->Detach();
  // RemoveListener gives back the reference AddListener took; the Release below gives back the
  // test's own.
  EXPECT_EQ(DiskEvents(), QStringList{QStringLiteral("RemoveListener")});
  listener->Detach();
  EXPECT_TRUE(DiskEvents().isEmpty()) << "only once";
  listener->Release(-1);
  // Presence goes from 0 to 1, a change the fake would report to a listener that was still
  // registered.
  OptionsHost::g_diskPresent = 1;
  Check();
  EXPECT_EQ(ExportDir(), QStringLiteral("/home/operator/export/")) << "nobody listens any more";
}

// The console's export directory setting is the mount point: a plain PC's simulated installation
// names its drive's folder. Only an absolute directory is taken.
TEST_F(OptionsDriveListenerTest, TheExportDirectorySettingIsTheMountPoint) {
  // A trailing slash and a "/./" step are cleaned away, while a relative path is ignored and
  // leaves the default mount point.
  const struct {
    const char* setting;
    const char* point;
  } cases[] = {{"/state/sim/ExportDrive/", "/state/sim/ExportDrive"},
               {"/state/sim/./ExportDrive", "/state/sim/ExportDrive"},
               {"state/sim/ExportDrive", "/mnt/Export"},
               {"", "/mnt/Export"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs in the case
    setenv("VARNO_EXPORT_DIR", c.setting, 1);
    // Order matters: the variable is set, the root is reset, and only then is the listener made,
    // so that it works with this case's setting.
    CUtility::SetExportRoot(QString());
    const QString point = QString::fromLatin1(c.point);
    auto* listener = new LMXDriveListener();
    // Set before InitPlugin, so the listener learns of the drive during registration, without a
    // separate Check().
    OptionsHost::g_diskPresent = 1;
    listener->InitPlugin();
    EXPECT_EQ(ExportDir(), point + QLatin1Char('/')) << "a present drive is the export target";
    DiskEvents();
    EXPECT_TRUE(listener->Mount());
    EXPECT_EQ(DiskEvents(), QStringList{QStringLiteral("Mount ") + point});
    EXPECT_EQ(listener->GetUserExportDir(), point + QLatin1Char('/'));
    listener->Unmount();
    EXPECT_EQ(DiskEvents(), QStringList{QStringLiteral("Unmount ") + point});
    // Brings the fake back to "absent" while the listener is still registered; the next case then
    // starts with a real change from 0 to 1.
    OptionsHost::g_diskPresent = 0;
    Check();
    listener->Detach();
    listener->Release(-1);
    DiskEvents();
    CDataStore::Instance()->GetPreferences()->SetExportDirectory(QStringLiteral("/home/operator/export/"));
  }
  // The variable and the root are process-wide, and other tests expect /mnt/Export.
  unsetenv("VARNO_EXPORT_DIR");  // NOLINT(concurrency-mt-unsafe): as above
  CUtility::SetExportRoot(QString());
}

TEST_F(OptionsDriveListenerTest, NullPathsAndNoDiskPlugin) {
  auto* listener = new LMXDriveListener();
  // Not registered: no disk plug-in was asked yet.
  listener->AddHotplugDevice(nullptr);
  EXPECT_EQ(ExportDir(), QStringLiteral("/home/operator/export/"));
  listener->RemoveHotplugDevice(nullptr);
  EXPECT_TRUE(DiskEvents().isEmpty()) << "a null path unmounts nothing";
  // Unmount works without InitPlugin: the disk plug-in is reached on demand.
  EXPECT_TRUE(listener->Unmount());
  EXPECT_EQ(DiskEvents(), QStringList{QStringLiteral("Unmount /mnt/Export")});
  listener->Release(-1);
  EXPECT_TRUE(DiskEvents().isEmpty()) << "never registered: nothing to leave";
}

// Checks no values while the threads run, since any interleaving is allowed; only the state after
// both joins is fixed.
TEST_F(OptionsDriveListenerTest, WatcherGuiAndCopyThreadsAtOnce) {
  auto* listener = new LMXDriveListener();
  listener->InitPlugin();
  std::atomic<bool> stop{false};
  std::thread watcher([&] {
    for (int i = 0; i < 200 && !stop.load(); ++i) {
      OptionsHost::g_diskPresent = i % 2;
      Check();
    }
  });
  std::thread copier([&] {
    for (int i = 0; i < 200; ++i) {
      if (listener->Mount()) (void)listener->GetUserExportDir();
      (void)listener->Free();
      listener->Unmount();
    }
  });
  for (int i = 0; i < 200; ++i) {
    (void)listener->IsMounted();
    (void)listener->GetUserExportDir();
    if (i % 3 == 0) listener->Mount();
  }
  // The copier sets the length of the run; the watcher may stop before its 200 rounds.
  copier.join();
  stop = true;
  watcher.join();
  // This thread's own Mount calls may come after the copier's last Unmount, so the drive can still
  // be mounted here.
  listener->Unmount();
  EXPECT_FALSE(listener->IsMounted());
  listener->Detach();
  listener->Release(-1);
  GuiTestHost::TakeEvents();
}

}  // namespace
