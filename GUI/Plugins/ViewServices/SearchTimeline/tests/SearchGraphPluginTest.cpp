// SearchGraphPluginTest.cpp: the search graph view service: one instance and its count, building the
// quick search or removing its dock, its gates (the search right, the shut-down flag), and a query still
// asking a recorder when the quick search goes.
#include "SearchGraphPlugin.h"
#include "SearchGraphTestHost.h"

#include "System/IntervalQuery.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

/// A recorder slow to answer: while armed, the video-output agent's query waits here until the case
/// lets it go or a second passes.
struct SlowRecorder {
  std::mutex mutex;
  std::condition_variable changed;
  bool armed = false;
  bool asked = false;
  bool answer = false;
};

SlowRecorder& Slow() {
  static SlowRecorder slow;
  return slow;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int SearchFakeAgentHold(const char* /*udn*/) {
  SlowRecorder& slow = Slow();
  std::unique_lock<std::mutex> lock(slow.mutex);
  if (!slow.armed) return 0;
  slow.asked = true;
  slow.changed.notify_all();
  slow.changed.wait_for(lock, std::chrono::seconds(1), [&slow] { return slow.answer; });
  return 0;
}

namespace {

/// The recorders the model knows, counted without the list getter's loading.
int Known(CZtSearchData* data) {
  int n = 0;
  ZtPtrListIterator<COnlineDeviceObj> it = data->GetNVRListIterator();
  for (COnlineDeviceObj* d = it.toFirst(); d != nullptr; d = ++it) ++n;
  return n;
}

class SearchGraphPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!graphtest::Start()) GTEST_SKIP() << "no session";
    CUtility::SetSearchHasAccess(true);
    CSearchGraphTab::SetAutoQuickSearchOff(0);
    CDataStore::Instance()->GetPreferences()->SetStyleName(QString());
    main = std::make_unique<graphtest::MainWindow>();
  }
  void TearDown() override {
    // The count was the factory's; at 0 the one instance goes.
    if (plugin != nullptr) {
      graphtest::EndQuery(plugin->Tab()->Graph());
      plugin->Release(-1);
    }
    CUtility::SetSearchHasAccess(true);
    CDataStore::Instance()->GetPreferences()->SetStyleName(QString());
    main.reset();
    graphtest::ClearDevices();
  }
  CVSrvSearchGraphPlugin* Make() {
    plugin = static_cast<CVSrvSearchGraphPlugin*>(CVSrvSearchGraphPlugin::NewEntryInstance());
    return plugin;
  }

  std::unique_ptr<graphtest::MainWindow> main;
  CVSrvSearchGraphPlugin* plugin = nullptr;
};

TEST_F(SearchGraphPluginTest, OneInstanceWhoseReleaseAtZeroTearsItDown) {
  IZtPlugin* first = Make();
  IZtPlugin* second = CVSrvSearchGraphPlugin::NewEntryInstance();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->RefCnt(), 1) << "the entry adds no reference";
  EXPECT_EQ(first->GetPluginName(), QStringLiteral("VSrvSearchGraphPlugin"));
  EXPECT_EQ(first->GetPluginType(), QStringLiteral("ViewService"));
  EXPECT_EQ(first->GetPluginSubType(), QStringLiteral("UpdateDevices"));
  EXPECT_EQ(first->Clone(nullptr), first);
  EXPECT_EQ(first->RefCnt(), 2);
  EXPECT_EQ(first->Release(-1), 1);
  QPointer<QObject> watched(static_cast<QObject*>(plugin));
  EXPECT_EQ(first->Release(-1), 0);
  EXPECT_TRUE(watched.isNull()) << "gone at 0";
  // A release on a count already 0 stays at 0 and still tears the instance down.
  QPointer<QObject> again(static_cast<QObject*>(Make()));
  EXPECT_EQ(plugin->AddRef(-1), 0);
  EXPECT_FALSE(again.isNull());
  EXPECT_EQ(plugin->Release(-1), 0);
  EXPECT_TRUE(again.isNull());
  plugin = nullptr;
}

// In the console style, or without the search right, the main window loses its quick-search dock.
TEST_F(SearchGraphPluginTest, TheDockGoesInTheConsoleStyleOrWithoutTheSearchRight) {
  const struct {
    const char* style;
    bool right;
    bool built;
  } cases[] = {{"", true, true}, {"Fusion", true, true}, {"DUI Style", true, false}, {"", false, false}};
  for (const auto& c : cases) {
    main = std::make_unique<graphtest::MainWindow>();
    CDataStore::Instance()->GetPreferences()->SetStyleName(QString::fromLatin1(c.style));
    CUtility::SetSearchHasAccess(c.right);
    QPointer<QDockWidget> dock(main->dock);
    Make()->Initialize(main->window.get(), nullptr);
    EXPECT_EQ(dock.isNull(), !c.built) << c.style << c.right;
    EXPECT_EQ(plugin->Tab()->Graph() != nullptr, c.built) << c.style << c.right;
    EXPECT_EQ(plugin->GetCurrentInterval(), nullptr);
    plugin->Release(-1);
    plugin = nullptr;
  }
  main = std::make_unique<graphtest::MainWindow>();
  QWidget notMain;
  CUtility::SetSearchHasAccess(false);
  Make()->Initialize(&notMain, nullptr);
  Make()->Initialize(nullptr, main->window.get());
  EXPECT_NE(main->window->findChild<QDockWidget*>(), nullptr) << "not a QMainWindow: left alone";
}

