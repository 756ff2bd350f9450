// SystemManagerProcess.cpp: the SystemManager program as a child of a test.
#include "SystemManagerProcess.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace smtest {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

// Port 0 lets the kernel pick an unused port, which BoundPort then reads back. The socket is bound
// but not listening, and the caller must close it.
int BindLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr = Loopback(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int BoundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

// What `fd` reads until its peer closes, within `seconds` and `limit` bytes.
std::string ReadToEnd(int fd, int seconds, std::size_t limit) {
  std::string answer;
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  char buffer[4096];
  // The limit is checked before each read, so the answer may pass it by up to 4095 bytes, one
  // buffer less one.
  while (Clock::now() < until && answer.size() < limit) {
    pollfd p{fd, POLLIN, 0};
    // Polling in slices of 100 ms lets the loop notice the deadline while the peer is silent. A
    // timeout and an interrupted poll both just go round again.
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // A closed peer and a receive error end the read alike; the caller gets whatever arrived
    // before.
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return answer;
}

// One send must take the whole request; a short count is false. MSG_NOSIGNAL turns a closed peer
// into an error instead of a SIGPIPE that would end the test.
bool SendAll(int fd, const std::string& data) {
  return ::send(fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
}

}  // namespace

// Refused connects are retried every 50 ms, so a server that is still starting can be reached.
// Each try takes a fresh socket, since one whose connect failed is not portably reusable. The
// caller closes the result.
int ConnectLoopback(int port, int seconds) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr = Loopback(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// The port is released before it is returned, so another process may take it before the caller
// binds it.
int FreePort() {
  const int fd = BindLoopback(0);
  if (fd < 0) return 0;
  const int port = BoundPort(fd);
  ::close(fd);
  return port;
}

int FreePortPair() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int first = BindLoopback(0);
    if (first < 0) return 0;
    const int port = BoundPort(first);
    // The upper port must exist too: 65535 + 1 would be cut to 0 in Loopback, and binding 0
    // succeeds on some unrelated port.
    if (port <= 0 || port >= 65535) {
      ::close(first);
      continue;
    }
    // The first port stays held while its neighbour is tried. If the kernel gave 40000 and 40001
    // binds as well, the answer is 40000, the lower of the two.
    const int second = BindLoopback(port + 1);
    ::close(first);
    if (second >= 0) {
      ::close(second);
      return port;
    }
  }
  return 0;
}

// Connecting and reading each get `seconds`, so a call can last about twice that. The result holds
// the status line and headers too, and is empty on failure.
std::string HttpGet(int port, const std::string& path, int seconds) {
  const int fd = ConnectLoopback(port, seconds);
  if (fd < 0) return std::string();
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";
  std::string answer = SendAll(fd, request) ? ReadToEnd(fd, seconds, 1U << 20) : std::string();
  ::close(fd);
  return answer;
}

// Binding `from` before connecting sets the source address the server sees, so a test can appear
// as several loopback peers, such as 127.0.0.2. Unlike ConnectLoopback it tries only once.
std::string Exchange(const char* from, int port, const std::string& request, int seconds) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string();
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in peer = Loopback(port);
  std::string answer;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0 && SendAll(fd, request)) {
    answer = ReadToEnd(fd, seconds, 16U << 20);
  }
  ::close(fd);
  return answer;
}

