// EngineHelpersTest.cpp: screens, the crash handler, the event filter, the alarm subscription and the
// logger's message boxes.
#include "GuiTesting/GuiTestHost.h"
#include "System/AlarmSub.h"
#include "System/AppEventFilter.h"
#include "System/DataStore.h"
#include "System/DebugUtility.h"
#include "System/MonitorDisplay.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkThrow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

TEST(CMonitorDisplayTest, OneWindowPerScreen) {
  GUI_APP_OR_SKIP();
  const int n = CMonitorDisplay::GetScreenCount();
  ASSERT_GE(n, 1);
  if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
    // The shared display's two X screens are two screens of the application.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(CMonitorDisplay::GetScreenSize(0), QSize(1280, 1024));
    EXPECT_EQ(CMonitorDisplay::GetScreenSize(1), QSize(1024, 768));
  }
  EXPECT_FALSE(CMonitorDisplay::GetScreenSize(n).isValid());
  EXPECT_FALSE(CMonitorDisplay::GetScreenSize(-1).isValid());
  QWidget* first = CDataStore::Instance()->GetScreenWindow(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CDataStore::Instance()->GetScreenWindow(0), first);
  EXPECT_EQ(first->size(), CMonitorDisplay::GetScreenSize(0));
  // Plain main windows: the view services that dock or add actions ask for that class exactly.
  EXPECT_STREQ(first->metaObject()->className(), "QMainWindow");
  EXPECT_EQ(CDataStore::Instance()->GetScreenWindow(n), nullptr);
  EXPECT_EQ(CMonitorDisplay::GetScreenRect(0).size(), CMonitorDisplay::GetScreenSize(0));
  EXPECT_TRUE(CMonitorDisplay::GetScreenRect(n).isNull());
}

TEST(CMonitorDisplayTest, ScreensOfTheTestSeam) {
  const QList<QRect> three{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024), QRect(0, 1080, 800, 600)};
  CMonitorDisplay::SetScreenRectsForTest(three);
  EXPECT_EQ(CMonitorDisplay::GetScreenCount(), 3);
  EXPECT_EQ(CMonitorDisplay::GetScreenRect(1), QRect(1920, 0, 1280, 1024));
  EXPECT_EQ(CMonitorDisplay::GetScreenSize(2), QSize(800, 600));
  EXPECT_TRUE(CMonitorDisplay::GetScreenRect(3).isNull());
  EXPECT_TRUE(CMonitorDisplay::GetScreenRect(-1).isNull());
  EXPECT_FALSE(CMonitorDisplay::GetScreenSize(3).isValid());
  CMonitorDisplay::SetScreenRectsForTest({});
  EXPECT_NE(CMonitorDisplay::GetScreenCount(), 3);
}

TEST(CDataStoreTest, OverscanIsKeptBesideTheOutputFormat) {
  CDataStore* store = CDataStore::Instance();
  EXPECT_EQ(store->GetOverscan(), 0);
  store->SetOverscan(5);
  store->SetVideoOutputFormat(2);
  EXPECT_EQ(store->GetOverscan(), 5);
  EXPECT_EQ(store->GetVideoOutputFormat(), 2);
  store->SetOverscan(0);
  store->SetVideoOutputFormat(1);
}

