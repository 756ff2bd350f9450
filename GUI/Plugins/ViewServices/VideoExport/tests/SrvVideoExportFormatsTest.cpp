// SrvVideoExportFormatsTest.cpp: the export format table, its lookups and the combo boxes it fills,
// with the texts of the installation's translation file and without any.
#include "SupportedFileFormatList.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/ZtTrans.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// Compares the format table with the expected rows, checks its lookups at and beyond their limits,
// and fills real combo boxes from it. The table reads its texts when it is constructed, so the
// fixture first points the shared translator at the installation's texts and drops what it has
// cached; a case builds its list after that. The last case repeats those steps with a missing
// directory.
class SrvVideoExportFormatsTest : public ::testing::Test {
 protected:
  // Flush comes last, so that texts cached from another directory or language are not used. The
  // directory is set anew for each case because the last one changes it.
  void SetUp() override {
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_VIDEOEXPORT_TRANSLATIONS));
    CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
    CZtTrans::Instance()->Flush();
  }
  // The translator outlives the case, so the texts loaded here are dropped before other tests ask
  // for theirs.
  void TearDown() override { CZtTrans::Instance()->Flush(); }
};

TEST_F(SrvVideoExportFormatsTest, TheTableHoldsItsRowsInOrderWithTranslatedTexts) {
  CSupportedFileFormatList list;
  // An ASSERT, because the loop below indexes three rows and must not run on a shorter table.
  ASSERT_EQ(list.fileFormatList.size(), 3);
  const struct {
    const char* name;
    const char* extension;
    const char* display;
  } kRows[] = {{"FileFormatVarno", "kvf", "Export file with player (*.kvf)"},
               {"FileFormatVarnoNoPlayer", "kvf", "Export file (*.kvf)"},
               {"FileFormatAVI", "avi", "AVI video (*.avi)"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kRows[i].name);
    const QString name = QString::fromLatin1(kRows[i].name);
    EXPECT_EQ(list.GetFormatName(i), name);
    EXPECT_EQ(list.GetExtensionName(name), QString::fromLatin1(kRows[i].extension));
    // The display text ends with the extension in brackets, which tells apart rows of different
    // file types; the two kvf rows differ in the words before it.
    EXPECT_EQ(list.GetDisplayName(name), QString::fromLatin1(kRows[i].display));
    EXPECT_EQ(list.GetSelectedFormat(name), i);
    EXPECT_TRUE(list.IsValidFormat(name));
    EXPECT_TRUE(list.fileFormatList.at(i).filterName.isEmpty());
  }
}

TEST_F(SrvVideoExportFormatsTest, LookupsOutsideTheTableGiveTheirDefaults) {
  CSupportedFileFormatList list;
  EXPECT_EQ(list.GetFormatName(-1), QStringLiteral("FileFormatUnknown"));
  // Index 2 is the last row, so 3 is the first index outside; -1 is what a combo box without a
  // current item reports.
  EXPECT_EQ(list.GetFormatName(3), QStringLiteral("FileFormatUnknown"));
  EXPECT_EQ(list.GetFormatName(2), QStringLiteral("FileFormatAVI"));
  // Names compare exactly: a lower-case name is unknown and selects the first row.
  EXPECT_EQ(list.GetSelectedFormat(QStringLiteral("fileformatavi")), 0);
  // GetSelectedFormat answers 0 both for the first row and for an unknown name, so this is the
  // lookup that tells the two apart.
  EXPECT_FALSE(list.IsValidFormat(QStringLiteral("fileformatavi")));
  EXPECT_EQ(QStringLiteral(".") + list.GetExtensionName(QStringLiteral("Unknown")), QStringLiteral("."));
  EXPECT_EQ(list.GetDisplayName(QStringLiteral("Unknown")), QString());
}

