// PlacementTest.cpp: dialog geometry kept per user in the preference file, centring and
// reparenting, tree-item walking, floating dock widgets, the pixmap cache and unshared copies.
#include "Fixtures/TearOffWindow.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MonitorDisplay.h"
#include "System/Preferences.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// Works in a device directory of its own with a preference file for two users.
class PlacementTest : public ::testing::Test {
 protected:
  // The order matters: the widgets need the application first, and the preference file is found by
  // a path relative to the current directory, so the move to the temporary directory comes before
  // any use of it. When the test is skipped here, m_old is still empty.
  void SetUp() override {
    if (!GuiTestHost::EnsureApp()) GTEST_SKIP() << GuiTestHost::SkipReason().toStdString();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
    m_old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    // One user's name holds a quote and angle brackets, so a save that wrote it back unescaped
    // would spoil the file. Neither user has a Views element yet.
    m_dir.Write(
        "Packages/Preferences.xml",
        "<Preferences><User name='bob'/><User name='al&quot;&lt;i&gt;ce'><Pref name='x' value='1'/></User>"
        "</Preferences>");
    m_prefs->SetUserName(QStringLiteral("al\"<i>ce"));
  }
  void TearDown() override {
    // gtest runs TearDown even after a skip in SetUp, hence the check for an empty path. Going
    // back here also leaves the temporary directory before m_dir is destroyed.
    if (!m_old.isEmpty()) QDir::setCurrent(m_old);
    CFactory::Instance()->UnloadAll();
  }
  // Parses the file afresh at each call, so it sees what was really written. It looks up the user
  // now set in m_prefs; a missing user, Views or dialog element gives a null element, because
  // firstChildElement on a null element is null again.
  QDomElement Saved(const char* dialog) {
    QDomDocument doc;
    QFile f(QStringLiteral("Packages/Preferences.xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(doc.setContent(&f)) << "the file stays well-formed";
    for (QDomElement u = doc.documentElement().firstChildElement(); !u.isNull(); u = u.nextSiblingElement()) {
      if (u.attribute(QStringLiteral("name")) == m_prefs->GetUserName()) {
        return u.firstChildElement(QStringLiteral("Views")).firstChildElement(QString::fromLatin1(dialog));
      }
    }
    return QDomElement();
  }
  // The geometry expected when nothing usable is saved. QRect's right and bottom are the last
  // pixel inside, so an available area of 1000 by 800 at the origin gives w 900, h 720, x = 999/2
  // - 450 = 49 and y = 799/2 - 360 = 39.
  static QRect NinetyPercent() {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    const int h = static_cast<int>(a.height() - 0.1 * a.height());
    const int w = static_cast<int>(a.width() - a.width() * 0.1);
    return {(a.left() + a.right()) / 2 - w / 2, (a.top() + a.bottom()) / 2 - h / 2, w, h};
  }

  zttest::TempDir m_dir{"zt-place"};
  QString m_old;
  // Belongs to the data store and outlives each test, so a user or style name set on it stays
  // until it is set again.
  CPreferences* m_prefs = CDataStore::Instance()->GetPreferences();
};

TEST_F(PlacementTest, GeometryIsSavedAndRestoredPerUser) {
  QDialog dlg;
  dlg.setObjectName(QStringLiteral("FooDlg"));
  dlg.setGeometry(100, 120, 300, 200);
  CUtility::SaveDialogSize(&dlg);
  QDomElement saved = Saved("FooDlg");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.attribute(QStringLiteral("maximized")), QStringLiteral("0"));
  EXPECT_EQ(saved.attribute(QStringLiteral("width")), QStringLiteral("300"));

  // A second dialog with the same object name gets the first one's geometry: the entry is found by
  // name, not by object.
  QDialog again;
  again.setObjectName(QStringLiteral("FooDlg"));
  CUtility::SetDialogPositions(&again);
  EXPECT_EQ(again.geometry(), QRect(100, 120, 300, 200));

  // Maximized: the flag, and the geometry saved before stays.
  dlg.setGeometry(5, 6, 70, 80);
  dlg.setWindowState(Qt::WindowMaximized);
  CUtility::SaveDialogSize(&dlg);
  saved = Saved("FooDlg");
  EXPECT_EQ(saved.attribute(QStringLiteral("maximized")), QStringLiteral("1"));
  // Still 100 and not the 5 set just before the save, so a later return from maximized has a
  // normal geometry to go to.
  EXPECT_EQ(saved.attribute(QStringLiteral("x")), QStringLiteral("100"));
  QDialog maxed;
  maxed.setObjectName(QStringLiteral("FooDlg"));
  CUtility::SetDialogPositions(&maxed);
  // Tested as a bit, since windowState is a set of flags.
  EXPECT_TRUE(maxed.windowState() & Qt::WindowMaximized);

  // Another user has nothing saved: the centred 90 %.
  m_prefs->SetUserName(QStringLiteral("bob"));
  QDialog bobs;
  bobs.setObjectName(QStringLiteral("FooDlg"));
  CUtility::SetDialogPositions(&bobs);
  EXPECT_EQ(bobs.geometry(), NinetyPercent());
}

TEST_F(PlacementTest, SizeOnlyAndUnnameableDialogs) {
  m_dir.Write(
      "Packages/Preferences.xml",
      "<Preferences><User name='al&quot;&lt;i&gt;ce'><Views><Sized width='320' height='240'/></Views></User>"
      "</Preferences>");
  // The entry has a width and a height only. The missing x and y count as 0, and the dialog does
  // not fall back to the centred size.
  QDialog sized;
  sized.setObjectName(QStringLiteral("Sized"));
  CUtility::SetDialogPositions(&sized);
  EXPECT_EQ(sized.geometry(), QRect(0, 0, 320, 240));

  // An object name that is no XML name would break the whole file: nothing is written.
  for (const char* name : {"", "my dialog", "1st", "a<b"}) {
    QDialog odd;
    odd.setObjectName(QString::fromLatin1(name));
    // A geometry unlike the fallback, so that a dialog left untouched, or an entry saved after
    // all, would show in the comparison.
    odd.setGeometry(1, 2, 30, 40);
    CUtility::SaveDialogSize(&odd);
    CUtility::SetDialogPositions(&odd);
    EXPECT_EQ(odd.geometry(), NinetyPercent()) << name;
  }
  // Saved parses the whole file, so this also proves that the four refused names left it
  // well-formed and kept the older entry.
  EXPECT_FALSE(Saved("Sized").isNull());
}

TEST_F(PlacementTest, CentringAndReparenting) {
  QDialog dlg;
  dlg.resize(201, 101);
  CUtility::ResizeDlg(&dlg);
  // With exactly two screens the centre is that of screen 0, placed at the origin; with another
  // number it is that of the primary screen.
  const QRect screen = CMonitorDisplay::GetScreenCount() == 2
                           ? QRect(QPoint(0, 0), CMonitorDisplay::GetScreenSize(0))
                           : QGuiApplication::primaryScreen()->geometry();
  // Halves are whole numbers: 201/2 is 100 and 101/2 is 50. On a 1920 by 1080 screen at the origin
  // the dialog lands at 959 - 100 = 859 and 539 - 50 = 489.
  EXPECT_EQ(dlg.pos(),
            QPoint((screen.left() + screen.right()) / 2 - 100, (screen.top() + screen.bottom()) / 2 - 50));

  QWidget parent;
  // On the heap because its new parent deletes it; a dialog on the stack would be destroyed twice
  // if the parent went first.
  auto* child = new QDialog();
  child->resize(201, 101);
  m_prefs->SetStyleName(QStringLiteral("Plain"));
  CUtility::ReparentDlg(&parent, child, QStringLiteral("missing.png"), false);
  EXPECT_EQ(child->parentWidget(), &parent);
  EXPECT_TRUE(child->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
  // A widget with a parent is embedded in it unless its window flags say otherwise, so this checks
  // that the flags were kept through the change of parent.
  EXPECT_TRUE(child->isWindow());
  const QRect def = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(child->pos(), QPoint((def.left() + def.right()) / 2 - 100, (def.top() + def.bottom()) / 2 - 50));

  m_prefs->SetStyleName(QStringLiteral("DUI Style"));
  auto* frameless = new QDialog();
  CUtility::ReparentDlg(&parent, frameless, QString(), true);
  EXPECT_FALSE(frameless->isWindow()) << "a frameless child";
  EXPECT_TRUE(frameless->windowFlags() & Qt::FramelessWindowHint);
  // The preferences outlive this test, so the style must not carry over to the next one.
  m_prefs->SetStyleName(QString());
}

TEST_F(PlacementTest, TreeItemsWalkAndTake) {
  QTreeWidget tree;
  auto* a = new QTreeWidgetItem(&tree);
  auto* b = new QTreeWidgetItem(&tree);
  auto* a1 = new QTreeWidgetItem(a);
  auto* a2 = new QTreeWidgetItem(a);
  EXPECT_EQ(CUtility::GetNextItem(a), b);
  EXPECT_EQ(CUtility::GetNextItem(b), nullptr);
  EXPECT_EQ(CUtility::GetNextItem(a1), a2);
  EXPECT_EQ(CUtility::GetNextItem(a2), nullptr) << "not the parent's next sibling";
  // Taking an item detaches it from its parent and hands it to the caller, who must delete it.
  QTreeWidgetItem* taken = CUtility::TakeTreeWidgetItem(a1);
  EXPECT_EQ(taken, a1);
  EXPECT_EQ(a->childCount(), 1);
  delete taken;
  // A top-level item has no parent item and must be taken from the tree itself; only a is left
  // there.
  delete CUtility::TakeTreeWidgetItem(b);
  EXPECT_EQ(tree.topLevelItemCount(), 1);
}

TEST_F(PlacementTest, FloatingDockCoversACorner) {
  QMainWindow main;
  auto* dock = new QDockWidget(&main);
  main.addDockWidget(Qt::LeftDockWidgetArea, dock);
  // The dock widgets are looked for in the main widget set here. It lives on the stack, so the
  // last line of the test has to clear it again.
  CUtility::SetMainWidget(&main);
  dock->setFloating(true);
  // Covers 500 to 599 both ways, the last pixel included. A rectangle at 450 of size 51 ends at
  // 500 and touches it; one of size 50 ends at 499 and does not.
  dock->setGeometry(500, 500, 100, 100);
  dock->show();
  EXPECT_TRUE(CUtility::IsDockWidgetBlockingRect(QRect(590, 590, 50, 50)));
  EXPECT_TRUE(CUtility::IsDockWidgetBlockingRect(QRect(450, 450, 51, 51))) << "the edge counts";
  EXPECT_FALSE(CUtility::IsDockWidgetBlockingRect(QRect(450, 450, 50, 50)));
  EXPECT_FALSE(CUtility::IsDockWidgetBlockingRect(QRect(400, 400, 300, 300))) << "inside, no corner covered";
  dock->hide();
  EXPECT_FALSE(CUtility::IsDockWidgetBlockingRect(QRect(590, 590, 50, 50)));
  dock->show();
  dock->setFloating(false);
  EXPECT_FALSE(CUtility::IsDockWidgetBlockingRect(QRect(590, 590, 50, 50)));
  // A plain QWidget as main widget, which has no dock areas to search: the answer is false.
  QWidget notMain;
  CUtility::SetMainWidget(&notMain);
  EXPECT_FALSE(CUtility::IsDockWidgetBlockingRect(QRect(590, 590, 50, 50)));
  CUtility::SetMainWidget(nullptr);
}

TEST_F(PlacementTest, ActiveTornOffWindowBlocksControlsOutsideIt) {
  CZtTearOffTabParent behind;  // registered first, never active
  // Of another class, so that only its being the covering window keeps its controls unblocked.
  QWidget front;
  QWidget mainWindow;
  // On the stack after their parents, so that they go first.
  QLabel mainLabelObject(&mainWindow);
  QWidget frontInner(&front);
  QLabel frontLabelObject(&frontInner);  // two levels down
  QLabel behindLabelObject(&behind);
  QLabel* mainLabel = &mainLabelObject;
  QLabel* frontLabel = &frontLabelObject;
  QLabel* behindLabel = &behindLabelObject;
  behind.setGeometry(100, 100, 200, 200);
  front.setGeometry(100, 100, 200, 200);
  CDataStore* store = CDataStore::Instance();
  // Registered first and deleted while still listed, so a walk over the list meets the empty entry
  // before the live windows.
  QWidget* gone = new QWidget();
  store->AddTearOffWindow(gone);
  store->AddTearOffWindow(&behind);
  store->AddTearOffWindow(&front);
  delete gone;  // an empty entry is passed over
  behind.show();
  front.show();
  front.activateWindow();
  // Activation is up to the window system and arrives as an event, so it is waited for, at most
  // two seconds.
  QDeadlineTimer deadline(2000);
  while (!front.isActiveWindow() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!front.isActiveWindow()) GTEST_SKIP() << "the platform does not activate windows";
  ASSERT_FALSE(behind.isActiveWindow());

  // Both windows cover 100 to 299 both ways. This one runs from 290 to 329, so only its top-left
  // corner is covered.
  const QRect overCorner(290, 290, 40, 40);
  EXPECT_TRUE(CUtility::IsWorkspaceTearOffBlockingRect(mainLabel, overCorner))
      << "a control of the main window";
  EXPECT_FALSE(CUtility::IsWorkspaceTearOffBlockingRect(frontLabel, overCorner))
      << "inside the covering window";
  EXPECT_FALSE(CUtility::IsWorkspaceTearOffBlockingRect(behindLabel, overCorner))
      << "inside another torn-off window";
  EXPECT_TRUE(CUtility::IsWorkspaceTearOffBlockingRect(&mainWindow, overCorner)) << "no parent: outside";
  EXPECT_TRUE(CUtility::IsWorkspaceTearOffBlockingRect(nullptr, overCorner));
  // The control itself is not looked at, only what holds it.
  EXPECT_TRUE(CUtility::IsWorkspaceTearOffBlockingRect(&front, overCorner));
  EXPECT_TRUE(CUtility::IsWorkspaceTearOffBlockingRect(&behind, overCorner));
  // The same edge rule as for dock widgets: from 90, a size of 11 ends at 100 and touches the
  // window, a size of 10 ends at 99 and misses it.
  const struct {
    QRect rect;
    bool covered;
  } kRects[] = {{QRect(299, 299, 10, 10), true},   // the bottom-right edge counts
                {QRect(300, 300, 10, 10), false},  // one past it
                {QRect(90, 90, 11, 11), true},     // the top-left edge from outside
                {QRect(90, 90, 10, 10), false},
                {QRect(50, 50, 400, 400), false}};  // the window inside, no corner covered
  for (const auto& c : kRects) {
    SCOPED_TRACE(c.rect.x());
    EXPECT_EQ(CUtility::IsWorkspaceTearOffBlockingRect(mainLabel, c.rect), c.covered);
  }
  front.hide();
  EXPECT_FALSE(CUtility::IsWorkspaceTearOffBlockingRect(mainLabel, overCorner)) << "hidden, or not active";
  front.show();
  store->RemoveTearOffWindow(&front);
  EXPECT_FALSE(CUtility::IsWorkspaceTearOffBlockingRect(mainLabel, overCorner)) << "no longer in the list";
  EXPECT_EQ(store->GetTearOffWindows(), QList<QWidget*>{&behind}) << "the gone window's entry went too";
  // The store outlives this window on the stack, so its entry is taken out before the test ends.
  store->RemoveTearOffWindow(&behind);
}

TEST_F(PlacementTest, PixmapCacheAnswersWithoutTheFile) {
  QPixmap p(3, 2);
  p.fill(Qt::blue);
  const QString path = QString::fromStdString(m_dir.Path("icon.png"));
  ASSERT_TRUE(p.save(path));
  QPixmap got;
  // The first request loads the file and puts the pixmap in the cache. With the file gone, the
  // other method can only answer from that same cache, under the same full path.
  EXPECT_TRUE(CUtility::GetPixmapFromQCache(path, got));
  ASSERT_TRUE(QFile::remove(path));
  QPixmap again;
  EXPECT_TRUE(CUtility::GetCachedPixmapFullPath(path, again));
  EXPECT_EQ(again.size(), QSize(3, 2));
  QPixmap none;
  EXPECT_FALSE(CUtility::GetPixmapFromQCache(QString(), none));
  EXPECT_FALSE(CUtility::GetPixmapFromQCache(QString::fromStdString(m_dir.Path("nothing.png")), none));
}

TEST_F(PlacementTest, DeepCopiesShareNoData) {
  const QString text = QStringLiteral("camera");
  // QString shares its buffer between plain copies, so both entries point at the characters of
  // text. Comparing constData pointers shows whether a copy has its own, and constData never
  // detaches.
  const QStringList list{text, text};
  const QStringList copy = CUtility::DeepCopyQStringList(list);
  ASSERT_EQ(copy, list);
  EXPECT_NE(copy[0].constData(), list[0].constData());
  // Each entry is copied by itself: equal texts in the source do not end up sharing one new
  // buffer. The map's key and value are held to the same rule.
  EXPECT_NE(copy[0].constData(), copy[1].constData());
  QMap<QString, QString> map{{text, text}};
  const QMap<QString, QString> mapCopy = CUtility::DeepCopyQMapQStringQString(map);
  ASSERT_EQ(mapCopy, map);
  EXPECT_NE(mapCopy.firstKey().constData(), text.constData());
  EXPECT_NE(mapCopy.first().constData(), text.constData());
  EXPECT_NE(mapCopy.first().constData(), mapCopy.firstKey().constData());
}

}  // namespace
