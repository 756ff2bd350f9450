// OptionsPadTest.cpp: the number entry pad: typing, plus and minus, the deciding keys in the
// keyboard's two modes and on the recorder model, the volume entry, cancels, the jog, and the keys'
// lights through the fixture input-device manager.
#include "DUIMainWindowPlugin.h"
#include "NumberEntry.h"
#include "OptionsHost.h"
#include "System/Factory.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/GuiInputEvents.h"
#include "System/OstrelKeys.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Posted {
  int number;
  int key;
  bool volume;
  bool operator==(const Posted& o) const { return number == o.number && key == o.key && volume == o.volume; }
};

class OptionsNumberPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    OptionsHost::UseFixtureCatalogue();
    OptionsHost::g_hidMode = 0;
    LMXNumberEntry::SetPostForTests([this](int number, int key, bool volume) {
      m_posted.push_back({number, key, volume});
    });
  }
  void TearDown() override { LMXNumberEntry::SetPostForTests(nullptr); }

  std::unique_ptr<LMXNumberEntry> Pad(UI_DEVICE_MODEL model, int mode) {
    OptionsHost::g_hidMode = mode;
    auto pad = std::make_unique<LMXNumberEntry>(nullptr);
    EXPECT_NE(pad->Initialize(QString(), model), 0);
    return pad;
  }
  static void Key(LMXNumberEntry& pad, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(pad.NumberEdit(), &press);
  }
  static void Type(LMXNumberEntry& pad, const char* digits) {
    for (const char* d = digits; *d != '\0'; ++d) Key(pad, Qt::Key_0 + (*d - '0'));
  }

  std::vector<Posted> m_posted;
};

