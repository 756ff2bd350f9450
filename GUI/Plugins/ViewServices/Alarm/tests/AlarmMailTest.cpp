// AlarmMailTest.cpp: alarm mail: the mail text and the addresses the client accepts, the exchange
// with a scripted server on port 25 (the exact bytes, replies in pieces, a refusal at each step, a
// server that closes or never answers, the bound on a reply) and, with a real SMTP server (Python's
// aiosmtpd), the mails of two alarms to three recipients. Each case owns a network of its own.
#include "AlarmTab.h"
#include "GuiTesting/GuiTestHost.h"
#include "Smtp.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/SysCfgPreferences.h"
#include "System/UserSettings.h"
#include "System/ZtTrans.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/LinePeer.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

const char kPython[] = "/usr/bin/python3";
const char kError[] = "The alarm mail could not be sent: ";

// Runs the event loop, deferred deletions included, until `done` holds or `ms` have passed.
bool Pump(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (done()) return true;
  }
  return done();
}

// Answers every warning box with OK, keeping its title and text.
class BoxAnswerer : public QObject {
 public:
  BoxAnswerer() {
    connect(&m_timer, &QTimer::timeout, this, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || !box->isVisible()) continue;
        m_boxes << box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    m_timer.start(10);
  }
  QStringList m_boxes;

 private:
  QTimer m_timer;
};

// A scripted server on 127.0.0.1:25 for one connection: reply i follows command i (reply 0 is the
// greeting). A reply "<close>" closes the connection instead, "<silent>" sends nothing; a "~" in a
// reply sends what comes before it, then the rest 200 ms later.
class ScriptedServer : public QObject {
 public:
  explicit ScriptedServer(std::vector<std::string> replies) : m_replies(std::move(replies)) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      m_peer = m_server.nextPendingConnection();
      connect(m_peer, &QTcpSocket::readyRead, this, [this] { Read(); });
      Reply();
    });
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, [this] {
      if (!m_peer.isNull()) m_peer->write(m_rest.c_str());
    });
  }
  bool Listen() { return m_server.listen(QHostAddress::LocalHost, Smtp::kPort); }
  // Everything the client sent.
  QByteArray m_received;

 private:
  void Reply() {
    if (m_next >= m_replies.size()) return;
    const std::string reply = m_replies[m_next++];
    if (reply == "<close>") {
      m_peer->disconnectFromHost();
      return;
    }
    if (reply == "<silent>") return;
    const size_t split = reply.find('~');
    m_peer->write(reply.substr(0, split).c_str());
    m_peer->flush();
    if (split == std::string::npos) return;
    m_rest = reply.substr(split + 1);
    m_later.start(200);
  }
  // Each command line, or the mail up to its final period, earns the next reply.
  void Read() {
    m_received += m_peer->readAll();
    for (;;) {
      const QByteArray end = m_inData ? QByteArray("\r\n.\r\n") : QByteArray("\r\n");
      const qsizetype at = m_received.indexOf(end, m_done);
      if (at < 0) return;
      const QByteArray command = m_received.mid(m_done, at - m_done);
      m_done = at + end.size();
      m_inData = !m_inData && command == "DATA";
      Reply();
    }
  }

  QTcpServer m_server;
  QPointer<QTcpSocket> m_peer;
  std::vector<std::string> m_replies;
  // The rest of a reply sent in two pieces.
  std::string m_rest;
  QTimer m_later;
  size_t m_next = 0;
  qsizetype m_done = 0;
  bool m_inData = false;
};

class AlarmMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    QDir().mkpath(QStringLiteral("Translations"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/Translations/Resources_en.xml"),
                            QStringLiteral("Translations/Resources_en.xml")));
    m_boxes = std::make_unique<BoxAnswerer>();
    Smtp::SetTimeoutsForTest(2000, 500);
    CPreferences* prefs = CDataStore::Instance()->GetPreferences();
    prefs->SetSMTPServer(QStringLiteral("127.0.0.1"));
    prefs->SetEmailList({});
  }
  void TearDown() override {
    if (m_boxes == nullptr) return;
    EXPECT_TRUE(Pump([] { return Smtp::Alive() == 0; }, 5000)) << "every client frees itself";
  }
  QStringList& Boxes() { return m_boxes->m_boxes; }
  // Port 25 in a network of the case's own.
  static bool OwnNetwork() { return zttest::EnterPrivateNetwork(); }
  static QString Message(const char* body) {
    return Smtp::BuildMessage(QStringLiteral("console@site.test"), QStringLiteral("ops@alarms.test"),
                              QStringLiteral("Alarm"), QString::fromUtf8(body));
  }
  // Sends `body` to a server that answers `replies`; the client's statuses and what the server got.
  QByteArray Exchange(std::vector<std::string> replies, QStringList* statuses, const char* body = "b\n",
                      int waitMs = 8000) {
    ScriptedServer server(std::move(replies));
    EXPECT_TRUE(server.Listen());
    QPointer<Smtp> client = new Smtp(QStringLiteral("console@site.test"), QStringLiteral("ops@alarms.test"),
                                     QStringLiteral("Alarm"), QString::fromUtf8(body));
    QObject::connect(client, &Smtp::status, client, [statuses](const QString& s) { *statuses << s; });
    EXPECT_TRUE(Pump([&] { return client.isNull(); }, waitMs)) << "the client frees itself";
    // What the client still wrote on its way out.
    Pump([] { return false; }, 50);
    return server.m_received;
  }

  zttest::TempDir m_dir;
  // Made once the application exists.
  std::unique_ptr<BoxAnswerer> m_boxes;
};

TEST_F(AlarmMailTest, AnAddressThatCouldChangeTheCommandsIsRefused) {
  const struct {
    const char* address;
    bool ok;
  } cases[] = {{"ops@alarms.test", true},
               {"a@b", true},
               {"first last@site", true},
               {"@alarms.test", false},
               {"ops@", false},
               {"ops", false},
               {"a@b@c", false},
               {"ops@x>\r\nRCPT TO: <y@z", false},
               {"ops@x\n", false},
               {"ops\r@x", false},
               {"o<ps@x", false},
               {"ops@x>", false},
               {"", false},
               {"ops@x\tz", false}};
  for (const auto& c : cases)
    EXPECT_EQ(Smtp::IsAcceptableAddress(QString::fromUtf8(c.address)), c.ok) << c.address;
  EXPECT_FALSE(Smtp::IsAcceptableAddress(QStringLiteral("ops@x") + QChar(0) + QStringLiteral("y")));
  EXPECT_EQ(Smtp::Escaped(QStringLiteral("a>\r\n\\") + QChar(0) + QChar(0x7F)),
            QStringLiteral("a>\\r\\n\\\\\\u{0}\\u{7f}"));
}

