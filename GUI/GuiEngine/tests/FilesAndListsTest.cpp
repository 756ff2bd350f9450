// FilesAndListsTest.cpp: file names and the directory helpers, a list's printout laid out on a
// recording paint device and a PDF, its CSV export through the save dialog, and the log file.
#include "System/Utility.h"
#include "TextsFixture.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTextItem>
#include <QTimer>
#include <QTreeWidget>
#include <QVariant>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bridges the std::string paths of the temporary directory and the QString parameters of the
// functions under test.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A file that cannot be opened reads as "<missing>", so a comparison tells a file that was never
// written from one that is empty.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Besides separators and wildcards, names made only of dots and names ending in a blank are
// refused. The accepted list marks the border: a trailing dot after a letter, a leading blank and
// a leading dot all pass, and ". ." passes because it is not dots alone.
TEST(FileNameTest, NamesThatCouldMeanSomethingElseAreRefused) {
  const char* refused[] = {"",     "a/b", "a\\b", "c:x", "a*",  "what?", "say\"hi", "<in",
                           "out>", "a|b", ".",    "..",  "...", "name ", " "};
  for (const char* name : refused)
    EXPECT_FALSE(CUtility::CheckForValidFileName(QString::fromUtf8(name))) << name;
  const char* accepted[] = {"Report 2010.csv", ".hidden", "a", "a.", " lead", "x..y", ". ."};
  for (const char* name : accepted)
    EXPECT_TRUE(CUtility::CheckForValidFileName(QString::fromUtf8(name))) << name;
}

// Hidden files and the contents of subdirectories must survive; only plain files directly in the
// directory go. The second round repeats the deletion with a trailing slash on the path. The last
// two calls, for a missing directory and an empty path, have no expectation of their own: they
// only have to return.
TEST(FileNameTest, DeleteAllFilesLeavesSubdirectoriesWhateverTheTrailingSlash) {
  zttest::TempDir dir("zt-delete-files");
  dir.Write("a.txt", "a");
  dir.Write(".hidden", "h");
  dir.Write("sub/kept.txt", "k");
  CUtility::DeleteAllFilesInDir(Q(dir.Path()));
  EXPECT_FALSE(QFile::exists(Q(dir.Path("a.txt"))));
  EXPECT_TRUE(QFile::exists(Q(dir.Path("sub/kept.txt"))));
  EXPECT_TRUE(QFile::exists(Q(dir.Path(".hidden"))));
  dir.Write("b.txt", "b");
  CUtility::DeleteAllFilesInDir(Q(dir.Path()) + QLatin1Char('/'));
  EXPECT_FALSE(QFile::exists(Q(dir.Path("b.txt"))));
  CUtility::DeleteAllFilesInDir(Q(dir.Path("missing")));
  CUtility::DeleteAllFilesInDir(QString());
}

// The base directory does not exist beforehand, so the first copy has to create it. Copying the
// same source twice must give two different names, each below the base and each keeping the
// source's extension.
TEST(FileNameTest, CopyToBaseMakesAPrivateDirectoryAndAnUnguessableName) {
  zttest::TempDir dir("zt-copy-base");
  const QString source = Q(dir.Write("config.xml", "<x/>"));
  const QString base = Q(dir.Path("WXR")) + QLatin1Char('/');
  const QString first = CUtility::CopyFileToBase(base, source);
  const QString second = CUtility::CopyFileToBase(base, source);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.startsWith(base)) << first.toStdString();
  EXPECT_TRUE(first.endsWith(QStringLiteral(".xml")));
  EXPECT_GE(QFileInfo(first).completeBaseName().size(), 32);
  EXPECT_EQ(Read(first), QByteArray("<x/>"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(base).constData(), &info), 0);
  // st_mode also carries the file type, so the mask leaves only the permission bits: access for
  // the owner and for nobody else.
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  // Without the extension the copy has none; one level only; a missing file copies nothing.
  EXPECT_FALSE(QFileInfo(CUtility::CopyFileToBase(base, Q(dir.Write("plain", "p"))))
                   .fileName()
                   .contains(QLatin1Char('.')));
  // Here several levels are missing. The call must return an empty string and must not leave the
  // first level, "no", behind.
  EXPECT_EQ(CUtility::CopyFileToBase(Q(dir.Path("no/such/base")), source), QString());
  EXPECT_FALSE(QFileInfo::exists(Q(dir.Path("no"))));
  EXPECT_EQ(CUtility::CopyFileToBase(base, Q(dir.Path("missing.xml"))), QString());
}

