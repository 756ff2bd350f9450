// The device selection dialog through the factory, over devices listed in the session store.
#include "DevicePicker.h"
#include "PickerTestHost.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The plug-in's own class: this test links its type information.
CDevicePicker* AsPicker(IZtPlugin* plugin) { return static_cast<CDevicePicker*>(plugin); }

class DevicePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pickertest::Start({})) << GuiTestHost::SkipReason().toStdString();
    m_plugin = CFactory::Instance()->GetPlugin("DeviceSelectionDlg");
    ASSERT_NE(m_plugin, nullptr);
    m_picker = AsPicker(m_plugin);
    pickertest::List<COnlineCameraDeviceObj>("uuid:c1", "Camera", "Gate", "Site/Yard");
    auto* off = pickertest::List<COnlineCameraDeviceObj>("uuid:c2", "Camera", "Back", "Site/Yard", OFFLINE);
    off->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
    pickertest::List<COnlineAlarmDeviceObj>("uuid:a1", "Alarm", "Smoke", "");
    pickertest::List<COnlineAlarmDeviceObj>("uuid:gone", "Alarm", "Gone", "", DS_DELETED);
  }
  void TearDown() override {
    pickertest::ClearDevices();
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  bool Run(const char* type, QString* uid, QString* name, const std::function<void()>& inside) {
    GuiTestHost::Soon([this, inside] {
      if (m_picker->Dialog() == nullptr || !m_picker->Dialog()->isVisible()) return;
      inside();
      if (m_picker->Dialog()->isVisible()) m_picker->Dialog()->reject();
    });
    return m_picker->Initialize(nullptr, QStringLiteral("Camera to show"), QString::fromLatin1(type), uid,
                                name);
  }
  QPushButton* Button(const char* name) const {
    return m_picker->Dialog()->findChild<QPushButton*>(QLatin1String(name));
  }
  QTreeWidgetItem* Row(const char* text) const {
    return m_picker->Tree()
        ->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
  }

  IZtPlugin* m_plugin = nullptr;
  CDevicePicker* m_picker = nullptr;
};

TEST_F(DevicePickerTest, EveryDeviceByLocationTheDisabledMarkedAndThePickReturned) {
  QString uid = QStringLiteral("uuid:c2");
  QString name;
  QStringList paths;
  EXPECT_TRUE(Run("", &uid, &name, [&] {
    paths = pickertest::Paths(m_picker->Tree());
    pickertest::Picture(m_picker->Dialog(), "device");
    Button("okButton")->click();
  }));
  // Offline devices too; a device without location under the unknown text. The disabled text has
  // no translation here: the suffix is the empty text.
  EXPECT_EQ(paths, (QStringList{QStringLiteral("Site/Yard/Gate"), QStringLiteral("Site/Yard/Back*"),
                                QStringLiteral("UNKNOWN_TYPE/Smoke")}));
  EXPECT_EQ(uid, QStringLiteral("uuid:c2"));
  EXPECT_EQ(name, QStringLiteral("Back") + CUtility::GetDisabledListViewItemText());
  EXPECT_EQ(m_picker->Tree()->topLevelItemCount(), 0) << "the tree is emptied after the run";
}

TEST_F(DevicePickerTest, APluginOfTheListHelpersNameThatIsNotTheHelperListsNothing) {
  QFile catalogue(QStringLiteral(ZT_PICKER_CATALOGUE));
  ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
  QString rows = QString::fromUtf8(catalogue.readAll());
  const QString real = QStringLiteral("library=\"libListPairWidget.so\"");
  ASSERT_TRUE(rows.contains(real));
  rows.replace(real, QStringLiteral("library=\"libPickerNotListPair.so\""));
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
      QString::fromStdString(pickertest::Dir().Write("NotTheHelper.xml", rows.toStdString()))));
  QString uid = QStringLiteral("uuid:c1");
  QString name;
  int rowsShown = -1;
  EXPECT_FALSE(Run("", &uid, &name, [&] { rowsShown = m_picker->Tree()->topLevelItemCount(); }));
  EXPECT_EQ(rowsShown, 0);
  EXPECT_EQ(uid, QStringLiteral("uuid:c1"));
}

TEST_F(DevicePickerTest, TheTypeFilterAndAnIdOfNoDevice) {
  QString uid = QStringLiteral("uuid:none");
  QString name = QStringLiteral("kept");
  QStringList paths;
  EXPECT_TRUE(Run("urn:schemas-varno-com:device:Alarm", &uid, &name, [&] {
    paths = pickertest::Paths(m_picker->Tree());
    EXPECT_EQ(m_picker->CurrentRow(), nullptr);
    Button("okButton")->click();
  }));
  EXPECT_EQ(paths, QStringList{QStringLiteral("UNKNOWN_TYPE/Smoke")});
  EXPECT_TRUE(uid.isEmpty());
  EXPECT_TRUE(name.isEmpty());
}

TEST_F(DevicePickerTest, SpaceChecksDevicesNotFoldersAndCancelKeepsTheCallersValues) {
  QString uid = QStringLiteral("uuid:c1");
  QString name = QStringLiteral("Gate");
  QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  EXPECT_FALSE(Run("", &uid, &name, [&] {
    QTreeWidget* tree = m_picker->Tree();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    tree->setCurrentItem(Row("Yard"));
    EXPECT_FALSE(m_picker->eventFilter(tree, &space));
    EXPECT_EQ(m_picker->CurrentRow(), Row("Gate"));
    tree->setCurrentItem(Row("Smoke"));
    EXPECT_FALSE(m_picker->eventFilter(tree, &space)) << "Space is never consumed";
    EXPECT_EQ(m_picker->CurrentRow(), Row("Smoke"));
    EXPECT_EQ(Row("Gate")->checkState(0), Qt::Unchecked);
    Button("cancelButton")->click();
  }));
  EXPECT_EQ(uid, QStringLiteral("uuid:c1"));
  EXPECT_EQ(name, QStringLiteral("Gate"));
  // The console's blank cursor is left as it was.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BlankCursor);
  QApplication::restoreOverrideCursor();
}

TEST(DevicePickerForm, AFormWithoutItsTreeMakesNoDialog) {
  ASSERT_TRUE(pickertest::Start({})) << GuiTestHost::SkipReason().toStdString();
  // The picker device directory's form lacks nothing; this one, in a directory of its own, has no tree.
  const std::string form =
      pickertest::Dir().Write("Packages/Views/LMX/fDeviceSelectionDlg.ui",
                              "<ui version=\"4.0\"><widget class=\"QDialog\" "
                              "name=\"DeviceSelectionDlg\"><layout class=\"QVBoxLayout\">"
                              "<item><widget class=\"QLabel\" name=\"argName\"/></item>"
                              "<item><widget class=\"QPushButton\" name=\"okButton\"/></item>"
                              "<item><widget class=\"QPushButton\" name=\"cancelButton\"/></item>"
                              "<item><widget class=\"QPushButton\" name=\"clearSelectionBtn\"/></item>"
                              "</layout></widget></ui>");
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(pickertest::Dir().Path())));
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("DeviceSelectionDlg");
  ASSERT_NE(plugin, nullptr);
  QString uid;
  QString name;
  EXPECT_FALSE(AsPicker(plugin)->Initialize(nullptr, QString(), QString(), &uid, &name));
  EXPECT_EQ(AsPicker(plugin)->Dialog(), nullptr);
  QDir::setCurrent(here);
  plugin->Release(-1);
  plugin->Release(-1);
  GuiTestHost::RunPostedEvents();
}

}  // namespace
