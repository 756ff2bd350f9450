// MsgStackTest.cpp: the message stack hands posted events to live receivers of their number.
#include "GuiTesting/GuiTestHost.h"
#include "System/MsgStack.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

// Notes each event it gets: its type, and for stack messages the message id.
class Receiver : public QObject {
 public:
  std::vector<std::pair<int, int>> got;
  bool event(QEvent* e) override {
    if (e->type() < QEvent::User) return QObject::event(e);
    const int id = e->type() == ZtGuiEvent::kAppMessage ? static_cast<CAppEvent*>(e)->GetMessageId() : 0;
    got.emplace_back(static_cast<int>(e->type()), id);
    return true;
  }
};

const auto kDeviceListUpdated = static_cast<QEvent::Type>(ZtGuiEvent::kDeviceListUpdated);

TEST(MsgStackTest, DeliversByTypeAndByMessageIdOnTheGuiThread) {
  GUI_APP_OR_SKIP();
  CMsgStack* stack = CMsgStack::Instance();
  Receiver tile;
  Receiver alarm;
  stack->Register(&tile, ZtGuiEvent::kDeviceListUpdated);
  stack->Register(&tile, ZtGuiEvent::kDeviceListUpdated);  // kept once
  stack->Register(&tile, 1003);
  stack->Register(&alarm, 1000);
  std::thread worker([stack] {
    QCoreApplication::postEvent(stack, new QEvent(kDeviceListUpdated));
    stack->PostMessage(1003, nullptr);
    stack->PostMessage(1000, nullptr);
    stack->PostMessage(1004, nullptr);  // nobody's
  });
  worker.join();
  EXPECT_TRUE(tile.got.empty()) << "nothing before the GUI thread runs its events";
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tile.got, (std::vector<std::pair<int, int>>{{ZtGuiEvent::kDeviceListUpdated, 0},
                                                        {ZtGuiEvent::kAppMessage, 1003}}));
  EXPECT_EQ(alarm.got, (std::vector<std::pair<int, int>>{{ZtGuiEvent::kAppMessage, 1000}}));

  stack->Unregister(&tile, 1003);
  stack->PostMessage(1003, nullptr);
  QCoreApplication::postEvent(stack, new QEvent(kDeviceListUpdated));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tile.got.size(), 3U) << "only the type it still has";
  stack->Unregister(&tile);
  stack->Unregister(&alarm);
  QCoreApplication::postEvent(stack, new QEvent(kDeviceListUpdated));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tile.got.size(), 3U);
}

TEST(MsgStackTest, ReceiverDeletedBeforeDeliveryIsSkipped) {
  GUI_APP_OR_SKIP();
  CMsgStack* stack = CMsgStack::Instance();
  auto* gone = new Receiver();
  Receiver stays;
  stack->Register(gone, 1948);
  stack->Register(&stays, 1948);
  QCoreApplication::postEvent(stack, new QEvent(kDeviceListUpdated));
  delete gone;  // never withdrawn
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(stays.got.size(), 1U);
  stack->Unregister(&stays);
}

// A receiver that deletes the next one while it handles the event.
class Deleter : public Receiver {
 public:
  QObject* victim = nullptr;
  bool event(QEvent* e) override {
    if (e->type() >= QEvent::User) {
      delete victim;
      victim = nullptr;
    }
    return Receiver::event(e);
  }
};

TEST(MsgStackTest, ReceiverDeletedByAnEarlierOneIsSkipped) {
  GUI_APP_OR_SKIP();
  CMsgStack* stack = CMsgStack::Instance();
  Deleter first;
  first.victim = new Receiver();
  stack->Register(&first, 1967);
  stack->Register(first.victim, 1967);
  QCoreApplication::postEvent(stack, new QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kIpCameraConfigState)));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(first.got.size(), 1U);
  EXPECT_EQ(first.victim, nullptr);
  stack->Unregister(&first);
}

}  // namespace