// Records what a painter draws, by page, on a 800 x 1000 device of 100 dots per inch.
class RecordingEngine : public QPaintEngine {
 public:
  // One recorded text with the device page it was drawn on and the point the painter passed, which
  // is on the text's baseline and not at its top.
  struct Text {
    int page;
    QString text;
    QPointF at;
  };
  std::vector<Text> texts;
  std::vector<QLineF> lines;
  // Counts pages of the device, not the numbers printed on them. The new-page callback in
  // ListTest::Print advances it, so a range starting at printed page 2 is still recorded under
  // page 1.
  int page = 1;
  // Claiming all features keeps QPainter from emulating operations, so texts and lines arrive here
  // as such.
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  // QPainter refuses to start on an engine whose begin fails.
  bool begin(QPaintDevice* /*device*/) override { return true; }
  bool end() override { return true; }
  // Painter state is ignored, so recorded points are the ones passed in, with no transformation
  // applied.
  void updateState(const QPaintEngineState& /*state*/) override {}
  void drawPixmap(const QRectF& /*r*/, const QPixmap& /*pm*/, const QRectF& /*sr*/) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    texts.push_back({page, item.text(), p});
  }
  void drawLines(const QLineF* l, int count) override { lines.insert(lines.end(), l, l + count); }
  // The integer overload converts to QLineF, so a test can count rules in one vector whichever
  // overload the painter picks.
  void drawLines(const QLine* l, int count) override {
    for (int i = 0; i < count; ++i) lines.emplace_back(l[i]);
  }
  Type type() const override { return QPaintEngine::User; }
};

// A paint device of fixed size and resolution, so that page breaks and positions can be computed
// in the tests without a printer. It owns the engine that keeps the record; a fresh device
// therefore starts with an empty record on page 1.
class RecordingDevice : public QPaintDevice {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 1000;
  static constexpr int kDpi = 100;
  // 2 / 2.54 * 100 is 78.7 dots, cut to a whole 78. Tests compare positions with this exactly, so
  // rounding up would break them.
  static constexpr int kMargin = 78;  // 2 cm
  // Mutable because paintEngine() is const but has to hand out a pointer through which the painter
  // changes the engine.
  mutable RecordingEngine engine;
  QPaintEngine* paintEngine() const override { return &engine; }
  // Texts of one page, in drawing order.
  QStringList TextsOn(int page) const {
    // A page on which nothing was drawn gives an empty list, which is how a test sees that
    // printing stopped.
    QStringList out;
    for (const auto& t : engine.texts) {
      if (t.page == page) out << t.text;
    }
    return out;
  }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return kWidth;
      case PdmHeight:
        return kHeight;
      case PdmWidthMM:
        // Must agree with the resolution: 800 * 254 / 1000 gives 203 mm, and the height below
        // gives 254 mm. Multiplying before dividing keeps the integer arithmetic from losing the
        // fraction early.
        return kWidth * 254 / (10 * kDpi);
      case PdmHeightMM:
        return kHeight * 254 / (10 * kDpi);
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return kDpi;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }
};

// Fixture with a three-column list: Id, Camera and, in column 2, Severity. Row fills it, and Print
// lays it out on a recording device.
class ListTest : public TextsFixture {
 protected:
  void SetUp() override {
    TextsFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here
    // before a widget is made.
    if (IsSkipped()) return;
    m_list = std::make_unique<QTreeWidget>();
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Id"), QStringLiteral("Camera"), QStringLiteral("Severity")});
  }
  void TearDown() override {
    CUtility::CleanUpStrings();
    // Runs after a skipped SetUp too, where the pointer is still empty and the reset does nothing.
    // The widget goes before the base fixture is torn down.
    m_list.reset();
    TextsFixture::TearDown();
  }
  // Appends a row. Without severitySort the row has no sort text, which the printout and the
  // export treat as severity 0.
  QTreeWidgetItem* Row(const QString& camera, const char* severitySort = nullptr) {
    auto* item =
        new QTreeWidgetItem(m_list.get());  // NOLINT(cppcoreguidelines-owning-memory): the list owns it
    // The constructor has already added the item, so the count includes it and the first row gets
    // Id "1".
    item->setText(0, QString::number(m_list->topLevelItemCount()));
    item->setText(1, camera);
    // A decoy: printout and export must take the severity from the sort text in Qt::UserRole, so
    // this text must not turn up in their output.
    item->setText(2, QStringLiteral("shown text"));
    if (severitySort != nullptr) item->setData(2, Qt::UserRole, QString::fromLatin1(severitySort));
    return item;
  }
  // Lays the list out, from column 1, and answers how many pages were started.
  int Print(RecordingDevice& device, int minPage = 0, int maxPage = 0, int startColumn = 1) {
    int started = 0;
    // The callback stands for the printer's page feed. It is not called for the first page, so a
    // printout of n pages returns n - 1. Both limits at 0 mean no page range.
    CUtility::PrintListViewOn(m_list.get(), startColumn, 2, &device, minPage, maxPage, [&] {
      ++started;
      ++device.engine.page;
    });
    return started;
  }
  // Measured against the device, because the same font has another height at the screen's
  // resolution than at 100 dots per inch.
  static int LineHeight(RecordingDevice& device) { return QFontMetrics(QFont(), &device).height(); }
  // Made once the application exists.
  std::unique_ptr<QTreeWidget> m_list;
};

