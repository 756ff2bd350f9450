// SimDeviceProcessTest.cpp: each simulated device as its own SimDevice process, driven over HTTP, SOAP, GENA
// and its control socket.
#include "../SimDevice/ImagingWebApi.h"
#include "ChildProcess.h"
#include "SimLayouts.h"
#include "SystemManagerProcess.h"
#include "System/Base64.h"
#include "ZtTesting/HttpResponder.h"
#include "ZtTesting/IdlePeers.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"
// The device runtime's tests' header, which needs nothing of their folder.
#include "../../../ZtHost/tests/SystemLogAnswer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using siminstall::DeviceSpec;

/// A line exchange over the device's control socket; -1 when it cannot connect.
class ControlClient {
 public:
  // Connects at once. Any failure leaves m_fd at -1, which Ok reports and Ask answers with
  // "<unconnected>", so a test can go on to a readable mismatch.
  explicit ControlClient(const std::string& path) {
    sockaddr_un address{};
    // A path that does not fit together with its terminating NUL is given up rather than
    // shortened, since a shortened one would name another socket.
    if (path.size() >= sizeof address.sun_path) return;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(m_fd);
      // Marks the descriptor as gone. Otherwise the destructor would close the same number again,
      // which by then may belong to something else.
      m_fd = -1;
    }
  }
  ~ControlClient() {
    if (m_fd >= 0) ::close(m_fd);
  }
  // The object owns its descriptor; a copy would close it a second time.
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;
  bool Ok() const { return m_fd >= 0; }

  /// Sends `text` as it is and reads one answer line (without its newline);
  /// "<closed>" when the peer closed first, "<timeout>" after 10 s.
  std::string Ask(const std::string& text) {
    if (m_fd < 0) return "<unconnected>";
    std::size_t done = 0;
    // A stream socket may take only part of the text, so the loop goes on from the first byte not
    // yet sent.
    while (done < text.size()) {
      const ssize_t n = ::send(m_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return "<closed>";
      done += static_cast<std::size_t>(n);
    }
    return Line();
  }
  // Gives the next line from what is already held or still arrives. Bytes after the newline stay
  // in m_pending: if "ok\noff\n" comes in one read, this call returns "ok" and the next one "off"
  // without reading again.
  std::string Line() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const std::string::size_type end = m_pending.find('\n');
      if (end != std::string::npos) {
        std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return line;
      }
      // Looked at only after the search for a newline, so a line completed by the last read is
      // still returned and not reported as late.
      if (std::chrono::steady_clock::now() > until) return "<timeout>";
      pollfd ready{m_fd, POLLIN, 0};
      // Nothing yet or an interrupted wait; either way the loop returns to the deadline check.
      if (::poll(&ready, 1, 100) <= 0) continue;
      char chunk[256];
      const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) return "<closed>";
      m_pending.append(chunk, static_cast<std::size_t>(n));
    }
  }
  /// Whether the peer closed the connection within 10 s.
  bool Closed() {
    // One hundred waits of 100 ms make the 10 s. Bytes still on their way are read and dropped,
    // because the end of the stream shows only after them; an error such as a reset counts as
    // closed too.
    for (int i = 0; i < 100; ++i) {
      pollfd ready{m_fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) > 0) {
        char chunk[64];
        if (::recv(m_fd, chunk, sizeof chunk, 0) <= 0) return true;
      }
    }
    return false;
  }

 private:
  int m_fd = -1;
  std::string m_pending;
};

/// One device directory and its SimDevice, started in this case's own
/// network where one can be made, with a system manager nobody answers and
/// a system log that answers the search for it but cannot be reached (so
/// that the device's stop does not wait out the search of its own records).
class SimDeviceProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    // Without a network of its own the test has no system log and the pointer stays null. Cases
    // that use the log, or need a fixed port, ask the pointer first.
    if (zttest::EnterPrivateNetwork()) systemLog = std::make_unique<hosttest::SystemLogAnswer>();
  }

  // Writes the device's directory, starts the program on it and returns once the device reports
  // itself ready. udn, url, port and path are filled in here, so Soap and the HTTP requests are
  // meaningful only after it. Calling it again replaces the child and all four values but keeps
  // the directory.
  void Start(const DeviceSpec& spec, const std::string& smNetConfig = "127.0.0.1:9",
             const std::vector<std::string>& options = {}) {
    std::string error;
    ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, Dev(), &error)) << error;
    std::vector<std::string> args{ZT_SIMDEVICE_PROGRAM, Dev()};
    args.insert(args.end(), options.begin(), options.end());
    // The UPnP port 0 leaves the choice to the system, so devices of parallel tests do not
    // collide; the real port is read from the ready line below.
    child = std::make_unique<servicestest::ChildProcess>(
        args,
        std::vector<std::string>{"VARNO_SM_NET_CONFIG=" + smNetConfig, "VARNO_UPNP_NET_CONFIG=127.0.0.1:0"});
    ASSERT_TRUE(child->Started());
    // Waits for the newline after the marker too, because output can arrive in pieces and half a
    // line would give a cut URL.
    const bool ready = child->ReadUntil(
        [](const std::string& out) {
          const std::string::size_type at = out.find("SimDevice ready ");
          return at != std::string::npos && out.find('\n', at) != std::string::npos;
        },
        90000);
    ASSERT_TRUE(ready) << child->Output();
    const std::string& out = child->Output();
    const std::string::size_type at = out.find("SimDevice ready ");
    std::string line = out.substr(at + 16, out.find('\n', at) - at - 16);
    udn = line.substr(0, line.find(' '));
    url = line.substr(line.find(' ') + 1);
    const std::string prefix = "http://127.0.0.1:";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << line;
    port = std::stoi(url.substr(prefix.size()));
    path = url.substr(url.find('/', prefix.size()));
  }

  std::string Dev(const std::string& relative = "") const {
    return dir.Path("dev") + (relative.empty() ? "" : "/" + relative);
  }

  /// The answer to one action of the service at `control` of type `type`.
  std::string Soap(const std::string& control, const std::string& type, const std::string& action,
                   const std::string& arguments = "") {
    return smtest::Exchange("127.0.0.1", port, smtest::SoapRequest(port, control, type, action, arguments),
                            20);
  }

  /// Ends the device by SIGTERM; its exit code, -1 when it did not end by itself.
  int Stop() {
    // Asks the child to end and waits for it. When it has already ended by itself, the status is
    // that of its own exit, which the restart and vanish cases rely on.
    const int status = child->Terminate(60);
    // What it wrote on its way out, for the failure messages.
    child->ReadUntil([](const std::string&) { return false; }, 2000);
    // A death by signal also gives -1, so a crash on the way out cannot pass for exit code 0.
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Declared first and so destroyed last: the child is gone before the directory it works in is
  // removed.
  zttest::TempDir dir{"simdevice"};
  std::unique_ptr<hosttest::SystemLogAnswer> systemLog;
  std::unique_ptr<servicestest::ChildProcess> child;
  std::string udn, url, path;
  int port = 0;
};

// A PTZ camera. The accent in its name checks that UTF-8 gets through to the description, and its
// event router is a device that does not exist.
DeviceSpec Camera() {
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Camera;
  spec.name = "Caméra 1";
  spec.codec = "h264";
  spec.ptz = true;
  spec.transportUrl = "rtsp://127.0.0.1:8554/cam1";
  spec.eventRouterUdn = "uuid:nobody";
  return spec;
}

// Eight inputs and four relays. The name consists partly of characters XML reserves, so the
// description is well-formed only if they are escaped.
DeviceSpec Array() {
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::AlarmArray;
  spec.name = "Alarms <&>";
  spec.alarmInputs = 8;
  spec.relays = 4;
  return spec;
}

constexpr const char* kAlarmType = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kRelayType = "urn:schemas-varno-com:service:RelayControl:1";

}  // namespace

