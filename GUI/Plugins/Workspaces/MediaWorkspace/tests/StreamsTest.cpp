// StreamsTest.cpp: the bandwidth share's arithmetic and the shared list's update as tables, and the
// board's stream totals and their limits through the workspace plug-in's table.
#include "Bandwidth.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace {

TEST(BandwidthShare, LimitsSharesAndCapsFollowTheSteps) {
  struct Case {
    const char* limit;
    const char* sessions;
    const char* cap;
    const char* result;
  };
  const Case cases[] = {
      {"T1", "4", "", "384"},      // share 386
      {"3000", "2", "", "768"},    // share 1500
      {"LAN", "3", "", "LOCAL"},   // no limit
      {"lan", "3", "", "LOCAL"},   // any case
      {"t1", "1", "", "LOCAL"},    // exactly "T1" only: not a number, so no limit
      {"T1", "1", "", "T1"},       // share 1544
      {"1543", "1", "", "768"},    // one below the top step
      {"768", "1", "", "768"},     // each step is reached at its value
      {"767", "1", "", "512"},     //
      {"255", "1", "", "128"},     // below every step: the lowest
      {"1544", "0", "", "LOCAL"},  // no sessions
      {"1544", "x", "", "LOCAL"},  // sessions not a number
      {"LAN", "1", "256", "256"},  // the cap alone
      {"T1", "1", "512", "512"},   // the cap below the share
      {"256", "1", "512", "256"},  // the share below the cap
      {"T1", "1", "local", "T1"},  // "LOCAL" in any case is no cap
      {"LAN", "1", "T1", "T1"},    // a cap of T1
      {"LAN", "1", "abc", "LOCAL"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const int sessions = QString::fromLatin1(c.sessions).toInt(&ok);
    const int value =
        ztbandwidth::ShareValue(ztbandwidth::LimitValue(QString::fromLatin1(c.limit)), ok ? sessions : 0,
                                ztbandwidth::CapValue(QString::fromLatin1(c.cap)));
    EXPECT_EQ(ztbandwidth::ResultText(value), QString::fromLatin1(c.result))
        << c.limit << " / " << c.sessions << " cap " << c.cap;
  }
}

TEST(BandwidthShare, OnlyThisConsolesEntryIsReplacedOrAppended) {
  struct Case {
    const char* list;
    const char* ip;
    int value;
    const char* expected;
  };
  const Case cases[] = {
      {"10.0.0.2:768/10.0.0.1:128", "10.0.0.1", 512, "10.0.0.2:768/10.0.0.1:512"},
      {"10.0.0.2:768/10.0.0.1:128", "10.0.0.3", 512, "10.0.0.2:768/10.0.0.1:128/10.0.0.3:512"},
      {"", "10.0.0.1", 0, "10.0.0.1:0"},
      {"//10.0.0.2:768//", "10.0.0.1", 1544, "10.0.0.2:768/10.0.0.1:1544"},  // empty parts dropped
      {"10.0.0.1", "10.0.0.1", 256, "10.0.0.1:256"},                         // an entry without ":"
      {"10.0.0.10:128", "10.0.0.1", 256, "10.0.0.10:128/10.0.0.1:256"},      // a longer host is another
      {"10.0.0.1:1/10.0.0.1:2", "10.0.0.1", 3, "10.0.0.1:3/10.0.0.1:3"},     // every entry of the host
  };
  for (const Case& c : cases)
    EXPECT_EQ(ztbandwidth::MergeEntry(QString::fromLatin1(c.list), QString::fromLatin1(c.ip), c.value),
              QString::fromLatin1(c.expected))
        << c.list;
}

class StreamTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_WORKSPACE_CATALOGUE)));
    GenericPluginParams params("MediaWorkspace", nullptr);
    ws = static_cast<CMediaWorkspace*>(CFactory::Instance()->CreatePlugin(&params));
    ASSERT_NE(ws, nullptr);
  }
  void TearDown() override {
    if (ws != nullptr) ws->Release(-1);
  }
  // A record counting `live` and `recorded` streams, shown, hidden or torn off.
  CWorkspaceData* Add(unsigned int live, unsigned int recorded, bool shown, bool tornOff = false) {
    auto* record = new CWorkspaceData();
    auto page = std::make_unique<QWidget>();
    record->m_pWorkspaceWidget = page.get();
    if (shown) page->show();
    pages.push_back(std::move(page));
    record->m_bActive = true;
    record->m_bTornOffTab = tornOff;
    for (unsigned int i = 0; i < live; ++i) record->IncLiveStreamCount();
    for (unsigned int i = 0; i < recorded; ++i) record->IncRecordedStreamCount();
    ws->m_pWorkspaces.append(record);
    return record;
  }
  CMediaWorkspace* ws = nullptr;
  std::vector<std::unique_ptr<QWidget>> pages;
};

TEST_F(StreamTotalsTest, CountShownAndTornOffWorkspacesUpToTheirLimits) {
  Add(20, 10, true);
  Add(100, 100, false);                            // docked and not shown
  CWorkspaceData* torn = Add(11, 5, false, true);  // torn off, shown or not
  EXPECT_EQ(ws->GetLiveStreamsCount(), 31U);
  EXPECT_EQ(ws->GetRecordedStreamsCount(), 15U);
  EXPECT_FALSE(ws->GetHitMaxLiveStreams());
  EXPECT_FALSE(ws->GetHitMaxRecordedStreams());
  torn->IncLiveStreamCount();
  torn->IncRecordedStreamCount();
  EXPECT_TRUE(ws->GetHitMaxLiveStreams());
  EXPECT_TRUE(ws->GetHitMaxRecordedStreams());
  torn->m_bTornOffTab = false;
  EXPECT_EQ(ws->GetLiveStreamsCount(), 20U);
  ws->m_pWorkspaces.clear();
}

TEST_F(StreamTotalsTest, ExportsAreCountedOnlyWithACurrentWorkspaceAndNeverBelowZero) {
  ws->Exporting(true);
  EXPECT_EQ(ws->NumberActiveExports(), 0);
  ws->m_pCurrentWorkspace = Add(0, 0, true);
  ws->Exporting(false);
  EXPECT_EQ(ws->NumberActiveExports(), 0);
  ws->Exporting(true);
  ws->Exporting(true);
  ws->Exporting(false);
  EXPECT_EQ(ws->NumberActiveExports(), 1);
  ws->m_pCurrentWorkspace = nullptr;
  ws->m_pWorkspaces.clear();
}

TEST_F(StreamTotalsTest, WithoutTheDeviceManagerTheShareIsLocal) {
  // The catalogue names no device manager here: nothing is read or published.
  EXPECT_EQ(ws->CalculateBandwidth(), QStringLiteral("LOCAL"));
  // A plug-in under the device manager's name that is not one is no device manager either.
  QFile original(QStringLiteral(ZT_WORKSPACE_CATALOGUE));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  QString rows = QString::fromUtf8(original.readAll());
  rows.replace(
      QStringLiteral("</GuiCatalogue>"),
      QStringLiteral(
          "  <Plugin name=\"DMAbstract\" type=\"\" library=\"libWorkspaceNotDM.so\"/>\n</GuiCatalogue>"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile catalogue(dir.filePath(QStringLiteral("GuiCatalogue.xml")));
  ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
  catalogue.write(rows.toUtf8());
  catalogue.close();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(catalogue.fileName()));
  IZtPlugin* other = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(ws->CalculateBandwidth(), QStringLiteral("LOCAL"));
  other->Release(-1);
}

}  // namespace