// One row whose text is far wider than its column and one short row, all on a single page. The 200
// letters hold no blank, so the text can only be broken between letters.
TEST_F(ListTest, HeaderOnceLineBelowAndLongTextsWrapInTheirColumn) {
  Labels("<ALARM_SEVERITY_2 text='High'/><ALARM_SEVERITY_0 text='None'/>");
  const QString longText = QString(200, QLatin1Char('w'));
  Row(longText, "2");
  Row(QStringLiteral("Gate"));
  RecordingDevice device;
  EXPECT_EQ(Print(device), 0);
  const QStringList page = device.TextsOn(1);
  ASSERT_GE(page.size(), 5);
  EXPECT_EQ(page.mid(0, 2), QStringList({QStringLiteral("Camera"), QStringLiteral("Severity")}));
  EXPECT_EQ(page.count(QStringLiteral("Camera")), 1);
  ASSERT_EQ(device.engine.lines.size(), 1U);
  // The long text fills its column line by line; the severity column stands on the first line only.
  QString rebuilt;
  int longLines = 0;
  for (const auto& t : device.engine.texts) {
    if (t.text.startsWith(QLatin1Char('w'))) {
      rebuilt += t.text;
      ++longLines;
      EXPECT_EQ(t.at.x(), RecordingDevice::kMargin);
    }
  }
  // Joined in drawing order, the pieces must give the text back exactly: breaking a line may
  // neither drop nor repeat a letter.
  EXPECT_EQ(rebuilt, longText);
  EXPECT_GE(longLines, 2);
  EXPECT_EQ(page.count(CUtility::GetSeverityText(2)), 1);
  EXPECT_EQ(page.count(CUtility::GetSeverityText(0)), 1) << "a row without a sort text has severity 0";
  EXPECT_EQ(page.last(), QStringLiteral("1")) << "the last page carries its number";
  const int h = LineHeight(device);
  // Entries 0 and 1 are the two column headers, so entry 2 is the first text of the first row.
  const auto& firstRow = device.engine.texts[2];
  // Two and a half line heights below the margin leave room for the header and its rule. With a
  // line height of 16 that is 78 + 8 + 32 = 118; h / 2 is an integer division, so an odd height
  // rounds down.
  EXPECT_EQ(static_cast<int>(firstRow.at.y()), RecordingDevice::kMargin + h / 2 + 2 * h);
}

// At least two page feeds means three pages or more, so there is a middle page that both continues
// and is continued.
TEST_F(ListTest, PagesAreNumberedAndRowsGoOnAtTheTopWithoutHeader) {
  for (int i = 0; i < 150; ++i) Row(QStringLiteral("Cam %1").arg(i));
  RecordingDevice device;
  const int started = Print(device);
  ASSERT_GE(started, 2);
  for (int page = 1; page <= started + 1; ++page) {
    EXPECT_EQ(device.TextsOn(page).last(), QString::number(page)) << page;
    if (page > 1) {
      EXPECT_FALSE(device.TextsOn(page).contains(QStringLiteral("Camera")));
    }
  }
  for (const auto& t : device.engine.texts) {
    if (t.page == 2) {
      EXPECT_EQ(static_cast<int>(t.at.y()), RecordingDevice::kMargin) << "the next page starts at the margin";
      // Only the first text of page 2 matters; the ones after it stand lower or in other columns.
      break;
    }
  }
  int rows = 0;
  // The blank in "Cam " keeps the header "Camera" out of the count. Exactly 150 shows that no row
  // is lost or printed twice at a page break.
  for (const auto& t : device.engine.texts) rows += t.text.startsWith(QStringLiteral("Cam ")) ? 1 : 0;
  EXPECT_EQ(rows, 150);
}

