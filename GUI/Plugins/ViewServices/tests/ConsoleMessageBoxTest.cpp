// ConsoleMessageBoxTest.cpp: the console message box "LMXMessageBox" through the engine's static
// message boxes: the buttons offered by code and by text, the answers of F3 and F4, and the keys
// lit for the answers offered.
#include "System/GuiTestScript.h"
#include "System/ZtMessageBox.h"
#include "ViewServiceTestHost.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QMessageBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// What the box showed while it was up.
struct Seen {
  bool up = false;
  QString windowTitle;
  QString title;
  QString okText;
  QString cancelText;
  bool okOffered = false;
  bool cancelOffered = false;
  bool openAfterFirstKey = false;
  // The boxed look: a box border round the title and message, the least size.
  bool boxed = false;
  QSize minimumSize;
  // Where the box was pictured, when it was asked to be.
  QString png;
};

class ConsoleMessageBoxTest : public ViewServiceTest {
 protected:
  void SetUp() override {
    ViewServiceTest::SetUp();
    if (IsSkipped()) return;
    for (const char* form : {"Packages/Views/LMX/LMXMessageBox.ui", "Packages/Views/LMX/LMXMessageBoxNTSC.ui",
                             "Packages/Views/LMX/LMXMessageBoxPAL.ui"})
      CopySample(form);
    CopySample("Translations/Resources_en.xml");
  }
  static QDialog* Box() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("LMXMessageBox") && w->isVisible())
        return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }
  static void Key(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
  }
  // Runs `show` (one box); once the box is up, the keys go in turn to its button with the focus.
  // A box still open after them is closed, so that the case fails instead of hanging.
  static int Answer(const std::function<int()>& show, std::initializer_list<int> keys, Seen* seen) {
    GuiTestHost::Soon([seen, keys] {
      seen->up = Pump([] { return Box() != nullptr; }, 10);
      QPointer<QDialog> box = Box();
      if (box.isNull()) return;
      auto* ok = box->findChild<QPushButton*>(QStringLiteral("okButton"));
      auto* cancel = box->findChild<QPushButton*>(QStringLiteral("cancelButton"));
      seen->windowTitle = box->windowTitle();
      seen->title = box->findChild<QLabel*>(QStringLiteral("messageBoxTitle"))->text();
      seen->okText = box->findChild<QLabel*>(QStringLiteral("okLabel"))->text();
      seen->cancelText = box->findChild<QLabel*>(QStringLiteral("cancelLabel"))->text();
      seen->okOffered = !ok->isHidden() && ok->isEnabled();
      seen->cancelOffered = !cancel->isHidden() && cancel->isEnabled();
      if (auto* frame = box->findChild<QFrame*>(QStringLiteral("dialogFrame")))
        seen->boxed = frame->frameShape() == QFrame::Box;
      seen->minimumSize = box->minimumSize();
      if (!seen->png.isEmpty()) box->grab().save(seen->png);
      bool first = true;
      for (int key : keys) {
        if (box.isNull() || !box->isVisible()) break;
        Key(seen->okOffered ? ok : cancel, key);
        // The click is animated: the box closes once it has run.
        Pump([&] { return box.isNull() || !box->isVisible(); }, 1);
        if (first) seen->openAfterFirstKey = !box.isNull() && box->isVisible();
        first = false;
      }
      if (!box.isNull() && box->isVisible()) box->reject();
    });
    return show();
  }
};

using CodeBox = int (*)(QWidget*, const QString&, const QString&, int, int, int);

// The four kinds are the same box: the title line is the caption, the window title stays empty,
// the codes' texts are the labels, F3 answers button 0 and F4 button 1.
TEST_F(ConsoleMessageBoxTest, EveryKindOffersTheCodesTextsAndF3AndF4AnswerThem) {
  const struct {
    const char* kind;
    CodeBox call;
  } kKinds[] = {{"information", &ZtMessageBox::information},
                {"critical", &ZtMessageBox::critical},
                {"warning", &ZtMessageBox::warning},
                {"question", &ZtMessageBox::question}};
  for (const auto& k : kKinds) {
    for (const int key : {static_cast<int>(Qt::Key_F3), static_cast<int>(Qt::Key_F4)}) {
      Seen seen;
      const int answer = Answer(
          [&] {
            return k.call(nullptr, QStringLiteral("RDX2200"), QStringLiteral("Delete it?"), 0x4000, 0x10000,
                          0);
          },
          {key}, &seen);
      ASSERT_TRUE(seen.up) << k.kind;
      EXPECT_EQ(answer, key == Qt::Key_F3 ? 0x4000 : 0x10000) << k.kind;
      EXPECT_EQ(seen.title, QStringLiteral("RDX2200")) << k.kind;
      EXPECT_TRUE(seen.windowTitle.isEmpty()) << k.kind;
      EXPECT_EQ(seen.okText, QStringLiteral("Yes")) << k.kind;
      EXPECT_EQ(seen.cancelText, QStringLiteral("No")) << k.kind;
      EXPECT_TRUE(seen.boxed) << k.kind;
      EXPECT_EQ(seen.minimumSize, QSize(560, 250)) << k.kind;
    }
  }
}

