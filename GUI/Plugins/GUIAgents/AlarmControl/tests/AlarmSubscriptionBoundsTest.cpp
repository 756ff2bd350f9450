// AlarmSubscriptionBoundsTest.cpp: what a device may make the engine's alarm subscription hold: a
// flood of arrays' events that tell every input waits for the GUI thread as one state per input, the
// events kept before a subscription's id is known stay within their bytes, and an analytics alarm's
// message that expands without bound reaches the dialog within the bound of evaluated texts.
#include "GuiTesting/GuiTestHost.h"
#include "RecordingAlarmDialog.h"
#include "System/AlarmStates.h"
#include "System/AlarmSub.h"
#include "System/AlgorithmAlarm.h"
#include "System/Factory.h"
#include "System/IEvent.h"
#include "System/MsgLogger.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/UpnpEventNotification.h"
#include "ZtTesting/ExpandingText.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/HeapPeak.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString kAlarmControlType = QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1");
constexpr int kInputs = 65536;  // the most an array's event tells

// The dialog as the flood test reads it: what it is handed, into storage taken beforehand, so that
// what the heap holds after the GUI thread's turn is the subscription's own.
class TallyingDialog : public alarmdialogtest::RecordingAlarmDialog {
 public:
  struct Told {
    int sid;  // 0 for "flood-a", 1 for "flood-b", -1 for any other
    int index;
    int state;
    int diagId;
  };
  TallyingDialog() { told.reserve(3 * kInputs); }
  void UpdateAlarms(QString strSID, QString /*strMessage*/, QString /*strProfName*/, RK_INT32 nState,
                    RK_INT32 nAAIndex, RK_INT32 diagId, RK_INT32 /*nSeverity*/) override {
    const int sid = strSID == QLatin1String("flood-a") ? 0 : strSID == QLatin1String("flood-b") ? 1 : -1;
    told.push_back({sid, nAAIndex, nState, diagId});
  }
  std::vector<Told> told;
};

// An array's later event (key 1 and up) marking `changed` of its inputs `offset` on with `state`.
void SendStates(CAlarmSub* sub, const char* sid, int key, int state, bool (*changed)(int), int offset = 0) {
  zttest::Held<AlarmStates> states(new AlarmStates());
  states->SetOffset(offset);
  states->SetLength(kInputs);
  for (int i = offset; i < offset + kInputs; ++i) {
    states->SetState(i, state);
    states->SetEnabled(i, 1);
    states->SetChanged(i, changed(i) ? 1 : 0);
  }
  UpnpEventNotification notification;
  notification.Create();
  notification.SetSID(sid);
  notification.SetEventKey(key);
  notification.AddVariable("alarmState", "1");
  notification.AddVariable("alarmIndex", "0");
  notification.AddVariable("alarmStates", static_cast<IXMLSerializable*>(states.ptr));
  sub->EventSink()->OnEventNotification(notification);
}

bool Every(int /*i*/) { return true; }
bool Even(int i) { return i % 2 == 0; }