// The console's two format numbers, from the preferences file as the settings dialogs leave it,
// make the one date-time format that lists and editors share.
TEST(CDataStoreTest, TheDisplayFormatsComeFromThePreferencesFile) {
  GUI_APP_OR_SKIP();
  CDataStore* store = CDataStore::Instance();
  const QString saved = store->GetDateTimeFormat();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Global_Preferences.xml"));
  const auto write = [&path](const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  };
  const struct {
    const char* text;
    const char* format;
  } cases[] = {
      {"<Global_Preferences><DateFormat>1</DateFormat><TimeFormat>0</TimeFormat></Global_Preferences>",
       "dd/MM/yyyy hh:mm:ss AP"},
      {"<G><TimeFormat>1</TimeFormat><DateFormat>0</DateFormat></G>", "MM/dd/yyyy hh:mm:ss"},
      // An unknown date number shows the year first; a time that is no number counts as 0.
      {"<G><DateFormat>5</DateFormat><TimeFormat>x</TimeFormat></G>", "yyyy/MM/dd hh:mm:ss AP"},
      // A file without the numbers, or none that parses, leaves the last ones.
      {"<G><Other>1</Other></G>", "yyyy/MM/dd hh:mm:ss AP"},
      {"<G>", "yyyy/MM/dd hh:mm:ss AP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    store->LoadDisplayFormats(path);
    EXPECT_EQ(store->GetDateTimeFormat(), QLatin1String(c.format));
  }
  store->LoadDisplayFormats(dir.filePath(QStringLiteral("none.xml")));
  EXPECT_EQ(store->GetDateTimeFormat(), QStringLiteral("yyyy/MM/dd hh:mm:ss AP"));
  // The editors show the two halves of it.
  QDateEdit date;
  QTimeEdit time;
  store->SetUpDateTimeEdits(&date, &time);
  EXPECT_EQ(date.displayFormat(), QStringLiteral("yyyy/MM/dd"));
  EXPECT_EQ(time.displayFormat(), QStringLiteral("hh:mm:ss AP"));
  store->SetDateFormat(-1);
  store->SetTimeFormat(-1);
  store->SetDateTimeFormat(saved);
}

// Views draw their dates as they paint: a shown window is painted again when the formats change,
// and not when a number set again changes nothing.
TEST(CDataStoreTest, AChangeOfTheFormatsRedrawsTheShownWindows) {
  GUI_APP_OR_SKIP();
  struct Counted : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
  } window;
  window.resize(40, 30);
  window.show();
  // The window system's part too: exposures and update requests.
  const auto pump = [](int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  for (int tries = 0; tries < 50 && window.paints == 0; ++tries) pump(100);
  ASSERT_GT(window.paints, 0) << "the window was never painted";
  const auto paintsAfter = [&](const std::function<void()>& change) {
    pump(200);
    window.paints = 0;
    change();
    pump(300);
    return window.paints;
  };
  CDataStore* store = CDataStore::Instance();
  EXPECT_GT(paintsAfter([&] { store->SetTimeFormat(1); }), 0);
  EXPECT_EQ(paintsAfter([&] { store->SetTimeFormat(1); }), 0) << "nothing changed";
  EXPECT_GT(paintsAfter([&] { store->SetDateFormat(2); }), 0);
  store->SetDateFormat(-1);
  store->SetTimeFormat(-1);
}

// A view that keeps the moments behind its dates hears of each change of the formats, on the GUI
// thread, once the new format is in force; of no change it hears nothing, and nothing once its
// owner is gone.
TEST(CDataStoreTest, AChangeOfTheFormatsIsToldToTheViewsWhileTheirOwnersLive) {
  GUI_APP_OR_SKIP();
  CDataStore* store = CDataStore::Instance();
  store->SetDateFormat(0);
  store->SetTimeFormat(0);
  GuiTestHost::RunPostedEvents();
  auto owner = std::make_unique<QObject>();
  QStringList heard;
  store->WhenFormatsChange(owner.get(), [&] { heard << store->GetDateTimeFormat(); });
  store->SetTimeFormat(1);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(heard, QStringList{QStringLiteral("MM/dd/yyyy hh:mm:ss")});
  store->SetTimeFormat(1);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(heard.size(), 1) << "nothing changed";
  owner.reset();
  store->SetDateFormat(1);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(heard.size(), 1) << "its owner is gone";
  // A view whose rewrite ends another (a list closing a dialog): the other is not called that time.
  auto first = std::make_unique<QObject>();
  auto second = std::make_unique<QObject>();
  int secondHeard = 0;
  store->WhenFormatsChange(first.get(), [&] { second.reset(); });
  store->WhenFormatsChange(second.get(), [&] { ++secondHeard; });
  store->SetDateFormat(0);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(secondHeard, 0) << "its owner went during the rewrite before it";
  store->SetDateFormat(-1);
  store->SetTimeFormat(-1);
  GuiTestHost::RunPostedEvents();
}

TEST(CDebugUtilityTest, HandlesCrashSignalsOnly) {
  CDebugUtility::Instance()->SetExitValue(10);
  EXPECT_EQ(CDebugUtility::Instance()->GetExitValue(), 10);
  EXPECT_DEATH(
      {
        CDebugUtility::Instance()->installSignalHandler(1);
        raise(SIGFPE);
      },
      "crash signal, backtrace");
  // In this process: handlers for the crash signals, none for the others.
  CDebugUtility::Instance()->installSignalHandler(1);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL) << sig;
  }
  struct sigaction term {};
  sigaction(SIGTERM, nullptr, &term);
  EXPECT_EQ(term.sa_handler, SIG_DFL);
}

