// AppDeviceTest.cpp: the console device's NTP update, its views and count, its run without a
// description, and the system callbacks that end or restart the console.
#include "AppDevice.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgStack.h"
#include "System/Utility.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Gives an empty string for a file that cannot be opened as well as for an empty one. The restart
// count leans on this: no marker file yet simply means no line ends, so zero.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces whatever the file held. The stream closes on return, so the text is on hand for the
// device's next read.
void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Runs in the test's own working directory and goes back afterwards.
class InDir {
 public:
  // The working directory belongs to the whole process, so the device's worker and run threads see
  // the change too. If the old directory cannot be read, m_previous stays empty and the destructor
  // does not try to go back.
  explicit InDir(const std::string& dir) {
    char cwd[4096] = {0};
    if (getcwd(cwd, sizeof cwd) != nullptr) m_previous = cwd;
    m_ok = chdir(dir.c_str()) == 0;
  }
  // A destructor cannot return a result, so a failed return is recorded as a test failure. Declare
  // an InDir after the TempDir it enters: it is then destroyed first and leaves the directory
  // before that is removed.
  ~InDir() {
    if (!m_previous.empty() && chdir(m_previous.c_str()) != 0) ADD_FAILURE() << "cannot go back";
  }
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;
  bool Ok() const { return m_ok; }

 private:
  std::string m_previous;
  bool m_ok = false;
};

// The device is one instance shared by the cases of this process, so its count and flags carry
// over from case to case. Cases therefore compare counts with a value taken at their start and put
// back the flags they set.
class AppDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
    device = CConsoleDevice::Instance();
    // Runs what earlier cases left posted, then discards the events recorded so far, so that a
    // case sees just its own.
    GuiTestHost::RunPostedEvents();
    GuiTestHost::TakeEvents();
  }
  void TearDown() override { GuiTestHost::RunPostedEvents(); }
  CConsoleDevice* device = nullptr;
};

// ---- NTP ----------------------------------------------------------------------------------------

TEST(NtpAddress, OnlyHostNamesAndAddressLiteralsPass) {
  struct Case {
    std::string address;
    bool ok;
  };
  // The lengths 253 and 254 stand on either side of the limit. "../../etc/passwd" fails on its
  // slashes, since dots alone pass, and "host_name" fails on the underscore.
  const Case cases[] = {
      {"10.0.0.5", true},
      {"ntp.example-site.com", true},
      {"fe80::1:abcd", true},
      {std::string(253, 'a'), true},
      {std::string(254, 'a'), false},
      {"", false},
      {"10.0.0.5\nserver evil", false},
      {"10.0.0.5 iburst", false},
      {"a\tb", false},
      {"a;reboot", false},
      {"../../etc/passwd", false},
      {"host_name", false},
      {"h\xc3\xa9te", false},
      // The ends of each allowed range, and the characters just outside them.
      {"AZaz09.:-", true},
      {"a@b", false},
      {"a[b", false},
      {"a`b", false},
      {"a{b", false},
      {"a/b", false},
      {"a,b", false},
      {"a;b", false},
  };
  // Among the outside characters, '@' and '[' enclose A-Z, '`' and '{' enclose a-z, '/' sits
  // between '.' and '0', ';' follows ':' and ',' precedes '-'. A range check that is off by one at
  // these ends lets one of them through.
  for (const Case& c : cases) EXPECT_EQ(consoledevice::IsNtpAddress(c.address.c_str()), c.ok) << c.address;
  EXPECT_FALSE(consoledevice::IsNtpAddress(nullptr));
}

