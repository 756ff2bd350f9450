// MonWallCreatorTest.cpp: the monitor-wall creator loaded by name: its dialogs, the monitor list
// from the store's monitors, the map, placing pictures by type and moving them with the arrow keys
// within the map.
#include "MonWallCreator.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The plug-in's own class: this test links its type information.
CDUIMonWallCreatorPlugin* AsCreator(IZtPlugin* plugin) {
  return static_cast<CDUIMonWallCreatorPlugin*>(plugin);
}

class MonWallCreatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MONWALL_CATALOGUE)));
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_MONWALL_DEVICE_TYPES)));
    List("uuid:mon-1", "Monitor", "Wall left");
    List("uuid:cam-1", "Camera", "Door");
    List("uuid:mon-2", "Monitor", "Wall right");
  }
  void TearDown() override {
    // The caller's reference and the factory's: each case starts from a fresh plug-in.
    if (m_creator != nullptr) m_creator->Release(-1);
    if (m_creator != nullptr) m_creator->Release(-5);
    for (COnlineDeviceObj* d : m_devices) CDataStore::Instance()->RemoveOnlineDevice(d);
    GuiTestHost::RunPostedEvents();
  }

  void List(const char* uid, const char* kind, const char* name) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("friendlyName"), QString::fromUtf8(name));
    attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(name));
    COnlineDeviceObj* device =
        COnlineDeviceObj::CreateBaseDevice(QString::fromUtf8(uid), QString(), attributes, ZtStringMap());
    // Devices announce a version that is not part of their type.
    device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind) +
                          QStringLiteral(":1"));
    device->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, device);
    m_devices.push_back(device);
  }

  /// The creator, initialised; its dialog shown.
  CDUIMonWallCreatorPlugin* Creator() {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("VSrvDUIMonWallCreatorPlugin");
    if (plugin == nullptr) return nullptr;
    m_creator = AsCreator(plugin);
    m_creator->Initialize(nullptr, nullptr);
    m_creator->ShowDlg();
    return m_creator;
  }
  /// The rows and columns the widget covers, as "r0-r1,c0-c1"; "none" outside the grid.
  static std::string Cover(DUIMonWallGrid* grid, QWidget* w) {
    const int index = grid->indexOf(w);
    if (index < 0) return "none";
    int r = 0;
    int c = 0;
    int rs = 0;
    int cs = 0;
    grid->getItemPosition(index, &r, &c, &rs, &cs);
    return std::to_string(r) + "-" + std::to_string(r + rs - 1) + "," + std::to_string(c) + "-" +
           std::to_string(c + cs - 1);
  }
  static void Press(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
  }
  void Choose(CDUIMonWallCreatorPlugin* creator, int type) {
    auto* types = creator->TypeDialog()->findChild<QListWidget*>(QStringLiteral("monTypeList"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 5);
    emit types->itemActivated(types->item(type));
  }

  CDUIMonWallCreatorPlugin* m_creator = nullptr;
  std::vector<COnlineDeviceObj*> m_devices;
};

TEST_F(MonWallCreatorTest, TheDialogListsTheMonitorsBesideAMapOfSquares) {
  CDUIMonWallCreatorPlugin* creator = Creator();
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->GetPluginSubType(), QStringLiteral("UpdateDevices"));
  QDialog* dialog = creator->CreatorDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), QStringLiteral("DUIMonWallCreator"));
  ASSERT_NE(creator->TypeDialog(), nullptr);
  EXPECT_TRUE(creator->TypeDialog()->isHidden());

  auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("monListView"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->header()->isHidden());
  QStringList monitors;
  for (int i = 0; i < list->topLevelItemCount(); ++i) monitors << list->topLevelItem(i)->text(0);
  EXPECT_EQ(monitors, (QStringList{QStringLiteral("Wall left"), QStringLiteral("Wall right")}));

  DUIMonWallGrid* grid = creator->Grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->count(), 225);
  EXPECT_EQ(grid->rowCount(), 15);
  EXPECT_EQ(grid->columnCount(), 15);

  creator->ToogleVisibility();
  EXPECT_TRUE(dialog->isHidden());
  creator->ToogleVisibility();
  EXPECT_TRUE(dialog->isVisible());
  creator->HideDlg();
  EXPECT_TRUE(dialog->isHidden());
}