// A thermal camera: its description names the imaging configuration, which its web server on port
// 80 of the device's address answers (no service of the runtime does), and the palette the console
// posts there is what the control socket tells.
TEST_F(SimDeviceProcessTest, AThermalCameraTakesThePalettePostedToItsWebServer) {
  // The imaging web server has a fixed port, which could be taken or forbidden on the host's own
  // network.
  if (!systemLog) GTEST_SKIP() << "port 80 needs a network of the case's own (needs root)";
  DeviceSpec spec = Camera();
  spec.ptz = false;
  spec.thermal = true;
  Start(spec);
  const std::string description = smtest::HttpGet(port, path);
  EXPECT_NE(description.find("<controlURL>/control/ImagingConfiguration-1</controlURL>"), std::string::npos)
      << description;
  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  // The starting palette is read first, so that the later BlackHot can only come from the request.
  EXPECT_EQ(control.Ask("palette?\n"), "WhiteHot");
  const std::string ns = "http://api.varno.com/api/ImagingConfiguration/1";
  const std::string body =
      "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:ImagingConfiguration=\"" +
      ns +
      "\"><SOAP-ENV:Body><ImagingConfiguration:SetColorPalette><ColorPalette>BlackHot</ColorPalette>"
      "</ImagingConfiguration:SetColorPalette></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  // Goes to the imaging server's own port, not to `port`, where the device's runtime listens.
  const std::string answer = smtest::Exchange(
      "127.0.0.1", simdevice::ImagingWebApi::kPort,
      "POST /control/ImagingConfiguration-1 HTTP/1.1\r\nHost: 127.0.0.1\r\nSOAPAction: \"" + ns +
          "/SetColorPalette\"\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
      20);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0U) << answer;
  // The line comes over another channel than the request did, so this shows the device's real
  // state and not just a friendly answer.
  EXPECT_EQ(control.Ask("palette?\n"), "BlackHot");
  // The device's own port has no such service.
  EXPECT_EQ(smtest::HttpGet(port, "/control/ImagingConfiguration-1").find("200 OK"), std::string::npos);
  EXPECT_EQ(Stop(), 0) << child->Output();
}

TEST_F(SimDeviceProcessTest, ACameraServesItsDescriptionAndAMoveShowsInItsPosition) {
  Start(Camera());
  const std::string description = smtest::HttpGet(port, path);
  EXPECT_NE(description.find("200 OK"), std::string::npos) << description;
  EXPECT_NE(description.find("<UDN>" + udn + "</UDN>"), std::string::npos) << description;
  EXPECT_NE(description.find("Caméra 1"), std::string::npos) << description;
  for (const char* type : {"PositioningControl:1", "LensControl:1", "CameraConfiguration:1", "MenuControl:1",
                           "VideoAnalytics:2", "EventReporting:1", "VarnoConfiguration:1"})
    EXPECT_NE(description.find(std::string("urn:schemas-varno-com:service:") + type), std::string::npos)
        << type;
  EXPECT_NE(description.find("urn:schemas-varno-com:device:Varno:1"), std::string::npos);
  // Our own video output, with the stream of the camera's configuration.
  EXPECT_NE(description.find("urn:schemas-varno-com:service:VideoOutput:1"), std::string::npos)
      << description;
  const std::string scpd = smtest::HttpGet(port, "/device/VideoOutput-1/scpd.xml");
  EXPECT_NE(scpd.find("200 OK"), std::string::npos) << scpd;
  EXPECT_NE(scpd.find("RefreshSession"), std::string::npos) << scpd;
  // An empty query names no source and still has to return the stream whose URL Camera put into
  // the specification.
  const std::string catalog =
      Soap("/device/VideoOutput-1/control", "urn:schemas-varno-com:service:VideoOutput:1", "Query",
           "<streamQuery></streamQuery>");
  EXPECT_NE(catalog.find("rtsp://127.0.0.1:8554/cam1"), std::string::npos) << catalog;

  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  EXPECT_EQ(control.Ask("palette?\n"), "error") << "a camera that is no thermal one holds no palette";
  // A new camera starts at rest; the order of the three numbers becomes visible in the move below.
  EXPECT_EQ(control.Ask("position?\n"), "0 0 0");
  const std::string moved =
      Soap("/device/PositioningControl-1/control", "urn:schemas-varno-com:service:PositioningControl:1",
           "SetPosition",
           "<position><translation><z>7</z></translation><rotation><x>30</x><y>-5</y></rotation></position>");
  EXPECT_NE(moved.find("200 OK"), std::string::npos) << moved;
  // The line gives the rotation's x and y and then the translation's z: x 30, y -5 and z 7 read
  // "30 -5 7".
  EXPECT_EQ(control.Ask("position?\n"), "30 -5 7");

  // The head's velocity and the velocity commands it had; the URL it gives for velocity datagrams.
  EXPECT_EQ(control.Ask("velocity?\n"), "0 0");
  // The move above is not in the list: SetPosition shows in the position and not among the
  // commands told here.
  EXPECT_EQ(control.Ask("head?\n"), "head");
  const std::string velocity =
      Soap("/device/PositioningControl-1/control", "urn:schemas-varno-com:service:PositioningControl:1",
           "SetVelocity", "<velocity><rotation><x>300</x><y>-20</y></rotation></velocity>");
  EXPECT_NE(velocity.find("200 OK"), std::string::npos) << velocity;
  // The two numbers are the rotation's x and y as they were sent, with their signs.
  EXPECT_EQ(control.Ask("velocity?\n"), "300 -20");
  // The fixed part has 18 characters, so 46 zeros make a URL of 64, the longest one accepted. One
  // zero more is refused.
  const std::string longest = "udp://127.0.0.1:9/" + std::string(46, '0');
  struct UrlCase {
    std::string url;
    const char* answer;
  };
  // The order matters: `longest` is the last URL accepted, and the refused ones after it must
  // leave it in place, as GetVelocityURL then shows. A host name is refused where a numeric
  // address is taken, and so is a character that would need escaping in XML.
  for (const UrlCase& c :
       {UrlCase{"udp://127.0.0.1:9/", "ok"}, UrlCase{longest, "ok"}, UrlCase{longest + "0", "error"},
        UrlCase{"udp://127.0.0.1:9/<x>", "error"}, UrlCase{"udp://host:9/", "error"}})
    EXPECT_EQ(control.Ask("velocity-url " + c.url + "\n"), c.answer) << c.url;
  const std::string url = Soap("/device/PositioningControl-1/control",
                               "urn:schemas-varno-com:service:PositioningControl:1", "GetVelocityURL");
  EXPECT_NE(url.find("<velocityURL>" + longest + "</velocityURL>"), std::string::npos) << url;
  // Commands are listed in the order they came, and asking for the URL counts as one of them.
  EXPECT_EQ(control.Ask("head?\n"), "head SetVelocity GetVelocityURL");
  EXPECT_EQ(control.Ask("lens?\n"), "lens");
  const std::string zoom = Soap("/device/LensControl-1/control",
                                "urn:schemas-varno-com:service:LensControl:1", "Zoom", "<inOut>2</inOut>");
  EXPECT_NE(zoom.find("200 OK"), std::string::npos) << zoom;
  // The entry carries the argument with the name, so a zoom in the wrong direction would show.
  EXPECT_EQ(control.Ask("lens?\n"), "lens Zoom:2");
  // A camera has no alarm inputs or relays.
  EXPECT_EQ(control.Ask("alarm 1?\n"), "error");
  EXPECT_EQ(control.Ask("relay 1?\n"), "error");
  EXPECT_EQ(control.Ask("schedule?\n"), "error") << "a camera keeps no schedule";
  EXPECT_EQ(Stop(), 0) << child->Output();
}

