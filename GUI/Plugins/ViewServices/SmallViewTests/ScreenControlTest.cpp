// ScreenControlTest.cpp: the screen control's read of the monitor layout file, through the factory
// and its interface only.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DUIScreenControl.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using smallviews::Got;

// Runs in a working directory of its own, whose layout file each case writes.
class ScreenControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null user makes Start skip the logon; a session that is already open stays as it is.
    ASSERT_TRUE(smallviews::Start(nullptr)) << GuiTestHost::SkipReason().toStdString();
    // Saved before the switch below, because TearDown returns to this directory and later tests
    // depend on it.
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
  }
  void TearDown() override { QDir::setCurrent(m_previous); }
  // The path is taken under m_dir, while Remove resolves the same path against the working
  // directory. Both reach one file only while SetUp's directory change is in force.
  void Write(const std::string& xml) { m_dir.Write("Packages/Resources/Monitors/configuration.xml", xml); }
  void Remove() { QFile::remove(QStringLiteral("Packages/Resources/Monitors/configuration.xml")); }

  // gtest builds a new fixture object for each test, so no layout file carries over from one case
  // to the next.
  zttest::TempDir m_dir{"screencontrol"};
  QString m_previous;
};

// Monitor("uuid:a", 1, 2, 3, 4) gives <M ID="uuid:a"><l x="1" y="2"/><s w="3" h="4"/></M>. The id
// goes in unescaped, so it must hold no quotes or markup characters.
std::string Monitor(const char* id, int x, int y, int w, int h) {
  return std::string("<M ID=\"") + id + "\"><l x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\"/><s w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"/></M>";
}

TEST_F(ScreenControlTest, ThreeMonitorsInDocumentOrderWithinTheirBounds) {
  Write("<Monitors>" + Monitor("uuid:m0", 0, 0, 1024, 768) + Monitor("uuid:m1", 1024, 0, 1280, 1024) +
        Monitor("uuid:m2", -800, 100, 800, 600) + "</Monitors>");
  Got<CDUIScreenControl> control("DUIMediaWorkspace");
  ASSERT_TRUE(control);
  EXPECT_EQ(control->GetPluginType(), QStringLiteral("Workspace"));
  EXPECT_EQ(control->GetPluginSubType(), QString());
  // The file already exists here, so a count of 0 shows that obtaining the control does not read
  // it; only GetMonitorLayout does.
  EXPECT_EQ(control->GetMonitorCount(), 0);
  control->GetMonitorLayout();
  ASSERT_EQ(control->GetMonitorCount(), 3);
  const struct {
    const char* uid;
    int x, y, w, h;
  } expected[] = {
      {"uuid:m0", 0, 0, 1024, 768}, {"uuid:m1", 1024, 0, 1280, 1024}, {"uuid:m2", -800, 100, 800, 600}};
  for (int i = 0; i < 3; ++i) {
    CMonitorMap* m = control->FindMonitorByIndex(i);
    ASSERT_NE(m, nullptr) << i;
    EXPECT_EQ(m->m_sUID, QString::fromLatin1(expected[i].uid));
    // The third monitor lies left of the origin at x = -800, so the sign must survive the read.
    EXPECT_EQ(m->m_nX, expected[i].x);
    EXPECT_EQ(m->m_nY, expected[i].y);
    EXPECT_EQ(m->m_nWidth, expected[i].w);
    EXPECT_EQ(m->m_nHeight, expected[i].h);
    EXPECT_EQ(m->m_nMonitorID, 0);
    EXPECT_TRUE(m->m_sMonitorName.isEmpty());
    EXPECT_TRUE(m->parent() == nullptr);
    EXPECT_FALSE(m->isVisible());
  }
  // With three records the valid indexes are 0 to 2; -1 and 3 are the nearest values outside.
  EXPECT_EQ(control->FindMonitorByIndex(-1), nullptr);
  EXPECT_EQ(control->FindMonitorByIndex(3), nullptr);
  // Every record has the number 0: the first answers for it, no other number finds one.
  EXPECT_EQ(control->FindMonitorByID(0), control->FindMonitorByIndex(0));
  EXPECT_EQ(control->FindMonitorByID(1), nullptr);
}

