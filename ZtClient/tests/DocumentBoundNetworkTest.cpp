// DocumentBoundNetworkTest.cpp: the control point's downloads take a bounded body, refused as it arrives.
#include "System/ZentorrControlPoint.h"

#include "ClientTestSupport.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace cptest;

namespace {

// The bound of the downloads that ask for none.
constexpr size_t kBound = 1024 * 1024;

/// How the test server frames a body.
enum class Framing { kLength, kToClose, kChunked };

/// A server on loopback that answers every GET with the body it is given,
/// framed as asked, and counts the body bytes the client let it send.
class BodyServer {
 public:
  BodyServer() {
    m_listen = ListenLoopback(8, m_port);
    if (m_listen < 0) return;
    m_thread = std::thread([this] { Serve(); });
  }
  ~BodyServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) close(m_listen);
  }
  BodyServer(const BodyServer&) = delete;
  BodyServer& operator=(const BodyServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/doc.xml"; }
  /// The next answers: `body`, or (with `size` above the body's) the body
  /// repeated up to `size` bytes.
  void Set(Framing framing, std::string body, size_t size = 0, std::string status = "200 OK") {
    std::lock_guard<std::mutex> g(m_lock);
    m_status = std::move(status);
    m_framing = framing;
    m_size = size > body.size() ? size : body.size();
    m_body = std::move(body);
    m_sent = 0;
  }
  size_t Sent() const { return m_sent.load(); }

 private:
  void Serve() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Answer(fd);
      close(fd);
    }
  }
  void Answer(int fd) {
    std::string request;
    char buffer[4096];
    for (int i = 0; i < 100 && request.find("\r\n\r\n") == std::string::npos; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    std::lock_guard<std::mutex> g(m_lock);
    std::string head = "HTTP/1.1 " + m_status + "\r\nCONTENT-TYPE: text/xml\r\nCONNECTION: close\r\n";
    if (m_framing == Framing::kLength) head += "CONTENT-LENGTH: " + std::to_string(m_size) + "\r\n";
    if (m_framing == Framing::kChunked) head += "TRANSFER-ENCODING: chunked\r\n";
    head += "\r\n";
    if (!SendAll(fd, head)) return;
    constexpr size_t kPiece = 64 * 1024;
    for (size_t at = 0; at < m_size;) {
      const size_t n = std::min(kPiece, m_size - at);
      std::string piece;
      while (piece.size() < n) piece += m_body.substr((at + piece.size()) % m_body.size(), n - piece.size());
      if (m_framing == Framing::kChunked) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        piece = size + piece + "\r\n";
      }
      if (!SendAll(fd, piece)) return;
      at += n;
      m_sent += n;
    }
    if (m_framing == Framing::kChunked) SendAll(fd, "0\r\n\r\n");
    // The client reads to the end of the connection, or stops first.
    shutdown(fd, SHUT_WR);
    for (int i = 0; i < 50; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) > 0 && recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
  }
  bool SendAll(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
      pollfd p{fd, POLLOUT, 0};
      if (m_stop || poll(&p, 1, 5000) <= 0) return false;
      const ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }

  int m_listen = -1;
  unsigned short m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_lock;
  Framing m_framing = Framing::kLength;
  std::string m_status = "200 OK";
  std::string m_body;
  size_t m_size = 0;
  std::atomic<size_t> m_sent{0};
};

/// A well-formed document of exactly `size` bytes, its text in pieces of a
/// kilobyte (the parser is slow on one long text).
std::string DocumentOf(size_t size) {
  const std::string piece = "<p>" + std::string(1024, 'x') + "</p>";
  std::string text = "<?xml version=\"1.0\"?><root>";
  const std::string tail = "</root>";
  while (text.size() + piece.size() + tail.size() < size) text += piece;
  return text + "<p>" + std::string(size - text.size() - tail.size() - 7, 'x') + "</p>" + tail;
}

class DocumentBoundNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
    // Every request is signed: the control point's keys first.
    cp->InitializeSecurity();
    ASSERT_FALSE(server.Url().empty());
  }

  zttest::LogCapture log;
  zttest::TempDir tmp{"ztdocbound"};
  BodyServer server;
  Held<ZentorrControlPoint> cp{new ZentorrControlPoint()};
};

// Every way the control point downloads, each with the body it takes.
struct Download {
  const char* name;
  // 999 when it succeeded (the bytes it got in `length`), else the fault.
  zttest::Fault (*run)(ZentorrControlPoint& cp, const std::string& url, size_t maxBytes, size_t& length);
};

void PrintTo(const Download& download, std::ostream* out) { *out << download.name; }