// The PTZ camera's script control: the presets and patterns of its directory with its maxima, the
// fixed functions run without being listed, and every call in order on the control socket.
TEST_F(SimDeviceProcessTest, APtzCameraRunsItsScriptsAndTellsThemOnItsControlSocket) {
  // The numbers chosen leave gaps, so a listing that just counted up from 1 would not match.
  DeviceSpec spec = Camera();
  spec.presets = {1, 3};
  spec.patterns = {2};
  Start(spec);
  const std::string description = smtest::HttpGet(port, path);
  EXPECT_NE(description.find("urn:schemas-varno-com:service:ScriptControl:1"), std::string::npos)
      << description;
  const std::string type = "urn:schemas-varno-com:service:ScriptControl:1";
  const std::string control = "/device/ScriptControl-1/control";
  // These actions take the script's name as their only argument, so one helper serves the whole
  // table of steps.
  const auto script = [&](const char* action, const std::string& name) {
    return Soap(control, type, action, "<scriptName>" + name + "</scriptName>");
  };
  // A maximum of 0 entries does not give an empty list here: every script of the directory has to
  // be in the answer.
  const std::string listed =
      Soap(control, type, "QueryScripts", "<scriptQuery><maxEntries>0</maxEntries></scriptQuery>");
  for (const char* part : {"PRESET1", "PRESET3", "PATTERN2", "maxPresets", "maxPatterns"})
    EXPECT_NE(listed.find(part), std::string::npos) << part << "\n" << listed;
  EXPECT_EQ(listed.find("PRESET99"), std::string::npos) << "a fixed function is no script: " << listed;
  // The search begins at "maxPresets", so the 99 found stands behind that name. If the name were
  // absent, the inner search would give npos and the outer one would fail as well.
  EXPECT_NE(listed.find("99", listed.find("maxPresets")), std::string::npos) << listed;

  struct Step {
    const char* action;
    const char* name;
    bool ok;
  };
  // PRESET99 and AUXON10 run although the directory does not name them, while AUXON11 and AUXON0
  // lie outside the accepted range and PRESET5 was never programmed. PRESET7 goes through its
  // whole life: begun, ended and deleted.
  for (const Step& step : {Step{"ExecuteScript", "PRESET3", true}, Step{"ExecuteScript", "PRESET99", true},
                           Step{"ExecuteScript", "AUXON10", true}, Step{"ExecuteScript", "AUXON11", false},
                           Step{"ExecuteScript", "AUXON0", false}, Step{"ExecuteScript", "PRESET5", false},
                           Step{"BeginScript", "PRESET7", true}, Step{"EndScript", "PRESET7", true},
                           Step{"DeleteScript", "PRESET7", true}}) {
    const std::string reply = script(step.action, step.name);
    EXPECT_EQ(reply.find("200 OK") != std::string::npos, step.ok) << step.action << " " << step.name << reply;
  }
  ControlClient socket(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(socket.Ok());
  // Refused calls are in the list too, because it records what was asked and not what succeeded.
  // The leading Query is the listing made above.
  EXPECT_EQ(socket.Ask("scripts?\n"),
            "scripts Query Execute:PRESET3 Execute:PRESET99 Execute:AUXON10 Execute:AUXON11 Execute:AUXON0 "
            "Execute:PRESET5 Begin:PRESET7 End:PRESET7 Delete:PRESET7");
  // The deleted preset is gone again, the programmed one never stayed.
  const std::string after =
      Soap(control, type, "QueryScripts", "<scriptQuery><maxEntries>0</maxEntries></scriptQuery>");
  // Begin and End made the preset for a while; this second listing shows that the deletion really
  // took it out.
  EXPECT_EQ(after.find("PRESET7"), std::string::npos) << after;
  EXPECT_EQ(Stop(), 0) << child->Output();
}

TEST_F(SimDeviceProcessTest, AnArrayAnswersForItsInputsAndRelays) {
  Start(Array());
  const std::string description = smtest::HttpGet(port, path);
  EXPECT_NE(description.find("Alarms &lt;&amp;&gt;"), std::string::npos) << description;
  EXPECT_NE(description.find("urn:schemas-varno-com:device:RelayArray:1"), std::string::npos) << description;
  // The service numbers start at 1, so the highest ones stand for the eighth input and the fourth
  // relay.
  EXPECT_NE(description.find("AlarmControl-8"), std::string::npos) << description;
  EXPECT_NE(description.find("RelayControl-4"), std::string::npos) << description;

  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  // An input set over the control socket must read the same over SOAP, with 1 for "on". The
  // neighbouring input is asked as well, to catch a state shared by all of them.
  EXPECT_EQ(control.Ask("alarm 2 on\n"), "ok");
  EXPECT_EQ(control.Ask("alarm 2?\n"), "on");
  EXPECT_EQ(control.Ask("alarm 3?\n"), "off") << "each input has its own state";
  std::string read = Soap("/device/AlarmControl-2/control", kAlarmType, "GetAlarmState");
  EXPECT_NE(read.find("<alarmState>1</alarmState>"), std::string::npos) << read;
  read = Soap("/device/AlarmControl-3/control", kAlarmType, "GetAlarmState");
  EXPECT_NE(read.find("<alarmState>0</alarmState>"), std::string::npos) << read;

  // The other direction: what SOAP sets, the control socket tells.
  const std::string set =
      Soap("/device/AlarmControl-5/control", kAlarmType, "SetAlarmState", "<alarmState>1</alarmState>");
  EXPECT_NE(set.find("200 OK"), std::string::npos) << set;
  EXPECT_EQ(control.Ask("alarm 5?\n"), "on");
  EXPECT_EQ(control.Ask("alarm 2 off\n"), "ok");
  EXPECT_EQ(control.Ask("alarm 2?\n"), "off");

  EXPECT_EQ(control.Ask("relay 3?\n"), "off");
  // The relays belong to an embedded device and have their own path, /relays/, beside the inputs'
  // /device/.
  const std::string trigger =
      Soap("/relays/RelayControl-3/control", kRelayType, "TriggerRelay", "<mode>1</mode>");
  EXPECT_NE(trigger.find("200 OK"), std::string::npos) << trigger;
  EXPECT_EQ(control.Ask("relay 3?\n"), "on");
  EXPECT_EQ(control.Ask("relay 2?\n"), "off");

  struct Case {
    const char* line;
    const char* answer;
  };
  // All lines go over one connection, so this also shows that a refused line does not end it.
  // Their order counts: "alarm 8?" reads what "alarm 8 on" set. Relays can be asked but not
  // switched from here, and a carriage return before the newline is accepted. For arrayconfig the
  // number's length is limited but not its range: 123456789 has no input behind it and still gets
  // "none".
  for (const Case& c :
       {Case{"alarm 8 on\n", "ok"}, Case{"alarm 9 on\n", "error"}, Case{"alarm 0 on\n", "error"},
        Case{"alarm 8?\n", "on"}, Case{"alarm 9?\n", "error"}, Case{"relay 4?\n", "off"},
        Case{"relay 5?\n", "error"}, Case{"alarm -1 on\n", "error"}, Case{"alarm 1 maybe\n", "error"},
        Case{"alarm 1 on now\n", "error"}, Case{"relay 1 on\n", "error"}, Case{"position?\n", "error"},
        Case{"reboot\n", "error"}, Case{"\n", "error"}, Case{"alarm 1 on\r\n", "ok"},
        // A bank element's configuration: none written yet, the element nine digits at most.
        Case{"arrayconfig alarm 2?\n", "none"}, Case{"arrayconfig relay 1?\n", "none"},
        Case{"arrayconfig alarm 123456789?\n", "none"}, Case{"arrayconfig alarm 1234567890?\n", "error"},
        Case{"arrayconfig alarm ?\n", "error"}, Case{"arrayconfig alarm 1x?\n", "error"},
        Case{"arrayconfig lamp 1?\n", "error"}, Case{"arrayconfig alarm 1\n", "error"}})
    EXPECT_EQ(control.Ask(c.line), c.answer) << c.line;
  EXPECT_EQ(Stop(), 0) << child->Output();
}

// Two devices run one after the other in the same directory. The lines of a single device carry no
// number, and each kind refuses the lines of the other and of the array.
TEST_F(SimDeviceProcessTest, ASingleRelayAndASingleAlarmInputAnswerForThemselves) {
  DeviceSpec relay;
  relay.kind = DeviceSpec::Kind::Relay;
  relay.name = "Door relay";
  Start(relay);
  std::string description = smtest::HttpGet(port, path);
  EXPECT_NE(description.find("urn:schemas-varno-com:device:Relay:1"), std::string::npos) << description;
  std::string read = Soap("/device/RelayControl-1/control", kRelayType, "GetRelayState");
  EXPECT_NE(read.find("200 OK"), std::string::npos) << read;
  {
    // The inner block closes this connection before the device is told to stop.
    ControlClient control(Dev(siminstall::kControlSocket));
    ASSERT_TRUE(control.Ok());
    struct Case {
      const char* line;
      const char* answer;
    };
    // The array's lines are not the single relay's, nor the alarm input's.
    for (const Case& c : {Case{"relay?\n", "off"}, Case{"relayconfig?\n", "none"},
                          Case{"relay 1?\n", "error"}, Case{"alarm?\n", "error"}, Case{"alarm on\n", "error"},
                          Case{"alarmconfig?\n", "error"}, Case{"relayconfig? now\n", "error"}})
      EXPECT_EQ(control.Ask(c.line), c.answer) << c.line;
  }
  EXPECT_EQ(Stop(), 0) << child->Output();

  DeviceSpec alarm;
  alarm.kind = DeviceSpec::Kind::Alarm;
  alarm.name = "Door contact";
  // The first device has been stopped by now. Start writes the new specification over the old one
  // and reads the new port and path, while the control socket is found under the same name.
  Start(alarm);
  description = smtest::HttpGet(port, path);
  EXPECT_NE(description.find("urn:schemas-varno-com:device:Alarm:1"), std::string::npos) << description;
  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  EXPECT_EQ(control.Ask("alarm?\n"), "off");
  EXPECT_EQ(control.Ask("alarm on\n"), "ok");
  EXPECT_EQ(control.Ask("alarm?\n"), "on");
  read = Soap("/device/AlarmControl-1/control", kAlarmType, "GetAlarmState");
  EXPECT_NE(read.find("<alarmState>1</alarmState>"), std::string::npos) << read;
  // Set over SOAP and then asked over the socket: both work on the one state of this input.
  const std::string set =
      Soap("/device/AlarmControl-1/control", kAlarmType, "SetAlarmState", "<alarmState>0</alarmState>");
  EXPECT_NE(set.find("200 OK"), std::string::npos) << set;
  EXPECT_EQ(control.Ask("alarm?\n"), "off");
  EXPECT_EQ(control.Ask("alarmconfig?\n"), "none");
  // Before this call the configuration reads "none"; afterwards each field comes back, with
  // dwellTime 25 shown as "dwell=25".
  const std::string configured = Soap("/device/AlarmControl-1/control", kAlarmType, "SetConfiguration",
                                      "<alarmConfig><polarity>1</polarity><enabled>1</enabled>"
                                      "<supervised>1</supervised><dwellTime>25</dwellTime></alarmConfig>");
  EXPECT_NE(configured.find("200 OK"), std::string::npos) << configured;
  EXPECT_EQ(control.Ask("alarmconfig?\n"), "polarity=1 enabled=1 supervised=1 dwell=25");
  for (const char* refused : {"alarm maybe\n", "alarm 1 on\n", "alarm 1?\n", "relay?\n", "relayconfig?\n"})
    EXPECT_EQ(control.Ask(refused), "error") << refused;
  EXPECT_EQ(Stop(), 0) << child->Output();
}

namespace {

/// Subscribes `subscriber` to the events at `path` of the device on `port`; the answer.
std::string Subscribe(int port, const std::string& path, const zttest::HttpResponder& subscriber) {
  // A GENA subscription: the device sends its events as NOTIFY requests to the URL in CALLBACK.
  // The 300 s asked for are longer than the waits in the cases that use it.
  const std::string subscribe = "SUBSCRIBE " + path + " HTTP/1.1\r\nHOST: 127.0.0.1:" + std::to_string(port) +
                                "\r\nCALLBACK: <" + subscriber.Url("/events") +
                                ">\r\nNT: upnp:event\r\nTIMEOUT: Second-300\r\nCONTENT-LENGTH: 0\r\n\r\n";
  return smtest::Exchange("127.0.0.1", port, subscribe, 20);
}

}  // namespace

TEST_F(SimDeviceProcessTest, ARaisedInputReachesASubscriber) {
  Start(Array());
  zttest::HttpResponder subscriber;
  ASSERT_TRUE(subscriber.Ok());
  // The reply is set before the subscription is made, since the first event may arrive as soon as
  // that is accepted.
  subscriber.SetReply(200, "");
  // The first input's service is the one a look-up by type reaches: it tells every input's change.
  zttest::HttpResponder first;
  ASSERT_TRUE(first.Ok());
  first.SetReply(200, "");
  const std::string answer = Subscribe(port, "/device/AlarmControl-3/event", subscriber);
  ASSERT_NE(answer.find("200 OK"), std::string::npos) << answer;
  ASSERT_NE(Subscribe(port, "/device/AlarmControl-1/event", first).find("200 OK"), std::string::npos);
  // The subscription's first event: the input is off.
  std::vector<zttest::HttpRequest> got = subscriber.WaitForRequests(1, std::chrono::seconds(30));
  // A new subscription gets the current state at once, before anything changes. Places in events
  // count from 0 while the service names count from 1, so input 3 appears as alarmIndex 2.
  ASSERT_GE(got.size(), 1u);
  EXPECT_NE(got[0].body.find("alarmState>0<"), std::string::npos) << got[0].body;
  EXPECT_NE(got[0].body.find("alarmIndex>2<"), std::string::npos) << got[0].body;
  ASSERT_GE(first.WaitForRequests(1, std::chrono::seconds(30)).size(), 1u);

  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  // Input 4 is raised first on purpose: if its change did reach this subscriber, it would arrive
  // as the second event, with index 3, and the checks below would fail.
  EXPECT_EQ(control.Ask("alarm 4 on\n"), "ok") << "another input's change is not this service's";
  EXPECT_EQ(control.Ask("alarm 3 on\n"), "ok");
  got = subscriber.WaitForRequests(2, std::chrono::seconds(30));
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[1].requestLine.rfind("NOTIFY", 0), 0u) << got[1].requestLine;
  EXPECT_NE(got[1].body.find("alarmState>1<"), std::string::npos) << got[1].body;
  EXPECT_NE(got[1].body.find("alarmIndex>2<"), std::string::npos) << got[1].body;
  // The first event of a subscription has the number 0, so a 1 here means that nothing came
  // between it and this change.
  EXPECT_EQ(got[1].Header("SEQ"), "1");

  // Input 4, then input 3, each with its own place in the array.
  const std::vector<zttest::HttpRequest> all = first.WaitForRequests(3, std::chrono::seconds(30));
  // One event with the state at subscription and then one for each of the two changes, in the
  // order in which they were made.
  ASSERT_GE(all.size(), 3u);
  EXPECT_NE(all[1].body.find("alarmIndex>3<"), std::string::npos) << all[1].body;
  EXPECT_NE(all[1].body.find("alarmState>1<"), std::string::npos) << all[1].body;
  EXPECT_NE(all[2].body.find("alarmIndex>2<"), std::string::npos) << all[2].body;
  EXPECT_EQ(Stop(), 0) << child->Output();
  // Counted after the device has ended, when no late event can follow: the initial event and a
  // single change.
  EXPECT_EQ(subscriber.Requests().size(), 2u) << "no event for input 4";
  EXPECT_EQ(first.Requests().size(), 3u);
}

