// AudioTabTest.cpp: the audio tab through the factory and its interface, on a tab widget of the
// test's own, with the real audio agents (the cameras here offer no audio service) and a devices
// tab that counts what it is told.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AdminDevicesTab.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/VSrvAudioTab.h"
#include "ZtTesting/LogCapture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using smallviews::Got;

// Only the change notice is counted; the dialog's operations are not the audio page's to call.
class CountingDevicesTab : public IAdminDevicesTab {
 public:
  void CfgChanged() override { ++changes; }
  int changes = 0;

  QWidget* InitDeviceTab(QTabWidget* /*tabs*/, QPushButton* /*applyButton*/) override { return nullptr; }
  QString GetTabName() override { return QString(); }
  bool CheckToSaveDeviceProperties(bool /*reload*/) override { return true; }
  bool SaveDeviceProperties() override { return true; }
  void CancelSelections() override {}
  void CleanUpSelections(bool /*copied*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
};

class AudioTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
    m_tab = std::make_unique<Got<CVSrvAudioTab>>("VSrvAudioTab");
    ASSERT_TRUE(*m_tab);
    m_camera.SetAttributes({{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate camera")}});
  }
  void TearDown() override { m_tab.reset(); }

  CVSrvAudioTab* tab() const { return m_tab->get(); }
  QWidget* Page() const { return m_tabs.findChild<QWidget*>(QStringLiteral("AudioTab")); }
  template <class T>
  T* Child(const char* name) const {
    QWidget* page = Page();
    return page != nullptr ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  QCheckBox* Switch() const { return Child<QCheckBox>("audioServiceCB"); }
  QGroupBox* Group() const { return Child<QGroupBox>("audioEnabledGroupBox"); }
  QLabel* Label() const { return Child<QLabel>("enableAudioLabel"); }
  /// The log lines since `from` that name the camera's UID.
  QStringList Logged(int from) const {
    QStringList lines = CMsgLogger::Instance()->Ring().mid(from);
    return lines.filter(QString::fromLatin1(smallviews::kAudioCameraUdn));
  }

  std::unique_ptr<Got<CVSrvAudioTab>> m_tab;
  QTabWidget m_tabs;
  CountingDevicesTab m_devicesTab;
  COnlineCameraDeviceObj m_camera{QString::fromLatin1(smallviews::kAudioCameraUdn), QString(), {}, {}};
};

// Shown for a camera with an audio setting; gone for one without it (no agent reports its controls
// active here), for a user without the per-device right, and for missing arguments.
TEST_F(AudioTabTest, ThePageIsShownOnlyWithTheRightAndAnAudioSetting) {
  m_camera.SetAudio(0);
  ASSERT_TRUE(tab()->AddTab(&m_camera, &m_tabs, &m_devicesTab));
  ASSERT_NE(Page(), nullptr);
  EXPECT_EQ(m_tabs.indexOf(Page()), 0);
  EXPECT_EQ(m_tabs.tabText(0), QStringLiteral("Audio"));
  EXPECT_FALSE(Group()->isHidden());
  EXPECT_TRUE(Label()->isHidden());
  // Again: the same page, still once.
  ASSERT_TRUE(tab()->AddTab(&m_camera, &m_tabs, &m_devicesTab));
  EXPECT_EQ(m_tabs.count(), 1);

  COnlineCameraDeviceObj other{QStringLiteral("uuid:camera-other"), QString(), {}, {}};
  other.SetAudio(1);
  EXPECT_FALSE(tab()->AddTab(&other, &m_tabs, &m_devicesTab));
  EXPECT_EQ(m_tabs.count(), 0);

  ASSERT_TRUE(tab()->AddTab(&m_camera, &m_tabs, &m_devicesTab));
  m_camera.SetAudio(-1);
  EXPECT_FALSE(tab()->AddTab(&m_camera, &m_tabs, &m_devicesTab));
  EXPECT_EQ(m_tabs.count(), 0);

  m_camera.SetAudio(1);
  EXPECT_FALSE(tab()->AddTab(nullptr, &m_tabs, &m_devicesTab));
  EXPECT_FALSE(tab()->AddTab(&m_camera, nullptr, &m_devicesTab));
  EXPECT_FALSE(tab()->AddTab(&m_camera, &m_tabs, nullptr));
  EXPECT_EQ(m_tabs.count(), 0);
  // The agents hold nothing to apply.
  EXPECT_EQ(tab()->ApplyChanges(), 0);
  tab()->CancelChanges();
}

TEST_F(AudioTabTest, SwitchingOnIsLoggedShowsTheLabelAndKeepsTheSetting) {
  m_camera.SetAudio(0);
  ASSERT_TRUE(tab()->AddTab(&m_camera, &m_tabs, &m_devicesTab));
  tab()->SetAudioServiceCB(true, &m_camera);
  ASSERT_NE(Switch(), nullptr);
  EXPECT_TRUE(Switch()->isEnabled());
  EXPECT_FALSE(Switch()->isChecked());
  EXPECT_TRUE(Group()->isHidden());
  EXPECT_FALSE(tab()->IsAudioServiceCBModified(&m_camera));

  Switch()->click();
  EXPECT_TRUE(Switch()->isChecked());
  // The controls show once the setting is saved on.
  EXPECT_TRUE(Group()->isHidden());
  EXPECT_EQ(m_devicesTab.changes, 1);
  EXPECT_TRUE(tab()->IsAudioServiceCBModified(&m_camera));

  const int from = static_cast<int>(CMsgLogger::Instance()->Ring().size());
  {
    const zttest::LogCapture log;
    tab()->SaveAudioServiceCB(&m_camera);
    EXPECT_EQ(log.LevelOf("User op switched the audio"), ZtOS::LevelInfo) << "an ordinary act, not an error";
  }
  const QStringList on = Logged(from);
  ASSERT_EQ(on.size(), 1);
  EXPECT_TRUE(on.first().contains(QStringLiteral("User op switched the audio of camera Gate camera (") +
                                  QString::fromLatin1(smallviews::kAudioCameraUdn) + QStringLiteral(") on.")))
      << on.first().toStdString();
  EXPECT_FALSE(Label()->isHidden());
  EXPECT_EQ(m_camera.GetAudio(), 1);
  EXPECT_FALSE(tab()->IsAudioServiceCBModified(&m_camera));

  // Unchanged: nothing logged, the same value written.
  const int again = static_cast<int>(CMsgLogger::Instance()->Ring().size());
  tab()->SaveAudioServiceCB(&m_camera);
  EXPECT_TRUE(Logged(again).isEmpty());
  EXPECT_EQ(m_camera.GetAudio(), 1);
}

TEST_F(AudioTabTest, SwitchingOffIsLoggedAndTheLabelStaysAsItWas) {
  m_camera.SetAudio(1);
  ASSERT_TRUE(tab()->AddTab(&m_camera, &m_tabs, &m_devicesTab));
  tab()->SetAudioServiceCB(false, &m_camera);
  EXPECT_FALSE(Switch()->isEnabled());
  EXPECT_TRUE(Switch()->isChecked());
  EXPECT_FALSE(Group()->isHidden());
  Switch()->setEnabled(true);
  Switch()->click();
  EXPECT_TRUE(Group()->isHidden());
  const int from = static_cast<int>(CMsgLogger::Instance()->Ring().size());
  tab()->SaveAudioServiceCB(&m_camera);
  const QStringList off = Logged(from);
  ASSERT_EQ(off.size(), 1);
  EXPECT_TRUE(off.first().endsWith(QStringLiteral(") off."))) << off.first().toStdString();
  EXPECT_TRUE(Label()->isHidden());
  EXPECT_EQ(m_camera.GetAudio(), 0);
}

// A setting of -1 checks the box, always counts as modified and is never written; a hidden box and
// a missing device count as unmodified.
TEST_F(AudioTabTest, NoSettingChecksTheBoxAndIsNeverSaved) {
  m_camera.SetAudio(0);
  ASSERT_TRUE(tab()->AddTab(&m_camera, &m_tabs, &m_devicesTab));
  COnlineCameraDeviceObj unset{QStringLiteral("uuid:camera-unset"), QString(), {}, {}};
  tab()->SetAudioServiceCB(true, &unset);
  EXPECT_TRUE(Switch()->isChecked());
  EXPECT_TRUE(tab()->IsAudioServiceCBModified(&unset));
  const int from = static_cast<int>(CMsgLogger::Instance()->Ring().size());
  tab()->SaveAudioServiceCB(&unset);
  EXPECT_EQ(unset.GetAudio(), -1);
  EXPECT_EQ(CMsgLogger::Instance()->Ring().size(), from);
  EXPECT_FALSE(tab()->IsAudioServiceCBModified(nullptr));
  Switch()->hide();
  EXPECT_FALSE(tab()->IsAudioServiceCBModified(&m_camera));
  tab()->SaveAudioServiceCB(&m_camera);
  EXPECT_EQ(m_camera.GetAudio(), 0);
}

}  // namespace