TEST_F(AlarmMailTest, TheMailHasItsHeadersAndEveryLineEndAsCrLfWithPeriodsDoubled) {
  const QString head =
      QStringLiteral("From: console@site.test\r\nTo: ops@alarms.test\r\nSubject: Alarm\r\n\r\n");
  const struct {
    const char* body;
    const char* wire;  // after the headers
  } cases[] = {
      {"What: x\n", "What: x\r\n\r\n"},
      {".hidden\n.\nend\n", "..hidden\r\n..\r\nend\r\n\r\n"},
      {"a\r\n.b", "a\r\n..b\r\n"},
      // A lone CR is a line end to some servers: it may not hide a period from the rule.
      {"a\r.\r\nMAIL", "a\r\n..\r\nMAIL\r\n"},
      {"..two", "...two\r\n"},
      {"", "\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Message(c.body).toStdString(), (head + QString::fromUtf8(c.wire)).toStdString()) << c.body;
}

TEST_F(AlarmMailTest, TheMailServerAndAddressesComeFromTheUsersPreferences) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  CUserSettings::SetUserPreference(QStringLiteral("SMTPServer"), QStringLiteral(" mail.site.test "));
  CUserSettings::SetUserPreference(QStringLiteral("EmailList"),
                                   QStringLiteral("a@x.test; b@x.test,,c@x.test ;"));
  prefs->ReadMailPreferences();
  EXPECT_EQ(prefs->GetSMTPServer(), QStringLiteral("mail.site.test"));
  EXPECT_EQ(prefs->GetEmailList(), QStringList({QStringLiteral("a@x.test"), QStringLiteral("b@x.test"),
                                                QStringLiteral("c@x.test")}));
  // Without one of the user's own, the server the system page keeps.
  CUserSettings::SetUserPreference(QStringLiteral("SMTPServer"), QString());
  CSysCfgPreferences::Instance()->SetSMTPServer(QStringLiteral("10.0.0.8"));
  prefs->ReadMailPreferences();
  EXPECT_EQ(prefs->GetSMTPServer(), QStringLiteral("10.0.0.8"));
  CSysCfgPreferences::Instance()->SetSMTPServer(QString());
  CUserSettings::SetUserPreference(QStringLiteral("EmailList"), QString());
  prefs->ReadMailPreferences();
  EXPECT_TRUE(prefs->GetEmailList().isEmpty());
}

// The whole exchange, byte for byte: multi-line replies in one piece and in two, the 221 to QUIT
// not waited for.
TEST_F(AlarmMailTest, AServerThatTakesTheMailGetsExactlyTheCommands) {
  if (!OwnNetwork()) GTEST_SKIP() << "no network namespace of its own (needs root): port 25 is the host's";
  QStringList statuses;
  const QByteArray got =
      Exchange({"220-mail.site.test\r\n220 ready\r\n", "250-hello\r\n25~0 there\r\n", "250 ok\r\n",
                "250 ok\r\n", "354 go on\r\n", "250 queued\r\n", "221 bye\r\n"},
               &statuses, ".hidden\n.\nend\n");
  EXPECT_EQ(got.toStdString(),
            "HELO there\r\nMAIL FROM: <console@site.test>\r\nRCPT TO: <ops@alarms.test>\r\nDATA\r\n"
            "From: console@site.test\r\nTo: ops@alarms.test\r\nSubject: Alarm\r\n\r\n"
            "..hidden\r\n..\r\nend\r\n\r\n.\r\nQUIT\r\n");
  EXPECT_EQ(statuses,
            QStringList({QStringLiteral("Connecting to 127.0.0.1"), QStringLiteral("Message sent")}));
  EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(QLatin1Char('\n')).toStdString();
}

// A resolver that never answers holds the connection back only for the look-up's time.
TEST_F(AlarmMailTest, AResolverThatNeverAnswersDelaysTheConnectionOnlyForTheLookupTime) {
  if (!OwnNetwork()) GTEST_SKIP() << "no network namespace of its own (needs root): port 25 is the host's";
  // The machine's first name server, made an address of this network's loopback that takes the
  // questions and never answers.
  QFile conf(QStringLiteral("/etc/resolv.conf"));
  QHostAddress nameServer(QHostAddress::LocalHost);
  if (conf.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : conf.readAll().split('\n')) {
      const QList<QByteArray> words = line.simplified().split(' ');
      if (words.size() >= 2 && words[0] == "nameserver") {
        nameServer = QHostAddress(QString::fromLatin1(words[1]));
        break;
      }
    }
  }
  if (nameServer.protocol() != QAbstractSocket::IPv4Protocol) GTEST_SKIP() << "the name server is not IPv4";
  bool added = false;
  zttest::RunCommand("ip addr add " + nameServer.toString().toStdString() + "/32 dev lo 2>&1", &added);
  QUdpSocket silent;
  if (!silent.bind(nameServer, 53))
    GTEST_SKIP() << "no silent name server at " << nameServer.toString().toStdString();
  Smtp::SetTimeoutsForTest(2000, 1000);
  QElapsedTimer clock;
  clock.start();
  QStringList statuses;
  const QByteArray got = Exchange({"220 ready\r\n", "554 enough\r\n"}, &statuses, "b\n", 4000);
  EXPECT_EQ(got.toStdString(), "HELO there\r\n");
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_TRUE(silent.hasPendingDatagrams()) << "the look-up reached the silent name server";
  ASSERT_EQ(Boxes().size(), 1);
}