// Forty events of an array telling all its 65,536 inputs come before the GUI thread runs, with an
// alarm of another kind among them and another array's event before them: what waits is one state
// per input of each array and the other alarm, not 2.6 million alarms; the GUI thread gets each
// input's newest state, the survivors in the order they came (the other array's, the other alarm,
// the inputs whose newest state came in the 39th event, then those the 40th marked changed), and
// the heap gives back what the queue held.
TEST(AlarmSubscriptionFloodTest, EventsTellingEveryInputWaitAsOneStatePerInput) {
  GUI_APP_OR_SKIP();
  TallyingDialog dialog;
  CFactory::Instance()->ShareInstance("AlarmPlugin", &dialog);
  CAlarmSub* sub = CAlarmSub::Instance();
  sub->Register(nullptr, QStringLiteral("flood-a"), kAlarmControlType);
  sub->Register(nullptr, QStringLiteral("flood-b"), kAlarmControlType);
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(CAlarmSub::PendingCount(), 0u);
  constexpr int kEvents = 40;
  const auto stateOf = [](int event) { return 1 + event % 3; };
  {
    zttest::HeapPeak heap;
    // On a device's thread, as the control point delivers: the GUI thread does not run meanwhile.
    std::thread device([&] {
      SendStates(sub, "flood-b", 1, 2, &Every);
      for (int event = 0; event < kEvents; ++event) {
        SendStates(sub, "flood-a", event + 1, stateOf(event), event + 1 < kEvents ? &Every : &Even);
        if (event == kEvents / 2) {
          CAlarmSub::AlarmEvent other;
          other.sid = QStringLiteral("flood-a");
          other.state = 1;
          other.diagId = 77;
          sub->Deliver(other);
        }
      }
    });
    device.join();
    EXPECT_EQ(CAlarmSub::PendingCount(), static_cast<std::size_t>(2 * kInputs + 1));
    if (zttest::HeapPeak::Counts()) {
      // One array's inputs waiting take some 13 MiB; 2.6 million alarms took over 260 MiB.
      EXPECT_LT(heap.Peak(), std::size_t{64} << 20);
    }
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(CAlarmSub::PendingCount(), 0u);
    if (zttest::HeapPeak::Counts()) EXPECT_LT(heap.Held(), std::size_t{1} << 20) << "kept after the drain";
  }

  ASSERT_EQ(dialog.told.size(), static_cast<std::size_t>(2 * kInputs + 1));
  std::vector<TallyingDialog::Told> expected;
  for (int i = 0; i < kInputs; ++i) expected.push_back({1, i, 2, -1});
  expected.push_back({0, 0, 1, 77});
  for (int i = 1; i < kInputs; i += 2) expected.push_back({0, i, stateOf(kEvents - 2), -1});
  for (int i = 0; i < kInputs; i += 2) expected.push_back({0, i, stateOf(kEvents - 1), -1});
  std::size_t wrong = 0;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const TallyingDialog::Told& a = dialog.told[k];
    const TallyingDialog::Told& e = expected[k];
    if (a.sid == e.sid && a.index == e.index && a.state == e.state && a.diagId == e.diagId) continue;
    if (wrong++ < 5)
      ADD_FAILURE() << "alarm " << k << ": array " << a.sid << " input " << a.index << " state " << a.state
                    << " diagnostic " << a.diagId << ", expected array " << e.sid << " input " << e.index
                    << " state " << e.state << " diagnostic " << e.diagId;
  }
  EXPECT_EQ(wrong, 0u);
  sub->Unregister(QStringLiteral("flood-a"));
  sub->Unregister(QStringLiteral("flood-b"));
  CFactory::Instance()->WithdrawInstance(&dialog);
}

// Events of `sid` with messages of 60,000 characters that hold exactly CAlarmSub::kMaxKeptBytes
// kept, the last one sized to meet the bound.
std::vector<CAlarmSub::AlarmEvent> FillingTheKeptBytes(const QString& sid) {
  std::vector<CAlarmSub::AlarmEvent> events;
  std::size_t bytes = 0;
  while (bytes < CAlarmSub::kMaxKeptBytes) {
    CAlarmSub::AlarmEvent event;
    event.sid = sid;
    event.index = static_cast<int>(events.size());
    event.message = QString(60000, QLatin1Char('m'));
    const std::size_t size = CAlarmSub::KeptSize(event);
    if (bytes + size > CAlarmSub::kMaxKeptBytes) {
      const std::size_t left = CAlarmSub::kMaxKeptBytes - bytes;
      event.message.clear();
      EXPECT_GE(left, CAlarmSub::KeptSize(event));
      event.message =
          QString(static_cast<int>((left - CAlarmSub::KeptSize(event)) / sizeof(QChar)), QLatin1Char('m'));
    }
    bytes += CAlarmSub::KeptSize(event);
    events.push_back(event);
  }
  EXPECT_EQ(bytes, CAlarmSub::kMaxKeptBytes);
  return events;
}