class NtpUpdateTest : public AppDeviceTest {
 protected:
  void SetUp() override {
    AppDeviceTest::SetUp();
    // A skip or a fatal assertion in the base SetUp returns from that function alone, so it has to
    // be asked for here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    file = dir.Path("etc/ntp.conf");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.Path("etc"))));
    // The marker's path is handed to the shell as the argument after the script, where it becomes
    // $0. It is never parsed as script text, so odd characters in the temporary path do no harm.
    marker = dir.Path("restarts");
    // Each start of the command adds one line to the marker file.
    consoledevice::SetNtpTargetsForTest(file, {"/bin/sh", "-c", "echo run >> \"$0\"", marker});
  }
  // The targets outlive the fixture, while its directory does not. They are pointed at a directory
  // that should not exist and a command that does nothing, so a later update can neither write a
  // file nor add to a marker.
  void TearDown() override {
    consoledevice::SetNtpTargetsForTest("/nonexistent/ntp.conf", {"/bin/false"});
    AppDeviceTest::TearDown();
  }
  // The restarts seen once `expected` have had time to come; a little longer when none may come.
  int Restarts(int expected) {
    // The update does not wait for the command it starts, so the marker has to be polled. With a
    // start expected this is an upper limit of 10 s that the loop leaves early; with none expected
    // the full second is waited out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(expected > 0 ? 10 : 1);
    int count = 0;
    while (std::chrono::steady_clock::now() < until) {
      const std::string text = Read(marker);
      count = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      if (expected > 0 && count >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A second start, if one were made, lands within this.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Read again after the pause: if the loop saw one line and a second start followed, this
    // returns 2 and the caller's comparison with 1 fails.
    const std::string text = Read(marker);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
  zttest::TempDir dir{"appdevice"};
  std::string file;
  std::string marker;
};

TEST_F(NtpUpdateTest, TheFileBecomesOneLineAndTheServiceRestartsOnlyWhenTheLineDiffers) {
  struct Case {
    const char* name;
    bool exists;
    std::string before;
    bool rewritten;
  };
  const Case cases[] = {
      {"missing", false, "", true},
      {"the same line without a line end", true, "server 10.0.0.5", false},
      {"the same line with its line end", true, "server 10.0.0.5\n", true},
      {"the same first line and more", true, "server 10.0.0.5\nserver other\n", true},
      {"a longer line", true, "server 10.0.0.55", true},
      {"another server", true, "server 10.0.0.6", true},
      {"empty", true, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go before each case: an old marker would be counted as a restart of this case,
    // and an old configuration would turn "missing" into "unchanged".
    std::remove(file.c_str());
    std::remove(marker.c_str());
    if (c.exists) Write(file, c.before);
    device->OnNtpServerUpdate("10.0.0.5");
    // Read straight after the call, without polling: the file must be in place when
    // OnNtpServerUpdate returns, unlike the restart.
    EXPECT_EQ(Read(file), c.rewritten ? "server 10.0.0.5" : c.before);
    EXPECT_EQ(Restarts(c.rewritten ? 1 : 0), c.rewritten ? 1 : 0);
  }
  // The replacement went through a temporary file that is gone.
  EXPECT_EQ(QDir(QString::fromStdString(dir.Path("etc"))).entryList(QDir::Files).join(QLatin1Char(',')),
            QStringLiteral("ntp.conf"));
}

// A line break in the address would add a second directive to the file. One wait at the end covers
// the three calls, since a start by any of them would leave a line in the marker.
TEST_F(NtpUpdateTest, AnAddressThatIsNoHostIsIgnored) {
  Write(file, "server 10.0.0.1");
  device->OnNtpServerUpdate("10.0.0.5\nserver evil");
  device->OnNtpServerUpdate("10.0.0.5 ; reboot");
  device->OnNtpServerUpdate(nullptr);
  EXPECT_EQ(Read(file), "server 10.0.0.1");
  EXPECT_EQ(Restarts(0), 0);
}

TEST_F(NtpUpdateTest, AFailedWriteStartsNothing) {
  // The temporary file is made next to its target, so a missing directory fails the update before
  // anything can be renamed.
  consoledevice::SetNtpTargetsForTest(dir.Path("missing-dir/ntp.conf"),
                                      {"/bin/sh", "-c", "echo run >> \"$0\"", marker});
  device->OnNtpServerUpdate("10.0.0.5");
  EXPECT_EQ(Restarts(0), 0);
  EXPECT_EQ(consoledevice::UpdateNtpServer("10.0.0.5", dir.Path("missing-dir/ntp.conf"), {"/bin/true"}),
            consoledevice::NtpOutcome::WriteFailed);
  // Here the write succeeds and the start fails. The check after it shows that the new line stays
  // in the file: a failed restart does not undo the write.
  EXPECT_EQ(consoledevice::UpdateNtpServer("10.0.0.5", file, {dir.Path("no-such-program")}),
            consoledevice::NtpOutcome::RestartFailed);
  EXPECT_EQ(Read(file), "server 10.0.0.5");
}

// ---- views and count ------------------------------------------------------------------------------

TEST_F(AppDeviceTest, InterfaceIdsGiveTheirViews) {
  void* out = nullptr;
  EXPECT_EQ(device->QueryInterface(5010, &out), 1);
  // With several base classes each view has an address of its own, so the expected pointer is cast
  // to the interface first and to void* last. Casting the device straight to void* would give the
  // address of the whole object instead.
  EXPECT_EQ(out, static_cast<void*>(static_cast<IRunStatus*>(device)));
  EXPECT_EQ(device->QueryInterface(10, &out), 1);
  EXPECT_EQ(out, static_cast<void*>(static_cast<IZentorr*>(static_cast<ZentorrDevice*>(device))));
  // An id without an interface GUID.
  out = device;
  // The pointer holds the device beforehand, so finding null afterwards proves that a failed query
  // clears it.
  EXPECT_EQ(device->QueryInterface(123456, &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(device->QueryInterface(5010, nullptr), -9);
  EXPECT_EQ(device->GetPluginName(), QStringLiteral("ZentorrDevice"));
  EXPECT_TRUE(device->GetPluginType().isEmpty());
  // Through the plug-in's interface, as other libraries reach the device tree.
  const int count = device->RefCnt();
  EXPECT_EQ(static_cast<CAppDevice*>(device)->GetZentorrDevice(), static_cast<ZentorrDevice*>(device));
  EXPECT_EQ(device->RefCnt(), count) << "handed out without a reference";
}

TEST_F(AppDeviceTest, OneCountForBothSidesAndReleaseWaitsForTheFactory) {
  // Counts are relative to this value. The three references taken below are given back by the
  // three releases that take effect, so the count ends where it began and the shared device is not
  // destroyed.
  const int first = device->RefCnt();
  EXPECT_EQ(device->AddRef(1), first + 1);
  EXPECT_EQ(device->RefCnt(), first + 1);
  // The runtime's side counts on the same object.
  EXPECT_EQ(static_cast<ZentorrDevice*>(device)->AddRef(1), first + 2);
  EXPECT_EQ(device->RefCnt(), first + 2);
  IZtPlugin* clone = device->Clone(nullptr);
  EXPECT_EQ(clone, static_cast<IZtPlugin*>(device));
  EXPECT_EQ(device->RefCnt(), first + 3);
  EXPECT_EQ(device->Release(-1), first + 2);
  EXPECT_EQ(device->Release(-1), first + 1);

  // With the factory stopped, Release returns a fixed 1 and the count stays at first + 1. Once the
  // factory is initialised again the same call takes effect and gives first. The factory must be
  // running again for later cases too.
  CFactory::Instance()->ShutdownNotice(0);
  EXPECT_EQ(device->Release(-1), 1);
  EXPECT_EQ(device->RefCnt(), first + 1);
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
  EXPECT_EQ(device->Release(-1), first);
}

// ---- a run without a description ---------------------------------------------------------------------

TEST_F(AppDeviceTest, WithoutItsDescriptionTheDeviceFailsAndTheBoxWaitsForTheGuiThread) {
  zttest::TempDir dir("appdevice-run");
  InDir in(dir.Path());
  ASSERT_TRUE(in.Ok());
  const int before = device->RefCnt();
  // Done on a worker thread, as the run thread does: the box is only handed over.
  bool created = true;
  std::thread worker([&] { created = device->CreateIt(); });
  worker.join();
  EXPECT_FALSE(created);
  EXPECT_TRUE(device->m_bDeviceFailed.load());
  // The worker has finished, but this thread has not yet run its posted events. A box recorded by
  // now would mean that it was opened from the worker.
  EXPECT_FALSE(GuiTestHost::TakeEvents().join(QLatin1Char('\n')).contains(QLatin1String("lmxbox:")));
  const QString box = QStringLiteral(
      "lmxbox:0|-|Missing Device xml|'./Public/Decoder.xml'  file is missing. \n\nSee RemoteUI_HowTo.txt (in "
      "the "
      "same directory) for instructions on generating the file.\n(Configuration UI not yet implemented)\n\n"
      "Application will not appear as a device on the network until file is created.|400,0,0");
  QStringList events;
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] {
        // Taken events are gathered over the rounds, as the box may turn up in a later round than
        // other events, and the full list is printed on failure.
        events += GuiTestHost::TakeEvents();
        return events.contains(box);
      },
      10))
      << events.join(QLatin1Char('\n')).toStdString();

  // The run thread: made once, ends at once, and gives back its reference.
  device->m_bDeviceFailed.store(false);
  // The failure flag was cleared just before, so finding it set after the wait proves that the run
  // thread itself failed. The wait must end while the empty working directory is still in force,
  // as the description is looked up relative to it.
  device->RunDevice();
  CRunDevice* thread = device->RunThread();
  ASSERT_NE(thread, nullptr);
  device->RunDevice();
  EXPECT_EQ(device->RunThread(), thread);
  EXPECT_TRUE(thread->wait(10000));
  EXPECT_TRUE(device->m_bDeviceFailed.load());
  EXPECT_FALSE(device->m_bDeviceStarted.load());
  EXPECT_EQ(device->RefCnt(), before + 1) << "only the run-status registration's reference stays";
  // Stopping a device that never ran returns at once.
  const auto start = std::chrono::steady_clock::now();
  // StopDevice may wait up to 10 x 1 s for the thread; a limit of 2 s shows that it does not sit
  // through that wait here.
  device->StopDevice();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// OnFullyStopped is called with the flag clear and again with it set, and changes it neither time.
// The flag is cleared by hand at the end because the next case gets the same device.
TEST_F(AppDeviceTest, FullyStartedSetsTheFlag) {
  device->OnServicePostStart(nullptr);
  device->OnFullyStopped(device);
  EXPECT_FALSE(device->m_bDeviceStarted.load());
  device->OnFullyStarted(device);
  EXPECT_TRUE(device->m_bDeviceStarted.load());
  device->OnFullyStopped(device);
  EXPECT_TRUE(device->m_bDeviceStarted.load());
  device->m_bDeviceStarted.store(false);
}

// Hears the message stack's events of one number.
class Receiver : public QObject {
 public:
  bool event(QEvent* e) override {
    // The number decides the cast below: an event of any other type is not a CSecurityModeChanged
    // and goes to QObject.
    if (static_cast<int>(e->type()) != kSecurityModeChangedEvent) return QObject::event(e);
    modes.push_back(static_cast<CSecurityModeChanged*>(e)->m_Mode);
    return true;
  }
  std::vector<unsigned int> modes;
};

TEST_F(AppDeviceTest, ASecurityModeChangeIsToldToTheMessageStack) {
  Receiver receiver;
  CMsgStack::Instance()->Register(&receiver, kSecurityModeChangedEvent);
  // The mode in force, if any: the runtime's own part keeps it and writes nothing.
  ZentorrSecurity* security = device->GetSecurity();
  const unsigned int mode = security != nullptr ? security->GetMode() : 3;
  device->SecurityModeUpdate(mode);
  // The change arrives as an event and not within the call, so events have to run before the list
  // is looked at.
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return !receiver.modes.empty(); }, 10));
  EXPECT_EQ(receiver.modes, std::vector<unsigned int>{mode});
  // The receiver is a local object, so it must be taken off the stack's list before it goes out of
  // scope. The checks above do not end the case on failure, so this line is still reached.
  CMsgStack::Instance()->Unregister(&receiver);
}

// ---- the console's end --------------------------------------------------------------------------------

// A main widget the engine watches: its close ends the console's event loop.
class ConsoleEndTest : public AppDeviceTest {
 protected:
  void SetUp() override {
    AppDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    main = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): deleted in TearDown
    main->show();
    CUtility::SetMainWidget(main);
    // Starts from 0, so that a 10 left by an earlier case cannot pass for this one's result.
    CDataStore::Instance()->SetExitCode(0);
  }
  void TearDown() override {
    // The pointer is withdrawn before the widget is deleted, so that CUtility is not left with a
    // dangling one. After a skipped SetUp main is null, which delete accepts.
    CUtility::SetMainWidget(nullptr);
    delete main;
    CUtility::SetLoadingFlag();
    unsetenv("VARNO_PRODUCT");  // NOLINT(concurrency-mt-unsafe): no other thread of the case runs
    AppDeviceTest::TearDown();
  }
  // Runs the posted events first, since closing the widget is itself the work of such an event;
  // looking at the widget alone would not bring it about.
  bool Closed() {
    GuiTestHost::RunPostedEvents();
    return !main->isVisible();
  }
  QWidget* main = nullptr;
};