TEST_F(MonWallCreatorTest, APluginOfTheTreeWidgetsNameThatIsNotTheWidgetListsNoMonitor) {
  QFile original(QStringLiteral(ZT_MONWALL_CATALOGUE));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  QString rows = QString::fromUtf8(original.readAll());
  const QString real = QStringLiteral("library=\"libDeviceTreeWidget.so\"");
  ASSERT_TRUE(rows.contains(real));
  rows.replace(real, QStringLiteral("library=\"libMonWallNotTreeWidget.so\""));
  zttest::TempDir dir("zt-monwall");
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
      QString::fromStdString(dir.Write("GuiCatalogue.xml", rows.toStdString()))));
  CDUIMonWallCreatorPlugin* creator = Creator();
  ASSERT_NE(creator, nullptr);
  ASSERT_NE(creator->CreatorDialog(), nullptr);
  auto* list = creator->CreatorDialog()->findChild<QTreeWidget*>(QStringLiteral("monListView"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(MonWallCreatorTest, ChangingAListEntryOpensTheTypesAndATypePlacesItsPictureTopLeft) {
  CDUIMonWallCreatorPlugin* creator = Creator();
  ASSERT_NE(creator, nullptr);
  auto* list = creator->CreatorDialog()->findChild<QTreeWidget*>(QStringLiteral("monListView"));
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->topLevelItemCount(), 0);
  EXPECT_TRUE(creator->TypeDialog()->isHidden());
  list->topLevelItem(0)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(creator->TypeDialog()->isVisible());

  struct Case {
    int type;
    int span;
    int maximum;  // QWIDGETSIZE_MAX when unset
    const char* cover;
  };
  const Case cases[] = {
      {0, 2, 56, "0-2,0-2"}, {1, 0, QWIDGETSIZE_MAX, "0-0,0-0"}, {2, 2, 56, "0-2,0-2"}, {3, 3, 84, "0-3,0-3"},
      {4, 3, 84, "0-3,0-3"},
  };
  DUIMonWallCell* previous = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    creator->TypeDialog()->show();
    Choose(creator, c.type);
    DUIMonWallCell* cell = creator->CurrentHighlight();
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell, previous);
    EXPECT_EQ(cell->getSpan(), c.span);
    EXPECT_EQ(cell->maximumWidth(), c.maximum);
    EXPECT_EQ(Cover(creator->Grid(), cell), c.cover);
    EXPECT_EQ(cell->lineWidth(), 3);
    EXPECT_EQ(cell->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_TRUE(creator->TypeDialog()->isHidden());
    // The earlier picture stays where it was.
    if (previous != nullptr) {
      EXPECT_EQ(Cover(creator->Grid(), previous).substr(0, 2), "0-");
    }
    previous = cell;
  }
}

TEST_F(MonWallCreatorTest, ArrowKeysMoveTheLastPictureWithinTheMap) {
  CDUIMonWallCreatorPlugin* creator = Creator();
  ASSERT_NE(creator, nullptr);
  QDialog* dialog = creator->CreatorDialog();
  // Before any picture the keys change nothing and pass on.
  Press(dialog, Qt::Key_Right);
  EXPECT_EQ(creator->CurrentHighlight(), nullptr);
  // Only the five types place a picture.
  for (const int type : {-1, 5}) {
    EXPECT_TRUE(QMetaObject::invokeMethod(creator, "MonitorSelectedSlot", Q_ARG(int, type)));
    EXPECT_EQ(creator->CurrentHighlight(), nullptr) << type;
  }

  Choose(creator, 1);
  DUIMonWallCell* nine = creator->CurrentHighlight();
  ASSERT_NE(nine, nullptr);
  Press(nine, Qt::Key_Down);
  EXPECT_EQ(Cover(creator->Grid(), nine), "1-1,0-0");

  Choose(creator, 3);
  DUIMonWallCell* seventeen = creator->CurrentHighlight();
  ASSERT_NE(seventeen, nullptr);
  struct Step {
    int key;
    int times;
    const char* cover;
  };
  const Step steps[] = {
      {Qt::Key_Right, 1, "0-3,1-4"},     {Qt::Key_Left, 3, "0-3,0-3"},  // not left of column 0
      {Qt::Key_Up, 1, "0-3,0-3"},                                       // nor above row 0
      {Qt::Key_Right, 20, "0-3,11-14"},  // its right edge stops at the last column
      {Qt::Key_Down, 20, "11-14,11-14"}, {Qt::Key_A, 1, "11-14,11-14"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.key) + " x" + std::to_string(s.times));
    for (int i = 0; i < s.times; ++i) Press(seventeen, s.key);
    EXPECT_EQ(Cover(creator->Grid(), seventeen), s.cover);
  }
  // Only the last picture moves, and the map keeps its size.
  EXPECT_EQ(Cover(creator->Grid(), nine), "1-1,0-0");
  EXPECT_EQ(creator->Grid()->rowCount(), 15);
  EXPECT_EQ(creator->Grid()->columnCount(), 15);

  // For a person: the map with both pictures.
  QApplication::processEvents();
  EXPECT_TRUE(dialog->grab().save(QStringLiteral(ZT_MONWALL_PNG_DIR "/monwall-creator.png")));
}