// An array that names other inputs with each event, its offset moved by one input, leaves no more
// than one event's inputs waiting: the oldest give way, the newest states reach the dialog, and the
// giving way is logged once until the GUI thread takes what waits.
TEST(AlarmSubscriptionFloodTest, AnArrayMovingItsInputsLeavesAtMostOneEventsInputsWaiting) {
  GUI_APP_OR_SKIP();
  TallyingDialog dialog;
  CFactory::Instance()->ShareInstance("AlarmPlugin", &dialog);
  CAlarmSub* sub = CAlarmSub::Instance();
  sub->Register(nullptr, QStringLiteral("flood-a"), kAlarmControlType);
  GuiTestHost::RunPostedEvents();
  static_assert(CAlarmSub::kMaxWaitingInputs == static_cast<std::size_t>(kInputs), "one event's inputs");
  const QString told = QStringLiteral("array flood-a names more inputs than 65536 waiting");
  const auto toldCount = [&told] { return CMsgLogger::Instance()->Ring().filter(told).size(); };
  const auto toldBefore = toldCount();
  std::thread device([&] {
    SendStates(sub, "flood-a", 1, 1, &Every);
    EXPECT_EQ(CAlarmSub::PendingCount(), CAlarmSub::kMaxWaitingInputs);
    SendStates(sub, "flood-a", 2, 2, &Every, 1);
    SendStates(sub, "flood-a", 3, 3, &Every, 2);
  });
  device.join();
  EXPECT_EQ(CAlarmSub::PendingCount(), CAlarmSub::kMaxWaitingInputs);
  EXPECT_EQ(toldCount() - toldBefore, 1);
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(dialog.told.size(), CAlarmSub::kMaxWaitingInputs);
  // Inputs 2 to 65,536 waited last as the third event told them; 0 and 1 gave way.
  EXPECT_EQ(dialog.told.front().index, 2);
  EXPECT_EQ(dialog.told.front().state, 3);
  EXPECT_EQ(dialog.told.back().index, kInputs + 1);
  EXPECT_EQ(dialog.told.back().state, 3);
  // After the drain the next giving way is told again.
  dialog.told.clear();
  std::thread again([&] {
    SendStates(sub, "flood-a", 4, 1, &Every, 10);
    SendStates(sub, "flood-a", 5, 2, &Every, 11);
  });
  again.join();
  EXPECT_EQ(toldCount() - toldBefore, 2);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(dialog.told.size(), CAlarmSub::kMaxWaitingInputs);
  sub->Unregister(QStringLiteral("flood-a"));
  CFactory::Instance()->WithdrawInstance(&dialog);
}

// Kept events fill the bytes to the bound exactly and are all handed on; with one character more
// the last one is dropped, and past the bound a drop is logged once while subscriptions are under
// way, however many follow, and once again in the next such time. What a registration hands on
// leaves its room to the events that come after it while subscriptions go on, and what the end of
// the subscriptions drops leaves its room to the next ones.
TEST(AlarmSubscriptionKeptEventsTest, KeptEventsStayWithinTheirBytes) {
  GUI_APP_OR_SKIP();
  alarmdialogtest::RecordingAlarmDialog dialog;
  CFactory::Instance()->ShareInstance("AlarmPlugin", &dialog);
  CAlarmSub* sub = CAlarmSub::Instance();
  const QString told = QStringLiteral("events of unknown subscriptions kept");
  const auto toldCount = [&told] { return CMsgLogger::Instance()->Ring().filter(told).size(); };
  for (const int over : {0, 1}) {
    SCOPED_TRACE(over);
    const QString sid = QStringLiteral("bytes-%1").arg(over);
    std::vector<CAlarmSub::AlarmEvent> events = FillingTheKeptBytes(sid);
    if (over != 0) events.back().message += QLatin1Char('+');
    const auto toldBefore = toldCount();
    {
      const CAlarmSub::Subscribing subscribing;
      for (const CAlarmSub::AlarmEvent& event : events) sub->Deliver(event);
      // Past the bound whatever comes: told once. These never fit, whether or not the last one
      // was kept.
      for (int i = 0; i < 3; ++i) {
        CAlarmSub::AlarmEvent more = events.front();
        more.index = 1000 + i;
        sub->Deliver(more);
      }
      sub->Register(nullptr, sid, kAlarmControlType);
    }
    GuiTestHost::RunPostedEvents();
    const auto handed = dialog.Of(sid).size();
    EXPECT_EQ(handed, static_cast<int>(events.size()) - over);
    EXPECT_EQ(toldCount() - toldBefore, 1);
    sub->Unregister(sid);
  }

  const auto toldBefore = toldCount();
  // Those of an id never registered go with the end of the subscriptions, and their room with them.
  {
    const CAlarmSub::Subscribing subscribing;
    for (const CAlarmSub::AlarmEvent& event : FillingTheKeptBytes(QStringLiteral("never")))
      sub->Deliver(event);
  }
  EXPECT_EQ(CMsgLogger::Instance()
                ->Ring()
                .filter(QStringLiteral("events of unknown subscription never dropped"))
                .size(),
            1);
  const QStringList sids = {QStringLiteral("room-1"), QStringLiteral("room-2")};
  {
    const CAlarmSub::Subscribing subscribing;
    for (const QString& sid : sids) {
      for (const CAlarmSub::AlarmEvent& event : FillingTheKeptBytes(sid)) sub->Deliver(event);
      sub->Register(nullptr, sid, kAlarmControlType);
    }
  }
  GuiTestHost::RunPostedEvents();
  for (const QString& sid : sids) {
    EXPECT_EQ(dialog.Of(sid).size(), static_cast<int>(FillingTheKeptBytes(sid).size())) << sid.toStdString();
    sub->Unregister(sid);
  }
  EXPECT_EQ(toldCount(), toldBefore);
  CFactory::Instance()->WithdrawInstance(&dialog);
}

