// ClipLockTest.cpp: the clip lock against a recording video-output agent and control point: the
// range's bounds, its conversion to UTC, the whole-stream path of the dialog, the log entry, and
// the cursor and failures.
#include "System/DataStore.h"
#include "System/GuiMessages.h"
#include "System/LMXDateTimeRangeDialog.h"
#include "System/LMXLockVideoUtility.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "TextsFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <atomic>
#include <string>

namespace {
// Drives the clip lock utility against a listed camera whose recording runs from 13:00 to 17:00
// UTC, and checks three traces it leaves: the range written into the stream parameters, the events
// reported by the agent and control point, and the values handed to a fake dialog. The fixture
// sets the store's time offset and user, which the expected ranges and log entries depend on, and
// undoes them afterwards. This counter is the failure switch: a test raises it before calling the
// utility, and the fixture clears it around each test.
std::atomic<int> g_agentFails{0};
}  // namespace

// Needs C linkage and default visibility to be exported under its plain name, so the unnamed
// namespace is closed around it; inside, it would have internal linkage.
extern "C" __attribute__((visibility("default"))) int GuiFixtureAgentFails() { return g_agentFails.load(); }

namespace {

// Splits "2010-01-15T08:00:00" into the first 10 characters for the date and those from index 11
// for the time, skipping the T. The UTC spec keeps the host's time zone from shifting the digits;
// whether they mean local time is decided by the function they are passed to.
QDateTime Wall(const char* iso) {
  const QString text = QString::fromLatin1(iso);
  return QDateTime(QDate::fromString(text.left(10), Qt::ISODate),
                   QTime::fromString(text.mid(11), Qt::ISODate), Qt::UTC);
}

// The range dialog: answers as the test says and records what it was given.
struct FakeRangeDialog : LMXDateTimeRangeDialog {
  // Static because the utility creates the dialog through the maker and the test holds no instance
  // of its own. The values outlive a test: SetUp resets just the counter and the answer, so a test
  // that accepts the dialog must set both answer times first.
  static inline int initializes = 0;
  static inline QString title;
  static inline QDateTime shownStart;
  static inline QDateTime shownEnd;
  static inline int answer = 1;
  static inline QDateTime answerStart;
  static inline QDateTime answerEnd;
  void Initialize() override { ++initializes; }
  void setTitle(const QString& t) override { title = t; }
  void setStartDateTime(const QDateTime& start) override { shownStart = start; }
  void setEndDateTime(const QDateTime& end) override { shownEnd = end; }
  int Show() override { return answer; }
  QDateTime startDateTime() const override { return answerStart; }
  QDateTime endDateTime() const override { return answerEnd; }
};

// What the agent and the control point reported, one line each.
std::string AgentEvents() {
  // Taking the events also empties the host's list, so a call reports what happened since the
  // previous one. Store the result if it has to be checked twice.
  QStringList kept;
  for (const QString& e : GuiTestHost::TakeEvents())
    if (e.startsWith(QLatin1String("agent:")) || e.startsWith(QLatin1String("cp:"))) kept.append(e);
  return kept.join(QLatin1Char('\n')).toStdString();
}

// Lists one camera with a stream session and parameters, and keeps the parameters at hand so that
// tests can read back the range the utility wrote.
class ClipLockTest : public TextsFixture {
 protected:
  void SetUp() override {
    TextsFixture::SetUp();
    // A skipped base leaves m_camera and m_params null; TearDown tests the same condition before
    // touching them.
    if (IsSkipped()) return;
    Labels("<LMX_LOCK_CLIP text=\"Lock clip\"/><LMX_UNLOCK_CLIP text=\"Unlock clip\"/>");
    CDataStore* store = CDataStore::Instance();
    // The bias is in minutes: 08:00 local plus 300 is 13:00 UTC. The January dates used here are
    // outside daylight saving time, so the 60 set next does not show in the expected ranges.
    store->SetBias(300);
    store->SetDstOffset(60);
    store->GetPreferences()->SetUserName(QStringLiteral("operator"));
    m_camera = new COnlineCameraDeviceObj(QStringLiteral("uuid:clip-cam"), QString(), {}, {});
    m_camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    store->AddOnlineDevice(1, m_camera);
    m_params = new StreamParameters();
    auto* session = new StreamSession();
    session->SetSourceURI("uuid:clip-cam", "urn:varno-com:serviceId:VideoOutput1");
    m_params->SetStreamSession(session);
    // The local reference is given up once the parameters have the session. The one to m_params is
    // kept until TearDown, because Range() and the tests still use it.
    session->Release(-1);
    m_params->SetStartTime("2010-01-15T13:00:00");
    m_params->SetEndTime("2010-01-15T17:00:00");
    m_camera->SetStreamParameters(m_params);
    g_agentFails = 0;
    FakeRangeDialog::initializes = 0;
    FakeRangeDialog::answer = 1;
    LMXDateTimeRangeDialog::SetMaker([] { return new FakeRangeDialog(); });
    // Discards whatever the setup itself reported, so that the first AgentEvents() of a test
    // starts empty.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    if (!IsSkipped()) {
      // The store, the maker and the failure switch are process-wide, so values left here would
      // reach the next test.
      LMXDateTimeRangeDialog::SetMaker({});
      CDataStore::Instance()->RemoveOnlineDevice(m_camera);
      m_params->Release(-1);
      CDataStore::Instance()->SetBias(0);
      CDataStore::Instance()->SetDstOffset(0);
      CDataStore::Instance()->GetPreferences()->SetUserName(QString());
      g_agentFails = 0;
      // A message box still open would remain a top-level window in later tests; running the
      // posted events lets the closing finish here.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) != nullptr) w->close();
      GuiTestHost::RunPostedEvents();
    }
    TextsFixture::TearDown();
  }
  // Joins both bounds as "start/end", so one comparison covers the pair.
  QString Range() const {
    return QString::fromStdString(m_params->GetStartTime()) + QLatin1Char('/') +
           QString::fromStdString(m_params->GetEndTime());
  }
  COnlineDeviceObj* m_camera = nullptr;
  StreamParameters* m_params = nullptr;
};