TEST_F(SearchGraphPluginTest, TheGatesComeBeforeTheTab) {
  Make()->Initialize(main->window.get(), nullptr);
  ASSERT_NE(plugin->Tab()->Graph(), nullptr);
  CZtSearchData* data = plugin->Tab()->Graph()->GetData();
  COnlineDeviceObj* recorder = graphtest::List<COnlineNVRDeviceObj>("uuid:nvr-1", "NVR", "R");
  COnlineCameraDeviceObj* camera = graphtest::Camera(graphtest::kSearchable, 7);

  CUtility::SetSearchHasAccess(false);
  plugin->StartQuickSearch(camera);
  plugin->DeviceOnline(recorder);
  plugin->HideDlg();
  EXPECT_EQ(Known(data), 0);
  EXPECT_EQ(plugin->Tab()->ShownDevice(), nullptr);
  EXPECT_FALSE(plugin->Tab()->Form()->isHidden());
  plugin->SetQuickSearchCameraNumFocus(7);
  EXPECT_EQ(plugin->Tab()->CameraNumberBox()->value(), 7) << "not gated";

  CUtility::SetSearchHasAccess(true);
  plugin->DeviceOnline(recorder);
  // The data may also have read the store's recorders by itself meanwhile, which lists the
  // recorder a second time: what counts is that the notice got through, and later ones do not.
  const int known = Known(data);
  EXPECT_GE(known, 1);
  plugin->SetShutDownFlag();
  plugin->DeviceOnline(recorder);
  plugin->DeviceListUpdated(ZT_NVR_TYPE);
  EXPECT_EQ(Known(data), known) << "shutting down: dropped despite the right";
  // After the notices: the query a quick search starts reads the store's recorders by itself.
  plugin->StartQuickSearch(camera);
  EXPECT_NE(plugin->Tab()->ShownDevice(), nullptr);
  plugin->HideDlg();
  EXPECT_TRUE(plugin->Tab()->Form()->isHidden()) << "only the notices stop";
}

// The console's shut-down takes the quick search away while a recorder still answers its query: the
// plug-in unloaded while the main window stands, or the main window deleted first. Either way the
// query has ended when that returns: nothing stops it later, and its thread would run on into the
// unloaded libraries.
TEST_F(SearchGraphPluginTest, AQueryStillAskingARecorderHasEndedWhenTheQuickSearchGoes) {
  for (const bool pluginFirst : {true, false}) {
    SCOPED_TRACE(pluginFirst ? "plug-in first" : "main window first");
    main = std::make_unique<graphtest::MainWindow>();
    Make()->Initialize(main->window.get(), nullptr);
    ASSERT_NE(plugin->Tab()->Graph(), nullptr);
    graphtest::List<COnlineNVRDeviceObj>("uuid:nvr-1", "NVR", "R");
    SlowRecorder& slow = Slow();
    {
      std::lock_guard<std::mutex> lock(slow.mutex);
      slow.armed = true;
      slow.asked = false;
      slow.answer = false;
    }
    plugin->StartQuickSearch(graphtest::Camera(graphtest::kSearchable, 7));
    CIntervalQuery* query = plugin->Tab()->Graph()->GetData()->FirstStageQuery();
    ASSERT_NE(query, nullptr);
    {
      std::unique_lock<std::mutex> lock(slow.mutex);
      ASSERT_TRUE(slow.changed.wait_for(lock, std::chrono::seconds(20), [&slow] { return slow.asked; }))
          << "the recorder was asked";
    }
    if (pluginFirst) {
      plugin->Release(-1);
      plugin = nullptr;
    } else {
      main.reset();
    }
    EXPECT_TRUE(query->isFinished()) << "the query outlives the quick search";
    {
      std::lock_guard<std::mutex> lock(slow.mutex);
      slow.armed = false;
      slow.answer = true;
      slow.changed.notify_all();
    }
    ASSERT_TRUE(query->wait(QDeadlineTimer(20000)));
    // The thread clean-up deletes the finished query.
    GuiTestHost::RunPostedEvents();
    if (plugin != nullptr) {
      plugin->Release(-1);
      plugin = nullptr;
    }
    main.reset();
    graphtest::ClearDevices();
  }
}

}  // namespace
