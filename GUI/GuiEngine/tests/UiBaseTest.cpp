// UiBaseTest.cpp: the UI base: translations by base name and language, forms, resource texts, date
// checks, centring, the rounded background and grey pixmaps.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Preferences.h"
#include "System/ZtTrans.h"
#include "System/ZtUIBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimeEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Works in the fixture directory, as the console works in its installation directory.
class UiBaseTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp at once, so on a skipped run m_oldDir stays empty. GoogleTest
  // still calls TearDown then, which is why TearDown tests m_oldDir before changing back.
  void SetUp() override {
    if (!GuiTestHost::EnsureApp()) GTEST_SKIP() << GuiTestHost::SkipReason().toStdString();
    m_oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(ZT_UIBASE_FIXTURE_DIR)));
    // The list of loaded files is static and outlives a test, so it is emptied here as well as in
    // TearDown; otherwise the exact lists compared below would depend on which tests ran before.
    IZtUIBase::FlushTranslationFiles();
  }
  void TearDown() override {
    IZtUIBase::FlushTranslationFiles();
    if (!m_oldDir.isEmpty()) QDir::setCurrent(m_oldDir);
  }
  // Goes through the application and therefore through the translators installed in it. Qt hands
  // back the source text when no translator knows it, so an unchanged text means "no translation".
  static QString Tr(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
  }

  IZtUIBase m_base;
  QString m_oldDir;
};

// The cases build on one another: loaded holds the whole list after the call, including what
// earlier rows left there, so rows cannot be reordered or removed alone. For example, "Bar" with
// "_pt" adds nothing and still expects "Foo" from the third row.
TEST_F(UiBaseTest, TranslationsLoadOncePerBaseNameAndFallBackToTheLanguage) {
  struct Case {
    const char* base;
    const char* language;
    const char* loaded;  // the list after the call
  };
  const Case cases[] = {
      {"Foo", "en", ""},             // English needs no file
      {"", "pt", ""},                // no base name
      {"Foo", "pt_BR", "Foo"},       // pt_BR missing, pt found
      {"Foo", "pt", "Foo"},          // already loaded
      {"Bar", "_pt", "Foo"},         // "_" first: no shorter language; "Bar_" not tried
      {"Foo_pt", "xx", "Foo"},       // no such file, nothing kept
      {"login", "de", "Foo,login"},  // login again on every call
      {"login", "de", "Foo,login,login"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.language);
    m_base.LoadTranslationFile(QString::fromUtf8(c.base), QString::fromUtf8(c.language));
    EXPECT_EQ(IZtUIBase::LoadedTranslationFiles().join(QLatin1Char(',')), QString::fromLatin1(c.loaded));
  }
  // The list alone would not show that the translators were installed, so texts are looked up too.
  // "Bar" was never loaded and comes back as its own source text.
  EXPECT_EQ(Tr("Foo", "Enabled"), QStringLiteral("Ativo"));
  EXPECT_EQ(Tr("login", "User"), QStringLiteral("Benutzer"));
  EXPECT_EQ(Tr("Bar", "Bar"), QStringLiteral("Bar"));
  IZtUIBase::FlushTranslationFiles();
  EXPECT_TRUE(IZtUIBase::LoadedTranslationFiles().isEmpty());
  EXPECT_EQ(Tr("Foo", "Enabled"), QStringLiteral("Enabled")) << "flushed translators leave the application";
}

TEST_F(UiBaseTest, EmptyLanguageIsTheUsersLanguage) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // The preferences belong to a singleton shared with other tests, so the old language is kept and
  // put back at the end. The checks in between are EXPECTs, which do not leave the test early and
  // so do not skip that.
  const QString old = prefs->GetUserLanguage();
  prefs->SetUserLanguage(QString());
  m_base.LoadTranslationFile(QStringLiteral("Foo"), QString());
  EXPECT_TRUE(IZtUIBase::LoadedTranslationFiles().isEmpty());
  // With pt_BR as the user's language, the empty argument takes the same path as an explicit
  // "pt_BR": there is no file for it, the shorter "pt" is found, and the list holds the base name
  // "Foo".
  prefs->SetUserLanguage(QStringLiteral("pt_BR"));
  m_base.LoadTranslationFile(QStringLiteral("Foo"), QString());
  EXPECT_EQ(IZtUIBase::LoadedTranslationFiles(), QStringList{QStringLiteral("Foo")});
  prefs->SetUserLanguage(old);
}

