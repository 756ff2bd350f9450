// ListPairRoadTest.cpp: the paired-list helper on the GUI agents' road: the available list filled
// from the simulated installation's devices as the console's device manager lists them, a camera
// chosen into the selected list by its UID, and moves of whole folders both ways with their counts.
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "ListPairWidget.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ListViewItem.h"
#include "System/OnlineDeviceObj.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <string>

namespace {

using guiagenttest::Planned;
using guiagenttest::Road;
using Kind = siminstall::PlannedDevice::Kind;

/// The UIDs the store lists, deleted ones left out.
QSet<QString> ListedUids() {
  QSet<QString> uids;
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetOnlineListMutex());
  for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
    COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
    if (device != nullptr && device->GetState() != DS_DELETED) uids.insert(device->GetUdn());
  }
  return uids;
}

/// The UIDs of a tree's device rows, each as often as it has a row.
QStringList RowUids(QTreeWidget* tree) {
  QStringList uids;
  for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren); *it != nullptr; ++it) {
    if (const CListViewItem* row = CListViewItem::From(*it)) {
      if (!row->m_strUID.isEmpty()) uids << row->m_strUID;
    }
  }
  return uids;
}

class ListPairRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    siminstall::PlannedDevice gate = Planned(Kind::Camera, "Gate");
    siminstall::PlannedDevice yard = Planned(Kind::Camera, "Yard");
    gate.codec = yard.codec = "h264";
    s_ready = Road::Start(
        {gate, yard, Planned(Kind::Recorder, "Recorder"), Planned(Kind::AlarmArray, "Alarms")}, &s_error);
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ListViewPairHndlr");
    ASSERT_NE(plugin, nullptr);
    m_plugin = plugin;
    m_pairs = AsListViewPairHndlr(plugin);
    m_available.setSelectionMode(QAbstractItemView::MultiSelection);
    m_selected.setSelectionMode(QAbstractItemView::MultiSelection);
  }
  void TearDown() override {
    m_available.clear();
    m_selected.clear();
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }

  static bool s_ready;
  static std::string s_error;
  IZtPlugin* m_plugin = nullptr;
  CListViewPairHndlr* m_pairs = nullptr;
  QTreeWidget m_available;
  QTreeWidget m_selected;
};
bool ListPairRoadTest::s_ready = false;
std::string ListPairRoadTest::s_error;

TEST_F(ListPairRoadTest, TheInstallationsDevicesFillTheListsOnceAndMoveWithTheirCounts) {
  COnlineDeviceObj* gate = Road::Device(0);
  COnlineDeviceObj* yard = Road::Device(1);
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(yard, nullptr);
  const QSet<QString> listed = ListedUids();
  ASSERT_TRUE(listed.contains(gate->GetUdn()));

  // Every listed device once, in the folders of its location.
  m_pairs->AddDevicesByLocation(&m_available, &m_selected);
  QStringList rows = RowUids(&m_available);
  EXPECT_EQ(static_cast<int>(rows.size()), static_cast<int>(listed.size()));
  EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), listed);

  // A camera chosen by its UID leaves the next fill of the available list.
  QStringList chosen{gate->GetUdn(), gate->GetUdn()};
  EXPECT_EQ(m_pairs->AddDevicesByLocationFromStringList(&chosen, &m_selected), 1);
  m_available.clear();
  m_pairs->AddDevicesByLocation(&m_available, &m_selected);
  rows = RowUids(&m_available);
  EXPECT_FALSE(rows.contains(gate->GetUdn()));
  EXPECT_EQ(static_cast<int>(rows.size()), static_cast<int>(listed.size()) - 1);

  // The cameras alone: the one chosen is left out.
  QTreeWidget cameras;
  m_pairs->AddCamerasByLocation(&cameras, &m_selected, false, false, false);
  EXPECT_EQ(RowUids(&cameras), QStringList{yard->GetUdn()});

  // Every top-level folder moved over, and back again: each device row once, counted.
  for (int i = 0; i < m_available.topLevelItemCount(); ++i) m_available.topLevelItem(i)->setSelected(true);
  EXPECT_EQ(m_pairs->MoveListViewItem(&m_available, &m_selected, false), static_cast<int>(listed.size()) - 1);
  EXPECT_EQ(m_available.topLevelItemCount(), 0);
  rows = RowUids(&m_selected);
  EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), listed);
  EXPECT_EQ(static_cast<int>(rows.size()), static_cast<int>(listed.size()));
  for (int i = 0; i < m_selected.topLevelItemCount(); ++i) m_selected.topLevelItem(i)->setSelected(true);
  EXPECT_EQ(m_pairs->MoveListViewItem(&m_selected, &m_available, false), static_cast<int>(listed.size()));
  EXPECT_EQ(m_selected.topLevelItemCount(), 0);
  EXPECT_EQ(static_cast<int>(RowUids(&m_available).size()), static_cast<int>(listed.size()));
}

}  // namespace
