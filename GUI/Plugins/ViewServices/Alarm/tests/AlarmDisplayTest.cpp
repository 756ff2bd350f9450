// AlarmDisplayTest.cpp: the alarm dialog on an X server, where stacking and the keyboard are the
// window system's: the information box it opens comes above it with the keys, in either look.
#include "AlarmPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/AlarmSub.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <functional>

namespace {

class AlarmDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_ALARM_TEST_DEVICE_TYPES)));
    for (const char* file : {"Packages/Views/LMX/fDUI_AlarmDlgNTSC.ui",
                             "Packages/Views/LMX/fDUI_AlarmInfoDlg.ui", "Packages/Views/LMX/falarmdlg.ui",
                             "Packages/Views/LMX/falarminfodlg.ui", "Translations/Resources_en.xml"}) {
      const QString to = QString::fromLatin1(file);
      QDir().mkpath(QFileInfo(to).path());
      ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/") + to, to)) << file;
    }
    QDir().mkpath(QStringLiteral("Private"));
    QFile catalogue(QStringLiteral("Private/GuiCatalogue.xml"));
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate));
    catalogue.write(
        "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"AlarmPlugin\" type=\"ViewService\" library=\"libAlarmDialog.so\"/>\n"
        "  <Plugin name=\"VSrvAlarmViewPlugin\" type=\"ViewService\" library=\"libAlarmTab.so\"/>\n"
        "  <Plugin name=\"HIDManager\" type=\"Utility\" library=\"libGuiFakeHidManager.so\"/>\n"
        "</GuiCatalogue>\n");
    catalogue.close();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml")));
    CDataStore::Instance()->SetVideoOutputFormat(1);
    for (int s = 0; s < 4; ++s) CDataStore::Instance()->SetSeverityAnnounced(s, true);
    m_device = COnlineAlarmDeviceObj::CreateAlarmDevice(
        QStringLiteral("uuid:gate"), QString(),
        {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate")},
         {QStringLiteral("Alarm_Severity"), QStringLiteral("1")}},
        {});
    m_device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Alarm:1"));
    CDataStore::Instance()->AddOnlineDevice(1, m_device);
    CAlarmSub::Instance()->Register(m_device, QStringLiteral("gate"), QStringLiteral("AlarmControl"));
  }
  // The dialog of the look `style` (the console's own, without a style name, is the classic one).
  void Open(const char* style) {
    CDataStore::Instance()->GetPreferences()->SetStyleName(QString::fromLatin1(style));
    m_alarms = static_cast<CAlarmDialog*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
    ASSERT_NE(m_alarms, nullptr);
    m_alarms->Initialize(nullptr, nullptr);
    ASSERT_NE(m_alarms->GetDialogPtr(), nullptr);
  }
  // F1 on the chosen row of the dialog of `style`; the information box `boxName` has to come above
  // the dialog with the keyboard, and the dialog takes the keyboard back once the box is closed.
  void ExpectTheBoxAboveWithTheKeys(const char* style, const char* boxName) {
    ASSERT_NO_FATAL_FAILURE(Open(style));
    QWidget* dialog = m_alarms->GetDialogPtr();
    m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 1, 0, -1, 0);
    ASSERT_TRUE(Pump([&] { return Active(dialog) && OnTop(dialog); }, 20))
        << "the alarm dialog came up without the keyboard";
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("alarmList"));
    ASSERT_NE(list, nullptr);
    list->selectAll();

    bool above = false;
    bool keys = false;
    bool closed = false;
    QElapsedTimer clock;
    clock.start();
    // Polled from inside the modal box's own loop as well.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      QWidget* box = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(boxName) && w->isVisible()) box = w;
      if (box == nullptr) return;
      above = OnTop(box);
      // The console's main view gives the keyboard to the top modal window, else to the alarm
      // dialog: a box that is not modal loses it at the view's next look.
      keys = Active(box) && QApplication::activeModalWidget() == box;
      if ((above && keys) || clock.elapsed() > 20000) {
        poll.stop();
        box->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        closed = !box->isVisible();
      }
    });
    poll.start(20);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(focused, &f1);
    EXPECT_TRUE(Pump([&] { return !poll.isActive(); }, 30)) << "F1 opened no box";
    EXPECT_TRUE(above) << "the box is under the alarm dialog";
    EXPECT_TRUE(keys) << "the box has no keyboard";
    EXPECT_TRUE(closed) << "its button left the box open";
    EXPECT_TRUE(Pump([&] { return Active(dialog) && OnTop(dialog); }, 20))
        << "the alarm dialog did not take the keyboard back";
  }
  void TearDown() override {
    if (m_device != nullptr) CDataStore::Instance()->RemoveOnlineDevice(m_device);
    if (m_alarms != nullptr) m_alarms->Release(-1);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  // The window system's events are handled while it waits.
  static bool Pump(const std::function<bool()>& done, int seconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (done()) return true;
    }
    return done();
  }
  static bool Active(const QWidget* window) {
    return window != nullptr && QApplication::activeWindow() == window;
  }
  // The top-level window the X server shows at the centre of `window`.
  static bool OnTop(QWidget* window) {
    return QApplication::topLevelAt(window->mapToGlobal(window->rect().center())) == window;
  }

  zttest::TempDir m_dir;
  CAlarmDialog* m_alarms = nullptr;
  // The store's, which deletes it once it is taken out of the list.
  COnlineDeviceObj* m_device = nullptr;
};