// The console's application style sheet paints every widget black with white text: the map's
// squares and the pictures still show their pictures, and the highlight stays yellow.
TEST_F(MonWallCreatorTest, TheConsolesStyleSheetLeavesTheSquaresPicturesAndHighlightSeen) {
  struct Sheet {
    Sheet() { qApp->setStyleSheet(QStringLiteral("QWidget { background-color: black; color: white; }")); }
    ~Sheet() { qApp->setStyleSheet(QString()); }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
  } sheet;
  CDUIMonWallCreatorPlugin* creator = Creator();
  ASSERT_NE(creator, nullptr);
  Choose(creator, 3);
  DUIMonWallCell* cell = creator->CurrentHighlight();
  ASSERT_NE(cell, nullptr);
  auto* square = creator->CreatorDialog()->findChild<QFrame*>(QStringLiteral("mwCellFrame"));
  ASSERT_NE(square, nullptr);
  QApplication::processEvents();
  const auto middle = [](const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
  };
  const QImage shot = cell->grab().toImage();
  EXPECT_EQ(middle(shot), middle(QImage(QStringLiteral("Packages/Resources/Seventeen.png"))));
  EXPECT_EQ(shot.pixelColor(1, shot.height() / 2), QColor(255, 255, 0));
  EXPECT_EQ(middle(square->grab().toImage()),
            middle(QImage(QStringLiteral("Packages/Resources/mwFrame.png"))));
}

TEST_F(MonWallCreatorTest, WithoutTheCreatorFormThereIsNoDialogAndTheCallsDoNothing) {
  // The forms are read from the working directory, which the other cases, run beside this one,
  // share: this case starts the creator from an empty directory of its own instead of moving the
  // shared form aside.
  zttest::TempDir empty("monwall-noform");
  const QString shared = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(empty.Path())));
  CDUIMonWallCreatorPlugin* creator = Creator();
  ASSERT_TRUE(QDir::setCurrent(shared));
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->CreatorDialog(), nullptr);
  EXPECT_EQ(creator->TypeDialog(), nullptr);
  creator->ToogleVisibility();
  creator->HideDlg();
  // Slots of the module are reached through its meta-object.
  EXPECT_TRUE(QMetaObject::invokeMethod(creator, "MonitorSelectedSlot", Q_ARG(int, 0)));
  EXPECT_EQ(creator->CurrentHighlight(), nullptr);
}

TEST_F(MonWallCreatorTest, TheDialogsGoWithThePlugIn) {
  CDUIMonWallCreatorPlugin* creator = Creator();
  ASSERT_NE(creator, nullptr);
  Choose(creator, 0);
  QPointer<QDialog> dialog(creator->CreatorDialog());
  creator->Release(-1);
  EXPECT_FALSE(dialog.isNull());
  creator->Release(-5);
  m_creator = nullptr;
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(dialog.isNull());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_NE(w->objectName(), QStringLiteral("DUIMonWallCreator"));
    EXPECT_NE(w->objectName(), QStringLiteral("MonitorTypes"));
  }
}

}  // namespace