TEST_F(ClipLockTest, TheRangeMustStartBeforeItEndsAndEndNoLaterThanNow) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Drops the milliseconds, for example 12:00:05.700 becomes 12:00:05.000, so the first case ends
  // no later than the moment just read.
  const QDateTime second = now.addMSecs(-now.time().msec());
  struct Case {
    QDateTime start;
    QDateTime end;
    bool taken;
  };
  const Case cases[] = {
      {second.addSecs(-60), second, true},                // ends at the current second
      {second.addSecs(-60), second.addSecs(1), false},    // one second later
      {second.addSecs(-60), second.addSecs(-60), false},  // empty
      {second.addSecs(-59), second.addSecs(-60), false},  // backwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " " +
                 c.end.toString(Qt::ISODate).toStdString());
    // An accepted case overwrites the start, so it is put back before each call; otherwise the
    // check for an unchanged start would compare against the previous case's result.
    m_params->SetStartTime("2010-01-15T13:00:00");
    EXPECT_EQ(LMXLockVideoUtility::markDeviceStream(m_camera, c.start, c.end, false), c.taken);
    if (!c.taken) {
      EXPECT_EQ(m_params->GetStartTime(), "2010-01-15T13:00:00") << "nothing changed";
    }
  }
  // The range is the accepted one from the first case, so the null camera alone causes the
  // refusal.
  EXPECT_FALSE(LMXLockVideoUtility::markDeviceStream(nullptr, second.addSecs(-60), second, false));
}