// An analytics alarm whose message is a 2 KB text that would expand to billions of characters: the
// dialog gets the start of its words, within the bound and with the mark, quickly, whether the event
// came on a registered subscription or was kept until its id was known.
TEST(AlarmSubscriptionTextsTest, AnAnalyticsAlarmsExpandingMessageReachesTheDialogWithinTheBound) {
  GUI_APP_OR_SKIP();
  alarmdialogtest::RecordingAlarmDialog dialog;
  CFactory::Instance()->ShareInstance("AlarmPlugin", &dialog);
  CAlarmSub* sub = CAlarmSub::Instance();
  const std::string leaf = "0123456789";
  CZtAutoRef<CRkText> message(zttest::ExpandingText(7, 26, leaf), 0);
  ASSERT_FALSE(message.IsEmpty());
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "registered");
    const QString sid = kept ? QStringLiteral("analytics-kept") : QStringLiteral("analytics");
    zttest::Held<AlgorithmAlarm> alarm(new AlgorithmAlarm());
    alarm->SetModeId("1");
    alarm->SetProfileName("Perimeter");
    alarm->AddAlarm("zone", 1, static_cast<ALARM::ALARM_SEVERITY>(2), message.Raw());
    UpnpEventNotification notification;
    notification.Create();
    notification.SetSID(sid.toLatin1().constData());
    notification.SetEventKey(3);
    notification.AddVariable("analyticAlarm", static_cast<IXMLSerializable*>(alarm.ptr));
    const auto start = std::chrono::steady_clock::now();
    if (kept) {
      const CAlarmSub::Subscribing subscribing;
      sub->EventSink()->OnEventNotification(notification);
      sub->Register(nullptr, sid, kAlarmControlType);
    } else {
      sub->Register(nullptr, sid, kAlarmControlType);
      sub->EventSink()->OnEventNotification(notification);
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    GuiTestHost::RunPostedEvents();
    const QList<alarmdialogtest::Heard> heard = dialog.Of(sid);
    ASSERT_EQ(heard.size(), 1);
    const std::string words = heard.at(0).message.toStdString();
    EXPECT_LE(words.size(), CRkTextEvaluator::kMaxLength);
    const std::string mark = CRkTextEvaluator::kCutMark;
    ASSERT_GE(words.size(), mark.size() + leaf.size());
    EXPECT_EQ(words.substr(words.size() - mark.size()), mark);
    EXPECT_EQ(words.substr(0, leaf.size()), leaf);
    sub->Unregister(sid);
  }
  CFactory::Instance()->WithdrawInstance(&dialog);
}

}  // namespace
