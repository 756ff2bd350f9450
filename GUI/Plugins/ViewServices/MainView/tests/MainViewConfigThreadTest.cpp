// MainViewConfigThreadTest.cpp: the getters that the console's device services call from their own
// threads, called from a thread standing in for one while the GUI thread changes the board, and
// timed out while the GUI thread does not answer.
#include "DUIMainWindowPlugin.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

QMutex g_answerMutex;
QMap<QString, int> g_answers;

}  // namespace

// The fixture plug-ins' answers.
extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* question) {
  QMutexLocker lock(&g_answerMutex);
  return g_answers.value(QString::fromUtf8(question), 0);
}

class MainViewConfigThreadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp() || s_view != nullptr) return;
    s_dir = std::make_unique<QTemporaryDir>();
    const QString root = s_dir->path();
    WriteFile(root + QStringLiteral("/Packages/ViewServices/DUIMainWindow.xml"),
              "<MainWindow><ViewService/></MainWindow>\n");
    WriteFile(root + QStringLiteral("/Public/Decoder.xml"), TwoBoardDecoderXml());
    QDir::setCurrent(root);
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    {
      QMutexLocker lock(&g_answerMutex);
      g_answers[QStringLiteral("logon operator")] = 1;
    }
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("secret"));
    s_view = CDUIMainWindowPlugin::Instance();
    s_window = s_view->LoadView();
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_NE(s_window, nullptr);
    ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  }

  // Removed when the process ends, after the view it held the files of.
  static inline std::unique_ptr<QTemporaryDir> s_dir;
  static inline CDUIMainWindowPlugin* s_view = nullptr;
  static inline QWidget* s_window = nullptr;
};

TEST_F(MainViewConfigThreadTest, ADeviceServiceThreadReadsTheBoardWhileTheGuiThreadChangesIt) {
  const RK_UINT32 kColours[2] = {0x102030, 0x405060};
  ASSERT_TRUE(s_view->SetTextColor_Upnp(0, kColours[0]));
  CDataStore::Instance()->SetVolume(30);
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::thread service([&] {
    auto* config = new MonitorConfig();
    auto* channel = new MonitorChannelConfig();
    for (int round = 0; round < 20; ++round) {
      RK_UINT32 colour = 0;
      int value = -7;
      bool ok = s_view->GetTextColor(0, colour) && (colour == kColours[0] || colour == kColours[1]);
      ok = ok && s_view->GetMonitorConfiguration(0, config) && config->GetNumberOfLayouts() == 9;
      ok = ok && (config->GetTextColor() == kColours[0] || config->GetTextColor() == kColours[1]);
      channel->SetChannelId(round % 16);
      ok = ok && s_view->GetChannelConfiguration(0, channel) && channel->GetChannelId() == round % 16;
      ok = ok && s_view->GetActiveChannel(0, value) && value >= 0 && value <= 15;
      ok = ok && s_view->GetMonitorLayout(0, value) && value >= 0 && value <= 8;
      ok = ok && s_view->GetVolume(value) && value == 30;
      if (!ok) failures.fetch_add(1);
    }
    channel->Release(-1);
    config->Release(-1);
    done.store(true);
  });
  // The GUI thread goes on changing the board's tiles while it answers.
  int turn = 0;
  const bool finished = WaitFor(
      [&] {
        s_view->SetTextColor_Upnp(0, kColours[++turn % 2]);
        return done.load();
      },
      60000);
  service.join();
  EXPECT_TRUE(finished);
  EXPECT_EQ(failures.load(), 0);
}

TEST_F(MainViewConfigThreadTest, AReadTheGuiThreadDoesNotAnswerTimesOutAndChangesNothing) {
  ASSERT_TRUE(s_view->SetTextColor_Upnp(0, 0x0A0B0C));
  RK_UINT32 colour = 7;
  int channel = 7;
  bool read = true;
  bool readChannel = true;
  qint64 elapsed = 0;
  // The GUI thread is busy for the whole read.
  std::thread service([&] {
    QElapsedTimer clock;
    clock.start();
    read = s_view->GetTextColor(0, colour);
    elapsed = clock.elapsed();
    readChannel = s_view->GetActiveChannel(0, channel);
  });
  service.join();
  EXPECT_FALSE(read);
  EXPECT_EQ(colour, 7U);
  EXPECT_GE(elapsed, 1900);
  EXPECT_FALSE(readChannel);
  EXPECT_EQ(channel, -1);
  // The reads run late, into nothing; the next one is answered.
  GuiTestHost::RunPostedEvents();
  std::atomic<bool> done{false};
  std::thread again([&] {
    read = s_view->GetTextColor(0, colour);
    done.store(true);
  });
  EXPECT_TRUE(WaitFor([&] { return done.load(); }, 30000));
  again.join();
  EXPECT_TRUE(read);
  EXPECT_EQ(colour, 0x0A0B0CU);
}
