// MonitorModesTest.cpp: the screens' resolutions of the monitor display: what xrandr's listing
// offers, the configured one from its file, and the switch, refused for anything but a plain size
// before any program sees it; then the xrandr program itself on an X server of the case's own.
#include "System/MonitorDisplay.h"
#include "XDriver/XDriver.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

class RecordingModes : public IMonitorModes {
 public:
  QStringList Offered(int screen) override {
    asked.push_back(screen);
    return screen == 0 ? QStringList{QStringLiteral("1280x1024"), QStringLiteral("1024x768")} : QStringList();
  }
  bool Switch(int screen, const QString& resolution) override {
    switches.emplace_back(screen, resolution);
    return true;
  }
  std::vector<int> asked;
  std::vector<std::pair<int, QString>> switches;
};

class MonitorModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMonitorDisplay::SetModesForTests(&m_modes);
    ASSERT_FALSE(m_dir.Path().empty());
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
  }
  void TearDown() override {
    QDir::setCurrent(m_previous);
    CMonitorDisplay::SetModesForTests(nullptr);
  }
  void WriteScreenFile(int screen, const QByteArray& bytes) {
    QDir().mkpath(QStringLiteral("Configuration"));
    QFile file(QStringLiteral("Configuration/screen%1").arg(screen));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  RecordingModes m_modes;
  zttest::TempDir m_dir{"monitormodes"};
  QString m_previous;
};

TEST(MonitorModesParse, TheModeLinesOfXrandrsListingOnceEachInOrder) {
  const QString listing = QStringLiteral(
      "Screen 0: minimum 8 x 8, current 1920 x 1080, maximum 32767 x 32767\n"
      "HDMI-1 connected primary 1920x1080+0+0 (normal left inverted right) 509mm x 286mm\n"
      "   1920x1080     60.00*+  50.00    59.94\n"
      "   1920x1080i    60.00    50.00\n"
      "   1280x1024     75.02    60.02\n"
      "  1024x768 (0x4a) 65.000MHz -HSync -VSync\n"
      "        h: width  1024 start 1048 end 1184 total 1344 skew    0 clock  48.36KHz\n"
      "DP-1 disconnected (normal left inverted right x axis y axis)\n"
      "   800x600       60.32\n"
      "   640x480");
  EXPECT_EQ(CMonitorDisplay::ParseXrandrModes(listing),
            (QStringList{QStringLiteral("1920x1080"), QStringLiteral("1280x1024"), QStringLiteral("1024x768"),
                         QStringLiteral("800x600"), QStringLiteral("640x480")}));
  EXPECT_TRUE(CMonitorDisplay::ParseXrandrModes(QString()).isEmpty());
  EXPECT_TRUE(CMonitorDisplay::ParseXrandrModes(QStringLiteral("1280x1024 60.00\nx 1x\n")).isEmpty());
}

TEST_F(MonitorModesTest, TheOfferedResolutionsAreTheSeamsAndANegativeScreenAsksNothing) {
  EXPECT_EQ(CMonitorDisplay::GetMonitorRes(0).size(), 2);
  EXPECT_TRUE(CMonitorDisplay::GetMonitorRes(1).isEmpty());
  EXPECT_TRUE(CMonitorDisplay::GetMonitorRes(-1).isEmpty());
  EXPECT_EQ(m_modes.asked, (std::vector<int>{0, 1}));
}

TEST_F(MonitorModesTest, TheConfiguredResolutionIsTheScreensFilesFirstLineOrDefault) {
  EXPECT_EQ(CMonitorDisplay::ReadMonitorRes(0), QStringLiteral("default"));
  WriteScreenFile(0, "1024x768\n");
  WriteScreenFile(1, "\n");
  WriteScreenFile(2, "  800x600  \r\nsecond line\n");
  EXPECT_EQ(CMonitorDisplay::ReadMonitorRes(0), QStringLiteral("1024x768"));
  EXPECT_EQ(CMonitorDisplay::ReadMonitorRes(1), QStringLiteral("default"));
  EXPECT_EQ(CMonitorDisplay::ReadMonitorRes(2), QStringLiteral("800x600"));
  EXPECT_EQ(CMonitorDisplay::ReadMonitorRes(3), QStringLiteral("default"));
  EXPECT_EQ(CMonitorDisplay::ReadMonitorRes(-1), QStringLiteral("default"));
}

TEST_F(MonitorModesTest, OnlyAPlainSizeOnAScreenAndEntryOfZeroOrMoreIsSwitched) {
  const struct {
    int screen;
    int index;
    const char* text;
    bool switched;
  } cases[] = {
      {0, 0, "1280x1024", true},
      {1, 3, "1x1", true},
      {0, 0, "99999x99999", true},  // five digits: the most
      {-1, 0, "1280x1024", false},
      {0, -1, "1280x1024", false},
      {0, -1, "", false},  // a configured size missing from the list, during a revert
      {0, 0, "100000x1", false},
      {0, 0, "1x100000", false},
      {0, 0, "01280x1024", false},
      {0, 0, "0x0", false},
      {0, 0, "1280x", false},
      {0, 0, "1280X1024", false},
      {0, 0, "1920x1080i", false},
      {0, 0, " 1280x1024", false},
      {0, 0, "1280x1024\n", false},
      {0, 0, "1280x1024 --output x", false},
      {0, 0, "1280x1024;reboot", false},
      {0, 0, "--fb", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    m_modes.switches.clear();
    EXPECT_EQ(CMonitorDisplay::SetResolution(c.screen, c.index, QString::fromLatin1(c.text)), c.switched);
    if (c.switched) {
      EXPECT_EQ(m_modes.switches,
                (std::vector<std::pair<int, QString>>{{c.screen, QString::fromLatin1(c.text)}}));
    } else {
      EXPECT_TRUE(m_modes.switches.empty());
    }
  }
}

// The real program against an X server of the case's own, one screen of 1280x1024: it offers that
// size, a switch to it is made, one to a size it lacks or on a screen it lacks is not.
TEST(MonitorModesXrandr, TheXServersScreenOffersAndTakesItsSize) {
  if (!zttest::OwnXvfb::Available()) GTEST_SKIP() << "no Xvfb";
  if (::access("/usr/bin/xrandr", X_OK) != 0) GTEST_SKIP() << "no xrandr (x11-xserver-utils)";
  zttest::OwnXvfb xvfb;
  ASSERT_TRUE(xvfb.Start("1280x1024x24")) << xvfb.Error();
  const QByteArray display = qgetenv("DISPLAY");
  qputenv("DISPLAY", QByteArray::fromStdString(xvfb.Display()));
  EXPECT_EQ(CMonitorDisplay::GetMonitorRes(0), QStringList{QStringLiteral("1280x1024")});
  EXPECT_TRUE(CMonitorDisplay::GetMonitorRes(1).isEmpty());
  EXPECT_TRUE(CMonitorDisplay::SetResolution(0, 0, QStringLiteral("1280x1024")));
  EXPECT_FALSE(CMonitorDisplay::SetResolution(0, 1, QStringLiteral("1024x768")));
  EXPECT_FALSE(CMonitorDisplay::SetResolution(1, 0, QStringLiteral("1280x1024")));
  qputenv("DISPLAY", display);
}

}  // namespace
