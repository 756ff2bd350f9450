// SimRtspServerTest.cpp: SimRtspServer's command line, and the program on loopback read by ffprobe.
#include "RtspServerOptions.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using simrtsp::Auth;
using simrtsp::Codec;
using simrtsp::Options;
using simrtsp::ParseOptions;

// --- the command line -------------------------------------------------------------------------------------

std::vector<std::string> Mounts(size_t count) {
  // Mounts(2) gives "--mount", "cam0:h264:Camera", "--mount", "cam1:h264:Camera". The number keeps
  // the names distinct; a repeated name is refused by itself, so the 33-mount case would otherwise
  // not test the count.
  std::vector<std::string> args;
  for (size_t i = 0; i < count; ++i) {
    args.push_back("--mount");
    args.push_back("cam" + std::to_string(i) + ":h264:Camera");
  }
  return args;
}

// Counts pieces, not bytes: Repeat("\xC3\xA9", 64) is 128 bytes but 64 characters, which is what
// the label cases rely on. Zero times gives an empty string.
std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(RtspServerOptionsTest, AcceptsWhatIsWithinItsBoundsAndRefusesOneBeyond) {
  // A path that can be read on the host, so a row with --file passes or fails by the option it is
  // about and not by the file.
  const std::string file = "/dev/null";
  const struct {
    // Shown by SCOPED_TRACE when a row fails; it takes no part in the check.
    const char* what;
    std::vector<std::string> args;
    bool ok;
  } kCases[] = {
      {"one mount", {"--mount", "cam1:h264:Camera 1"}, true},
      {"name of 64", {"--mount", Repeat("n", 64) + ":jpeg:x"}, true},
      {"name of 65", {"--mount", Repeat("n", 65) + ":jpeg:x"}, false},
      {"empty name", {"--mount", ":jpeg:x"}, false},
      {"name with a slash", {"--mount", "a/b:jpeg:x"}, false},
      {"name with a space", {"--mount", "a b:jpeg:x"}, false},
      {"name starting with a dot", {"--mount", "..:jpeg:x"}, false},
      {"name with dots, dashes, underscores", {"--mount", "cam.1_a-b:jpeg:x"}, true},
      {"codec mpeg4", {"--mount", "c:mpeg4:x"}, true},
      {"codec in capitals", {"--mount", "c:H264:x"}, false},
      {"unknown codec", {"--mount", "c:vp8:x"}, false},
      {"no label", {"--mount", "c:h264:"}, false},
      {"no codec or label", {"--mount", "c"}, false},
      {"label of 64 characters", {"--mount", "c:h264:" + Repeat("a", 64)}, true},
      {"label of 65 characters", {"--mount", "c:h264:" + Repeat("a", 65)}, false},
      // Characters, not bytes: 64 two-byte characters are a label of 64.
      {"label of 64 non-ASCII characters", {"--mount", "c:h264:" + Repeat("\xC3\xA9", 64)}, true},
      {"label of 65 non-ASCII characters", {"--mount", "c:h264:" + Repeat("\xC3\xA9", 65)}, false},
      {"label with a four-byte character", {"--mount", "c:h264:cam \xF0\x9F\x93\xB7"}, true},
      {"label with a newline", {"--mount", "c:h264:a\nb"}, false},
      {"label with DEL", {"--mount", "c:h264:a\x7F"}, false},
      {"label with a C1 control", {"--mount", "c:h264:a\xC2\x85"}, false},
      {"label with a cut character", {"--mount", "c:h264:a\xC3"}, false},
      {"label with an overlong form", {"--mount", "c:h264:\xE0\x80\xAF"}, false},
      {"label with a surrogate", {"--mount", "c:h264:\xED\xA0\x80"}, false},
      {"label with a two-byte overlong form", {"--mount", "c:h264:\xC0\xAF"}, false},
      {"label with a four-byte overlong form", {"--mount", "c:h264:\xF0\x8F\xBF\xBF"}, false},
      {"label past U+10FFFF", {"--mount", "c:h264:\xF4\x90\x80\x80"}, false},
      {"label with U+10FFFF", {"--mount", "c:h264:\xF4\x8F\xBF\xBF"}, true},
      {"label with U+10000", {"--mount", "c:h264:\xF0\x90\x80\x80"}, true},
      {"label with U+0800", {"--mount", "c:h264:\xE0\xA0\x80"}, true},
      {"label with U+00A0", {"--mount", "c:h264:\xC2\xA0"}, true},
      {"label with the last C1 control", {"--mount", "c:h264:\xC2\x9F"}, false},
      {"label with a unit separator", {"--mount", "c:h264:a\x1F"}, false},
      {"label with a continuation alone", {"--mount", "c:h264:a\x80"}, false},
      {"label with ASCII where a continuation belongs", {"--mount", "c:h264:\xC3("}, false},
      {"same name twice", {"--mount", "c:h264:a", "--mount", "c:jpeg:b"}, false},
      {"32 mounts", Mounts(32), true},
      {"33 mounts", Mounts(33), false},
      {"port 0", {"--port", "0", "--file", file}, true},
      {"port 65535", {"--port", "65535", "--file", file}, true},
      {"port 65536", {"--port", "65536", "--file", file}, false},
      {"negative port", {"--port", "-1", "--file", file}, false},
      {"port with a space", {"--port", "85 54", "--file", file}, false},
      {"port too long to read", {"--port", "00000000000008554", "--file", file}, false},
      {"IPv6 address", {"--address", "::1", "--file", file}, true},
      {"host name", {"--address", "localhost", "--file", file}, false},
      {"session time-out 3600", {"--session-timeout", "3600", "--file", file}, true},
      {"session time-out 3601", {"--session-timeout", "3601", "--file", file}, false},
      {"ready descriptor not open", {"--ready-fd", "999", "--file", file}, false},
      {"ready descriptor not a number", {"--ready-fd", "x", "--file", file}, false},
      {"user of 256", {"--file", file, "--user", Repeat("u", 256), "--password", "p"}, true},
      {"user of 257", {"--file", file, "--user", Repeat("u", 257), "--password", "p"}, false},
      {"password of 256", {"--file", file, "--user", "u", "--password", Repeat("p", 256)}, true},
      {"password of 257", {"--file", file, "--user", "u", "--password", Repeat("p", 257)}, false},
      {"user with a colon", {"--file", file, "--user", "a:b", "--password", "p"}, false},
      {"user without password", {"--file", file, "--user", "u"}, false},
      {"password without user", {"--file", file, "--auth", "digest", "--password", "p"}, false},
      {"authentication without the file", {"--mount", "c:h264:a", "--user", "u", "--password", "p"}, false},
      {"authentication over live mounts",
       {"--file", file, "--mount", "c:h264:a", "--user", "u", "--password", "p"},
       false},
      {"--digest against --auth basic",
       {"--file", file, "--auth", "basic", "--digest", "--user", "u", "--password", "p"},
       false},
      {"unknown --auth", {"--file", file, "--auth", "ntlm"}, false},
      {"a mount named as the file's", {"--file", file, "--mount", "stream:h264:a"}, false},
      {"a mount named stream without the file", {"--mount", "stream:h264:a"}, true},
      {"unknown option", {"--file", file, "--verbose"}, false},
      {"option without its value", {"--file"}, false},
      {"nothing to serve", {"--port", "0"}, false},
  };
  // Options and the error text are new for each row, so nothing parsed in one row can help or harm
  // the next.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Options options;
    std::string error;
    EXPECT_EQ(ParseOptions(c.args, &options, &error), c.ok) << error;
    // A refusal must also give a reason, since the program has nothing else to tell its user.
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(RtspServerOptionsTest, ReadsMountsAuthenticationAndNumbers) {
  Options o;
  std::string error;
  // Descriptor 1 is the test's own stdout and thus open, as --ready-fd demands; the table above
  // has 999 refused for not being open.
  ASSERT_TRUE(ParseOptions(
      {"--address", "127.0.0.2", "--port", "0", "--mount", "cam1:h264:Kamera S\u00FCd: Tor ! fakesink",
       "--mount", "cam2:mpeg4:Camera 2", "--mount", "cam3:jpeg:Camera 3", "--ready-fd", "1"},
      &o, &error))
      << error;
  EXPECT_EQ(o.address, "127.0.0.2");
  EXPECT_EQ(o.port, 0);
  EXPECT_EQ(o.readyFd, 1);
  ASSERT_EQ(o.mounts.size(), 3u);
  EXPECT_EQ(o.mounts[0].name, "cam1");
  EXPECT_EQ(o.mounts[0].codec, Codec::H264);
  // The label is the rest of the value, colons and pipeline syntax included, as text.
  EXPECT_EQ(o.mounts[0].label, "Kamera S\u00FCd: Tor ! fakesink");
  EXPECT_EQ(o.mounts[1].codec, Codec::Mpeg4);
  EXPECT_EQ(o.mounts[2].codec, Codec::Jpeg);
  EXPECT_EQ(o.auth, Auth::None);

  // The same object goes through a refused line and then an accepted one. The port is expected to
  // be 8554 afterwards, so this also checks that the 9000 of the refused line does not last.
  Options d;
  ASSERT_TRUE(ParseOptions({"--port", "9000"}, &d, &error) == false);
  ASSERT_TRUE(ParseOptions({"--mount", "a:jpeg:b"}, &d, &error));
  EXPECT_EQ(d.address, "127.0.0.1");
  EXPECT_EQ(d.port, 8554);
  EXPECT_EQ(d.readyFd, -1);

  // Credentials alone mean Basic; --digest or --auth digest turns that into Digest, and --auth
  // none wins over credentials that are given all the same.
  const struct {
    std::vector<std::string> extra;
    Auth auth;
  } kModes[] = {
      {{"--user", "viewer", "--password", "s3cret"}, Auth::Basic},
      {{"--user", "viewer", "--password", "s3cret", "--digest"}, Auth::Digest},
      {{"--auth", "digest", "--user", "viewer", "--password", "s3cret"}, Auth::Digest},
      {{"--auth", "basic", "--user", "viewer", "--password", "s3cret"}, Auth::Basic},
      {{"--auth", "none", "--user", "viewer", "--password", "s3cret"}, Auth::None},
  };
  for (const auto& m : kModes) {
    std::vector<std::string> args{"--file", "/dev/null", "--session-timeout", "3"};
    args.insert(args.end(), m.extra.begin(), m.extra.end());
    Options a;
    ASSERT_TRUE(ParseOptions(args, &a, &error)) << error;
    EXPECT_EQ(a.auth, m.auth);
    EXPECT_EQ(a.sessionTimeout, 3);
    EXPECT_EQ(a.file, "/dev/null");
    // With --auth none the password given on the line must not be kept in the options at all.
    if (m.auth == Auth::None) {
      EXPECT_TRUE(a.password.empty());
    } else {
      EXPECT_EQ(a.user, "viewer");
      EXPECT_EQ(a.password, "s3cret");
    }
  }
}

TEST(RtspServerOptionsTest, ErrorsNeverHoldThePassword) {
  // 7 + 260 = 267 characters, over the bound of 256, so the password itself is the reason for the
  // refusal. That is where a message would be most tempted to quote it.
  const std::string secret = "s3cret-" + Repeat("x", 260);
  // Each line fails at a different point: the password too long, authentication over a live mount,
  // a password without a user, and --auth without its value after the password was already read.
  const std::vector<std::vector<std::string>> kLines = {
      {"--file", "/dev/null", "--user", "u", "--password", secret},
      {"--mount", "c:h264:a", "--user", "u", "--password", "s3cret"},
      {"--file", "/dev/null", "--password", "s3cret", "--auth", "basic"},
      {"--file", "/dev/null", "--password", "s3cret", "--auth"},
  };
  for (const auto& args : kLines) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(args, &o, &error));
    // Only the first six characters are searched for, so a message quoting a shortened password
    // fails too.
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
  }
}