TEST_F(ClipLockTest, LocalRangesAreWrittenAsUtcAndUtcOnesUnconverted) {
  // With the flag true the times count as local: 08:00 and 09:30 plus 300 minutes give 13:00 and
  // 14:30.
  ASSERT_TRUE(LMXLockVideoUtility::markDeviceStream(m_camera, Wall("2010-01-15T08:00:00"),
                                                    Wall("2010-01-15T09:30:00"), true));
  EXPECT_EQ(Range(), QStringLiteral("2010-01-15T13:00:00/2010-01-15T14:30:00"));
  // The same times with the flag false keep their digits, which also shows that the earlier result
  // is replaced.
  ASSERT_TRUE(LMXLockVideoUtility::markDeviceStream(m_camera, Wall("2010-01-15T08:00:00"),
                                                    Wall("2010-01-15T09:30:00"), false));
  EXPECT_EQ(Range(), QStringLiteral("2010-01-15T08:00:00/2010-01-15T09:30:00"));
}

TEST_F(ClipLockTest, LockAndUnlockGoThroughTheAgentUnderTheWaitCursorAndAreLogged) {
  EXPECT_TRUE(
      LMXLockVideoUtility::lockClip(m_camera, Wall("2010-01-15T08:00:00"), Wall("2010-01-15T09:00:00")));
  EXPECT_TRUE(LMXLockVideoUtility::unlockClip(m_camera, false));
  // The service type is looked up in the store rather than spelled out, so the expected log entry
  // follows the store's own table.
  const QString service = [] {
    QString type;
    CDataStore::Instance()->GetServiceInfo(QStringLiteral("VideoOutput"), &type, nullptr);
    return type;
  }();
  const QString where = QStringLiteral("|uuid:clip-cam|urn:schemas-varno-com:device:Camera:1|") + service +
                        QStringLiteral("|operator|-1");
  // Comparing the joined text fixes the order and number of events as well as their wording: the
  // device is set first, then the stream call is made, and the log entry comes after it succeeded.
  EXPECT_EQ(
      AgentEvents(),
      QStringList(
          {QStringLiteral("agent:SetDevice uuid:clip-cam"),
           QStringLiteral("agent:LockStream 2010-01-15T13:00:00/2010-01-15T14:00:00 (wait)"),
           QStringLiteral("cp:LogMessage User operator locked recorded video against deletion.") + where,
           QStringLiteral("agent:SetDevice uuid:clip-cam"), QStringLiteral("agent:UnlockStream (wait)"),
           QStringLiteral("cp:LogMessage User operator unlocked recorded video.") + where})
          .join(QLatin1Char('\n'))
          .toStdString());
  // A null override cursor means that the wait cursor set for the calls was taken off again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A range that is not taken locks nothing, and says so.
  EXPECT_FALSE(
      LMXLockVideoUtility::lockClip(m_camera, Wall("2010-01-15T09:00:00"), Wall("2010-01-15T08:00:00")));
  EXPECT_FALSE(
      LMXLockVideoUtility::unlockClip(m_camera, Wall("2010-01-15T09:00:00"), Wall("2010-01-15T08:00:00")));
  // Not even a SetDevice is reported, so the range is checked before the agent is involved.
  EXPECT_EQ(AgentEvents(), "");
}

TEST_F(ClipLockTest, ALockFailurePassesOnAndAnUnlockFailureIsReported) {
  g_agentFails = 1;
  EXPECT_THROW(LMXLockVideoUtility::lockClip(m_camera, false), CRkException);
  // The exception leaves lockClip, yet the cursor must be restored on that path too.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Starts as true so that the check below passes just when the call returned false; an exception
  // would leave it true.
  bool unlocked = true;
  EXPECT_NO_THROW(unlocked = LMXLockVideoUtility::unlockClip(m_camera, true));
  EXPECT_FALSE(unlocked) << "a refused unlock is no unlock";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  const QStringList ring = CMsgLogger::Instance()->Ring();
  EXPECT_TRUE(ring.last().contains(QStringLiteral("The recorded video could not be unlocked.")))
      << ring.last().toStdString();
  // No log entry without a lock.
  EXPECT_EQ(AgentEvents().find("cp:"), std::string::npos);
}

