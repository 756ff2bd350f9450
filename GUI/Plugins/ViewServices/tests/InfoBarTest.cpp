// InfoBarTest.cpp: the information bar through its interface: hints three to a column, each its own
// labels, one template at a time, the template file by language and the place above the bottom.
#include "System/DUIInformationBar.h"
#include "System/DataStore.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "ViewServiceTestHost.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const char kBase[] = "Packages/Resources/DUI/InfoBarTemplates.xml";

// A template file: templates of hints "text" or "icon|text" ("|text" has no icon, "icon|" no text).
QByteArray Templates(const QList<QPair<QString, QStringList>>& templates) {
  QByteArray xml = "<?xml version=\"1.0\"?>\n<InfoBarTemplates>\n";
  for (const auto& t : templates) {
    xml += "  <" + t.first.toUtf8() + ">\n";
    for (const QString& hint : t.second) {
      const QString icon = hint.section(QLatin1Char('|'), 0, 0);
      const QString text = hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint;
      xml += "    <Label>";
      if (hint.contains(QLatin1Char('|')) && !icon.isEmpty())
        xml += "<Icon bitmap=\"" + icon.toUtf8() + "\"/>";
      if (!text.isEmpty()) xml += "<Info text=\"" + text.toUtf8() + "\"/>";
      xml += "</Label>\n";
    }
    xml += "  </" + t.first.toUtf8() + ">\n";
  }
  return xml + "</InfoBarTemplates>\n";
}

class InfoBarTest : public ViewServiceTest {
 protected:
  void SetUp() override {
    ViewServiceTest::SetUp();
    if (IsSkipped()) return;
    CopySample("Packages/Views/LMX/DUI_InformationBar.ui");
    CopySample("Packages/Resources/arrow_up.png");
    SetLanguage(QString());
    Open();
  }
  void TearDown() override {
    if (m_bar != nullptr) m_bar->Release(-1);
    SetLanguage(QString());
    CDataStore::Instance()->SetOverscan(0);
    CDataStore::Instance()->SetVideoOutputFormat(1);
    ViewServiceTest::TearDown();
  }
  void Open() {
    m_bar = Get<CDUIInformationBar>("VSrvDUIInformationBarPlugin");
    ASSERT_NE(m_bar, nullptr);
    m_bar->Initialize(nullptr, nullptr);
    m_dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("DuiInformationBar") && w->isWindow()) m_dialog = w;
    }
  }
  // The bar ended and made afresh: its template file is chosen again.
  void Reopen() {
    m_bar->Release(-1);
    m_bar->Release(-1);  // the factory's own reference
    m_bar = nullptr;
    GuiTestHost::RunPostedEvents();
    Open();
  }
  static void SetLanguage(const QString& language) {
    CDataStore::Instance()->GetPreferences()->SetUserLanguage(language);
  }
  QFrame* Frame() const { return m_dialog->findChild<QFrame*>(QStringLiteral("infoFrame")); }
  QGridLayout* Grid() const { return qobject_cast<QGridLayout*>(Frame()->layout()); }
  QStringList Texts() const {
    QStringList out;
    for (QLabel* l : Frame()->findChildren<QLabel*>()) {
      if (!l->text().isEmpty()) out.append(l->text());
    }
    return out;
  }
  // The texts at the grid's cell, icon labels as "[icon]".
  QStringList Cell(int row, int column) const {
    QStringList out;
    QLayoutItem* item = Grid()->itemAtPosition(row, column);
    if (item == nullptr || item->layout() == nullptr) return out;
    QLayout* box = item->layout();
    for (int i = 0; i < box->count(); ++i) {
      auto* label = qobject_cast<QLabel*>(box->itemAt(i)->widget());
      if (label != nullptr) out.append(label->text().isEmpty() ? QStringLiteral("[icon]") : label->text());
    }
    return out;
  }

  CDUIInformationBar* m_bar = nullptr;
  QPointer<QWidget> m_dialog;
};