// --- the program
// --------------------------------------------------------------------------------------------

const char kProgram[] = SIM_RTSP_SERVER;

// Takes a path, not a bare name: access() does not search PATH.
bool Have(const std::string& tool) { return access(tool.c_str(), X_OK) == 0; }

// The GStreamer elements this GStreamer lacks, by name; empty when it has them all.
std::string MissingElements(const std::vector<std::string>& names) {
  // Relies on `ran` being false when the command ends with an error. Without gst-inspect-1.0 every
  // name counts as missing, and the caller skips its test. Each name gets a space in front, so the
  // result can follow the colon of the skip message directly.
  std::string missing;
  for (const std::string& n : names) {
    bool ran = false;
    zttest::RunCommand("gst-inspect-1.0 --exists " + n + " 2>/dev/null", &ran);
    if (!ran) missing += " " + n;
  }
  return missing;
}

// `ran` tells a refused or failed probe from one that gave output; tests for a wrong mount or
// credential look at it alone.
struct Probe {
  bool ran = false;
  std::string out;
};

// ffprobe's codec name and size of the first video stream at `url`, bounded in time.
Probe FfProbe(const std::string& url) {
  // The csv form without section names gives one line such as "h264,640,480". The url stands in
  // single quotes for the shell, so it must not hold one itself. What ffprobe reports on stderr is
  // dropped, which leaves `ran` as the sign of failure.
  Probe p;
  // A second of the stream tells its codec and size; without a bound the probe would read five, or
  // a served file to its end.
  p.out = zttest::RunCommand(
      "timeout 40 /usr/bin/ffprobe -v error -analyzeduration 1000000 -rtsp_transport tcp -select_streams v:0 "
      "-show_entries stream=codec_name,width,height -of csv=p=0 '" +
          url + "' 2>/dev/null",
      &p.ran);
  while (!p.out.empty() && (p.out.back() == '\n' || p.out.back() == '\r')) p.out.pop_back();
  return p;
}