namespace {

/// The bytes of the plane `name` of the "alarmStates" an event's body carries; empty without one.
std::vector<unsigned char> Plane(const std::string& body, const std::string& name) {
  // The search runs in steps, and a step that finds nothing passes npos on to the next. One check
  // at the end therefore covers a missing "alarmStates", a missing plane and a missing end tag.
  const std::string::size_type states = body.find("<alarmStates>");
  const std::string open = "<" + name + ">";
  const std::string::size_type begin = states == std::string::npos ? states : body.find(open, states);
  const std::string::size_type end = begin == std::string::npos ? begin : body.find("</" + name + ">", begin);
  if (end == std::string::npos) return {};
  const std::string text = body.substr(begin + open.size(), end - begin - open.size());
  unsigned char* bytes = nullptr;
  int length = 0;
  // The plane travels as Base64 text. Decode hands over a new array through `bytes`, which is
  // copied into the vector and then freed here; a result below 1 or a null pointer gives an empty
  // plane.
  if (Base64::Decode(text.c_str(), static_cast<unsigned>(text.size()), &bytes, &length) < 1 ||
      bytes == nullptr)
    return {};
  std::vector<unsigned char> plane(bytes, bytes + length);
  delete[] bytes;
  return plane;
}

/// The places from 0 whose bit is set in `plane`, up to `count`.
std::vector<int> Set(const std::vector<unsigned char>& plane, int count) {
  // Place i is bit i % 8 of byte i / 8, counted from the lowest bit. A byte 0x45 is 01000101 and
  // gives the places 0, 2 and 6, which are inputs 1, 3 and 7.
  std::vector<int> places;
  // A plane with fewer bits than `count` just ends the search, so an empty plane gives no places.
  for (int i = 0; i < count && static_cast<std::size_t>(i / 8) < plane.size(); ++i)
    if ((plane[static_cast<std::size_t>(i / 8)] >> (i % 8) & 1) != 0) places.push_back(i);
  return places;
}

}  // namespace