TEST_F(ConsoleEndTest, ANewConfigurationClosesTheConsoleWithTen) {
  // Starts at 1, so the 0 checked below can come only from the handler.
  int consent = 1;
  device->OnReloadConfiguration(&consent);
  EXPECT_EQ(consent, 0) << "the runtime must not shut the device down itself";
  EXPECT_TRUE(main->isVisible()) << "the GUI thread closes it";
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return Closed(); }, 10));
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 10);
}

TEST_F(ConsoleEndTest, ASystemShutdownRestartsOnlyARunningConsoleOrDecoder) {
  struct Case {
    const char* product;
    bool running;
    bool restarts;
  };
  // A restart needs both a running console and a product that allows it. An unset product allows
  // it when running, as the last case shows; "RDX2200" does not even then, so its widget stays
  // open and the exit code stays 0.
  const Case cases[] = {
      {nullptr, false, false}, {"LMX2600", false, false}, {"RDX2200", true, false},
      {"EXN610R", true, true}, {"LMX2600", true, true},   {nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product != nullptr ? c.product : "(unset)") + (c.running ? " running" : ""));
    // The case before may have closed the widget and set the code to 10, so both are put back
    // first.
    main->show();
    CDataStore::Instance()->SetExitCode(0);
    if (c.product != nullptr) {
      // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread of the case runs
      setenv("VARNO_PRODUCT", c.product, 1);
    } else {
      unsetenv("VARNO_PRODUCT");  // NOLINT(concurrency-mt-unsafe): as above
    }
    if (c.running) {
      CUtility::SetRunningFlag();
    } else {
      CUtility::SetLoadingFlag();
    }
    device->OnSystemShutdown();
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(!main->isVisible(), c.restarts);
    EXPECT_EQ(CDataStore::Instance()->GetExitCode(), c.restarts ? 10 : 0);
  }
}