// The full printout serves as the yardstick for the ranges. It needs at least five pages, so that
// there is something after page 3 for the range to leave out.
TEST_F(ListTest, APageRangePrintsOnlyItsPagesAndStopsAfterIt) {
  for (int i = 0; i < 400; ++i) Row(QStringLiteral("Cam %1").arg(i));
  RecordingDevice all;
  ASSERT_GE(Print(all), 4);
  RecordingDevice range;
  // Printed pages 2 and 3 land on device pages 1 and 2, which is why the checks below compare
  // range page n with full page n + 1.
  EXPECT_EQ(Print(range, 2, 3), 1) << "one new page, between pages 2 and 3";
  EXPECT_FALSE(range.TextsOn(1).contains(QStringLiteral("Camera")));
  EXPECT_EQ(range.TextsOn(1).last(), QStringLiteral("2"));
  EXPECT_EQ(range.TextsOn(2).last(), QStringLiteral("3"));
  EXPECT_TRUE(range.TextsOn(3).isEmpty());
  EXPECT_EQ(range.TextsOn(1).mid(0, range.TextsOn(1).size() - 1),
            all.TextsOn(2).mid(0, all.TextsOn(2).size() - 1));
  EXPECT_EQ(range.TextsOn(2).first(), all.TextsOn(3).first());
  RecordingDevice single;
  // A range of one page needs no page feed and must match the full printout's first page down to
  // its number.
  EXPECT_EQ(Print(single, 1, 1), 0);
  EXPECT_EQ(single.TextsOn(1), all.TextsOn(1));
}

// Extreme inputs for the layout, where the danger is a loop that never advances or an access to a
// column that does not exist.
TEST_F(ListTest, EmptyListsAndNarrowColumnsEnd) {
  RecordingDevice empty;
  Print(empty);
  EXPECT_EQ(empty.TextsOn(1), QStringList({QStringLiteral("Camera"), QStringLiteral("Severity")}));
  EXPECT_EQ(empty.engine.lines.size(), 1U) << "no page number";
  // 400 columns leave each less than the three-blank gap: still one character per line.
  m_list->setColumnCount(400);
  Row(QStringLiteral("abc"));
  RecordingDevice narrow;
  Print(narrow);
  QString camera;
  for (const auto& t : narrow.engine.texts) {
    // Collects the single letters at the left margin in drawing order. The page number "1" is left
    // out so that it cannot mix with them, and since header letters may come first, only the end
    // of the result is compared.
    if (t.at.x() == RecordingDevice::kMargin && t.text.size() == 1 && t.text != QStringLiteral("1"))
      camera += t.text;
  }
  EXPECT_TRUE(camera.endsWith(QStringLiteral("abc"))) << camera.toStdString();
  // Columns run from 0 to 399, so 400 is the first start column past the end. It draws nothing at
  // all, not even a header, and neither does -1.
  RecordingDevice none;
  Print(none, 0, 0, 400);
  EXPECT_TRUE(none.engine.texts.empty());
  RecordingDevice negative;
  Print(negative, 0, 0, -1);
  EXPECT_TRUE(negative.engine.texts.empty());
  RecordingDevice lastColumn;
  Print(lastColumn, 0, 0, 399);
  EXPECT_FALSE(lastColumn.engine.texts.empty()) << "the last column alone is a list";
}

TEST_F(ListTest, APdfDocumentOfTheList) {
  for (int i = 0; i < 100; ++i) Row(QStringLiteral("Cam %1").arg(i));
  zttest::TempDir dir("zt-list-pdf");
  const QString path = Q(dir.Path("list.pdf"));
  {
    // The writer lives only in this block: its destruction finishes the file before it is read
    // below.
    QPdfWriter pdf(path);
    CUtility::PrintListViewOn(m_list.get(), 1, 2, &pdf, 0, 0, [&pdf] { pdf.newPage(); });
  }
  EXPECT_TRUE(Read(path).startsWith("%PDF"));
  EXPECT_GT(QFileInfo(path).size(), 1000);
}