TEST_F(ClipLockTest, TheDialogOpensAtTheCallersStartAndTakesTheWholeStreamOnlyAtItsBounds) {
  LMXLockVideoUtility utility;
  // The recording runs 08:00 to 12:00 local (13:00 to 17:00 UTC).
  FakeRangeDialog::answerStart = Wall("2010-01-15T08:00:00");
  // Plus 300 minutes, the answers 08:00 and 12:00 equal the recording's 13:00 and 17:00 UTC. Both
  // bounds match, so the agent is given the empty range "[]".
  FakeRangeDialog::answerEnd = Wall("2010-01-15T12:00:00");
  utility.showDialog(m_camera, true, Wall("2010-01-15T10:00:00"));
  EXPECT_EQ(FakeRangeDialog::title, QStringLiteral("Lock clip"));
  EXPECT_EQ(FakeRangeDialog::shownStart, Wall("2010-01-15T10:00:00"));
  // The end shown comes from the recording, 17:00 UTC less 300 minutes, while the start shown is
  // the caller's.
  EXPECT_EQ(FakeRangeDialog::shownEnd, Wall("2010-01-15T12:00:00"));
  EXPECT_NE(AgentEvents().find("agent:LockStream [] (wait)\n"), std::string::npos);

  // Moves just the start: 08:30 becomes 13:30 UTC, which differs from 13:00, so an explicit range
  // is sent. The end answer of 12:00 still stands from above.
  FakeRangeDialog::answerStart = Wall("2010-01-15T08:30:00");
  utility.showDialog(m_camera, false, Wall("2010-01-15T10:00:00"));
  EXPECT_EQ(FakeRangeDialog::title, QStringLiteral("Unlock clip"));
  EXPECT_NE(AgentEvents().find("agent:UnlockStream 2010-01-15T13:30:00/2010-01-15T17:00:00 (wait)\n"),
            std::string::npos);

  // Zero from Show() means cancelled; the dialog is still prepared, which makes this the third
  // initialization.
  FakeRangeDialog::answer = 0;
  utility.showDialog(m_camera, true, Wall("2010-01-15T10:00:00"));
  EXPECT_EQ(AgentEvents(), "") << "cancelled";
  // One dialog for the utility's life, prepared on every showDialog; dialog() prepares only once.
  EXPECT_EQ(FakeRangeDialog::initializes, 3);
  EXPECT_NE(utility.dialog(), nullptr);
  EXPECT_EQ(FakeRangeDialog::initializes, 3);
  LMXLockVideoUtility fresh;
  LMXDateTimeRangeDialog* first = fresh.dialog();
  EXPECT_EQ(fresh.dialog(), first);
  // The counter is shared by both utilities: three from showDialog plus one for the two dialog()
  // calls on the fresh one.
  EXPECT_EQ(FakeRangeDialog::initializes, 4);

  // The recording's start kept, its end moved: the chosen range, not the whole stream.
  m_params->SetStartTime("2010-01-15T13:00:00");
  m_params->SetEndTime("2010-01-15T17:00:00");
  FakeRangeDialog::answer = 1;
  FakeRangeDialog::answerStart = Wall("2010-01-15T08:00:00");
  // 11:00 becomes 16:00 UTC, short of 17:00, so a matching start alone does not select the whole
  // stream.
  FakeRangeDialog::answerEnd = Wall("2010-01-15T11:00:00");
  utility.showDialog(m_camera, true, Wall("2010-01-15T10:00:00"));
  EXPECT_NE(AgentEvents().find("agent:LockStream 2010-01-15T13:00:00/2010-01-15T16:00:00 (wait)\n"),
            std::string::npos);
}

}  // namespace