const Download kDownloads[] = {
    {"GetXMLDocument",
     [](ZentorrControlPoint& cp, const std::string& url, size_t maxBytes, size_t& length) {
       return zttest::FaultFrom([&] {
         XMLDocument document;
         if (maxBytes == 0) {
           cp.GetXMLDocument(url.c_str(), document);
         } else {
           cp.GetXMLDocument(url.c_str(), document, maxBytes);
         }
         // The parse is what is checked: its root element, 1 when found. Printing the document back
         // would only time ixml's printer, whose buffer grows by copying (about 19 s for a document
         // of the bound under AddressSanitizer, past a loaded machine's time-out).
         XMLElement root;
         length = document.GetFirstElement(root) != 0 && root.GetElementName() == "root" ? 1 : 0;
         document.Free();
       });
     }},
    {"GetFileFromURL into a buffer",
     [](ZentorrControlPoint& cp, const std::string& url, size_t maxBytes, size_t& length) {
       return zttest::FaultFrom([&] {
         unsigned char* data = nullptr;
         int got = 0;
         if (maxBytes == 0) {
           cp.GetFileFromURL(url.c_str(), &data, &got, 10);
         } else {
           cp.GetFileFromURL(url.c_str(), &data, &got, 10, maxBytes);
         }
         delete[] data;
         length = static_cast<size_t>(got);
       });
     }},
    {"GetFileFromURL into a file",
     [](ZentorrControlPoint& cp, const std::string& url, size_t maxBytes, size_t& length) {
       FILE* file = std::tmpfile();
       zttest::Fault f = zttest::FaultFrom([&] {
         if (maxBytes == 0) {
           cp.GetFileFromURL(url.c_str(), file, 10);
         } else {
           cp.GetFileFromURL(url.c_str(), file, 10, maxBytes);
         }
         length = static_cast<size_t>(std::ftell(file));
       });
       std::fclose(file);
       return f;
     }},
};

}  // namespace

// One test per way of downloading, so that a failure names its way.
class DocumentBoundDownloadTest : public DocumentBoundNetworkTest,
                                  public ::testing::WithParamInterface<Download> {};

TEST_P(DocumentBoundDownloadTest, BodiesUpToTheBoundAreTakenOneByteMoreIsRefused) {
  const struct {
    Framing framing;
    const char* name;
  } kFramings[] = {
      {Framing::kLength, "length"}, {Framing::kToClose, "to close"}, {Framing::kChunked, "chunked"}};
  const Download& download = GetParam();
  const bool xml = std::string(download.name) == "GetXMLDocument";
  for (const auto& framing : kFramings) {
    SCOPED_TRACE(std::string(download.name) + ", " + framing.name);
    size_t length = 0;
    server.Set(framing.framing, DocumentOf(kBound));
    zttest::Fault f = download.run(*cp.ptr, server.Url(), 0, length);
    EXPECT_EQ(f.code, 999) << f.msg << " " << ::testing::PrintToString(f.params);
    EXPECT_EQ(length, xml ? 1 : kBound);
    server.Set(framing.framing, DocumentOf(kBound + 1));
    f = download.run(*cp.ptr, server.Url(), 0, length);
    EXPECT_EQ(f.code, -19);
    ASSERT_EQ(f.params.size(), 2u);
    EXPECT_EQ(f.params[1], "-506");
    // A caller that asks for more gets it.
    f = download.run(*cp.ptr, server.Url(), kBound + 1, length);
    EXPECT_EQ(f.code, 999) << f.msg << " " << ::testing::PrintToString(f.params);
    EXPECT_EQ(length, xml ? 1 : kBound + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Downloads, DocumentBoundDownloadTest, ::testing::ValuesIn(kDownloads),
                         [](const ::testing::TestParamInfo<Download>& info) {
                           // "GetFileFromURL into a buffer" -> "GetFileFromURLIntoABuffer"
                           std::string name;
                           bool upper = false;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             if (*c == ' ') {
                               upper = true;
                             } else {
                               name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c)))
                                             : *c;
                               upper = false;
                             }
                           }
                           return name;
                         });

TEST_F(DocumentBoundNetworkTest, AHugeBodyIsRefusedAsItArrivesNotHeldWhole) {
  // Far more than any bound of the SDK: only an early refusal stops it.
  constexpr size_t kHuge = 256u * 1024 * 1024;
  const std::string text(64 * 1024, '<');
  for (const Download& download : kDownloads) {
    for (Framing framing : {Framing::kToClose, Framing::kChunked, Framing::kLength}) {
      SCOPED_TRACE(std::string(download.name) + " " + std::to_string(static_cast<int>(framing)));
      server.Set(framing, text, kHuge);
      size_t length = 0;
      const auto start = std::chrono::steady_clock::now();
      const zttest::Fault f = download.run(*cp.ptr, server.Url(), 0, length);
      EXPECT_EQ(f.code, -19);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      // What the sockets hold between the two sides besides the bound.
      for (int i = 0; i < 50 && server.Sent() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_LT(server.Sent(), kBound + 16u * 1024 * 1024);
    }
  }
}

// A document or file answered with an error status is not taken, however well formed the body the error
// carries: each way of downloading fails as the SDK refuses a URL.
TEST_F(DocumentBoundNetworkTest, ABodyUnderAnErrorStatusIsRefused) {
  for (const char* status :
       {"404 Not Found", "500 Internal Server Error", "203 Non-Authoritative Information"}) {
    for (const Download& download : kDownloads) {
      SCOPED_TRACE(std::string(download.name) + ", " + status);
      server.Set(Framing::kLength, DocumentOf(4096), 0, status);
      size_t length = 0;
      const zttest::Fault f = download.run(*cp.ptr, server.Url(), 0, length);
      EXPECT_EQ(f.code, -19);
      ASSERT_EQ(f.params.size(), 2u);
      EXPECT_EQ(f.params[1], "-108");
    }
  }
}