// Both names must match exactly. "mpeg-4" gives 0 because of its case, and "FileFormatVarnoX"
// gives 0 because it is no row of the table, although IsVarnoFormat accepts its prefix.
TEST_F(SrvVideoExportFormatsTest, TheCodecIsTheStreamsForAKnownFormat) {
  CSupportedFileFormatList list;
  const struct {
    const char* format;
    const char* stream;
    int codec;
  } kCases[] = {{"FileFormatAVI", "H.264", 28},    {"FileFormatAVI", "Mpeg-4", 13},
                {"FileFormatVarno", "Mpeg-4", 13}, {"FileFormatVarnoNoPlayer", "H.264", 28},
                {"FileFormatVarno", "MJPEG", 0},   {"FileFormatVarno", "mpeg-4", 0},
                {"Unknown", "Mpeg-4", 0},          {"FileFormatVarnoX", "H.264", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.stream);
    EXPECT_EQ(list.GetCodecId(QString::fromLatin1(c.format), QString::fromLatin1(c.stream)), c.codec);
  }
}

// IsVarnoFormat compares the beginning and does not ask the table, so "FileFormatVarnoX" passes,
// while "FileFormatVarn", one letter short, does not. The form with player takes the one exact
// name.
TEST_F(SrvVideoExportFormatsTest, TheOwnFormatsAreTheNamesWithItsPrefix) {
  CSupportedFileFormatList list;
  const struct {
    const char* name;
    bool own;
    bool withPlayer;
  } kCases[] = {{"FileFormatVarno", true, true},    {"FileFormatVarnoNoPlayer", true, false},
                {"FileFormatVarnoX", true, false},  {"FileFormatAVI", false, false},
                {"fileformatvarno", false, false},  {"FileFormatVarn", false, false},
                {"FileFormatUnknown", false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.IsVarnoFormat(QString::fromLatin1(c.name)), c.own);
    EXPECT_EQ(list.IsVarnoFormatWithPlayerSelected(QString::fromLatin1(c.name)), c.withPlayer);
  }
}

TEST_F(SrvVideoExportFormatsTest, ComboBoxesFillInTableOrder) {
  GUI_APP_OR_SKIP();
  CSupportedFileFormatList list;
  // A null combo box selects nothing and gives false; filling one does nothing.
  EXPECT_FALSE(list.IsVarnoFormatSelected(static_cast<QComboBox*>(nullptr)));
  EXPECT_FALSE(list.IsVarnoFormatWithPlayerSelected(static_cast<QComboBox*>(nullptr)));
  list.InitComboBox(nullptr, true);

  QComboBox box;
  // An item is put in first to show that filling replaces the content: three items must follow,
  // not four. The second filling, over those three, must leave two.
  box.addItem(QStringLiteral("left over"));
  list.InitComboBox(&box, false);
  ASSERT_EQ(box.count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(box.itemText(i), list.fileFormatList.at(i).xmlFilterNameTr);
  // Index 2 is the AVI row, index 0 the own format with player.
  box.setCurrentIndex(2);
  EXPECT_FALSE(list.IsVarnoFormatSelected(&box));
  box.setCurrentIndex(0);
  EXPECT_TRUE(list.IsVarnoFormatSelected(&box));
  EXPECT_TRUE(list.IsVarnoFormatWithPlayerSelected(&box));

  list.InitComboBox(&box, true);
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), list.fileFormatList.at(0).xmlFilterNameTr);
  EXPECT_EQ(box.itemText(1), list.fileFormatList.at(1).xmlFilterNameTr);
  // Index 1 means the same row in the short box as in the full one, so the lookup by index holds
  // for both.
  box.setCurrentIndex(1);
  EXPECT_TRUE(list.IsVarnoFormatSelected(&box));
  EXPECT_FALSE(list.IsVarnoFormatWithPlayerSelected(&box));

  // A combo box without a current item names no format.
  box.clear();
  ASSERT_EQ(box.currentIndex(), -1);
  EXPECT_FALSE(list.IsVarnoFormatSelected(&box));
}

TEST_F(SrvVideoExportFormatsTest, WithoutTranslationsTheTextIsTheExtensionAlone) {
  // The list must be built after the Flush, as it would otherwise take its texts from the cache.
  // With an empty translation the leading space of the suffix remains.
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_VIDEOEXPORT_TRANSLATIONS "/missing"));
  CZtTrans::Instance()->Flush();
  CSupportedFileFormatList list;
  EXPECT_EQ(list.GetDisplayName(QStringLiteral("FileFormatVarno")), QStringLiteral(" (*.kvf)"));
  EXPECT_EQ(list.GetDisplayName(QStringLiteral("FileFormatAVI")), QStringLiteral(" (*.avi)"));
}

}  // namespace
