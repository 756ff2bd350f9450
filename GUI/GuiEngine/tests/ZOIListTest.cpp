// ZOIListTest.cpp: zones kept per camera with their bounds, and the torn-off windows following
// their tile's camera, tab and life; the zone items of a context menu.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/ZOIList.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString kCamA = QStringLiteral("uuid:cam-a");
const QString kCamB = QStringLiteral("uuid:cam-b");

TEST(ZOIListTest, ZonesBelongToTheirCameraInTheOrderAdded) {
  CZOIList list;
  auto* a0 = new CVW_Zone(QStringLiteral("door"));
  auto* a1 = new CVW_Zone(QStringLiteral("gate"));
  auto* a2 = new CVW_Zone(QStringLiteral("yard"));
  auto* b0 = new CVW_Zone(QStringLiteral("till"));
  EXPECT_EQ(list.AddZone(kCamA, a0), 0);
  EXPECT_EQ(list.AddZone(kCamA, a1), 1);
  EXPECT_EQ(list.AddZone(kCamB, b0), 0);
  EXPECT_EQ(list.AddZone(kCamA, a2), 2);
  EXPECT_EQ(list.GetZoneCount(kCamA), 3);
  EXPECT_EQ(list.GetZoneCount(kCamB), 1);
  EXPECT_EQ(list.GetZoneCount(QStringLiteral("uuid:none")), 0);
  EXPECT_EQ(list.GetZone(kCamB, 0), b0);

  // Deleting zone 1 of 3 renumbers zone 2 to 1.
  EXPECT_TRUE(list.DeleteZone(kCamA, 1));
  EXPECT_EQ(list.GetZoneCount(kCamA), 2);
  EXPECT_EQ(list.GetZone(kCamA, 1), a2);
  EXPECT_EQ(list.GetZoneName(kCamA, 1), QStringLiteral("yard"));

  // Indices just outside either end are ignored everywhere.
  const struct {
    const QString* uid;
    int index;
  } kOutside[] = {{&kCamA, -1}, {&kCamA, 2}, {&kCamB, 1}, {&kCamB, -1}};
  for (const auto& c : kOutside) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(list.GetZone(*c.uid, c.index), nullptr);
    EXPECT_TRUE(list.GetZoneName(*c.uid, c.index).isEmpty());
    EXPECT_FALSE(list.DeleteZone(*c.uid, c.index));
    EXPECT_EQ(list.TearOffZone(*c.uid, nullptr, c.index), nullptr);
  }
  EXPECT_EQ(list.GetZoneCount(kCamA), 2);
  EXPECT_EQ(list.GetZoneCount(kCamB), 1);
}

TEST(ZOIListTest, AddingIsBoundedAndNeverTakesARecordTwice) {
  CZOIList list;
  ASSERT_EQ(list.GetMaxZones(), CZOIList::kMaxZones);
  for (int i = 0; i < CZOIList::kMaxZones; ++i)
    EXPECT_EQ(list.AddZone(kCamA, new CVW_Zone(QString::number(i))), i);
  // One past the maximum is refused and stays the caller's.
  auto extra = std::make_unique<CVW_Zone>(QStringLiteral("extra"));
  EXPECT_EQ(list.AddZone(kCamA, extra.get()), -1);
  EXPECT_EQ(list.GetZoneCount(kCamA), CZOIList::kMaxZones);
  // Another camera has room of its own.
  EXPECT_EQ(list.AddZone(kCamB, extra.get()), 0);
  CVW_Zone* listed = extra.release();
  EXPECT_EQ(list.AddZone(kCamB, listed), -1) << "listed twice it would be deleted twice";
  EXPECT_EQ(list.AddZone(kCamA, listed), -1);
  EXPECT_EQ(list.AddZone(kCamB, nullptr), -1);
  EXPECT_EQ(list.GetZoneCount(kCamB), 1);
}

TEST(ZOIListTest, ANewZoneHasTheRecordDefaults) {
  CVW_Zone zone(QStringLiteral("z"));
  double l = 0, t = 0, r = 0, b = 0;
  zone.GetTearOffPanPosition(l, t, r, b);
  EXPECT_EQ(l, -1.0);
  EXPECT_EQ(b, -1.0);
  EXPECT_EQ(zone.GetTearOffPosition(), QPoint(-1, -1));
  EXPECT_EQ(zone.GetTearOffSize(), QSize(-1, -1));
  EXPECT_EQ(zone.GetZoomFactor(), 1.0F);
}

class ZOIWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GuiTestHost::EnsureApp()) GTEST_SKIP() << GuiTestHost::SkipReason().toStdString();
    m_tile = std::make_unique<QWidget>();
    m_other = std::make_unique<QWidget>();
    m_a0 = new CVW_Zone(QStringLiteral("door"));
    m_a1 = new CVW_Zone(QStringLiteral("gate"));
    m_b0 = new CVW_Zone(QStringLiteral("till"));
    m_list.AddZone(kCamA, m_a0);
    m_list.AddZone(kCamA, m_a1);
    m_list.AddZone(kCamB, m_b0);
  }
  void TearDown() override { GuiTestHost::RunPostedEvents(); }

  CZOIList m_list;
  std::unique_ptr<QWidget> m_tile;
  std::unique_ptr<QWidget> m_other;
  CVW_Zone* m_a0 = nullptr;
  CVW_Zone* m_a1 = nullptr;
  CVW_Zone* m_b0 = nullptr;
};

TEST_F(ZOIWindowsTest, AWindowPerZoneAndTileFollowsTheTilesCamera) {
  QWidget* door = m_list.TearOffZone(kCamA, m_tile.get(), 0);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->parentWidget(), m_tile.get());
  EXPECT_TRUE(door->isWindow());
  EXPECT_EQ(door->windowTitle(), QStringLiteral("door"));
  EXPECT_TRUE(door->isVisible());
  EXPECT_EQ(m_list.TearOffZone(kCamA, m_tile.get(), m_a0), door) << "one window per zone and tile";
  QWidget* gate = m_list.TearOffZone(kCamA, m_tile.get(), m_a1);
  QWidget* doorElsewhere = m_list.TearOffZone(kCamA, m_other.get(), m_a0);
  EXPECT_NE(doorElsewhere, door);
  EXPECT_EQ(m_list.GetTearOffWindows(kCamA, m_tile.get()), (QList<QWidget*>{door, gate}));
  EXPECT_TRUE(m_list.GetZoiTearOffWindowVisibility(kCamA, m_tile.get()));

  // The tile goes over to camera B: its camera-A windows hide, the other tile's stay.
  m_list.SetZoiTearOffWindowVisibility(kCamB, m_tile.get());
  EXPECT_FALSE(door->isVisible());
  EXPECT_FALSE(gate->isVisible());
  EXPECT_TRUE(doorElsewhere->isVisible());
  EXPECT_FALSE(m_list.GetZoiTearOffWindowVisibility(kCamA, m_tile.get()));
  EXPECT_FALSE(m_list.GetZoiTearOffWindowVisibility(kCamB, m_tile.get())) << "no window of B yet";
  m_list.SetZoiTearOffWindowVisibility(kCamA, m_tile.get());
  EXPECT_TRUE(door->isVisible());
  EXPECT_TRUE(gate->isVisible());

  // A hidden tab hides the tile's windows, whatever the camera, until it is shown again.
  m_list.HideTearOffWindowOnTabChg(m_tile.get());
  EXPECT_FALSE(door->isVisible());
  m_list.SetZoiTearOffWindowVisibility(kCamA, m_tile.get());
  EXPECT_FALSE(door->isVisible());
  EXPECT_FALSE(m_list.GetZoiTearOffWindowVisibility(kCamA, m_tile.get()));
  m_list.ShowTearOffWindowOnTabChg(m_tile.get());
  EXPECT_TRUE(door->isVisible());
  EXPECT_TRUE(doorElsewhere->isVisible());
}