TEST_F(OptionsNumberPadTest, PlusMinusAndTyping) {
  auto pad = Pad(LMX2600, 0);
  const struct {
    const char* start;
    int key;
    const char* after;
  } cases[] = {
      {"", Ostrel::Key_Plus, "0"},    {"0", Ostrel::Key_Minus, "0"},   {"5", Ostrel::Key_Minus, "4"},
      {"007", Ostrel::Key_Plus, "8"}, {"12", Qt::Key_Backspace, "12"}, {"12", Qt::Key_A, "12"},
      {"12", Qt::Key_3, "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    pad->NumberEdit()->setText(QString::fromLatin1(c.start));
    Key(*pad, c.key);
    EXPECT_EQ(pad->NumberEdit()->text(), QString::fromLatin1(c.after));
  }
  EXPECT_TRUE(m_posted.empty());
  pad->Show(5);
  EXPECT_EQ(pad->NumberEdit()->text(), QStringLiteral("5"));
  EXPECT_EQ(pad->NumberEdit()->cursorPosition(), 1);
  EXPECT_TRUE(pad->dialogPtr()->isVisible());
}

TEST_F(OptionsNumberPadTest, DecidingKeysByModeAndModel) {
  const struct {
    const char* name;
    UI_DEVICE_MODEL model;
    int mode;
    int key;
    Posted posted;
  } cases[] = {
      {"raw F1", LMX2600, 0, Qt::Key_F1, {12, Qt::Key_F1, false}},
      {"UI F1 is the camera key", LMX2600, 1, Qt::Key_F1, {12, Ostrel::Key_Camera, false}},
      {"UI F2 is the monitor key", LMX2600, 1, Qt::Key_F2, {12, Ostrel::Key_Monitor, false}},
      {"UI F4 is the live key", LMX2600, 1, Qt::Key_F4, {12, Ostrel::Key_Live, false}},
      {"recorder F1 in UI mode", RDX2200, 1, Qt::Key_F1, {12, Qt::Key_F1, false}},
      {"UI aux is a volume", LMX2600, 1, Ostrel::Key_Aux, {12, Ostrel::Key_Aux, true}},
      {"raw aux", LMX2600, 0, Ostrel::Key_Aux, {12, Ostrel::Key_Aux, false}},
      {"recorder aux", RDX2200, 1, Ostrel::Key_Aux, {12, Ostrel::Key_Aux, false}},
      {"UI camera key", LMX2600, 1, Ostrel::Key_Camera, {12, Ostrel::Key_Camera, false}},
      {"Return cancels", LMX2600, 1, Qt::Key_Return, {-1, Qt::Key_Return, false}},
      {"Enter cancels", LMX2600, 0, Qt::Key_Enter, {-1, Qt::Key_Enter, false}},
      {"Escape cancels", LMX2600, 0, Qt::Key_Escape, {-1, Qt::Key_Escape, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_posted.clear();
    auto pad = Pad(c.model, c.mode);
    pad->Show(0);
    pad->NumberEdit()->setText(QStringLiteral("12"));
    Key(*pad, c.key);
    ASSERT_EQ(m_posted.size(), 1U);
    EXPECT_EQ(m_posted[0], c.posted) << m_posted[0].number << " " << std::hex << m_posted[0].key;
    EXPECT_FALSE(pad->dialogPtr()->isVisible());
  }
  // The keyboard leaving the open pad cancels it, as Escape does; once it is closed nothing more.
  m_posted.clear();
  auto pad = Pad(LMX2600, 1);
  pad->Show(0);
  pad->NumberEdit()->setText(QStringLiteral("12"));
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  EXPECT_TRUE(pad->eventFilter(pad->NumberEdit(), &out));
  ASSERT_EQ(m_posted.size(), 1U);
  EXPECT_EQ(m_posted[0], (Posted{-1, Qt::Key_Escape, false}));
  EXPECT_FALSE(pad->dialogPtr()->isVisible());
  EXPECT_TRUE(pad->eventFilter(pad->NumberEdit(), &out));
  EXPECT_EQ(m_posted.size(), 1U) << "a closed pad cancels nothing";
}

// The view's video mode and number entered, which no operation of the main window's interface
// sets or reads: members of the view's own class, whose type information the fixture plug-in keeps
// hidden. Only these steps are out of the type check; the pad's hand-over is not.
__attribute__((no_sanitize("vptr"))) void SetVideoMode(IZtPlugin* plugin,
                                                       CDUIMainWindowPlugin::VIDEO_MODE mode) {
  static_cast<CDUIMainWindowPlugin*>(plugin)->m_nVideoMode = mode;
}
__attribute__((no_sanitize("vptr"))) int& NumberEntered(IZtPlugin* plugin) {
  return static_cast<CDUIMainWindowPlugin*>(plugin)->m_nNumberEntered;
}

// Without a stand-in the pad hands its entry to the main view the factory holds, through the main
// window's interface, for a console model and a recorder model. The view takes every entry; a volume
// it keeps while its video is in a raw mode (only a UI-mode volume is set), while a number with a
// deciding key, and a cancel, leave nothing entered.
TEST_F(OptionsNumberPadTest, EntryReachesTheMainView) {
  LMXNumberEntry::SetPostForTests(nullptr);
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("MainWindow");
  ASSERT_NE(plugin, nullptr);
  SetVideoMode(plugin, CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL);
  const struct {
    const char* name;
    UI_DEVICE_MODEL model;
    int mode;
    const char* typed;
    int key;
    int entered;
  } cases[] = {
      {"console, UI aux: a volume", LMX2600, 1, "12", Ostrel::Key_Aux, 12},
      {"recorder, UI aux: no volume", RDX2200, 1, "34", Ostrel::Key_Aux, -1},
      {"console, raw F1", LMX2600, 0, "56", Qt::Key_F1, -1},
      {"recorder, F1 in UI mode", RDX2200, 1, "78", Qt::Key_F1, -1},
      {"Return cancels", LMX2600, 1, "90", Qt::Key_Return, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NumberEntered(plugin) = -2;
    auto pad = Pad(c.model, c.mode);
    pad->Show(0);
    pad->NumberEdit()->setText(QString::fromLatin1(c.typed));
    Key(*pad, c.key);
    EXPECT_EQ(NumberEntered(plugin), c.entered);
    EXPECT_FALSE(pad->dialogPtr()->isVisible());
  }
  EXPECT_TRUE(m_posted.empty());
  SetVideoMode(plugin, CDUIMainWindowPlugin::VIDEO_MODE_UI);
  plugin->Release(-1);
}

TEST_F(OptionsNumberPadTest, ModeMismatchAndEmptyFieldPostNothing) {
  // A raw-mode key in UI mode: the camera key is a UI key only.
  auto pad = Pad(LMX2600, 0);
  pad->Show(0);
  pad->NumberEdit()->setText(QStringLiteral("12"));
  Key(*pad, Ostrel::Key_Camera);
  EXPECT_TRUE(m_posted.empty());
  EXPECT_TRUE(pad->dialogPtr()->isVisible());
  pad->NumberEdit()->clear();
  Key(*pad, Qt::Key_F1);
  EXPECT_TRUE(m_posted.empty()) << "an empty field posts nothing";
  EXPECT_TRUE(pad->dialogPtr()->isVisible()) << "and stays open";
  // The on-screen volume key in UI mode.
  auto ui = Pad(LMX2600, 1);
  ui->Show(0);
  ui->NumberEdit()->setText(QStringLiteral("3"));
  ui->dialogPtr()->findChild<QPushButton*>(QStringLiteral("volumeButton"))->click();
  ASSERT_EQ(m_posted.size(), 1U);
  EXPECT_EQ(m_posted[0], (Posted{3, Ostrel::Key_Aux, true}));
}

TEST_F(OptionsNumberPadTest, JogDeletesOnTheField) {
  auto pad = Pad(LMX2600, 0);
  pad->Show(123);
  for (int value : {-1, 1, 0}) {
    CKBOneAxisEvent jog(static_cast<std::int16_t>(value), CKBOneAxisEvent::Jog, 0);
    EXPECT_TRUE(pad->eventFilter(pad->NumberEdit(), &jog)) << "consumed whatever its value";
  }
  EXPECT_EQ(pad->NumberEdit()->text(), QStringLiteral("12"));
  CKBOneAxisEvent jog(-1, CKBOneAxisEvent::Jog, 0);
  EXPECT_FALSE(pad->eventFilter(pad->dialogPtr(), &jog)) << "elsewhere not consumed";
}

TEST_F(OptionsNumberPadTest, GroupsAndLightsFollowTheMode) {
  const struct {
    UI_DEVICE_MODEL model;
    int mode;
    bool camera, script, aux, volume;
  } cases[] = {{LMX2600, 1, true, false, false, true},
               {LMX2600, 0, false, true, true, false},
               {RDX2200, 1, false, true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model * 10 + c.mode);
    auto pad = Pad(c.model, c.mode);
    GuiTestHost::TakeEvents();
    pad->Show(7);
    auto visible = [&](const char* name) {
      return pad->dialogPtr()->findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(pad->dialogPtr());
    };
    EXPECT_EQ(visible("cameraGroup"), c.camera);
    EXPECT_EQ(visible("scriptGroup"), c.script);
    EXPECT_EQ(visible("auxGroup"), c.aux);
    EXPECT_EQ(visible("volumeGroup"), c.volume);
    EXPECT_EQ(visible("cancelGroup"), c.model != LMX2600);
    const QStringList events = GuiTestHost::TakeEvents();
    EXPECT_TRUE(events.contains(QStringLiteral("hid:SetDeviceBrightness 175 -1")));
    EXPECT_TRUE(events.contains(QStringLiteral("hid:ApplyLightTemplate 2")));
  }
  // A typed number in raw mode lights the reduced set once.
  auto pad = Pad(LMX2600, 0);
  pad->Show(0);
  pad->NumberEdit()->clear();
  GuiTestHost::TakeEvents();
  Key(*pad, Qt::Key_1);
  Key(*pad, Qt::Key_2);
  int applies = 0;
  for (const QString& e : GuiTestHost::TakeEvents()) applies += e == QLatin1String("hid:Apply") ? 1 : 0;
  EXPECT_EQ(applies, 1);
}

}  // namespace