TEST_F(InfoBarTest, HintsFillTheGridThreeToAColumnEachWithItsOwnLabels) {
  ASSERT_NE(m_dialog, nullptr);
  WriteFile(QString::fromLatin1(kBase) + QStringLiteral(".xml"),
            Templates({{QStringLiteral("Seven"),
                        {QStringLiteral("Packages/Resources/arrow_up.png|h0"), QStringLiteral("|h1"),
                         QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
                         QStringLiteral("h5"), QStringLiteral("Packages/Resources/arrow_up.png|")}},
                       {QStringLiteral("Two"), {QStringLiteral("t0"), QStringLiteral("t1")}}}));
  m_bar->ApplyInfoTemplate(QStringLiteral("Seven"));
  EXPECT_FALSE(m_bar->IsShowing());  // the content only
  const QStringList expected[7] = {{QStringLiteral("[icon]"), QStringLiteral("h0")},
                                   {QStringLiteral("h1")},
                                   {QStringLiteral("h2")},
                                   {QStringLiteral("h3")},
                                   {QStringLiteral("h4")},
                                   {QStringLiteral("h5")},
                                   {QStringLiteral("[icon]")}};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Cell(k % 3, k / 3), expected[k]);
  }
  EXPECT_EQ(Grid()->itemAtPosition(1, 2), nullptr);
  // Icons at most 38 pixels wide.
  int icons = 0;
  for (QLabel* label : Frame()->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) continue;
    ++icons;
    EXPECT_EQ(label->maximumWidth(), 38);
  }
  EXPECT_EQ(icons, 2);

  // A second template leaves nothing of the first.
  m_bar->ApplyInfoTemplate(QStringLiteral("Two"));
  EXPECT_EQ(Texts(), (QStringList{QStringLiteral("t0"), QStringLiteral("t1")}));
  EXPECT_EQ(Frame()->findChildren<QLabel*>().size(), 2);
  EXPECT_EQ(Grid()->findChildren<QHBoxLayout*>().size(), 2);
  // A template that is not there leaves the bar empty.
  m_bar->ApplyInfoTemplate(QStringLiteral("Missing"));
  EXPECT_TRUE(Frame()->findChildren<QLabel*>().isEmpty());
  EXPECT_TRUE(Grid()->findChildren<QHBoxLayout*>().isEmpty());
}

TEST_F(InfoBarTest, ATemplateAskedForWhileOneIsAppliedChangesNothing) {
  ASSERT_NE(m_dialog, nullptr);
  WriteFile(
      QString::fromLatin1(kBase) + QStringLiteral(".xml"),
      Templates({{QStringLiteral("A"), {QStringLiteral("a0"), QStringLiteral("a1")}},
                 {QStringLiteral("B"), {QStringLiteral("b0"), QStringLiteral("b1"), QStringLiteral("b2")}}}));
  m_bar->ApplyInfoTemplate(QStringLiteral("A"));
  ASSERT_EQ(Texts().size(), 2);
  // Clearing A's labels, the next apply of B asks for A again from inside.
  int inner = 0;
  QObject::connect(Frame()->findChildren<QLabel*>().first(), &QObject::destroyed, [&] {
    ++inner;
    m_bar->ApplyInfoTemplate(QStringLiteral("A"));
  });
  m_bar->ApplyInfoTemplate(QStringLiteral("B"));
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(Texts(), (QStringList{QStringLiteral("b0"), QStringLiteral("b1"), QStringLiteral("b2")}));
}

// Each widget below the bar as the console's palette pass leaves it: the pass run again changes none.
TEST_F(InfoBarTest, EveryWidgetOfTheBarHasTheConsoleLookAfterEachTemplate) {
  ASSERT_NE(m_dialog, nullptr);
  WriteFile(QString::fromLatin1(kBase) + QStringLiteral(".xml"),
            Templates({{QStringLiteral("Four"),
                        {QStringLiteral("Packages/Resources/arrow_up.png|f0"), QStringLiteral("f1"),
                         QStringLiteral("Packages/Resources/arrow_up.png|"), QStringLiteral("f3")}},
                       {QStringLiteral("Two"),
                        {QStringLiteral("Packages/Resources/arrow_up.png|t0"), QStringLiteral("t1")}}}));
  struct Look {
    QString name;
    QPalette palette;
    quint64 mask;
    bool set;
    bool operator==(const Look& o) const {
      return name == o.name && palette == o.palette && mask == o.mask && set == o.set;
    }
  };
  const auto looks = [this] {
    QList<Look> out;
    for (QWidget* w : m_dialog->findChildren<QWidget*>()) {
      auto* label = qobject_cast<QLabel*>(w);
      const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                           (label != nullptr ? label->text() : w->objectName());
      out.append({name, w->palette(), w->palette().resolveMask(), w->testAttribute(Qt::WA_SetPalette)});
    }
    return out;
  };
  const struct {
    const char* name;
    bool show;
  } kSteps[] = {{"Four", false}, {"Two", false}, {"Four", true}, {"Two", true}, {"Missing", false}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    m_bar->ApplyInfoTemplate(QString::fromLatin1(step.name));
    if (step.show) m_bar->ShowDlg();
    const QList<Look> given = looks();
    ASSERT_FALSE(given.isEmpty());
    LMXStyle::setChildColorPalettes(m_dialog, 1);
    const QList<Look> again = looks();
    ASSERT_EQ(given.size(), again.size());
    for (int i = 0; i < given.size(); ++i) {
      SCOPED_TRACE(again[i].name.toStdString());
      EXPECT_TRUE(given[i] == again[i]);
    }
    m_bar->HideDlg();
  }
}