TEST_F(UiBaseTest, FormLoadsTranslatedFromTheDefaultFolder) {
  // The form is loaded without a parent, so the unique_ptr is its sole owner. The last argument is
  // the folder; left empty, it selects the default one relative to the current directory, which
  // SetUp has set.
  std::unique_ptr<QWidget> form(m_base.SlotLoadDialog(
      QStringLiteral("Foo.ui"), nullptr, QString(), QStringLiteral("Foo"), QStringLiteral("pt"), QString()));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Definições da câmara"));
  EXPECT_TRUE(form->autoFillBackground());
  // An unknown child name and a null form both give null, as the checks below pin, so a caller
  // must test the result before using it.
  auto* label = qobject_cast<QLabel*>(m_base.SlotGetChildObject(form.get(), QStringLiteral("variant")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("plain"));
  EXPECT_EQ(m_base.SlotGetChildObject(form.get(), QStringLiteral("nothing")), nullptr);
  EXPECT_EQ(m_base.SlotGetChildObject(nullptr, QStringLiteral("variant")), nullptr);

  EXPECT_EQ(m_base.SlotLoadDialog(QStringLiteral("Missing.ui"), nullptr, QString(), QString(), QString(),
                                  QString()),
            nullptr);
  // The label text tells the two forms apart: "plain" in the one from the default folder, "PAL" in
  // the one from the folder named here.
  const QString elsewhere = QStringLiteral(ZT_UIBASE_FIXTURE_DIR "/Packages/Views/LMX/");
  std::unique_ptr<QWidget> pal(m_base.SlotLoadDialog(QStringLiteral("FooPAL.ui"), nullptr, QString(),
                                                     QString(), QString(), elsewhere));
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(pal->findChild<QLabel*>(QStringLiteral("variant"))->text(), QStringLiteral("PAL"));
}

TEST_F(UiBaseTest, ResourceTextFallsBackToTheElement) {
  // The relative path resolves against the fixture directory, so it depends on SetUp having
  // changed the current directory first.
  CZtTrans::Instance()->SetDirectory(QStringLiteral("./Translations"));
  EXPECT_EQ(
      m_base.SlotGetResource(QStringLiteral("Labels"), QStringLiteral("Recorder"), QStringLiteral("text")),
      QStringLiteral("Recorder"));
  // An element the label texts do not have is answered with its own name, so the caller still has
  // something to show.
  EXPECT_EQ(
      m_base.SlotGetResource(QStringLiteral("Labels"), QStringLiteral("NoSuchLabel"), QStringLiteral("text")),
      QStringLiteral("NoSuchLabel"));
  CZtTrans::Instance()->Flush();
}

TEST_F(UiBaseTest, TokenSetsComeWithNameGroupsAndAction) {
  CZtTrans::Instance()->SetDirectory(QStringLiteral("./Translations"));
  // All three outputs start with a stale value, so a call that left one untouched would be
  // noticed.
  QString name = QStringLiteral("old");
  QStringList groups{QStringLiteral("old")};
  QString action = QStringLiteral("old");
  m_base.SlotTokenSet(QStringLiteral("LiveView"), &name, &groups, &action);
  EXPECT_EQ(name, QStringLiteral("Live video"));
  EXPECT_EQ(groups, (QStringList{QStringLiteral("Cameras"), QStringLiteral("Monitors")}));
  EXPECT_EQ(action, QStringLiteral("Connect"));
  EXPECT_EQ(m_base.SlotTokenSetName(QStringLiteral("LiveView")), QStringLiteral("Live video"));

  // A set without groups or action, and one the service does not have: empty, not the old values.
  m_base.SlotTokenSet(QStringLiteral("Playback"), &name, &groups, &action);
  EXPECT_EQ(name, QStringLiteral("Search and playback"));
  EXPECT_TRUE(groups.isEmpty());
  EXPECT_TRUE(action.isEmpty());
  // The previous call left groups empty. Without a new stale value the check for an empty list
  // would pass even if the call did not write it; name still holds "Search and playback" and needs
  // no refill.
  groups = QStringList{QStringLiteral("old")};
  m_base.SlotTokenSet(QStringLiteral("NoSuchSet"), &name, &groups, &action);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(groups.isEmpty());
  EXPECT_TRUE(m_base.SlotTokenSetName(QStringLiteral("NoSuchSet")).isEmpty());
  // Null outputs are skipped and the remaining one is still filled: LiveView has two groups,
  // Cameras and Monitors.
  m_base.SlotTokenSet(QStringLiteral("LiveView"), nullptr, &groups, nullptr);  // only what is asked for
  EXPECT_EQ(groups.size(), 2);
  CZtTrans::Instance()->Flush();
}

// The comparison is strict, and the time counts only when the dates are equal. In the fourth row
// 11:00 on 1 March comes before 10:00 on 2 March, so the later time of day does not matter.
TEST_F(UiBaseTest, StartMustLieBeforeStop) {
  struct Case {
    QDate startDate;
    QTime startTime;
    QDate stopDate;
    QTime stopTime;
    bool valid;
  };
  const QDate d(2026, 3, 1);
  const QTime t(10, 0, 0);
  const Case cases[] = {
      {d, t, d, t, false},                           // equal date and time
      {d, t, d, t.addSecs(1), true},                 // same day, later time
      {d, t.addSecs(1), d, t, false},                // same day, earlier time
      {d, t.addSecs(3600), d.addDays(1), t, true},   // later day, earlier time
      {d.addDays(1), t, d, t.addSecs(3600), false},  // earlier day
  };
  for (const Case& c : cases) {
    QDateEdit startDate(c.startDate), stopDate(c.stopDate);
    QTimeEdit startTime(c.startTime), stopTime(c.stopTime);
    // The slot takes both dates first and then both times, unlike the rows above, which pair each
    // date with its time.
    EXPECT_EQ(m_base.SlotValidateStartStopDates(&startDate, &stopDate, &startTime, &stopTime), c.valid)
        << c.startDate.toString().toStdString() << " " << c.startTime.toString().toStdString();
  }
  QDateEdit date(QDate(2026, 1, 2));
  QTimeEdit time(QTime(3, 4, 5));
  EXPECT_EQ(m_base.SlotDateToString(&date), QStringLiteral("2026-01-02"));
  EXPECT_EQ(m_base.SlotTimeToString(&time), QStringLiteral("03:04:05"));
}

TEST_F(UiBaseTest, ResizeCentresOnTheDefaultScreen) {
  QWidget w;
  // Odd sizes pin the integer division: half of 101 is 50 and half of 51 is 25, the offsets
  // subtracted from the centre below.
  w.setFixedSize(101, 51);
  QPalette odd;
  odd.setColor(QPalette::Window, Qt::green);
  w.setPalette(odd);
  m_base.resize(&w);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect::right() is left + width - 1, so the sum is one less than with the width. On an area
  // 1920 wide starting at 0, the centre is (0 + 1919) / 2 = 959 and the widget's left edge 909.
  EXPECT_EQ(w.pos(), QPoint((area.left() + area.right()) / 2 - 50, (area.top() + area.bottom()) / 2 - 25));
  // The call also replaces the widget's palette by the application's, so the green set above must
  // be gone.
  EXPECT_EQ(w.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
}

TEST_F(UiBaseTest, RoundedBackgroundOnlyForTheConsoleBackgrounds) {
  // The third colour differs from the second by one step of blue, which shows that the match is
  // exact and not by similarity.
  for (const QColor& colour : {QColor(255, 250, 250), QColor(30, 95, 191), QColor(30, 95, 190)}) {
    QWidget w;
    w.resize(40, 30);
    QPalette p;
    p.setColor(QPalette::Window, colour);
    w.setPalette(p);
    m_base.duiAddBackground(&w);
    // A brush of plain colour has a null texture, so this tells whether a background pixmap was
    // put into the palette.
    const QPixmap texture = w.palette().brush(QPalette::Window).texture();
    if (colour == QColor(30, 95, 190)) {
      EXPECT_TRUE(texture.isNull());
    } else {
      ASSERT_FALSE(texture.isNull()) << colour.name().toStdString();
      EXPECT_EQ(texture.size(), QSize(40, 30));
      // The middle of the 40 by 30 pixmap lies clear of the rounded corners and must keep the
      // window colour.
      EXPECT_EQ(texture.toImage().pixelColor(20, 15), colour);
    }
  }
}

// Greys come out brighter, for instance 50 as 82 and 16 as 48, while (255, 250, 250) passes
// unchanged. Pure blue gives 60 and pure red 108, so the channels do not weigh the same.
TEST_F(UiBaseTest, GreyscaleFollowsTheIntensityTable) {
  struct Case {
    QColor in;
    QColor out;
  };
  const Case cases[] = {
      {QColor(100, 100, 100), QColor(128, 128, 128)}, {QColor(50, 50, 50), QColor(82, 82, 82)},
      {QColor(16, 16, 16), QColor(48, 48, 48)},       {QColor(20, 20, 20), QColor(51, 51, 51)},
      {QColor(96, 96, 96), QColor(128, 128, 128)},    {QColor(255, 250, 250), QColor(255, 250, 250)},
      {QColor(0, 0, 255), QColor(60, 60, 60)},        {QColor(255, 0, 0), QColor(108, 108, 108)},
  };
  QPalette palette;
  // No row expects this button colour, so a pixel painted with it instead of its grey would fail.
  palette.setColor(QPalette::Button, QColor(1, 2, 3));
  for (const Case& c : cases) {
    // A transparent frame around the pixel: the heuristic mask takes the corners as background.
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(1, 1, c.in);
    QPixmap out;
    QPixmap& result = m_base.genGreyscalePixmap(QPixmap::fromImage(image), out, palette);
    // The function returns the caller's own pixmap by reference, not a copy, so the result lives
    // as long as out does.
    EXPECT_EQ(&result, &out);
    const QImage grey = out.toImage();
    EXPECT_EQ(grey.pixelColor(1, 1), c.out) << c.in.name().toStdString();
  }
}

}  // namespace