// SimRtspServer as a child: its stdout and its ready descriptor (number 5 in the child) on
// pipes, its stderr into a file; stopped by SIGTERM and reaped when the object goes.
class Server {
 public:
  Server(std::vector<std::string> args, const std::string& errors) {
    int out[2];
    int ready[2];
    // Close-on-exec keeps both ends of the pipes out of the child, apart from the copies made
    // below. A stray write end in the child would keep the pipe open after the child closed its
    // own descriptor. On failure m_pid stays -1, and WaitPort gives 0 once its time is up.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(ready, O_CLOEXEC) != 0) {
      close(out[0]);
      close(out[1]);
      return;
    }
    args.insert(args.begin(), kProgram);
    // The test has threads of its own: a forked child may not allocate before it runs the program.
    std::vector<char*> argv;
    // The pointers go into the strings of `args`, so they are taken after the insert above, which
    // may move the strings, and `args` must not change before posix_spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 5);  // dup2 clears close-on-exec on the copy
    // O_TRUNC starts the file anew for each server, so a test that runs several with one path
    // reads the messages of the latest only.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawn returns 0 on success and an error number otherwise. m_pid is set only on
    // success, so Stop and the destructor never signal a process that was not started.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or its reads would never see the end of the stream
    // when the child closes its side or ends.
    close(out[1]);
    close(ready[1]);
    m_out = out[0];
    m_ready = ready[0];
  }
  ~Server() {
    // Stop sets m_pid to -1 once it has reaped the child, so this acts only on a server still
    // running, as when an assertion left the test early. SIGKILL cannot be caught, so the wait
    // needs no time limit, and no child outlives its test.
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
    if (m_ready >= 0) close(m_ready);
  }
  // A copy would signal the same process and close the same descriptors a second time.
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  pid_t Pid() const { return m_pid; }

  /// The next line of `fd` within `ms`, or false.
  static bool ReadLine(int fd, std::string* buffer, std::string* line, int ms) {
    // The deadline covers the whole line. A time limit for each poll would let a child that writes
    // one byte at a time hold the test up for much longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      // The buffer is searched before the descriptor is read, since one read may bring several
      // lines. From "PORT 8554\nREQ" the line is "PORT 8554", and "REQ" stays for the next call,
      // which is why the caller keeps the buffer.
      const size_t end = buffer->find('\n');
      if (end != std::string::npos) {
        *line = buffer->substr(0, end);
        buffer->erase(0, end + 1);
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      pollfd p{fd, POLLIN, 0};
      // Anything but one ready descriptor ends the wait: time run out, or an error of poll. When
      // it returns 1, the read below does not block.
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1) return false;
      char chunk[512];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      // 0 is the end of the stream. Text left without a newline stays in the buffer and is not
      // handed out as a line.
      if (n <= 0) return false;
      buffer->append(chunk, static_cast<size_t>(n));
    }
  }
  // Each pipe has its own buffer, so leftover text from stdout cannot turn up in a ready line.
  bool OutLine(std::string* line, int ms) { return ReadLine(m_out, &m_outBuffer, line, ms); }
  bool ReadyLine(std::string* line, int ms) { return ReadLine(m_ready, &m_readyBuffer, line, ms); }

  /// The port of the "PORT <n>" line, or 0 when none came in time.
  int WaitPort() {
    // The port must be the first line on stdout, so this has to come before any other OutLine
    // call. 0 can stand for failure because a listening socket never has port 0, even when --port
    // 0 asked for a free one.
    std::string line;
    if (!OutLine(&line, 30000) || line.compare(0, 5, "PORT ") != 0) return 0;
    return static_cast<int>(std::strtol(line.c_str() + 5, nullptr, 10));
  }

  /// Sends `signal` and waits for the end; the exit code, or -1 when it did not exit by itself in time.
  int Stop(int signal, int ms) {
    if (m_pid <= 0) return -1;
    kill(m_pid, signal);
    // Polls with WNOHANG every 20 ms, since waitpid has no time limit of its own: 15000 ms make
    // about 750 rounds.
    for (int waited = 0; waited <= ms; waited += 20) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        // The process is reaped and its number may be given to another, so it must not be
        // signalled again by the destructor.
        m_pid = -1;
        // Death by the signal itself gives -1, so a test that expects 0 shows that the server
        // caught the signal and ended in order.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // m_pid is kept here, so the destructor still kills a server that did not end in time.
    return -1;
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  int m_ready = -1;
  std::string m_outBuffer;
  std::string m_readyBuffer;
};