// Exports the list while a driver answers the save dialog once it is up: its picture, then the
// file (none: cancel). `proposed` gets the path the dialog offered.
void ExportAnswering(QTreeWidget* list, const QString& file, QString* proposed, int startColumn = 0) {
  bool answered = false;
  int ticks = 0;
  QTimer driver;
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr && modal != nullptr) {
      // Anything else the dialog asks fails the test instead of waiting for ever.
      ADD_FAILURE() << "unexpected window " << modal->metaObject()->className();
      modal->close();
      return;
    }
    // The dialog selects its starting file once its folder is read: the answer waits for that.
    if (dialog == nullptr || answered || ++ticks < 10) return;
    answered = true;
    dialog->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/export-dialog.png"));
    *proposed = dialog->directory().absolutePath() + QLatin1Char('/') +
                dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1);
    if (!file.isEmpty()) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(file);
    }
    // Queued, so that this driver can still answer whatever the dialog asks next.
    QMetaObject::invokeMethod(dialog, file.isEmpty() ? "reject" : "accept", Qt::QueuedConnection);
  });
  driver.start();
  CUtility::ExportListViewToFile(list, startColumn, QStringLiteral("Alarms.csv"), 2);
  // Catches an export that returned without ever showing its dialog.
  EXPECT_TRUE(answered);
}

// Four exports and an empty one in sequence. They share the same list and the remembered last
// file, so their order matters.
TEST_F(ListTest, ExportWritesCsvAndTheNextExportStartsFromIt) {
  Labels("<FILE_EXT_CSV text='CSV files (*.csv)'/><ALARM_SEVERITY_1 text='Low'/>");
  QTreeWidgetItem* row = Row(QStringLiteral("a,b"), "1");
  row->setText(0, QStringLiteral("5"));
  Row(QStringLiteral("say \"hi\""));
  Row(QStringLiteral("two\nlines"));
  zttest::TempDir dir("zt-export");
  QString proposed;
  // The name is typed without an extension; the export has to add ".csv" from the filter, as the
  // read below expects.
  ExportAnswering(m_list.get(), Q(dir.Path("alarms")), &proposed);
  // The program's "Log" directory is missing here, so the dialog shows its own; the name stays.
  EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Alarms.csv"))) << proposed.toStdString();
  // Each cell is followed by a comma, the last one included, and an extra empty line ends the
  // file. A cell with a comma, quote or line break is enclosed in quotes, and quotes inside it are
  // doubled.
  const QByteArray expected = "5,\"a,b\"," + CUtility::GetSeverityText(1).toUtf8() + ",\n" +
                              "2,\"say \"\"hi\"\"\"," + CUtility::GetSeverityText(0).toUtf8() +
                              ",\n3,\"two\nlines\"," + CUtility::GetSeverityText(0).toUtf8() + ",\n\n";
  EXPECT_EQ(Read(Q(dir.Path("alarms.csv"))), expected);

  // Cancelled: the file stays as it was, and nothing else appears.
  ExportAnswering(m_list.get(), QString(), &proposed);
  EXPECT_EQ(proposed, Q(dir.Path("alarms.csv"))) << "the last file written";
  EXPECT_EQ(Read(Q(dir.Path("alarms.csv"))), expected);
  EXPECT_EQ(QDir(Q(dir.Path())).entryList(QDir::Files), QStringList({QStringLiteral("alarms.csv")}));

  // From the second column on, the severity column still in its place; a lone CR is enclosed too.
  Row(QStringLiteral("cr\rhere"));
  // The start column does not shift the severity column: it is still counted from the list's first
  // column, so it stays 2.
  ExportAnswering(m_list.get(), Q(dir.Path("from1.csv")), &proposed, 1);
  const QByteArray low = CUtility::GetSeverityText(1).toUtf8();
  const QByteArray none = CUtility::GetSeverityText(0).toUtf8();
  EXPECT_EQ(Read(Q(dir.Path("from1.csv"))), "\"a,b\"," + low + ",\n\"say \"\"hi\"\"\"," + none +
                                                ",\n\"two\nlines\"," + none + ",\n\"cr\rhere\"," + none +
                                                ",\n\n");

  // A negative start column: a line per row, no cells.
  ExportAnswering(m_list.get(), Q(dir.Path("negative.csv")), &proposed, -1);
  // The list now has four rows, giving four line ends, and the closing empty line adds the fifth.
  EXPECT_EQ(Read(Q(dir.Path("negative.csv"))), QByteArray("\n\n\n\n\n"));

  m_list->clear();
  ExportAnswering(m_list.get(), Q(dir.Path("empty.csv")), &proposed);
  EXPECT_EQ(Read(Q(dir.Path("empty.csv"))), QByteArray("\n"));
}

