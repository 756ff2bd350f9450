// MessageBoxTest.cpp: the console message box through its interface: F3 on the OK button confirms,
// the focus goes back, the keys are lit, the pointer is blanked and centred as the cursor stood.
#include "System/DUIMessageBox.h"
#include "System/Utility.h"
#include "ViewServiceTestHost.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

class MessageBoxTest : public ViewServiceTest {
 protected:
  void SetUp() override {
    ViewServiceTest::SetUp();
    if (IsSkipped()) return;
    CopySample("Packages/Views/LMX/DUI_messagebox.ui");
    m_box = Get<CDUIMessageBox>("CDUIMessageBox");
    ASSERT_NE(m_box, nullptr);
    m_box->Initialize(nullptr, nullptr);
    m_dialog = Dialog();
    ASSERT_NE(m_dialog, nullptr);
    m_ok = m_dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_NE(m_ok, nullptr);
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    if (m_box != nullptr) m_box->Release(-1);
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    CUtility::SetMainWidget(nullptr);
    ViewServiceTest::TearDown();
  }
  static QDialog* Dialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("DuiMessage")) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }
  // Shows a message; `inside` runs in its modal loop once the box is up (with the focus on its OK
  // button, where `focused`), then F3 goes to the widget with the keyboard focus.
  void ShowAndConfirm(const std::function<void()>& inside, bool focused = true) {
    bool sawUp = false;
    bool guardFired = false;
    GuiTestHost::Soon([&] {
      sawUp = Pump([&] { return m_dialog->isVisible() && (!focused || QApplication::focusWidget() == m_ok); },
                   10);
      if (inside) inside();
      QWidget* target = focused ? QApplication::focusWidget() : m_ok.data();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
    });
    // A box that F3 did not close is closed here, so that the case fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      guardFired = true;
      m_dialog->hide();
    });
    guard.start(20000);
    m_box->SetMessage(QStringLiteral("Title"), QStringLiteral("Text"));
    guard.stop();
    EXPECT_TRUE(sawUp);
    EXPECT_FALSE(guardFired);
    EXPECT_FALSE(m_dialog->isVisible());
  }

  CDUIMessageBox* m_box = nullptr;
  QPointer<QDialog> m_dialog;
  QPointer<QPushButton> m_ok;
};

TEST_F(MessageBoxTest, F3ConfirmsAndTheFocusGoesBackToTheWidgetThatAsked) {
  QWidget window;
  window.setObjectName(QStringLiteral("asker"));
  auto* field = new QLineEdit(&window);  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
  window.show();
  window.activateWindow();
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
  ASSERT_TRUE(Pump([&] { return window.isActiveWindow(); }, 10));
  QLineEdit mainField;
  CUtility::SetMainWidget(&mainField);
  m_box->SetParentWidget(field);
  QString title;
  QString text;
  ShowAndConfirm([&] {
    title = m_dialog->findChild<QLabel*>(QStringLiteral("messageBoxTitle"))->text();
    text = m_dialog->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
    // For a person to look at.
    m_dialog->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/message-box.png"));
  });
  EXPECT_EQ(title, QStringLiteral("Title"));
  EXPECT_EQ(text, QStringLiteral("Text"));
  EXPECT_TRUE(Pump([&] { return field->hasFocus(); }, 10))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none")
      << " "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");

  // Without a widget of its own the main widget gets it.
  m_box->SetParentWidget(nullptr);
  mainField.show();
  ShowAndConfirm(nullptr);
  EXPECT_TRUE(Pump([&] { return mainField.hasFocus(); }, 10));
}

TEST_F(MessageBoxTest, TheOkButtonsFocusLightsTheKeysAndOtherKeysPass) {
  bool otherKeyPassed = false;
  ShowAndConfirm([&] {
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(m_ok, &f4);
    otherKeyPassed = m_dialog->isVisible();
  });
  EXPECT_TRUE(otherKeyPassed);
  const QStringList lights = GuiTestHost::TakeEvents().filter(QStringLiteral("hid:"));
  const QStringList once{QStringLiteral("hid:ApplyLightTemplate 11"),
                         QStringLiteral("hid:SetLightOn %1 2").arg(static_cast<int>(Qt::Key_F3), 0, 16),
                         QStringLiteral("hid:SetDeviceBrightness 175 -1"), QStringLiteral("hid:Apply")};
  ASSERT_GE(lights.size(), once.size());
  EXPECT_EQ(lights.mid(0, once.size()), once);
}

TEST_F(MessageBoxTest, ThePointerAfterwardsByTheOverrideCursor) {
  const QRect screen(100, 50, 600, 400);
  CMonitorDisplay::SetScreenRectsForTest({screen});
  const QPoint centre(399, 249);
  const QPoint away(20, 20);
  const struct {
    const char* what;
    int before;  // -1 none, else the shape set before
    bool blankAfter;
    bool moved;
  } kCases[] = {
      {"none: blanked and centred", -1, true, true},
      {"blank already: left alone", Qt::BlankCursor, true, false},
      {"another: removed and centred", Qt::WaitCursor, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    if (c.before >= 0) QApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(c.before)));
    QCursor::setPos(away);
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return QCursor::pos() == away; }, 10));
    ShowAndConfirm(nullptr, false);
    const QCursor* after = QApplication::overrideCursor();
    EXPECT_EQ(after != nullptr && after->shape() == Qt::BlankCursor, c.blankAfter);
    if (!c.blankAfter) {
      EXPECT_EQ(after, nullptr);
    }
    const QPoint expected = c.moved ? centre : away;
    EXPECT_TRUE(GuiTestHost::WaitFor([&] { return QCursor::pos() == expected; }, 10))
        << QCursor::pos().x() << "," << QCursor::pos().y();
  }
}

TEST_F(MessageBoxTest, WithoutButtonForOneMessageOnlyAndFocusOnAHiddenBox) {
  EXPECT_FALSE(m_box->FocusDlg());
  EXPECT_FALSE(m_dialog->isVisible());
  bool okShown = true;
  bool okLabelShown = true;
  GuiTestHost::Soon([&] {
    GuiTestHost::WaitFor([&] { return m_dialog->isVisible(); }, 10);
    okShown = m_ok->isVisible();
    okLabelShown = m_dialog->findChild<QLabel*>(QStringLiteral("okLabel"))->isVisible();
    m_box->HideDlg();
  });
  m_box->SetMessage(QStringLiteral("Wait"), QStringLiteral("Working"), true);
  EXPECT_FALSE(okShown);
  EXPECT_FALSE(okLabelShown);
  // The next message has its button again, so F3 confirms it.
  bool okBack = false;
  ShowAndConfirm([&] { okBack = m_ok->isVisible(); });
  EXPECT_TRUE(okBack);
}

TEST_F(ViewServiceTest, AMessageBoxWithoutItsFormShowsNothingAndReturns) {
  auto* box = Get<CDUIMessageBox>("CDUIMessageBox");
  ASSERT_NE(box, nullptr);
  box->Initialize(nullptr, nullptr);
  box->SetMessage(QStringLiteral("Title"), QStringLiteral("Text"));  // returns at once
  box->ShowDlg();
  EXPECT_FALSE(box->FocusDlg());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), QStringLiteral("DuiMessage"));
  box->Release(-1);
}

}  // namespace