// `arguments` goes into the envelope as it stands, so its values must already be escaped XML. Type
// "urn:x" with action "Ping" gives the SOAPACTION "urn:x#Ping".
std::string SoapRequest(int port, const std::string& path, const std::string& type, const std::string& action,
                        const std::string& arguments) {
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
      "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><u:" +
      action + " xmlns:u=\"" + type + "\">" + arguments + "</u:" + action + "></s:Body></s:Envelope>";
  return "POST " + path + " HTTP/1.1\r\nHOST: 127.0.0.1:" + std::to_string(port) +
         "\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\nSOAPACTION: \"" + type + "#" + action +
         "\"\r\nCONNECTION: close\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

SystemManagerProcess::SystemManagerProcess() : m_dir("smproc") {
  std::ifstream map(std::string(ZT_TESTING_DEVICE_DIR) + "/Private/Libmap.xml");
  std::stringstream text;
  text << map.rdbuf();
  m_dir.Write("Private/Libmap.xml", text.str());
}

SystemManagerProcess::~SystemManagerProcess() { Stop(); }

std::string SystemManagerProcess::Dir(const std::string& relative) const {
  return relative.empty() ? m_dir.Path() : m_dir.Path(relative);
}

std::string SystemManagerProcess::NetConfig() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string SystemManagerProcess::DescriptionUrl() const {
  return "http://127.0.0.1:" + std::to_string(HttpPort()) + "/SystemManagerDevice.xml";
}

bool SystemManagerProcess::Start(int seconds, const std::vector<std::string>& extra, bool announce) {
  m_error.clear();
  if (m_pid > 0) {
    m_error = "already running";
    return false;
  }
  // A pair found free can be taken by another test's program before this one binds it; that
  // program then ends before its ready line, and a pair of our own choosing is tried again.
  const bool ownChoice = m_port == 0;
  // Each attempt has the full `seconds`. The chosen port stays in m_port after success, so a later
  // Start uses it again and then makes a single attempt.
  for (int attempt = 1;; ++attempt) {
    bool ended = false;
    if (StartOnce(seconds, extra, announce, &ended)) return true;
    // Only a program that closed the pipe before its ready line is worth another pair; a timeout
    // or a failed fork is reported at once.
    if (!ownChoice || !ended || attempt == 3) return false;
    m_port = 0;
  }
}

bool SystemManagerProcess::StartOnce(int seconds, const std::vector<std::string>& extra, bool announce,
                                     bool* ended) {
  if (m_port == 0) m_port = FreePortPair();
  if (m_port == 0) {
    m_error = "no free port pair";
    return false;
  }
  int ready[2] = {-1, -1};
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    m_error = "no pipe";
    return false;
  }
  std::vector<std::string> args = {
      SM_TESTING_PROGRAM, "--dir",      m_dir.Path(), "--base-port", std::to_string(m_port), "--address",
      "127.0.0.1",        "--ready-fd", "3"};
  if (!announce) args.emplace_back("--no-announce");
  // The PTZ control port is a fixed one: programs of tests side by side would
  // contend for it, so a test that wants it names its own ("--ptz-port").
  if (std::find(extra.begin(), extra.end(), "--ptz-port") == extra.end()) {
    args.emplace_back("--ptz-port");
    args.emplace_back("0");
  }
  args.insert(args.end(), extra.begin(), extra.end());
  // The prefix goes in front of everything, so its command becomes args[0] and the program with
  // its options becomes that command's arguments.
  args.insert(args.begin(), m_prefix.begin(), m_prefix.end());
  // A prefix's command is looked up here: the child only executes.
  if (args[0].find('/') == std::string::npos) {
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
      if (::access((dir + args[0]).c_str(), X_OK) == 0) {
        args[0] = dir + args[0];
        break;
      }
    }
  }
  // These pointers refer into the strings of `args`, which must stay unchanged until the exec. The
  // array is built before the fork because the child may not allocate.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Taken before the fork so the child can tell whether its parent died before the death signal
  // was set up; getppid would then differ.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec. A test process that dies (a sanitizer's
    // report ends it at once) takes the program with it: an orphan would hold ctest's output open.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    if (::dup2(ready[1], 3) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(ready[1]);
  if (pid < 0) {
    ::close(ready[0]);
    m_error = "fork failed";
    return false;
  }
  m_pid = pid;
  std::string line;
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until && line.find('\n') == std::string::npos) {
    pollfd p{ready[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c[256];
    const ssize_t n = ::read(ready[0], c, sizeof c);
    // The parent has closed its own write end, so 0 means that the child ended or closed its end;
    // a failed exec shows up here too. A read error leaves `ended` false.
    if (n <= 0) {
      *ended = n == 0;
      break;
    }
    line.append(c, static_cast<std::size_t>(n));
  }
  ::close(ready[0]);
  const std::string::size_type end = line.find('\n');
  if (end == std::string::npos) {
    m_error = "no ready line within " + std::to_string(seconds) + " s: \"" + line + "\"";
    // Reaps the child and clears m_pid, without which the next Start would answer "already
    // running". The error text survives, as Stop does not touch it.
    Stop();
    return false;
  }
  m_ready = line.substr(0, end);
  const std::string::size_type udn = m_ready.find(" udn=");
  // The 5 is the length of " udn=": a line ending in " udn=uuid:1" gives "uuid:1".
  m_udn = udn == std::string::npos ? std::string() : m_ready.substr(udn + 5);
  return true;
}

void SystemManagerProcess::AskToEnd() {
  // A second call sends nothing, so a test may ask early and let Stop do the waiting.
  if (m_pid <= 0 || m_asked) return;
  ::kill(m_pid, SIGTERM);
  m_asked = true;
}

// The result is the raw waitpid status, to be read with WIFEXITED and the like; -1 means nothing
// was running or the wait failed.
int SystemManagerProcess::Stop(int seconds) {
  if (m_pid <= 0) return -1;
  AskToEnd();
  int status = -1;
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    // A result of 0 means still running. An interrupted wait is repeated, while any other error
    // ends the loop, as there is then no child to wait for.
    if (done == m_pid || (done < 0 && errno != EINTR)) break;
    if (Clock::now() >= until) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Cleared only once the wait is over, so that later calls never signal a process id the system
  // may have given to another process.
  m_pid = -1;
  m_asked = false;
  return status;
}

}  // namespace smtest