TEST_F(InfoBarTest, TheTemplateFileByLanguage) {
  ASSERT_NE(m_dialog, nullptr);
  const auto hint = [](const char* text) {
    return Templates({{QStringLiteral("T"), {QString::fromLatin1(text)}}});
  };
  const QString base = QString::fromLatin1(kBase);
  WriteFile(base + QStringLiteral(".xml"), hint("none"));
  WriteFile(base + QStringLiteral("_fr.xml"), hint("fr"));
  WriteFile(base + QStringLiteral("_de.xml"), hint("de"));
  WriteFile(base + QStringLiteral("_pt-BR.xml"), hint("pt-BR"));
  WriteFile(base + QStringLiteral("_abc.xml"), hint("abc"));
  WriteFile(base + QStringLiteral("_de-abcdefgh.xml"), hint("de-abcdefgh"));
  WriteFile(base + QStringLiteral("_de-a.xml"), hint("de-a"));
  WriteFile(QStringLiteral("Packages/Resources/DUI/x.xml"), hint("escaped"));

  // Without a language the name is built again at every call.
  m_bar->ApplyInfoTemplate(QStringLiteral("T"));
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("none")});
  SetLanguage(QStringLiteral("fr"));
  m_bar->ApplyInfoTemplate(QStringLiteral("T"));
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("fr")});
  // With one it stays for the bar's life.
  SetLanguage(QStringLiteral("de"));
  m_bar->ApplyInfoTemplate(QStringLiteral("T"));
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("fr")});

  const struct {
    const char* language;
    const char* shown;
  } kCases[] = {
      {"de", "de"},
      {"pt-BR", "pt-BR"},
      {"abc", "abc"},
      {"de-abcdefgh", "de-abcdefgh"},
      {"x", "none"},
      {"abcd", "none"},
      {"de_", "none"},
      {"de-a", "none"},
      {"de-abcdefghi", "none"},
      {"/../x", "none"},
      {"de/../../x", "none"},
      {"../DUI/x", "none"},
      {"", "none"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.language);
    SetLanguage(QString::fromLatin1(c.language));
    Reopen();
    m_bar->ApplyInfoTemplate(QStringLiteral("T"));
    EXPECT_EQ(Texts(), QStringList{QString::fromLatin1(c.shown)});
  }
  bool logged = false;
  for (const QString& line : CMsgLogger::Instance()->Ring())
    logged |= line.contains(QLatin1String("no language code"));
  EXPECT_TRUE(logged);
}

TEST_F(InfoBarTest, ShownAboveTheBottomOfTheScreenByDisplayTypeAndOverscan) {
  ASSERT_NE(m_dialog, nullptr);
  const QRect screen(0, 0, 1280, 1024);
  CMonitorDisplay::SetScreenRectsForTest({screen});
  const struct {
    int type;
    int overscan;
    int offset;
  } kCases[] = {{2, 5, 119}, {1, 10, 129}, {1, 0, 105}, {2, 0, 105}, {3, 5, 120}, {4, 50, 120}, {0, 5, 120}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.overscan);
    CDataStore::Instance()->SetVideoOutputFormat(c.type);
    CDataStore::Instance()->SetOverscan(c.overscan);
    m_bar->ShowDlg();
    EXPECT_TRUE(m_bar->IsShowing());
    EXPECT_EQ(m_dialog->y(), screen.bottom() - c.offset);
    EXPECT_EQ(m_dialog->x(), (screen.left() + screen.right()) / 2 - m_dialog->width() / 2);
    m_bar->HideDlg();
    EXPECT_FALSE(m_bar->IsShowing());
  }
  m_bar->ToggleVisibility();
  EXPECT_TRUE(m_bar->IsShowing());
  m_bar->ToggleVisibility();
  EXPECT_FALSE(m_bar->IsShowing());
}

TEST_F(InfoBarTest, TheSampleToolbarTemplateForAPersonToLookAt) {
  ASSERT_NE(m_dialog, nullptr);
  CopySample("Packages/Resources/DUI/InfoBarTemplates.xml_en.xml");
  for (const char* icon : {"arrow_left.png", "arrow_right.png", "arrow_down.png"}) {
    CopySample((std::string("Packages/Resources/") + icon).c_str());
  }
  SetLanguage(QStringLiteral("en"));
  m_bar->ApplyInfoTemplate(QStringLiteral("ToolbarScreen"));
  m_bar->ShowDlg();
  EXPECT_EQ(Texts().size(), 6);
  EXPECT_EQ(Cell(0, 0).size(), 2);
  EXPECT_GT(m_dialog->width(), 100) << m_dialog->width() << "x" << m_dialog->height() << " frame "
                                    << Frame()->sizeHint().width() << " grid " << Grid()->count() << " "
                                    << Grid()->sizeHint().width() << " dlg hint "
                                    << m_dialog->sizeHint().width();
  m_dialog->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/information-bar.png"));
  m_bar->HideDlg();
}

TEST_F(ViewServiceTest, AnInformationBarWithoutItsFormDoesNothing) {
  auto* bar = Get<CDUIInformationBar>("VSrvDUIInformationBarPlugin");
  ASSERT_NE(bar, nullptr);
  bar->Initialize(nullptr, nullptr);
  bar->ShowDlg();
  bar->ToggleVisibility();
  EXPECT_FALSE(bar->IsShowing());
  bar->ApplyInfoTemplate(QStringLiteral("ToolbarScreen"));
  EXPECT_FALSE(bar->IsShowing());
  bar->Release(-1);
}

}  // namespace