std::string ReadAll(const std::string& path) {
  // A file that is missing gives an empty string, which lets a test poll for a file before it has
  // been written. Reading to the end, without asking for the size, also works for /proc.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string RtspUrl(const std::string& address, int port, const std::string& mount) {
  return "rtsp://" + address + ":" + std::to_string(port) + "/" + mount;
}

bool Connects(const std::string& address, int port) {
  // IPv4 only; a blocking connect, which on loopback is answered or refused at once.
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// The local addresses of the sockets listening on `port`, from the kernel's tables ("::" for an IPv6
// socket on every address). A connection to another address cannot tell the server's socket from
// another test's that drew the same port number there; the tables name the address bound.
std::vector<std::string> ListeningAddresses(int port) {
  std::vector<std::string> found;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      // The first four columns are the slot, the local address and port, the remote ones, and the
      // state.
      if (!(fields >> slot >> local >> remote >> state) || state != "0A") continue;  // 0A: listening
      const auto colon = local.find(':');
      // The port is in hexadecimal: "0200007F:216A" is port 8554.
      if (colon == std::string::npos || std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
      const std::string address = local.substr(0, colon);
      // Eight hexadecimal digits are an IPv4 address; the IPv6 table has 32.
      if (address.size() == 8) {
        in_addr a{};
        a.s_addr = static_cast<in_addr_t>(std::stoul(address, nullptr, 16));  // as the kernel holds it
        char text[INET_ADDRSTRLEN] = {};
        found.emplace_back(inet_ntop(AF_INET, &a, text, sizeof text) != nullptr ? text : address);
      } else {
        // Other IPv6 addresses stay as raw digits: callers need only tell the all-zero one from
        // the rest.
        found.emplace_back(address.find_first_not_of('0') == std::string::npos ? "::" : address);
      }
    }
  }
  return found;
}

class SimRtspServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::make_unique<zttest::TempDir>("simrtsp");
    // A failed assertion in SetUp keeps the test body from running, so no test works with an empty
    // path.
    ASSERT_FALSE(m_dir->Path().empty());
  }
  // Servers are locals of the test bodies, so their processes are gone before the fixture and this
  // directory are destroyed.
  std::unique_ptr<zttest::TempDir> m_dir;
};

TEST_F(SimRtspServerTest, ServesEachCodecAt640x480OnItsAddressAlone) {
  if (!Have("/usr/bin/ffprobe")) GTEST_SKIP() << "ffprobe (ffmpeg) missing";
  const std::string missing = MissingElements({"videotestsrc", "clockoverlay", "x264enc", "rtph264pay",
                                               "avenc_mpeg4", "rtpmp4vpay", "jpegenc", "rtpjpegpay"});
  if (!missing.empty()) GTEST_SKIP() << "GStreamer elements missing:" << missing;
  // Labels with pipeline syntax and markup in them stay text: the streams still come.
  Server server(
      {"--address", "127.0.0.2", "--port", "0", "--mount", "cam1:h264:Kamera S\u00FCd ! fakesink", "--mount",
       "cam2:mpeg4:Camera 2", "--mount", "cam3:jpeg:Camera & \"3\" <b>", "--ready-fd", "5"},
      m_dir->Path("errors"));
  // With --port 0 the system picks a free port, so tests can run side by side; the real number is
  // known only from this line.
  const int port = server.WaitPort();
  ASSERT_GT(port, 0) << ReadAll(m_dir->Path("errors"));
  std::string ready;
  ASSERT_TRUE(server.ReadyLine(&ready, 5000));
  // Both channels must name the same port: stdout for a reader of the output, the descriptor for a
  // parent that passed one.
  EXPECT_EQ(ready, "PORT " + std::to_string(port));
  // The descriptor is closed once written.
  std::string more;
  EXPECT_FALSE(server.ReadyLine(&more, 2000));

  // ffprobe's own names are expected, so the jpeg mount shows as "mjpeg".
  const struct {
    const char* mount;
    const char* expected;
  } kMounts[] = {{"cam1", "h264,640,480"}, {"cam2", "mpeg4,640,480"}, {"cam3", "mjpeg,640,480"}};
  for (const auto& m : kMounts) {
    SCOPED_TRACE(m.mount);
    const Probe p = FfProbe(RtspUrl("127.0.0.2", port, m.mount));
    EXPECT_TRUE(p.ran);
    EXPECT_EQ(p.out, m.expected);
  }
  // A second viewer of a mount gets the same stream while the first is gone.
  EXPECT_EQ(FfProbe(RtspUrl("127.0.0.2", port, "cam1")).out, "h264,640,480");
  // No such mount was given, so the probe must fail although the server and port are right.
  EXPECT_FALSE(FfProbe(RtspUrl("127.0.0.2", port, "cam4")).ran);
  // Bound to the address given, not to every address of the host.
  const std::vector<std::string> listening = ListeningAddresses(port);
  // The address must be found before its absence elsewhere means anything: an empty list would
  // pass the two checks below.
  EXPECT_NE(std::find(listening.begin(), listening.end(), "127.0.0.2"), listening.end());
  for (const char* every : {"0.0.0.0", "::"})
    EXPECT_EQ(std::find(listening.begin(), listening.end(), every), listening.end()) << every;
  EXPECT_TRUE(Connects("127.0.0.2", port));
  // The server is stopped before its messages are searched, so those written while it shuts down
  // are in the file too.
  EXPECT_EQ(server.Stop(SIGTERM, 15000), 0) << ReadAll(m_dir->Path("errors"));
  // The labels were drawn as text, not read as markup.
  EXPECT_EQ(ReadAll(m_dir->Path("errors")).find("Pango"), std::string::npos)
      << ReadAll(m_dir->Path("errors"));
}