TEST_F(ScreenControlTest, ANodeOtherThanAnElementEndsTheList) {
  // The record before the comment or text node stays, and the well-formed one after it is never
  // reached, hence a count of 1.
  for (const char* between : {"<!-- spare -->", "text"}) {
    Write("<Monitors>" + Monitor("uuid:a", 1, 2, 3, 4) + between + Monitor("uuid:b", 5, 6, 7, 8) +
          "</Monitors>");
    Got<CDUIScreenControl> control("DUIMediaWorkspace");
    ASSERT_TRUE(control);
    control->GetMonitorLayout();
    EXPECT_EQ(control->GetMonitorCount(), 1) << between;
    ASSERT_NE(control->FindMonitorByIndex(0), nullptr);
    EXPECT_EQ(control->FindMonitorByIndex(0)->m_sUID, QStringLiteral("uuid:a"));
  }
}

TEST_F(ScreenControlTest, MissingPartsReadAsZero) {
  Write(
      "<Monitors><M ID=\"uuid:nopos\"><s w=\"640\" h=\"480\"/></M><M ID=\"uuid:nosize\"><l x=\"10\" "
      "y=\"20\"/></M>"
      "<M><l x=\"ten\" y=\"\"/><s w=\"12px\" h=\"0x10\"/></M></Monitors>");
  Got<CDUIScreenControl> control("DUIMediaWorkspace");
  ASSERT_TRUE(control);
  control->GetMonitorLayout();
  ASSERT_EQ(control->GetMonitorCount(), 3);
  // Rows are x, y, width, height. A missing element leaves its pair at 0, and text that is not
  // wholly a decimal number gives 0 too: "12px" is not read as 12, nor "0x10" as 16.
  const std::vector<std::vector<int>> geometry = {{0, 0, 640, 480}, {10, 20, 0, 0}, {0, 0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    CMonitorMap* m = control->FindMonitorByIndex(i);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ((std::vector<int>{m->m_nX, m->m_nY, m->m_nWidth, m->m_nHeight}),
              geometry[static_cast<size_t>(i)])
        << i;
  }
  // An M without an ID still counts as a record, with an empty UID.
  EXPECT_TRUE(control->FindMonitorByIndex(2)->m_sUID.isEmpty());
}

TEST_F(ScreenControlTest, AFailedReadKeepsTheLastRecordsAndAGoodOneReplacesThem) {
  Remove();
  Got<CDUIScreenControl> control("DUIMediaWorkspace");
  ASSERT_TRUE(control);
  control->GetMonitorLayout();
  EXPECT_EQ(control->GetMonitorCount(), 0);

  Write("<Monitors>" + Monitor("uuid:first", 0, 0, 10, 10) + Monitor("uuid:second", 10, 0, 10, 10) +
        "</Monitors>");
  control->GetMonitorLayout();
  ASSERT_EQ(control->GetMonitorCount(), 2);
  // QPointer becomes null when its object is destroyed, so the checks below can tell a kept record
  // from a deleted one without touching freed memory.
  QPointer<CMonitorMap> kept = control->FindMonitorByIndex(1);

  Remove();
  control->GetMonitorLayout();
  EXPECT_EQ(control->GetMonitorCount(), 2);
  // The same address means the record itself survived, not an equal copy built anew.
  EXPECT_EQ(control->FindMonitorByIndex(1), kept.data());
  // The unclosed elements make the document malformed, which must leave the records alone just as
  // the missing file did.
  Write("<Monitors><broken>");
  control->GetMonitorLayout();
  EXPECT_EQ(control->GetMonitorCount(), 2);

  // The list owns its records: the next good read deletes the old ones.
  Write("<Monitors>" + Monitor("uuid:only", 0, 0, 1, 1) + "</Monitors>");
  control->GetMonitorLayout();
  EXPECT_EQ(control->GetMonitorCount(), 1);
  // Checked straight after the call, so the old record must be gone by the time GetMonitorLayout
  // returns.
  EXPECT_TRUE(kept.isNull());
}

}  // namespace