// Cells hold different variant types, not just strings, and each must come out as its display
// text: a date in ISO form, 1.5 with a point.
TEST_F(ListTest, ExportedCellsOfEveryKindAreTheirTextsInUtf8) {
  Labels("<FILE_EXT_CSV text='CSV files (*.csv)'/><ALARM_SEVERITY_0 text='N\u00f6ne'/>");
  const QByteArray none = CUtility::GetSeverityText(0).toUtf8();
  // Stops early if the label did not come through as UTF-8, since all the expected bytes below are
  // built from it.
  ASSERT_EQ(none, QByteArray("N\xc3\xb6ne"));
  const QString wide = QString(300, QLatin1Char('w'));
  // In the expected bytes, a literal is split before a "d" because that letter is a hex digit and
  // would otherwise be read as part of the preceding escape.
  const struct {
    QVariant cell;
    QByteArray written;
  } kCells[] = {
      {QStringLiteral("Kamera S\u00fcd"),
       "Kamera S\xc3\xbc"
       "d"},
      {QStringLiteral("S\u00fcd, T\u00fcr"),
       "\"S\xc3\xbc"
       "d, T\xc3\xbcr\""},
      {QStringLiteral("Tor \"Nord\" \u20ac"), "\"Tor \"\"Nord\"\" \xe2\x82\xac\""},
      {QStringLiteral("\"\""), "\"\"\"\"\"\""},
      {QString(), ""},
      {42, "42"},
      {1.5, "1.5"},
      {QDate(2026, 12, 31), "2026-12-31"},
      // Longer than the room made for a whole row.
      {wide, wide.toLatin1()},
      {QString(wide + QLatin1Char(',')), "\"" + wide.toLatin1() + ",\""},
  };
  QByteArray expected;
  for (const auto& c : kCells) {
    QTreeWidgetItem* row = Row(QString());
    row->setData(1, Qt::DisplayRole, c.cell);
    // Row numbers its items by the count, so the Id column of the expected line is the count after
    // adding the row.
    expected += QByteArray::number(m_list->topLevelItemCount()) + ',' + c.written + ',' + none + ",\n";
  }
  expected += '\n';
  zttest::TempDir dir("zt-export-kinds");
  QString proposed;
  ExportAnswering(m_list.get(), Q(dir.Path("kinds.csv")), &proposed);
  EXPECT_EQ(Read(Q(dir.Path("kinds.csv"))), expected);

  // One row whose bytes end just before, at and just after the room made for it (16 a cell).
  for (const int size : {3 * 16, 3 * 16 + 1, 3 * 16 + 2}) {
    SCOPED_TRACE(size);
    // Clearing makes the next Id "1" again, the single digit that the size computed below counts
    // on.
    m_list->clear();
    // Everything in the file except the camera text. The severity text takes 5 bytes in UTF-8, so
    // this is 3 + 5 + 3 = 11 bytes, and the camera text fills up with 37, 38 or 39 letters to
    // reach 48, 49 or 50.
    const QByteArray around = "1,," + none + ",\n\n";
    const QByteArray camera(size - around.size(), 'c');
    Row(QString::fromLatin1(camera));
    const QString file = Q(dir.Path("room" + std::to_string(size) + ".csv"));
    ExportAnswering(m_list.get(), file, &proposed);
    const QByteArray written = Read(file);
    EXPECT_EQ(written.size(), size);
    EXPECT_EQ(written, "1," + camera + ',' + none + ",\n\n");
  }
}

// The log path is relative to the current directory, so the test moves into a temporary one for
// the two calls.
TEST(LogFileTest, LinesAreAppendedInLatin1) {
  zttest::TempDir dir("zt-templog");
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Q(dir.Path())));
  CUtility::LogToFile(QStringLiteral("caf\u00e9 \u20ac1"));
  CUtility::LogToFile(QStringLiteral("second"));
  // Restored before the checks, because a failing ASSERT leaves the test at once and would strand
  // later tests in this directory.
  QDir::setCurrent(old);
  const QList<QByteArray> lines = Read(Q(dir.Path("Log/TempLog.txt"))).split('\n');
  // Two lines, each with its line end, split into three parts of which the last is empty. The
  // indexing below relies on this count.
  ASSERT_EQ(lines.size(), 3);
  // Only the end is compared, as other text precedes the comma. The accented letter is the single
  // byte E9 in Latin-1, while the euro sign has no place there and becomes a question mark.
  EXPECT_TRUE(lines[0].endsWith(",caf\xe9 ?1")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(",second"));
  EXPECT_TRUE(lines[2].isEmpty());
}

}  // namespace