// The box loads at the size of its empty form and then gets the alarm's text: it has to grow to that
// text on the console's screen, else the operator reads half a message.
TEST_F(AlarmDisplayTest, TheClassicInformationBoxShowsTheWholeMessage) {
  QString message;
  for (int i = 0; i < 12; ++i)
    message += QStringLiteral("Gate %1 forced open, guard to the north side. ").arg(i);
  ZtStringMap attributes = m_device->GetAttributes();
  attributes[QStringLiteral("Alarm_Comment")] = message;
  m_device->SetAttributes(attributes);
  ASSERT_NO_FATAL_FAILURE(Open(""));
  QWidget* dialog = m_alarms->GetDialogPtr();
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 1, 0, -1, 0);
  ASSERT_TRUE(Pump([&] { return Active(dialog); }, 20)) << "the alarm dialog came up without the keyboard";
  dialog->findChild<QTreeWidget*>(QStringLiteral("alarmList"))->selectAll();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget(), &f1);
  QWidget* box = nullptr;
  ASSERT_TRUE(Pump(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->objectName() == QLatin1String("AlarmInfoDlg") && w->isVisible()) box = w;
        return box != nullptr && box->windowHandle() != nullptr && box->windowHandle()->isExposed();
      },
      30))
      << "F1 opened no box";
  auto* text = box->findChild<QLabel*>(QStringLiteral("infoTextEdit"));
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->text(), message);
  const QRect needed = QFontMetrics(text->font())
                           .boundingRect(QRect(0, 0, text->contentsRect().width(), 100000),
                                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, message);
  EXPECT_GE(text->contentsRect().height(), needed.height())
      << "the message is cut: " << box->width() << "x" << box->height() << " shows "
      << text->contentsRect().height() << " of its " << needed.height() << " pixels";
  EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()))
      << "the box runs off the screen";
}

// The list's columns all fit the dialog: time and state are read at a glance, without scrolling.
TEST_F(AlarmDisplayTest, TheAlarmListShowsEveryColumnWithoutScrolling) {
  ASSERT_NO_FATAL_FAILURE(Open(""));
  QWidget* dialog = m_alarms->GetDialogPtr();
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 1, 0, -1, 0);
  ASSERT_TRUE(Pump([&] { return dialog->isVisible() && dialog->windowHandle()->isExposed(); }, 20));
  auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("alarmList"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  Pump([] { return false; }, 1);
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0)
      << "the list scrolls sideways in a dialog " << dialog->width() << " wide";
  const QTreeWidgetItem* row = list->topLevelItem(0);
  for (int c = 1; c < list->columnCount(); ++c) {
    const QFontMetrics metrics(list->font());
    const int needed = metrics.horizontalAdvance(row->text(c).trimmed());
    const QRect cell = list->visualRect(list->model()->index(0, c));
    EXPECT_GE(list->viewport()->rect().intersected(cell).width(), needed)
        << "column " << c << " (" << row->text(c).toStdString() << ") is cut";
  }
  EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()))
      << "the dialog runs off the screen";
}

// F1's information box comes up over the middle of the alarm dialog: under it, the operator sees
// nothing and his keys go to the dialog behind. Without a window manager nobody else stacks the
// windows or hands the keyboard over.
TEST_F(AlarmDisplayTest, TheClassicInformationBoxComesAboveTheDialogWithTheKeyboard) {
  ExpectTheBoxAboveWithTheKeys("", "AlarmInfoDlg");
}

TEST_F(AlarmDisplayTest, TheDUIInformationBoxComesAboveTheDialogWithTheKeyboard) {
  ExpectTheBoxAboveWithTheKeys("DUI Style", "DUI_AlarmInfoDlg");
}

}  // namespace