// Inputs 1, 3 and 7 are on before anyone subscribes: the first event of the service that speaks for
// the array tells all three, each in the state "on" (state bits 0 and 1), every input enabled; a
// later change still marks the input that changed.
TEST_F(SimDeviceProcessTest, TheFirstEventOfTheArrayTellsEveryInputThatIsOn) {
  Start(Array());
  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  // Raised one after the other before the subscription exists, so the subscriber sees none of
  // these changes as an event of its own.
  for (const char* line : {"alarm 1 on\n", "alarm 3 on\n", "alarm 7 on\n"})
    ASSERT_EQ(control.Ask(line), "ok") << line;
  zttest::HttpResponder subscriber;
  ASSERT_TRUE(subscriber.Ok());
  subscriber.SetReply(200, "");
  ASSERT_NE(Subscribe(port, "/device/AlarmControl-1/event", subscriber).find("200 OK"), std::string::npos);
  std::vector<zttest::HttpRequest> got = subscriber.WaitForRequests(1, std::chrono::seconds(30));
  ASSERT_GE(got.size(), 1u);
  EXPECT_EQ(got[0].Header("SEQ"), "0");
  // Two planes together hold each input's state: an input that is on has its bit in state2 and
  // none in state1. The places are the input numbers less one.
  EXPECT_EQ(Set(Plane(got[0].body, "state2"), 8), (std::vector<int>{0, 2, 6})) << got[0].body;
  EXPECT_EQ(Set(Plane(got[0].body, "state1"), 8), std::vector<int>{}) << got[0].body;
  EXPECT_EQ(Set(Plane(got[0].body, "enabled"), 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << got[0].body;
  // Although three inputs went on, only the latest is marked. The mark tells what changed last,
  // the state planes tell what is on.
  EXPECT_EQ(Set(Plane(got[0].body, "changed"), 8), std::vector<int>{6}) << "the input that changed last";
  // The input that changed, as before, for the readers of a single input.
  EXPECT_NE(got[0].body.find("alarmIndex>6<"), std::string::npos) << got[0].body;

  // Input 3 leaves the state plane and is the only one marked as changed; inputs 1 and 7 remain on
  // without being sent as changes again.
  ASSERT_EQ(control.Ask("alarm 3 off\n"), "ok");
  got = subscriber.WaitForRequests(2, std::chrono::seconds(30));
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(Set(Plane(got[1].body, "state2"), 8), (std::vector<int>{0, 6})) << got[1].body;
  EXPECT_EQ(Set(Plane(got[1].body, "changed"), 8), std::vector<int>{2}) << got[1].body;
  EXPECT_EQ(Stop(), 0) << child->Output();
}

TEST_F(SimDeviceProcessTest, ControlLinesAreBoundedTo1KiB) {
  // A recorder serves here because the bound on lines does not depend on the device's kind; its
  // services are checked along the way.
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Recorder;
  spec.name = "Recorder";
  Start(spec);
  const std::string description = smtest::HttpGet(port, path);
  for (const char* type : {"NVRConfiguration:1", "RecordingSchedule:2", "QVRControl:1", "QVRInformation:1"})
    EXPECT_NE(description.find(std::string("urn:schemas-varno-com:service:") + type), std::string::npos)
        << type;

  struct stat st {};
  ASSERT_EQ(::stat(Dev(siminstall::kControlSocket).c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // Read and write for the owner alone: other accounts on the host must not be able to drive the
  // device.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::stat(Dev("Private").c_str(), &st);
  // The directory is closed to other accounts as well, with search permission for the owner.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  {
    ControlClient control(Dev(siminstall::kControlSocket));
    ASSERT_TRUE(control.Ok());
    // 1024 bytes before the newline: still a line, answered as one.
    EXPECT_EQ(control.Ask(std::string(1024, 'x') + "\n"), "error");
    // Sent on the same connection, to show that a line at exactly the bound does not cost the
    // client its connection.
    EXPECT_EQ(control.Ask("alarm 1?\n"), "error") << "the connection is still served";
  }
  {
    ControlClient control(Dev(siminstall::kControlSocket));
    ASSERT_TRUE(control.Ok());
    // With 1025 bytes the line is one too long. The client still gets an "error" line and only
    // then loses the connection.
    EXPECT_EQ(control.Ask(std::string(1025, 'x') + "\n"), "error");
    EXPECT_TRUE(control.Closed()) << "a longer line ends its connection";
  }
  {
    // No newline at all: the bound holds without one.
    ControlClient control(Dev(siminstall::kControlSocket));
    ASSERT_TRUE(control.Ok());
    // The answer has to come as soon as 1025 bytes are there. A server that waited for the newline
    // first would let a client make it store any amount.
    EXPECT_EQ(control.Ask(std::string(1025, 'y')), "error");
    EXPECT_TRUE(control.Closed());
  }
  ControlClient control(Dev(siminstall::kControlSocket));
  // A new connection after two were ended: the penalty is for the one client and not for the
  // socket.
  EXPECT_EQ(control.Ask("position?\n"), "error") << "others are still served";
  EXPECT_EQ(control.Ask("schedule?\n"), "none") << "a new recorder holds no schedule";
  EXPECT_EQ(Stop(), 0) << child->Output();
  // stat has to fail now, since the device removes its socket file when it stops.
  EXPECT_NE(::stat(Dev(siminstall::kControlSocket).c_str(), &st), 0) << "the socket goes with the device";
}

// A recorder answers recording queries from the table of its directory, page by page; its control
// socket holds its answers back or makes them fail, and lists the queries it had.
TEST_F(SimDeviceProcessTest, ARecorderAnswersQueriesFromItsTableAsItsControlSocketScripts) {
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Recorder;
  spec.name = "Recorder";
  Start(spec);
  const std::string description = smtest::HttpGet(port, path);
  EXPECT_NE(description.find("urn:schemas-varno-com:service:VideoOutput:1"), std::string::npos)
      << description;
  EXPECT_NE(smtest::HttpGet(port, "/device/VideoOutput-1/scpd.xml").find("GetStreamPriority"),
            std::string::npos);
  // Three recordings of half an hour each, starting at 00:00, 01:00 and 02:00. With a page size of
  // 2 the third one falls on the second page.
  std::string rows;
  for (int i = 0; i < 3; ++i)
    rows += "<recording camera=\"uuid:cam-a\" start=\"2026-12-28T0" + std::to_string(i) +
            ":00:00\" end=\"2026-12-28T0" + std::to_string(i) +
            ":30:00\" type=\"MotionRecord\" priority=\"4\"/>";
  {
    // Written while the device is already running, so the table must be read after the start. The
    // block closes the file, which puts its whole content in place before the first query.
    std::ofstream table(Dev(siminstall::kRecordingsFile));
    table << "<recordings pageSize=\"2\">" << rows << "</recordings>";
  }
  // `page` is placed inside the query as it is; an empty one asks for the beginning.
  const auto query = [this](const std::string& page) {
    return Soap("/control/VideoOutput-1", "urn:schemas-varno-com:service:VideoOutput:1", "Query",
                "<streamQuery><sourceURI>uuid:cam-a/urn:varno-com:serviceId:VideoOutput-1</sourceURI>" +
                    page + "</streamQuery>");
  };
  const std::string first = query("");
  EXPECT_NE(first.find("200 OK"), std::string::npos) << first;
  EXPECT_NE(first.find("2026-12-28T01:00:00"), std::string::npos) << first;
  EXPECT_EQ(first.find("2026-12-28T02:00:00"), std::string::npos) << first;
  // Entries count from 0, so nextEntry 2 starts at the third recording: 02:00 is in the answer and
  // 01:00 is not repeated.
  const std::string second = query("<pageHeader><queryId>q</queryId><nextEntry>2</nextEntry></pageHeader>");
  EXPECT_NE(second.find("2026-12-28T02:00:00"), std::string::npos) << second;
  EXPECT_EQ(second.find("2026-12-28T01:00:00"), std::string::npos) << second;

  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  // First the number of queries, then for each one its first entry and the size of the table: 0/3
  // is the first page, 2/3 the second.
  EXPECT_EQ(control.Ask("queries?\n"), "queries 2 0/3 2/3");
  EXPECT_EQ(control.Ask("query-fault 501\n"), "ok");
  // The fault replaces the whole answer: the code is there and none of the recordings.
  const std::string failed = query("");
  EXPECT_NE(failed.find("501"), std::string::npos) << failed;
  EXPECT_EQ(failed.find("2026-12-28T00:00:00"), std::string::npos) << failed;
  // A fault of 0 ends the failures. This must precede the timed query, which expects recordings
  // again.
  EXPECT_EQ(control.Ask("query-fault 0\n"), "ok");
  EXPECT_EQ(control.Ask("query-delay 400\n"), "ok");
  // The steady clock cannot be set back or forward during the wait. Only a lower limit is checked,
  // because a busy machine may take longer.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_NE(query("").find("2026-12-28T00:00:00"), std::string::npos);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(400));
  // A delay out of range is refused, so one line cannot hold answers back for an unlimited time.
  EXPECT_EQ(control.Ask("query-delay 300001\n"), "error");
  // The failed query is counted like the others: it is the third entry, and the delayed one the
  // fourth.
  EXPECT_EQ(control.Ask("queries?\n"), "queries 4 0/3 2/3 0/3 0/3");
  EXPECT_EQ(Stop(), 0) << child->Output();
}

// A recorder's stream control plays the recorded sessions its video output opened, until the control
// socket refuses playback.
TEST_F(SimDeviceProcessTest, ARecordersStreamControlPlaysItsRecordedSessions) {
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Recorder;
  spec.name = "Recorder";
  Start(spec);
  EXPECT_NE(smtest::HttpGet(port, "/device/StreamControl-1/scpd.xml").find("maxBytes"), std::string::npos);
  {
    // The recording has to exist before Connect, which asks for a minute in the middle of it. The
    // block closes the file first.
    std::ofstream table(Dev(siminstall::kRecordingsFile));
    table << "<recordings><recording camera=\"uuid:cam-a\" start=\"2026-12-28T00:00:00\" "
             "end=\"2026-12-28T00:30:00\" type=\"TimedRecord\" priority=\"2\"/></recordings>";
  }
  // The session's RTP comes to this socket's port.
  const int rtp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // Only the loopback address is filled in and the port stays 0, so bind picks a free one.
  // getsockname then writes the chosen port back into `at`, from which the destination URL is
  // made.
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  ASSERT_EQ(bind(rtp, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(getsockname(rtp, reinterpret_cast<sockaddr*>(&at), &size), 0);
  const std::string destination = "rtp://127.0.0.1:" + std::to_string(ntohs(at.sin_port));
  // Opens the recorded session from 00:10 to 00:11, inside the half hour of the table. The reply
  // carries the session id that Play needs.
  const std::string connected =
      Soap("/control/VideoOutput-1", "urn:schemas-varno-com:service:VideoOutput:1", "Connect",
           "<streamParameters><streamSession><sourceURI>uuid:cam-a/urn:varno-com:serviceId:VideoOutput-1"
           "</sourceURI><transportURL>" +
               destination +
               "</transportURL><startTime>2026-12-28T00:10:00"
               "</startTime><endTime>2026-12-28T00:11:00</endTime><refreshInterval>900</refreshInterval>"
               "</streamSession></streamParameters>");
  ASSERT_NE(connected.find("200 OK"), std::string::npos) << connected;
  // The session id is the one run of 32 hexadecimal digits of the reply.
  std::string session;
  // Collects hexadecimal digits and starts over at any other character, until 32 stand in a row.
  // Short runs, such as the letters "ec" inside a tag name, are dropped at the next character that
  // does not fit.
  for (std::size_t at = 0; at < connected.size() && session.size() != 32; ++at)
    session = std::isxdigit(static_cast<unsigned char>(connected[at])) != 0 ? session + connected[at] : "";
  ASSERT_EQ(session.size(), 32u) << connected;
  // The same request is used twice, first to be carried out and later to be refused.
  const auto play = [this, &session] {
    return Soap("/control/StreamControl-1", "urn:schemas-varno-com:service:StreamControl:1", "Play",
                "<sessionId>" + session +
                    "</sessionId><speed>1</speed><maxBytes>250000</maxBytes><actionVersion></actionVersion>");
  };
  const std::string played = play();
  EXPECT_NE(played.find("200 OK"), std::string::npos) << played;
  EXPECT_NE(played.find("<streamPos>3</streamPos>"), std::string::npos) << played;
  // A play of 250000 bytes is a second of the recording: its RTP arrives, MPEG-4 in payload type 96.
  unsigned packets = 0;
  bool mpeg4 = false;
  // Ends after 20 s at the latest, or earlier once the packets stop coming: the first may take 15
  // s, each later one a second.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < until;) {
    pollfd in{rtp, POLLIN, 0};
    // The playback program starts its encoder first, which takes seconds under the thread checker.
    if (poll(&in, 1, packets == 0 ? 15000 : 1000) <= 0) break;
    unsigned char packet[2048];
    const ssize_t got = recv(rtp, packet, sizeof packet, 0);
    // An RTP packet has a fixed header of 12 bytes; anything shorter ends the count.
    if (got < 12) break;
    ++packets;
    // The payload type is the lower seven bits of the second byte, and the top bit is the marker.
    // A last packet of a frame with 0xE0 there gives 0x60, which is 96, just like an unmarked one.
    mpeg4 = mpeg4 || (packet[1] & 0x7F) == 96;
  }
  close(rtp);
  // More packets than one or two stray ones: it takes a running stream to pass this.
  EXPECT_GT(packets, 25u);
  EXPECT_TRUE(mpeg4);
  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  // The session is the one that has just played, so the 501 comes from this switch and not from an
  // unknown session.
  EXPECT_EQ(control.Ask("play refuse on\n"), "ok");
  const std::string refused = play();
  EXPECT_EQ(refused.find("200 OK"), std::string::npos) << refused;
  EXPECT_NE(refused.find("501"), std::string::npos) << refused;
  EXPECT_EQ(Stop(), 0) << child->Output();
}

// A recorder's audio output answers over SOAP from its own plug-in: the recordings' mu-law track, and a
// recorded session to the caller's own address.
TEST_F(SimDeviceProcessTest, ARecordersAudioOutputOffersTheRecordingsTrack) {
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Recorder;
  spec.name = "Recorder";
  Start(spec);
  EXPECT_NE(smtest::HttpGet(port, "/device/AudioOutput-1/scpd.xml").find("<name>Connect</name>"),
            std::string::npos);
  {
    // The recording has neither type nor priority here; the table is accepted without them.
    std::ofstream table(Dev(siminstall::kRecordingsFile));
    table << "<recordings><recording camera=\"uuid:cam-a\" start=\"2026-12-28T00:00:00\" "
             "end=\"2026-12-28T00:30:00\"/></recordings>";
  }
  const char* type = "urn:schemas-varno-com:service:AudioOutput:1";
  // The source is the camera's audio output, not its video output, and the answer must offer G711,
  // the codec family that mu-law belongs to.
  const std::string found =
      Soap("/control/AudioOutput-1", type, "Query",
           "<streamQuery><sourceURI>uuid:cam-a/urn:varno-com:serviceId:AudioOutput-1</sourceURI>"
           "<eventURN>AllRecord</eventURN></streamQuery>");
  ASSERT_NE(found.find("200 OK"), std::string::npos) << found;
  EXPECT_NE(found.find("G711"), std::string::npos) << found;
  // Only the host of the destination varies between the two calls, so their different results can
  // be put down to it alone.
  const auto connect = [this, type](const std::string& host) {
    return Soap("/control/AudioOutput-1", type, "Connect",
                "<streamParameters><streamSession><sourceURI>uuid:cam-a/urn:varno-com:serviceId:AudioOutput-1"
                "</sourceURI><transportURL>rtp://" +
                    host +
                    ":5006</transportURL><startTime>2026-12-28T00:10:00</startTime>"
                    "<endTime>2026-12-28T00:11:00</endTime></streamSession></streamParameters>");
  };
  const std::string connected = connect("127.0.0.1");
  EXPECT_NE(connected.find("200 OK"), std::string::npos) << connected;
  EXPECT_NE(connected.find("sessionId"), std::string::npos) << connected;
  // Also a loopback address, but not the one the request comes from. Without this rule a caller
  // could have the recorder send its stream to somebody else.
  EXPECT_EQ(connect("127.0.0.2").find("200 OK"), std::string::npos);
  EXPECT_EQ(Stop(), 0) << child->Output();
}

// "vanish": a recorder stops answering its services and ends by itself; a camera has no such line.
TEST_F(SimDeviceProcessTest, AVanishedRecorderAnswersNoMore) {
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Recorder;
  spec.name = "Recorder";
  Start(spec);
  // Asked once before and once after, so the failure at the end is due to the vanishing and not to
  // the request.
  const auto query = [this] {
    return Soap("/control/VideoOutput-1", "urn:schemas-varno-com:service:VideoOutput:1", "Query",
                "<streamQuery><sourceURI>uuid:cam-a/urn:varno-com:serviceId:VideoOutput-1</sourceURI>"
                "</streamQuery>");
  };
  EXPECT_NE(query().find("200 OK"), std::string::npos);
  {
    ControlClient control(Dev(siminstall::kControlSocket));
    ASSERT_TRUE(control.Ok());
    // Both lines are still answered with "ok": the device confirms "vanish" before it goes.
    EXPECT_EQ(control.Ask("play refuse on\n"), "ok");
    EXPECT_EQ(control.Ask("vanish\n"), "ok");
  }
  // It ends of itself: its output closes.
  child->ReadUntil([](const std::string&) { return false; }, 60000);
  // The exit code 0 belongs to an end the device came to on its own, since its output had already
  // closed.
  EXPECT_EQ(Stop(), 0) << child->Output();
  // `port` still names the ended device's port, where nothing may answer with success any more.
  EXPECT_EQ(query().find("200 OK"), std::string::npos);

  // A camera in the same directory, after the recorder has gone. The line must be refused without
  // any effect, which the position asked next confirms.
  Start(Camera());
  ControlClient control(Dev(siminstall::kControlSocket));
  EXPECT_EQ(control.Ask("vanish\n"), "error");
  EXPECT_EQ(control.Ask("position?\n"), "0 0 0") << "the camera goes on";
  EXPECT_EQ(Stop(), 0) << child->Output();
}

TEST_F(SimDeviceProcessTest, TheControlSocketTakesItsLimitsFromTheOptions) {
  // A read time of one second and room for two clients, small enough for both limits to be reached
  // within the test.
  Start(Array(), "127.0.0.1:9", {"--control-read-seconds", "1", "--control-max-clients", "2"});
  zttest::IdlePeers idle;
  // Two silent clients fill all the room, so the next connection is already one too many.
  ASSERT_TRUE(idle.AddUnix(Dev(siminstall::kControlSocket), 2));
  ControlClient control(Dev(siminstall::kControlSocket));
  const std::string answer = control.Ask("relay 1?\n");
  // Either state will do; what counts is that the third client is served at all.
  EXPECT_TRUE(answer == "on" || answer == "off") << answer;
  EXPECT_TRUE(idle.ClosedWithin(0, 500)) << "the third pushes out the oldest";
  EXPECT_TRUE(idle.ClosedWithin(1, 2000)) << "an idle one goes after a second";
  EXPECT_EQ(Stop(), 0) << child->Output();
  // A value below the range, one above it, an option without its value and an unknown option. The
  // program must refuse each at the start and not run with a default.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--control-read-seconds", "0"},
                                                {"--control-max-clients", "3601"},
                                                {"--control-read-seconds"},
                                                {"--what", "1"}}) {
    // The argument list is built in place, because the child takes it when constructed. The
    // directory is the one written by the first start, so the option is the only thing wrong.
    servicestest::ChildProcess refused(
        [&] {
          std::vector<std::string> args{ZT_SIMDEVICE_PROGRAM, Dev()};
          args.insert(args.end(), wrong.begin(), wrong.end());
          return args;
        }(),
        {});
    ASSERT_TRUE(refused.Started());
    // It ends of itself: its output closes.
    refused.ReadUntil([](const std::string&) { return false; }, 10000);
    const int status = refused.Terminate(30);
    // Exit code 2 stands for wrong options and differs from the 0 of a normal stop and the 10 of a
    // restart.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << wrong[0] << " " << status;
  }
}

TEST_F(SimDeviceProcessTest, WithASystemManagerItStartsAndStops) {
  smtest::SystemManagerProcess sm;
  // Here the system log is the system manager's, where the records of both
  // go; the searches wait for its address.
  if (systemLog) systemLog->SetLocation("");
  // The manager picks its own addresses, so nothing that refers to it can be set up before it has
  // started.
  ASSERT_TRUE(sm.Start(90)) << sm.Error();
  // Set before the device starts, so that its search for the system log already leads to the
  // manager.
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  DeviceSpec spec = Camera();
  spec.ptz = false;
  // The other cases name a router that does not exist; here the camera is given the running
  // manager's own UDN.
  spec.eventRouterUdn = sm.RootUdn();
  Start(spec, sm.NetConfig());
  const std::string description = smtest::HttpGet(port, path);
  EXPECT_EQ(description.find("PositioningControl"), std::string::npos) << "a fixed camera has no head";
  ControlClient control(Dev(siminstall::kControlSocket));
  // Without a head there is nothing to move, yet the question is answered with zeros and not with
  // an error.
  EXPECT_EQ(control.Ask("position?\n"), "0 0 0");
  EXPECT_EQ(Stop(), 0) << child->Output();
}

TEST_F(SimDeviceProcessTest, ARestartAskedOfTheDeviceEndsItWithTheRestartCode) {
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Recorder;
  spec.name = "Recorder";
  Start(spec);
  const std::string reply =
      Soap("/base/VarnoConfiguration-1/control", "urn:schemas-varno-com:service:VarnoConfiguration:1",
           "Restart", "<modelName></modelName>");
  // The action is confirmed before the device goes down, so the caller learns that its request was
  // taken.
  EXPECT_NE(reply.find("200 OK"), std::string::npos) << reply;
  // It ends of itself: its output closes.
  child->ReadUntil([](const std::string&) { return false; }, 60000);
  // Terminate only collects the status here. The code 10 lets whoever started the program tell a
  // wanted restart from an ordinary end.
  EXPECT_EQ(Stop(), 10) << child->Output();
}

TEST_F(SimDeviceProcessTest, ATriggeredRelayOfTheEmbeddedArrayReachesASubscriber) {
  Start(Array());
  zttest::HttpResponder subscriber;
  ASSERT_TRUE(subscriber.Ok());
  subscriber.SetReply(200, "");
  // The relays have their own event path under /relays/, so this covers events of an embedded
  // device as well.
  const std::string answer = Subscribe(port, "/relays/RelayControl-2/event", subscriber);
  ASSERT_NE(answer.find("200 OK"), std::string::npos) << answer;
  std::vector<zttest::HttpRequest> got = subscriber.WaitForRequests(1, std::chrono::seconds(30));
  ASSERT_GE(got.size(), 1u);
  // The state at subscription is 0, so the 1 in the second event can only come from the trigger.
  EXPECT_NE(got[0].body.find("RelayState>0<"), std::string::npos) << got[0].body;
  const std::string trigger =
      Soap("/relays/RelayControl-2/control", kRelayType, "TriggerRelay", "<mode>1</mode>");
  EXPECT_NE(trigger.find("200 OK"), std::string::npos) << trigger;
  got = subscriber.WaitForRequests(2, std::chrono::seconds(30));
  ASSERT_GE(got.size(), 2u);
  EXPECT_NE(got[1].body.find("RelayState>1<"), std::string::npos) << got[1].body;
  ControlClient control(Dev(siminstall::kControlSocket));
  // Event and control socket must agree on the same relay, numbered from 1 in both the path and
  // the line.
  EXPECT_EQ(control.Ask("relay 2?\n"), "on");
  EXPECT_EQ(Stop(), 0) << child->Output();
}

namespace {

/// The first of `requests` whose body holds `what`; null when none does.
const zttest::HttpRequest* Holding(const std::vector<zttest::HttpRequest>& requests,
                                   const std::string& what) {
  // The pointer leads into the caller's vector and is good only as long as that vector lives.
  for (const zttest::HttpRequest& r : requests)
    if (r.body.find(what) != std::string::npos) return &r;
  return nullptr;
}

/// Waits up to 30 s for a request to `responder` whose body holds `what`; its body, empty when none came.
std::string AwaitBodyHolding(const zttest::HttpResponder& responder, const std::string& what) {
  // Asks for one more request each time round and searches everything received so far. If the body
  // wanted is the third to arrive, the rounds for 1 and 2 find nothing and the third returns it.
  // Sixteen rounds are the limit.
  for (std::size_t n = 1; n <= 16; ++n) {
    const std::vector<zttest::HttpRequest> got = responder.WaitForRequests(n, std::chrono::seconds(30));
    // The body is copied out, because `got` and the request in it end with this round.
    if (const zttest::HttpRequest* r = Holding(got, what)) return r->body;
    // Fewer requests than asked for means that the wait ran out, so further rounds would only wait
    // again.
    if (got.size() < n) return std::string();
  }
  return std::string();
}

constexpr const char* kDiagnosticType = "urn:schemas-varno-com:service:DiagnosticReporting:1";

}  // namespace

// The control socket raises an analytics alarm of the camera's analytics service, sent as the alarm
// object's elements (not as escaped text), and a diagnostic of the base device's diagnostic
// reporting, whose ClearDiagnosticState the device records.
TEST_F(SimDeviceProcessTest, ACamerasAnalyticsAlarmAndDiagnosticReachSubscribersAndAClearIsRecorded) {
  Start(Camera());
  // Each service gets its own receiver, so an event of one cannot satisfy a check on the other.
  zttest::HttpResponder analytics;
  zttest::HttpResponder diagnostics;
  ASSERT_TRUE(analytics.Ok());
  ASSERT_TRUE(diagnostics.Ok());
  analytics.SetReply(200, "");
  diagnostics.SetReply(200, "");
  std::string answer = Subscribe(port, "/device/VideoAnalytics-1/event", analytics);
  ASSERT_NE(answer.find("200 OK"), std::string::npos) << answer;
  answer = Subscribe(port, "/base/DiagnosticReporting-1/event", diagnostics);
  ASSERT_NE(answer.find("200 OK"), std::string::npos) << answer;

  ControlClient control(Dev(siminstall::kControlSocket));
  ASSERT_TRUE(control.Ok());
  EXPECT_EQ(control.Ask("analytics Doors on\n"), "ok");
  // Looks for the content and not for a position, since the first event of the subscription comes
  // before any alarm was raised.
  const std::string raised = AwaitBodyHolding(analytics, "name=\"Doors\"");
  ASSERT_FALSE(raised.empty()) << "no analytics alarm was sent";
  // An "&lt;" would mean that the alarm was sent as a text with its tags escaped, which a reader
  // of elements would not find.
  EXPECT_EQ(raised.find("&lt;"), std::string::npos) << raised;
  EXPECT_NE(raised.find("<analyticAlarm>"), std::string::npos) << raised;
  EXPECT_NE(raised.find("alarmSeverity=\"2\""), std::string::npos) << raised;
  EXPECT_NE(raised.find(">1</roiAlarmState>"), std::string::npos) << raised;
  EXPECT_NE(raised.find("Analytics alarm of Doors"), std::string::npos) << raised;
  // The end of an alarm is an event of its own, with 0 where the raised one has 1.
  EXPECT_EQ(control.Ask("analytics Doors off\n"), "ok");
  EXPECT_FALSE(AwaitBodyHolding(analytics, ">0</roiAlarmState>").empty()) << "the alarm's end was not sent";

  EXPECT_EQ(control.Ask("diag 10040?\n"), "off");
  EXPECT_EQ(control.Ask("diag 10040 on\n"), "ok");
  EXPECT_EQ(control.Ask("diag 10040?\n"), "on");
  // The report is awaited by its id, and the same id is used below to clear it.
  const std::string report = AwaitBodyHolding(diagnostics, "<diagnosticId>10040</diagnosticId>");
  EXPECT_NE(report.find("<diagnosticState>"), std::string::npos) << report;
  const std::string cleared = Soap("/base/DiagnosticReporting-1/control", kDiagnosticType,
                                   "ClearDiagnosticState", "<diagnosticId>10040</diagnosticId>");
  EXPECT_NE(cleared.find("200 OK"), std::string::npos) << cleared;
  // "cleared" differs from "off": the device remembers that a client cleared the diagnostic. The
  // line "diag 10040 off" below takes that back to "off".
  EXPECT_EQ(control.Ask("diag 10040?\n"), "cleared");
  EXPECT_EQ(control.Ask("diag 10041?\n"), "off") << "only the one asked for is cleared";
  EXPECT_EQ(control.Ask("diag 10040 off\n"), "ok");
  EXPECT_EQ(control.Ask("diag 10040?\n"), "off");

  // A profile of 1 to 64 visible characters; an id from 1 to the last one without parameter texts.
  struct Case {
    std::string line;
    const char* answer;
  };
  // Pairs on both sides of each bound: 64 and 65 characters, and 268435455, which is 2^28 - 1,
  // with the number after it. "!" and "~" are the first and last visible ASCII characters, while
  // 0x7F and the two bytes of an "ö" lie outside. "diag 268435455?" must come after the line that
  // switched that id on.
  for (const Case& c : {Case{"analytics " + std::string(64, 'p') + " on\n", "ok"},
                        Case{"analytics " + std::string(65, 'p') + " on\n", "error"},
                        Case{"analytics Doors maybe\n", "error"},
                        Case{"analytics Doors\n", "error"},
                        Case{"analytics D\xc3\xb6r on\n", "error"},
                        Case{"analytics !~ on\n", "ok"},
                        Case{"analytics D\x7f on\n", "error"},
                        Case{"analytics Doors on now\n", "error"},
                        Case{"diag 1 on\n", "ok"},
                        Case{"diag 0 on\n", "error"},
                        Case{"diag 268435455 on\n", "ok"},
                        Case{"diag 268435456 on\n", "error"},
                        Case{"diag 268435455?\n", "on"},
                        Case{"diag 268435456?\n", "error"},
                        Case{"diag 0?\n", "error"},
                        Case{"diag -1 on\n", "error"},
                        Case{"diag 1x on\n", "error"},
                        Case{"diag 7 maybe\n", "error"},
                        Case{"diag 1234567890 on\n", "error"},
                        Case{"diag ?\n", "error"},
                        Case{"diag 7\n", "error"}})
    EXPECT_EQ(control.Ask(c.line), c.answer) << c.line;
  EXPECT_EQ(Stop(), 0) << child->Output();
}