// A refusal at each step shows one box with the whole reply, sends nothing more and frees the client.
TEST_F(AlarmMailTest, ARefusalAtEachStepShowsOneBoxWithTheReply) {
  if (!OwnNetwork()) GTEST_SKIP() << "no network namespace of its own (needs root): port 25 is the host's";
  const std::vector<std::string> good = {"220 ready\r\n", "250 hello\r\n", "250 ok\r\n",
                                         "250 ok\r\n",    "354 go on\r\n", "250 queued\r\n"};
  const std::vector<std::string> sent = {"HELO there\r\n", "MAIL FROM: <console@site.test>\r\n",
                                         "RCPT TO: <ops@alarms.test>\r\n", "DATA\r\n",
                                         Message("b\n").toStdString() + ".\r\n"};
  const struct {
    size_t at;
    const char* reply;
  } cases[] = {{0, "554 no service\r\n"},        {1, "501-bad\r\n501 hello\r\n"}, {2, "550 sender\r\n"},
               {3, "550 no such user\r\n"},      {4, "250 not data\r\n"},         {5, "552 too big\r\n"},
               {4, "503-wrong\r\n503 order\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    std::vector<std::string> replies(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.at));
    replies.emplace_back(c.reply);
    QStringList statuses;
    const QByteArray got = Exchange(replies, &statuses);
    std::string expected;
    for (size_t i = 0; i < c.at; ++i) expected += sent[i];
    EXPECT_EQ(got.toStdString(), expected);
    EXPECT_EQ(Boxes(), QStringList(QStringLiteral("Mail Server Error|") + QLatin1String(kError) +
                                   QString::fromLatin1(c.reply)));
    EXPECT_FALSE(statuses.contains(QStringLiteral("Message sent")));
    Boxes().clear();
  }
}

// A server that closes early, one that never greets, one that stops answering and no server at all:
// each one box, and the client freed.
TEST_F(AlarmMailTest, AServerThatGoesOrNeverAnswersShowsOneBox) {
  if (!OwnNetwork()) GTEST_SKIP() << "no network namespace of its own (needs root): port 25 is the host's";
  const struct {
    std::vector<std::string> replies;
    const char* shown;  // the box text after the error text begins with this
  } cases[] = {
      {{"220 ready\r\n", "<close>"}, "The remote host closed the connection"},
      {{"<silent>"}, "The mail server did not answer within 2 seconds."},
      {{"220 ready\r\n", "250-hello\r\n"}, "250-hello\r\nThe mail server did not answer within 2 seconds."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    QStringList statuses;
    Exchange(c.replies, &statuses);
    ASSERT_EQ(Boxes().size(), 1) << Boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Boxes().first().startsWith(QStringLiteral("Mail Server Error|") + QLatin1String(kError) +
                                           QLatin1String(c.shown)))
        << Boxes().first().toStdString();
    Boxes().clear();
  }
  // Nobody on the port.
  QPointer<Smtp> client = new Smtp(QStringLiteral("console@site.test"), QStringLiteral("ops@alarms.test"),
                                   QStringLiteral("Alarm"), QStringLiteral("b"));
  EXPECT_TRUE(Pump([&] { return client.isNull(); }, 8000));
  EXPECT_EQ(Boxes().size(), 1);
}

// A reply of the bound's length is read; one byte more, whole or still coming, fails the mail.
TEST_F(AlarmMailTest, AReplyLongerThanTheBoundFailsTheMail) {
  if (!OwnNetwork()) GTEST_SKIP() << "no network namespace of its own (needs root): port 25 is the host's";
  const auto greeting = [](qint64 bytes, bool whole) {
    std::string line = "220 " + std::string(static_cast<size_t>(bytes) - 6, 'x');
    return whole ? line + "\r\n" : line + "xx";
  };
  const QString bound = QStringLiteral("Mail Server Error|") + QLatin1String(kError) +
                        QStringLiteral("The reply of the mail server is longer than 65536 bytes.");
  {
    QStringList statuses;
    const QByteArray got = Exchange({greeting(Smtp::kMaxReplyBytes, true), "554 enough\r\n"}, &statuses);
    EXPECT_EQ(got.toStdString(), "HELO there\r\n") << "the greeting of the bound's length was taken";
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_NE(Boxes().first(), bound);
    Boxes().clear();
  }
  {
    // The bound's length still coming is waited for.
    QStringList statuses;
    Exchange({greeting(Smtp::kMaxReplyBytes, false)}, &statuses);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes().first().endsWith(QStringLiteral("did not answer within 2 seconds.")))
        << Boxes().first().left(200).toStdString();
    Boxes().clear();
  }
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    QStringList statuses;
    const QByteArray got = Exchange({greeting(Smtp::kMaxReplyBytes + 1, whole)}, &statuses);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(Boxes(), QStringList(bound));
    Boxes().clear();
  }
}