// A code outside the table (0 here) offers no button: its key does nothing and its light is off.
// A box closed without a button answers 0.
TEST_F(ConsoleMessageBoxTest, AnUnknownCodeOffersNoButtonAndAClosedBoxAnswersNothing) {
  GuiTestHost::TakeEvents();
  Seen seen;
  int answer = Answer(
      [] { return ZtMessageBox::warning(nullptr, QStringLiteral("T"), QStringLiteral("M"), 0, 0x400000, 0); },
      {Qt::Key_F3, Qt::Key_F4}, &seen);
  ASSERT_TRUE(seen.up);
  EXPECT_FALSE(seen.okOffered);
  EXPECT_TRUE(seen.cancelOffered);
  EXPECT_TRUE(seen.openAfterFirstKey) << "F3 answered for a button not offered";
  EXPECT_EQ(answer, 0x400000);
  EXPECT_EQ(seen.cancelText, QStringLiteral("Cancel"));
  const QStringList lights = GuiTestHost::TakeEvents().filter(QStringLiteral("hid:"));
  const QStringList expected{QStringLiteral("hid:ApplyLightTemplate 14"),
                             QStringLiteral("hid:SetLightOn %1 0").arg(static_cast<int>(Qt::Key_F3), 0, 16),
                             QStringLiteral("hid:SetLightOn %1 1").arg(static_cast<int>(Qt::Key_F4), 0, 16),
                             QStringLiteral("hid:Apply")};
  ASSERT_GE(lights.size(), expected.size());
  EXPECT_EQ(lights.mid(0, expected.size()), expected);

  // An unknown code in the other place too: closed otherwise, the box answers 0.
  answer = Answer(
      [] { return ZtMessageBox::information(nullptr, QStringLiteral("T"), QStringLiteral("M"), 0x1, 0, 0); },
      {}, &seen);
  ASSERT_TRUE(seen.up);
  EXPECT_FALSE(seen.okOffered);
  EXPECT_FALSE(seen.cancelOffered);
  EXPECT_EQ(answer, 0);
}

// By text: the first and second texts are offered and answer Ok and Cancel, the third never shows;
// three empty texts give the single Ok box.
TEST_F(ConsoleMessageBoxTest, TextsOfferTheFirstTwoAnsweringOkAndCancel) {
  const struct {
    const char* what;
    QString t0, t1, t2;
    int key;
    int answer;
    const char* okText;
    bool cancelOffered;
  } kCases[] = {
      {"A with F3", QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), Qt::Key_F3, 0x400, "A",
       true},
      {"B with F4", QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), Qt::Key_F4, 0x400000, "A",
       true},
      {"none: Ok alone", QString(), QString(), QString(), Qt::Key_F3, 0x400, "OK", false},
  };
  for (const auto& c : kCases) {
    Seen seen;
    const int answer = Answer(
        [&] {
          return ZtMessageBox::question(nullptr, QStringLiteral("T"), QStringLiteral("M"), c.t0, c.t1, c.t2,
                                        1, 2);
        },
        {c.key}, &seen);
    ASSERT_TRUE(seen.up) << c.what;
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_TRUE(seen.okOffered) << c.what;
    EXPECT_EQ(seen.okText, QString::fromLatin1(c.okText)) << c.what;
    EXPECT_EQ(seen.cancelOffered, c.cancelOffered) << c.what;
    if (c.cancelOffered) {
      EXPECT_EQ(seen.cancelText, QStringLiteral("B")) << c.what;
    }
  }
}

