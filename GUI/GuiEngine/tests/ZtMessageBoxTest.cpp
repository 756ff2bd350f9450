// ZtMessageBoxTest.cpp: the static message boxes reach the console message box plug-in with their
// arguments unchanged, and the utility's error boxes show the translated texts.
#include "System/Utility.h"
#include "System/ZtMessageBox.h"
#include "TextsFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using ZtMessageBoxTest = TextsFixture;

TEST_F(ZtMessageBoxTest, EveryFormForwardsItsKindAndArguments) {
  QWidget parent;
  parent.setObjectName(QStringLiteral("owner"));
  const QString c = QStringLiteral("Cap");
  const QString t = QStringLiteral("Txt");
  EXPECT_EQ(ZtMessageBox::information(&parent, c, t, 0x400, 0x400000, 0), 0x400);
  EXPECT_EQ(ZtMessageBox::critical(nullptr, c, t, 0x4000, 0, 0), 0x4000);
  EXPECT_EQ(ZtMessageBox::warning(nullptr, c, t, 0x400, 0, 0x10000), 0x400);
  EXPECT_EQ(ZtMessageBox::question(nullptr, c, t, 0x4000, 0x10000, 0), 0x4000);
  EXPECT_EQ(
      ZtMessageBox::information(&parent, c, t, QStringLiteral("A"), QString(), QStringLiteral("C"), 1, 2),
      0x400);
  EXPECT_EQ(ZtMessageBox::critical(nullptr, c, t, QString(), QString(), QString(), 0, -1), 0x400);
  EXPECT_EQ(ZtMessageBox::warning(nullptr, c, t, QStringLiteral("W")), 0x400);
  EXPECT_EQ(ZtMessageBox::question(nullptr, c, t, QStringLiteral("Y"), QStringLiteral("N")), 0x400);
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList({QStringLiteral("lmxbox:0|owner|Cap|Txt|400,400000,0"),
                                                    QStringLiteral("lmxbox:1|-|Cap|Txt|4000,0,0"),
                                                    QStringLiteral("lmxbox:2|-|Cap|Txt|400,0,10000"),
                                                    QStringLiteral("lmxbox:3|-|Cap|Txt|4000,10000,0"),
                                                    QStringLiteral("lmxbox:0|owner|Cap|Txt|[A][][C] 1 2"),
                                                    QStringLiteral("lmxbox:1|-|Cap|Txt|[][][] 0 -1"),
                                                    QStringLiteral("lmxbox:2|-|Cap|Txt|[W][][] 0 -1"),
                                                    QStringLiteral("lmxbox:3|-|Cap|Txt|[Y][N][] 0 -1")}));
}

TEST_F(ZtMessageBoxTest, WithoutTheBoxNothingIsShownAndNoButtonAnswers) {
  CFactory::Instance()->UnloadAll();
  zttest::TempDir empty("zt-no-box");
  empty.Write("GuiCatalogue.xml", "<?xml version=\"1.0\"?><GuiCatalogue/>");
  ASSERT_TRUE(
      CFactory::Instance()->InitializeFrom(QString::fromStdString(empty.Path() + "/GuiCatalogue.xml")));
  EXPECT_EQ(ZtMessageBox::critical(nullptr, QStringLiteral("c"), QStringLiteral("t"), 0x400, 0, 0), 0);
  EXPECT_EQ(ZtMessageBox::question(nullptr, QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("Y")),
            0);
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty());
}

TEST_F(ZtMessageBoxTest, ErrorBoxesShowTheTranslationUnderOstrelWithOneOk) {
  Labels("<NO_FILE text='File %1 is missing'/><FATAL text='It broke'/>");
  CUtility::DisplayCriticalErrMsg(QStringLiteral("FATAL"));
  CUtility::DisplayFileNotFoundErrMsg(QStringLiteral("/a/b.xml"), QStringLiteral("NO_FILE"));
  CUtility::DisplayCriticalErrMsg(QStringLiteral("NOT_THERE"));
  Labels("<FATAL text='Changed'/>");
  CUtility::DisplayCriticalErrMsg(QStringLiteral("FATAL"));
  EXPECT_EQ(GuiTestHost::TakeEvents(),
            QStringList({QStringLiteral("lmxbox:1|-|Ostrel|It broke|[][][] 0 -1"),
                         QStringLiteral("lmxbox:1|-|Ostrel|File /a/b.xml is missing|[][][] 0 -1"),
                         QStringLiteral("lmxbox:1|-|Ostrel||[][][] 0 -1"),
                         QStringLiteral("lmxbox:1|-|Ostrel|Changed|[][][] 0 -1")}))
      << "looked up on every call, never cached";
}

}  // namespace