// In a child process: the update ends it at once with 20, the last login gone and stdout flushed.
TEST_F(AppDeviceTest, ASoftwareUpdateEndsTheProcessWithTwenty) {
  zttest::TempDir dir("appdevice-update");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.Path("Packages/ViewServices"))));
  const std::string lastLogin = dir.Path("Packages/ViewServices/lastlogin.xml");
  Write(lastLogin, "<login/>");
  const std::string out = dir.Path("stdout");
  // Forked: the child shares this case's directory.
  ::testing::FLAGS_gtest_death_test_style = "fast";
  // The child leaves with a different code for each way of failing: 3 for the redirection, 4 for a
  // consent other than 1, 5 when the wait ends with the process still alive. The wait's condition
  // is never true; it only lets the update's event run. The 17 characters printed do not fill the
  // 65536-byte buffer, and _Exit need not flush it.
  EXPECT_EXIT(
      {
        InDir in(dir.Path());
        // A fully buffered standard output: only a flush gets the line out before the end.
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::_Exit(3);
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        std::printf("before the update");
        int consent = 0;
        device->OnSoftwareUpdate(&consent);
        if (consent != 1) std::_Exit(4);
        GuiTestHost::WaitFor([] { return false; }, 10);
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(20), "");
  // Checked in the parent once the child has ended; the file is found through the directory the
  // two processes share.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(lastLogin)));
  EXPECT_EQ(Read(out), "before the update");
}

}  // namespace