// A form that cannot be loaded shows nothing and answers 0; the box is not left behind.
TEST_F(ConsoleMessageBoxTest, AMissingFormShowsNothingAndAnswersNothing) {
  for (const char* form : {"Packages/Views/LMX/LMXMessageBox.ui", "Packages/Views/LMX/LMXMessageBoxNTSC.ui",
                           "Packages/Views/LMX/LMXMessageBoxPAL.ui"})
    ASSERT_TRUE(QFile::remove(QString::fromLatin1(form))) << form;
  GuiTestHost::TakeEvents();
  Seen seen;
  const int answer = Answer(
      [] { return ZtMessageBox::question(nullptr, QStringLiteral("T"), QStringLiteral("M"), 0x400, 0, 0); },
      {}, &seen);
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(seen.up);
  EXPECT_TRUE(GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")).isEmpty());
}

// The box is pictured for a person; it opens within the same order of time as Qt's own box with the
// same text, though it loads its form for each call.
TEST_F(ConsoleMessageBoxTest, TheBoxIsPicturedAndOpensAsFastAsQtsOwn) {
  const QString text = QStringLiteral("The recorder RDX2200 will be deleted with its settings. Go on?");
  Seen seen;
  seen.png = QStringLiteral(ZT_GUI_PNG_DIR "/console-message-box.png");
  Answer([&] { return ZtMessageBox::question(nullptr, QStringLiteral("RDX2200"), text, 0x4000, 0x10000, 0); },
         {Qt::Key_F4}, &seen);
  ASSERT_TRUE(seen.up);
  EXPECT_FALSE(QImage(seen.png).isNull());

  // The fastest of a few openings of each, interleaved; each box is closed as soon as it is up.
  qint64 ours = -1;
  qint64 qts = -1;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer clock;
    qint64 took = -1;
    GuiTestHost::Soon([&] {
      if (Pump([] { return Box() != nullptr; }, 10)) took = clock.elapsed();
      if (QDialog* box = Box()) box->reject();
    });
    clock.start();
    ZtMessageBox::question(nullptr, QStringLiteral("RDX2200"), text, 0x4000, 0x10000, 0);
    ASSERT_GE(took, 0);
    ours = ours < 0 ? took : std::min(ours, took);

    QMessageBox plain(QMessageBox::Question, QStringLiteral("RDX2200"), text,
                      QMessageBox::Yes | QMessageBox::No);
    took = -1;
    GuiTestHost::Soon([&] {
      if (Pump([&] { return plain.isVisible(); }, 10)) took = clock.elapsed();
      plain.reject();
    });
    clock.restart();
    plain.exec();
    ASSERT_GE(took, 0);
    qts = qts < 0 ? took : std::min(qts, took);
  }
  EXPECT_LE(ours, 10 * qts + 50) << "console box " << ours << " ms, Qt's " << qts << " ms";
}

// The engine reads its test script once per process: this case writes it before the first read, and
// is the file's last, so that a run of every case in one process answers no earlier box with it.
TEST_F(ConsoleMessageBoxTest, ATestScriptAnswersTheBoxByItsButtonsText) {
  static zttest::TempDir dir;
  const std::string script = dir.Write("script", "answer LMXMessageBox No\n");
  ASSERT_EQ(chmod(script.c_str(), 0600), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before anything reads it, on the only thread
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
  if (CGuiTestScript::Lines("answer").isEmpty()) GTEST_SKIP() << "the script was read before this case";
  GuiTestHost::TakeEvents();
  const struct {
    const char* what;
    std::function<int()> call;
    int answer;
  } kCases[] = {
      {"the code box's No",
       [] {
         return ZtMessageBox::question(nullptr, QStringLiteral("T"), QStringLiteral("M"), 0x4000, 0x10000, 0);
       },
       0x10000},
      {"the second text",
       [] {
         return ZtMessageBox::warning(nullptr, QStringLiteral("T"), QStringLiteral("M"),
                                      QStringLiteral("Yes"), QStringLiteral("No"), QString(), 0, -1);
       },
       0x400000},
      // No button of that text: answered as an Escape would, never left open.
      {"no such button",
       [] {
         return ZtMessageBox::critical(nullptr, QStringLiteral("T"), QStringLiteral("M"), 0x400, 0x400000, 0);
       },
       0},
  };
  for (const auto& c : kCases) {
    // A box that did open would be closed here with nothing, and the lights show it was run.
    GuiTestHost::Soon([] {
      if (QDialog* box = Box()) box->reject();
    });
    EXPECT_EQ(c.call(), c.answer) << c.what;
    GuiTestHost::RunPostedEvents();
  }
  EXPECT_TRUE(GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")).isEmpty()) << "a box was run";
}

}  // namespace