TEST_F(ZOIWindowsTest, ClosingKeepsThePlaceAndTouchesOnlyTheCameraAndTileNamed) {
  QWidget* door = m_list.TearOffZone(kCamA, m_tile.get(), 0);
  m_list.TearOffZone(kCamB, m_tile.get(), 0);
  m_list.TearOffZone(kCamA, m_other.get(), 0);
  door->resize(321, 123);
  door->move(40, 50);
  const QPoint at = door->pos();
  m_list.CloseAllTearOff(kCamA, m_tile.get());
  EXPECT_TRUE(m_list.GetTearOffWindows(kCamA, m_tile.get()).isEmpty());
  EXPECT_EQ(m_list.GetTearOffWindows(kCamB, m_tile.get()).size(), 1);
  EXPECT_EQ(m_list.GetTearOffWindows(kCamA, m_other.get()).size(), 1);
  EXPECT_EQ(m_a0->GetTearOffSize(), QSize(321, 123));
  EXPECT_EQ(m_a0->GetTearOffPosition(), at);
  // Opened again, the window is where it was left.
  QWidget* again = m_list.TearOffZone(kCamA, m_tile.get(), 0);
  EXPECT_EQ(again->size(), QSize(321, 123));

  // Renamed and deleted zones carry their windows along.
  m_a0->SetName(QStringLiteral("front door"));
  m_list.RenameTearOff(kCamA, m_a0);
  EXPECT_EQ(again->windowTitle(), QStringLiteral("front door"));
  m_list.DeleteTearOff(kCamA, 0);
  EXPECT_TRUE(m_list.GetTearOffWindows(kCamA, m_tile.get()).isEmpty());
  EXPECT_TRUE(m_list.GetTearOffWindows(kCamA, m_other.get()).isEmpty());
  m_list.TearOffZone(kCamA, m_tile.get(), 1);
  EXPECT_TRUE(m_list.DeleteZone(kCamA, 1));
  EXPECT_TRUE(m_list.GetTearOffWindows(kCamA, m_tile.get()).isEmpty()) << "no window outlives its zone";
}

TEST_F(ZOIWindowsTest, WindowsGoWithTheirTileOrWhenTheOperatorClosesThem) {
  QWidget* door = m_list.TearOffZone(kCamA, m_tile.get(), 0);
  ASSERT_NE(door, nullptr);
  const QPointer<QWidget> closed(door);
  door->close();  // deletes itself, later
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(closed.isNull());
  EXPECT_TRUE(m_list.GetTearOffWindows(kCamA, m_tile.get()).isEmpty());
  m_list.TearOffZone(kCamA, m_tile.get(), 1);
  m_list.HideTearOffWindowOnTabChg(m_tile.get());
  m_tile.reset();
  // A new tile, possibly at the old address, starts with no windows and no hidden tab.
  m_tile = std::make_unique<QWidget>();
  QWidget* fresh = m_list.TearOffZone(kCamA, m_tile.get(), 1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->isVisible());
  EXPECT_EQ(m_list.GetTearOffWindows(kCamA, m_tile.get()).size(), 1);
}

TEST_F(ZOIWindowsTest, ContextMenuOffersTheCamerasZones) {
  m_a1->SetName(QStringLiteral("R&D"));
  QMenu menu;
  EXPECT_TRUE(m_list.AddZOIContextMenu(m_tile.get(), kCamA, &menu));
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("R&&D")) << "a name's & is no shortcut";
  menu.actions().at(1)->trigger();
  ASSERT_EQ(m_list.GetTearOffWindows(kCamA, m_tile.get()).size(), 1);
  EXPECT_EQ(m_list.GetTearOffWindows(kCamA, m_tile.get()).first()->windowTitle(), QStringLiteral("R&D"));

  // A zone deleted while the menu is open opens nothing.
  EXPECT_TRUE(m_list.DeleteZone(kCamA, 0));
  menu.actions().at(0)->trigger();
  EXPECT_EQ(m_list.GetTearOffWindows(kCamA, m_tile.get()).size(), 1);

  QMenu empty;
  EXPECT_FALSE(m_list.AddZOIContextMenu(m_tile.get(), QStringLiteral("uuid:none"), &empty));
  EXPECT_TRUE(empty.actions().isEmpty());
  EXPECT_FALSE(m_list.AddZOIContextMenu(nullptr, kCamA, &empty));
  EXPECT_FALSE(m_list.AddZOIContextMenu(m_tile.get(), kCamA, nullptr));
}

TEST(ZOIListTest, TheSessionStoreHoldsOneZoneListAndOneRecentList) {
  CDataStore* store = CDataStore::Instance();
  ASSERT_NE(store->GetZOIList(), nullptr);
  EXPECT_EQ(store->GetZOIList(), CDataStore::Instance()->GetZOIList());
  ASSERT_NE(store->GetMRUList(), nullptr);
  EXPECT_EQ(store->GetMRUList(), CDataStore::Instance()->GetMRUList());
}

}  // namespace
