// UtilityTest.cpp: the utility class's state, model, name lists and device-manager availability.
#include "System/Utility.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>

namespace {

// The state is static, so the first check holds only while nothing in this process has changed it.
// The steps then follow a session from start-up through loading and running to closing, and
// repeating the closing call changes nothing.
TEST(CUtilityTest, ApplicationStates) {
  EXPECT_EQ(CUtility::GetAppState(), APP_STATES_STARTUP);
  EXPECT_FALSE(CUtility::IsRunning());
  CUtility::SetLoadingFlag();
  EXPECT_EQ(CUtility::GetAppState(), APP_STATES_LOADING_PLUGINS);
  CUtility::SetRunningFlag();
  EXPECT_TRUE(CUtility::IsRunning());
  CUtility::SetSearchHasAccess(true);
  {
    // Constructing one goes back to loading and takes the search right away.
    CUtility u;
    EXPECT_EQ(CUtility::GetAppState(), APP_STATES_LOADING_PLUGINS);
    EXPECT_FALSE(CUtility::IsRunning());
    EXPECT_FALSE(CUtility::GetSearchHasAccess());
  }
  CUtility::SetRunningFlag();
  CUtility::SetClosingFlag();
  EXPECT_EQ(CUtility::GetAppState(), APP_STATES_CLOSING);
  EXPECT_FALSE(CUtility::IsRunning());
  CUtility::SetClosingFlag();
  EXPECT_EQ(CUtility::GetAppState(), APP_STATES_CLOSING);
  // Pins the enumerator's number, so inserting a state before it is noticed.
  EXPECT_EQ(static_cast<int>(APP_STATE_LOADING_VIEWS), 2);
}

// The defaults are checked before the setters run, because the flags are static and this test does
// not put them back.
TEST(CUtilityTest, FlagsAndFixedValues) {
  EXPECT_FALSE(CUtility::IsUsingHQX2400());
  EXPECT_FALSE(CUtility::GetDevicesLoadedFlag());
  EXPECT_EQ(CUtility::GetDragType(), DRAG_NONE);
  CUtility::SetDragType(DRAG_MONITOR_TREE);
  EXPECT_EQ(CUtility::GetDragType(), DRAG_MONITOR_TREE);
  CUtility::SetDevicesLoadedFlag();
  EXPECT_TRUE(CUtility::GetDevicesLoadedFlag());
  CUtility::SetIsUsingHQX2400(true);
  EXPECT_TRUE(CUtility::IsUsingHQX2400());
  EXPECT_EQ(CUtility::GetCPUCount(), 2);
  EXPECT_EQ(CUtility::GetCPUCount(), 2);

  EXPECT_EQ(CUtility::MonthList().size(), 12);
  EXPECT_EQ(CUtility::NVRMonthList().size(), 12);
  EXPECT_EQ(CUtility::DayOfWeekList().size(), 7);
  EXPECT_EQ(CUtility::NVRDayOfWeekList().size(), 7);
  // The two families differ in capitals, "january" against "December", so one cannot stand in for
  // the other. Both weeks run from Sunday to Saturday.
  EXPECT_EQ(CUtility::MonthList().first(), QStringLiteral("january"));
  EXPECT_EQ(CUtility::NVRMonthList().last(), QStringLiteral("December"));
  EXPECT_EQ(CUtility::DayOfWeekList().first(), QStringLiteral("sunday"));
  EXPECT_EQ(CUtility::NVRDayOfWeekList().last(), QStringLiteral("Saturday"));
}

// The name must match exactly: lower case, a trailing blank or a missing last letter all fall back
// to LMX2600, as do an empty and an unset variable. The variable is read anew on each call,
// otherwise the later rows would see the first answer.
TEST(CUtilityTest, DeviceModelFromTheEnvironment) {
  const struct {
    const char* value;  // null: unset
    UI_DEVICE_MODEL model;
  } kCases[] = {
      {nullptr, LMX2600},   {"", LMX2600},        {"LMX2600", LMX2600},  {"RDX2200", RDX2200},
      {"EXN610R", EXN610R}, {"rdx2200", LMX2600}, {"RDX2200 ", LMX2600}, {"EXN610", LMX2600},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    if (c.value == nullptr) {
      unsetenv("VARNO_PRODUCT");  // NOLINT(concurrency-mt-unsafe): no other thread runs here
    } else {
      // The last argument makes setenv replace the value left by the previous row.
      setenv("VARNO_PRODUCT", c.value, 1);  // NOLINT(concurrency-mt-unsafe): no other thread runs here
    }
    EXPECT_EQ(CUtility::GetDeviceModel(), c.model);
  }
  unsetenv("VARNO_PRODUCT");  // NOLINT(concurrency-mt-unsafe): no other thread runs here
}

TEST(CUtilityTest, DeviceManagerAvailability) {
  GUI_APP_OR_SKIP();
  CFactory* f = CFactory::Instance();
  ASSERT_TRUE(f->InitializeFrom(GuiTestHost::FixtureCatalogue()));
  // The fixture's answer is 1 for available, 0 for unavailable and -1 to throw. SetDMIsAvailable
  // does the asking, so it must be called again after each change of the answer.
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  EXPECT_TRUE(CUtility::DMIsAvailable());

  GuiTestHost::SetDMAnswer(0);
  CUtility::SetDMIsAvailable();
  EXPECT_FALSE(CUtility::DMIsAvailable());

  // A throwing device manager is logged and reads as unavailable.
  GuiTestHost::SetDMAnswer(1);
  // Brings the flag back to true first, so that the false below is the result of the exception and
  // not left over from the step before.
  CUtility::SetDMIsAvailable();
  GuiTestHost::SetDMAnswer(-1);
  const qsizetype logged = CMsgLogger::Instance()->Ring().size();
  CUtility::SetDMIsAvailable();
  EXPECT_FALSE(CUtility::DMIsAvailable());
  EXPECT_EQ(CMsgLogger::Instance()->Ring().size(), logged + 1);

  // No device manager in the catalogue: false, and nothing logged.
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  f->UnloadAll();
  f->InitializeFrom(QStringLiteral("/nonexistent/GuiCatalogue.xml"));
  // Counted after the failed catalogue load, so that anything the load itself logs does not
  // disturb the comparison.
  const qsizetype before = CMsgLogger::Instance()->Ring().size();
  CUtility::SetDMIsAvailable();
  EXPECT_FALSE(CUtility::DMIsAvailable());
  EXPECT_EQ(CMsgLogger::Instance()->Ring().size(), before);
  GuiTestHost::RunPostedEvents();
}

TEST(CUtilityTest, ClosingTheMainWidgetEndsTheLoop) {
  GUI_APP_OR_SKIP();
  QWidget w;
  CUtility::SetMainWidget(&w);
  EXPECT_EQ(CUtility::MainWidget(), &w);
  w.show();
  // The queued call runs once exec() is processing events. A direct close would come before the
  // loop had started, and exec() would then have nothing to end it.
  QMetaObject::invokeMethod(&w, "close", Qt::QueuedConnection);
  EXPECT_EQ(QCoreApplication::exec(), 0);  // returns only because the close quit the loop
  {
    QWidget gone;
    // The widget dies at the end of this scope, and MainWidget() must then give null rather than a
    // dangling pointer.
    CUtility::SetMainWidget(&gone);
  }
  EXPECT_EQ(CUtility::MainWidget(), nullptr);
}

}  // namespace