TEST(AppEventFilterTest, PassesEverything) {
  AppEventFilter filter;
  QObject target;
  QEvent e(QEvent::KeyPress);
  EXPECT_FALSE(filter.eventFilter(&target, &e));
  EXPECT_FALSE(CAlarmSub::Instance()->IsStarted());
  CAlarmSub::Instance()->Start();
  EXPECT_TRUE(CAlarmSub::Instance()->IsStarted());
}

}  // namespace

namespace {

QMessageBox* OpenLoggerBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->objectName() == QLatin1String(CMsgLogger::kBoxName) && box->isVisible())
      return box;
  }
  return nullptr;
}

}  // namespace

// A product's model value as the source names the product the console runs as: the box never shows
// the raw value; a source of another kind is the caption as given.
TEST(CMsgLoggerTest, AModelValueAsSourceCaptionsTheBoxWithTheProductsName) {
  GUI_APP_OR_SKIP();
  const char* const saved = std::getenv("VARNO_PRODUCT");  // NOLINT(concurrency-mt-unsafe): test thread only
  const std::string before = saved != nullptr ? saved : "";
  const struct {
    const char* product;
    const char* source;
    const char* caption;
  } kCases[] = {{nullptr, "RDX2200", "Operator Console"}, {"RDX2200", "RDX2200", "Recorder"},
                {"EXN610R", "RDX2200", "Decoder"},        {"LMX2600", "LMX2600", "Operator Console"},
                {"RDX2200", "Ostrel", "Ostrel"},          {"RDX2200", "rdx2200", "rdx2200"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.product != nullptr ? c.product : "(unset)") + " " + c.source);
    if (c.product != nullptr)
      setenv("VARNO_PRODUCT", c.product, 1);  // NOLINT(concurrency-mt-unsafe)
    else
      unsetenv("VARNO_PRODUCT");  // NOLINT(concurrency-mt-unsafe)
    EXPECT_EQ(CMsgLogger::Caption(QLatin1String(c.source)).toStdString(), c.caption);
  }
  setenv("VARNO_PRODUCT", "RDX2200", 1);  // NOLINT(concurrency-mt-unsafe)
  CMsgLogger::Instance()->DisplayMessage(QStringLiteral("Camera 4 is offline"), QStringLiteral("RDX2200"));
  GuiTestHost::RunPostedEvents();
  QMessageBox* box = OpenLoggerBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Recorder"));
  box->button(QMessageBox::Ok)->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (saved != nullptr)
    setenv("VARNO_PRODUCT", before.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  else
    unsetenv("VARNO_PRODUCT");  // NOLINT(concurrency-mt-unsafe)
}

TEST(CMsgLoggerTest, MessagesFromAnyThreadOpenABoxOnTheGuiThreadAndAreLogged) {
  GUI_APP_OR_SKIP();
  const struct {
    bool exception;
    QMessageBox::Icon icon;
  } kCases[] = {{false, QMessageBox::Information}, {true, QMessageBox::Critical}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.exception);
    std::thread worker([&] {
      if (c.exception) {
        try {
          RkThrowUnexpected(__LINE__, "GuiEngine/Test");
        } catch (const CRkException& e) {
          CMsgLogger::Instance()->DisplayException(e, QStringLiteral("Ostrel"));
        }
      } else {
        CMsgLogger::Instance()->DisplayMessage(QStringLiteral("Camera 4 is offline"),
                                               QStringLiteral("Ostrel"));
      }
    });
    worker.join();
    EXPECT_EQ(OpenLoggerBox(), nullptr);  // nothing made off the GUI thread
    GuiTestHost::RunPostedEvents();
    QMessageBox* box = OpenLoggerBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Ostrel"));
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_FALSE(box->text().isEmpty());
    EXPECT_EQ(CMsgLogger::Instance()->Ring().constLast(), box->text());
    box->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenLoggerBox(), nullptr);
  }
}
