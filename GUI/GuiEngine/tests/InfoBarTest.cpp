// InfoBarTest.cpp: which entry shows, progress, closing and expiry.
#include "System/InfoBar.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

int Shown() {
  LMXInfoBar::Entry e{};
  return LMXInfoBar::current(&e) ? e.id : LMXInfoBar::INVALID_INFO_BAR_ID;
}

TEST(LMXInfoBarTest, TheHighestPriorityShows) {
  LMXInfoBar::constructInfoBar();
  EXPECT_EQ(Shown(), LMXInfoBar::INVALID_INFO_BAR_ID);
  const int low = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("low"), 1, 0);
  const int high = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_ERROR, QStringLiteral("high"), 5, 0);
  const int equal = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_WARNING, QStringLiteral("equal"), 5, 0);
  EXPECT_EQ(Shown(), equal);  // the newest among equals
  EXPECT_TRUE(LMXInfoBar::update(low, QStringLiteral("raised"), 9));
  EXPECT_EQ(Shown(), low);
  EXPECT_TRUE(LMXInfoBar::close(low));
  EXPECT_FALSE(LMXInfoBar::close(low));
  EXPECT_EQ(Shown(), equal);
  EXPECT_TRUE(LMXInfoBar::setMessageText(high, QStringLiteral("changed")));
  EXPECT_EQ(LMXInfoBar::createInfoBar(7, QStringLiteral("unknown type"), 1, 0),
            LMXInfoBar::INVALID_INFO_BAR_ID);
  LMXInfoBar::closeAll();
  EXPECT_TRUE(LMXInfoBar::entries().isEmpty());
  EXPECT_FALSE(LMXInfoBar::setMessageText(high, QStringLiteral("gone")));
}

TEST(LMXInfoBarTest, ProgressIsHeldToItsRange) {
  LMXInfoBar::constructInfoBar();
  const int message = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("m"), 1, 0);
  const int progress = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_PROGRESS, QStringLiteral("p"), 1, 250);
  EXPECT_FALSE(LMXInfoBar::setProgressPercent(message, 10));
  const struct {
    int set;
    int held;
  } kCases[] = {{-1, 0}, {0, 0}, {55, 55}, {100, 100}, {101, 100}};
  for (const auto& c : kCases) {
    ASSERT_TRUE(LMXInfoBar::setProgressPercent(progress, c.set));
    EXPECT_EQ(LMXInfoBar::entries().last().progressPercent, c.held) << c.set;
  }
  EXPECT_EQ(LMXInfoBar::entries().last().progressMaximum, 250);
  LMXInfoBar::closeAll();
}

TEST(LMXInfoBarTest, MessagesExpireAfterTheirSeconds) {
  LMXInfoBar::constructInfoBar();
  const int lasting =
      LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("lasting"), 1, 0);
  const int brief = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("brief"), 5, 1);
  EXPECT_EQ(Shown(), brief);
  QThread::msleep(1100);
  EXPECT_EQ(Shown(), lasting);
  EXPECT_FALSE(LMXInfoBar::update(brief, QStringLiteral("late"), 1));
  LMXInfoBar::closeAll();
}

}  // namespace