// Two chosen alarms of the alarm dialog's list and three recipients, one of four refused: six mails
// reach a real server, each with the headers and the lines of its alarm.
TEST_F(AlarmMailTest, TwoAlarmsToThreeRecipientsMakeSixMailsAtARealServer) {
  if (!OwnNetwork()) GTEST_SKIP() << "no network namespace of its own (needs root): port 25 is the host's";
  const std::string maildir = m_dir.Path("maildir");
  zttest::LinePeer server;
  const char* script =
      "import sys\n"
      "from aiosmtpd.controller import Controller\n"
      "from aiosmtpd.handlers import Mailbox\n"
      "c = Controller(Mailbox(sys.argv[1]), hostname='127.0.0.1', port=25)\n"
      "c.start()\n"
      "print('ready', flush=True)\n"
      "sys.stdin.read()\n"
      "c.stop()\n";
  std::string line;
  if (!QFileInfo::exists(QString::fromLatin1(kPython)) || !server.Start({kPython, "-c", script, maildir}) ||
      !server.WaitLine("ready", &line, 20))
    GTEST_SKIP() << "no SMTP server (python3-aiosmtpd): " << server.All();
  const QStringList to = {QStringLiteral("a@alarms.test"), QStringLiteral("b@alarms.test"),
                          QStringLiteral("c@alarms.test")};
  CDataStore::Instance()->GetPreferences()->SetEmailList(
      {to[0], QStringLiteral("evil@x>\r\nRCPT TO: <d@alarms.test"), to[1], to[2]});
  QTreeWidget list;
  list.setObjectName(QStringLiteral("alarmList"));
  list.setColumnCount(5);
  list.setSelectionMode(QAbstractItemView::MultiSelection);
  const char* rows[][3] = {{"Major", "Door 1", "12/29/2026 10:00:00"},
                           {"Minor", "Gate", "12/29/2026 10:01:00"},
                           {"Critical", "Not chosen", "12/29/2026 10:02:00"}};
  for (const auto& r : rows) {
    auto* item = new QTreeWidgetItem(&list);
    item->setText(1, QString::fromLatin1(r[0]));
    item->setText(2, QString::fromLatin1(r[1]) + QStringLiteral("     "));
    item->setText(3, QString::fromLatin1(r[2]) + QStringLiteral("     "));
  }
  list.topLevelItem(0)->setSelected(true);
  list.topLevelItem(1)->setSelected(true);
  CAlarmTab tab;
  tab.EmailSelectedItem(&list);
  EXPECT_EQ(Smtp::Alive(), 6);
  EXPECT_TRUE(
      CMsgLogger::Instance()
          ->Ring()
          .join(QLatin1Char('\n'))
          .contains(QStringLiteral("the address \"evil@x>\\r\\nRCPT TO: <d@alarms.test\" is refused")));
  QDir fresh(QString::fromStdString(maildir + "/new"));
  ASSERT_TRUE(Pump([&] { return Smtp::Alive() == 0 && fresh.entryList(QDir::Files).size() >= 6; }, 20000))
      << fresh.entryList(QDir::Files).size() << " mails";
  QStringList mails;
  for (const QString& name : fresh.entryList(QDir::Files, QDir::Name)) {
    QFile file(fresh.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const qsizetype blank = lines.indexOf(QString());
    QStringList headers;
    for (const QString& h : lines.mid(0, blank))
      if (h.startsWith(QLatin1String("From: ")) || h.startsWith(QLatin1String("To: ")) ||
          h.startsWith(QLatin1String("Subject: ")))
        headers << h;
    mails << headers.join(QLatin1Char('|')) + QLatin1Char('#') + lines.mid(blank + 1).join(QLatin1Char('|'));
  }
  mails.sort();
  QStringList expected;
  for (const QString& address : to)
    for (int r = 0; r < 2; ++r)
      // The source keeps the list's trailing blanks; the time is trimmed.
      expected << QStringLiteral(
                      "From: console@localhost|To: %1|Subject: Alarm#What: %2     |Where: |When: %3|"
                      "Severity: %4||")
                      .arg(address, QString::fromLatin1(rows[r][1]), QString::fromLatin1(rows[r][2]),
                           QString::fromLatin1(rows[r][0]));
  expected.sort();
  EXPECT_EQ(mails.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
  EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(QLatin1Char('\n')).toStdString();
}

// The tab's own rows keep their four columns; nothing is sent for no list, no chosen row or a
// snoozed one, nor with a sender that could change the commands.
TEST_F(AlarmMailTest, OnlyChosenEnabledRowsAreMailedAndTheTabsKeepTheirColumns) {
  if (!OwnNetwork()) GTEST_SKIP() << "no network namespace of its own (needs root): port 25 is the host's";
  CDataStore::Instance()->GetPreferences()->SetEmailList({QStringLiteral("a@alarms.test")});
  CAlarmTab tab;
  tab.EmailSelectedItem(nullptr);
  QTreeWidget list;
  list.setColumnCount(4);
  tab.EmailSelectedItem(&list);
  auto* item = new QTreeWidgetItem(&list, QStringList({QStringLiteral("Door 1"), QStringLiteral("Lobby"),
                                                       QStringLiteral("10:00 "), QStringLiteral("Major")}));
  tab.EmailSelectedItem(&list);
  item->setSelected(true);
  item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
  tab.EmailSelectedItem(&list);
  EXPECT_EQ(Smtp::Alive(), 0);
  item->setFlags(item->flags() | Qt::ItemIsEnabled);
  item->setSelected(true);
  // A sender taken from the translations is checked as the recipients are.
  QFile labels(QStringLiteral("Translations/Resources_en.xml"));
  ASSERT_TRUE(labels.open(QIODevice::ReadOnly));
  const QByteArray original = labels.readAll();
  labels.close();
  QByteArray bad = original;
  bad.replace("\"console@localhost\"", "\"console@localhost&gt;&#13;&#10;RCPT TO: &lt;x@y\"");
  const auto writeLabels = [](const QByteArray& text) {
    QFile file(QStringLiteral("Translations/Resources_en.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    CZtTrans::Instance()->Flush();
  };
  writeLabels(bad);
  tab.EmailSelectedItem(&list);
  EXPECT_EQ(Smtp::Alive(), 0);
  EXPECT_TRUE(CMsgLogger::Instance()
                  ->Ring()
                  .join(QLatin1Char('\n'))
                  .contains(QStringLiteral(
                      "the sender address \"console@localhost>\\r\\nRCPT TO: <x@y\" is refused")));
  writeLabels(original);
  ScriptedServer server(
      {"220 ready\r\n", "250 hello\r\n", "250 ok\r\n", "250 ok\r\n", "354 go on\r\n", "250 queued\r\n"});
  ASSERT_TRUE(server.Listen());
  tab.EmailSelectedItem(&list);
  EXPECT_EQ(Smtp::Alive(), 1);
  ASSERT_TRUE(Pump([] { return Smtp::Alive() == 0; }, 8000));
  EXPECT_NE(server.m_received.indexOf(
                "\r\n\r\nWhat: Door 1\r\nWhere: Lobby\r\nWhen: 10:00 \r\nSeverity: Major\r\n"),
            -1)
      << server.m_received.toStdString();
  EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