// One camera, one clock: a viewer that joins must not restart the stream under the others.
TEST_F(SimRtspServerTest, AViewerJoiningALiveMountLeavesTheOthersTimeRunning) {
  if (!Have("/usr/bin/ffprobe")) GTEST_SKIP() << "ffprobe (ffmpeg) missing";
  const std::string missing = MissingElements({"videotestsrc", "clockoverlay", "x264enc", "rtph264pay"});
  if (!missing.empty()) GTEST_SKIP() << "GStreamer elements missing:" << missing;
  Server server({"--port", "0", "--mount", "cam:h264:Camera"}, m_dir->Path("errors"));
  const int port = server.WaitPort();
  ASSERT_GT(port, 0) << ReadAll(m_dir->Path("errors"));
  const std::string url = RtspUrl("127.0.0.1", port, "cam");
  const std::string times = m_dir->Path("times");
  // Created when the first probe has ended, for whatever reason, its time limit included; the size
  // of the times file alone cannot tell that no more will come.
  const std::string done = m_dir->Path("done");
  bool ran = false;
  // The first viewer reads five seconds of packet times in the background.
  zttest::RunCommand(
      "(timeout 40 /usr/bin/ffprobe -v error -rtsp_transport tcp -select_streams v:0 "
      "-show_entries packet=pts_time -of csv=p=0 -read_intervals %+5 '" +
          url + "' > " + times + " 2>/dev/null; touch " + done + ") </dev/null >/dev/null 2>&1 &",
      &ran);
  // The command goes to the background, so this says only that the shell started it. Whether the
  // probe worked shows in the number of packets.
  ASSERT_TRUE(ran);
  // The second joins once the first is playing.
  for (int i = 0; i < 200 && ReadAll(times).size() < 200; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // By now the first viewer has written at least 200 characters of packet times, or ten seconds
  // (200 rounds of 50 ms) have gone by.
  EXPECT_EQ(FfProbe(url).out, "h264,640,480");
  // 900 rounds of 50 ms are 45 seconds, longer than the 40 the first probe may take, so `done`
  // comes even when that probe is cut off.
  for (int i = 0; i < 900 && access(done.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(access(done.c_str(), F_OK), 0);
  std::istringstream lines(ReadAll(times));
  std::string line;
  // Below any time of the stream, so the first packet never counts as a step back.
  double last = -1;
  int packets = 0;
  int backwards = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;  // packets without a time of their own
    const double t = std::strtod(line.c_str(), nullptr);
    // Times of 1.20, 1.24, 0.00, 0.04 give one step back, the sign of a restarted stream; equal
    // times do not count. Packets come in decoding order, so this also needs a stream without
    // reordered pictures.
    if (t < last) ++backwards;
    last = t;
    ++packets;
  }
  // Without enough packets the check for steps back would pass on an empty or broken-off list.
  EXPECT_GT(packets, 50);
  EXPECT_EQ(backwards, 0);
}

// The camera cuts its pictures into slices: a decoder must get each key picture whole, its
// parameter sets once in front of its first slice, not between its slices.
TEST_F(SimRtspServerTest, EveryPictureOfTheH264MountDecodesWhole) {
  if (!Have("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
  const std::string missing =
      MissingElements({"videotestsrc", "clockoverlay", "x264enc", "h264parse", "rtph264pay"});
  if (!missing.empty()) GTEST_SKIP() << "GStreamer elements missing:" << missing;
  Server server({"--port", "0", "--mount", "cam:h264:Camera"}, m_dir->Path("errors"));
  const int port = server.WaitPort();
  ASSERT_GT(port, 0) << ReadAll(m_dir->Path("errors"));
  bool ran = false;
  // Three seconds hold three key pictures; every decoded picture is counted and every concealed one
  // reported.
  const std::string out =
      zttest::RunCommand("timeout 40 /usr/bin/ffmpeg -nostdin -v warning -nostats -rtsp_transport tcp -i '" +
                             RtspUrl("127.0.0.1", port, "cam") + "' -t 3 -f null - 2>&1",
                         &ran);
  // `ran` must hold first: the searches below look for words that are absent, and output from an
  // ffmpeg that never decoded would lack them as well.
  ASSERT_TRUE(ran);
  EXPECT_EQ(out.find("corrupt"), std::string::npos) << out;
  EXPECT_EQ(out.find("concealing"), std::string::npos) << out;
}

TEST_F(SimRtspServerTest, EndsWithZeroOnSigtermAndSigintWhileServing) {
  if (!Have("/usr/bin/ffprobe")) GTEST_SKIP() << "ffprobe (ffmpeg) missing";
  const std::string missing = MissingElements({"videotestsrc", "clockoverlay", "jpegenc", "rtpjpegpay"});
  if (!missing.empty()) GTEST_SKIP() << "GStreamer elements missing:" << missing;
  // The server lives inside the loop, so the first is gone before the second starts and truncates
  // the same error file.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    Server server({"--port", "0", "--mount", "cam:jpeg:Camera"}, m_dir->Path("errors"));
    const int port = server.WaitPort();
    ASSERT_GT(port, 0) << ReadAll(m_dir->Path("errors"));
    EXPECT_EQ(FfProbe(RtspUrl("127.0.0.1", port, "cam")).out, "mjpeg,640,480");
    // A viewer still attached while the server stops.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    // A bare connection without any request. It stays open until after Stop, so the server must
    // end by itself and not wait for its clients to leave.
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(server.Stop(signal, 15000), 0) << ReadAll(m_dir->Path("errors"));
    close(s);
  }
}

TEST_F(SimRtspServerTest, RefusesBadOptionsWithTwoAndSaysWhy) {
  // The arguments are shell text, not a list: the shell takes off the quotes around
  // 'a/b:h264:Camera'. The second field is a piece of the message expected, enough to show which
  // check refused the line.
  const struct {
    const char* args;
    const char* says;
  } kCases[] = {
      {"--mount cam1:vp8:Camera", "codec"},
      {"--mount 'a/b:h264:Camera'", "name"},
      {"--port 70000 --mount c:jpeg:x", "--port"},
      {"--address example.com --mount c:jpeg:x", "--address"},
      {"--file /nonexistent/clip.h264", "cannot read"},
      {"--mount c:jpeg:x --bogus", "unknown option"},
      {"", "nothing to serve"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    bool ran = false;
    // The order of the redirections matters: stderr first goes to where stdout points, the
    // captured pipe, and only then is stdout discarded. So the reason must come on stderr. The
    // echo adds the exit code as text, for the checks below.
    const std::string out =
        zttest::RunCommand(std::string(kProgram) + " " + c.args + " 2>&1 >/dev/null; echo \"exit $?\"", &ran);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("exit 2\n"), std::string::npos) << out;
  }
}

TEST_F(SimRtspServerTest, SaysSoAndEndsWithOneWhenThePortIsTaken) {
  const int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  // The port in `a` is still 0, so the system picks a free one; the test cannot clash with a
  // service on a fixed port.
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  socklen_t length = sizeof a;
  // Writes the port that was picked back into `a`, in network order, hence the ntohs below.
  getsockname(taken, reinterpret_cast<sockaddr*>(&a), &length);
  bool ran = false;
  const std::string out =
      zttest::RunCommand(std::string(kProgram) + " --port " + std::to_string(ntohs(a.sin_port)) +
                             " --file /dev/null 2>&1; echo \"exit $?\"",
                         &ran);
  // Held until the program has ended; closed earlier, the port would be free for it to take.
  close(taken);
  EXPECT_NE(out.find("cannot listen"), std::string::npos) << out;
  // Here stdout is captured along with stderr, so this shows that no port was announced. The
  // search minds capitals: a message may still say "port".
  EXPECT_EQ(out.find("PORT"), std::string::npos) << out;
  EXPECT_NE(out.find("exit 1\n"), std::string::npos) << out;
}

// The file mode of the RTSP layer's tests: one H.264 file at /stream behind Basic or Digest.
TEST_F(SimRtspServerTest, FileModeServesTheRightCredentialAloneAndKeepsThePasswordHidden) {
  if (!Have("/usr/bin/ffprobe") || !Have("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg or ffprobe missing";
  const std::string missing = MissingElements({"filesrc", "h264parse", "rtph264pay"});
  if (!missing.empty()) GTEST_SKIP() << "GStreamer elements missing:" << missing;
  const std::string clip = m_dir->Path("clip.h264");
  bool ran = false;
  // Four seconds at 25 pictures a second make 100 pictures, with a key picture at least every 25,
  // so a probe finds one within a second of video. -bf 0 leaves out pictures that need reordering.
  zttest::RunCommand(
      "/usr/bin/ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 -t 4 "
      "-c:v libx264 -bf 0 -g 25 -f h264 " +
          clip,
      &ran);
  ASSERT_TRUE(ran);
  const std::string password = "pa55-Wort";
  const struct {
    std::vector<std::string> auth;
    const char* mode;
  } kModes[] = {
      {{"--user", "viewer", "--password", password}, "basic"},
      {{"--user", "viewer", "--password", password, "--digest"}, "digest"},
  };
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.mode);
    std::vector<std::string> args{"--port", "0", "--file", clip};
    args.insert(args.end(), m.auth.begin(), m.auth.end());
    Server server(args, m_dir->Path("errors"));
    const int port = server.WaitPort();
    ASSERT_GT(port, 0) << ReadAll(m_dir->Path("errors"));
    // Without the scheme, so that each url below can put its own credentials in front of the
    // address.
    const std::string at = "127.0.0.1:" + std::to_string(port) + "/stream";
    // The right pair must work before the three refusals mean anything: wrong password, wrong
    // user, and none at all.
    EXPECT_EQ(FfProbe("rtsp://viewer:" + password + "@" + at).out, "h264,640,480");
    EXPECT_FALSE(FfProbe("rtsp://viewer:wrong@" + at).ran);
    EXPECT_FALSE(FfProbe("rtsp://other:" + password + "@" + at).ran);
    EXPECT_FALSE(FfProbe("rtsp://" + at).ran);
    // Nor in what ps shows of its command line, nor in anything it printed.
    const std::string cmdline = ReadAll("/proc/" + std::to_string(server.Pid()) + "/cmdline");
    // Shows that the command line was really read and still holds the other arguments; an empty
    // read would pass the password check below.
    EXPECT_NE(cmdline.find("viewer"), std::string::npos);
    EXPECT_EQ(cmdline.find(password), std::string::npos);
    std::string line;
    std::string printed;
    // Every request was answered before its probe ended: its line is in the pipe already.
    while (server.OutLine(&line, 100)) printed += line + "\n";
    // The file mode names every request it served.
    EXPECT_NE(printed.find("REQ DESCRIBE\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("REQ PLAY\n"), std::string::npos) << printed;
    // Stopping comes before the error file is searched, so messages from the shutdown are covered.
    EXPECT_EQ(server.Stop(SIGTERM, 15000), 0);
    EXPECT_EQ(printed.find(password), std::string::npos);
    EXPECT_EQ(ReadAll(m_dir->Path("errors")).find(password), std::string::npos);
  }
}

}  // namespace
