/*
 * Builds the envelopes the proxy tests reply with and expect, and checks what a proxy posted.
 * EnvelopeStart is the common root: Reply, FaultReply and Golden all start from it, so replies and
 * expected requests share one set of namespace declarations. ExpectPosted compares a request with
 * its golden text and then has ValidateBody run it against the service's schema. The socket
 * helpers at the end serve tests that need a bare listener instead of the responder.
 */
#include "SoapTestSupport.h"

#include "ServiceSoapClient/SoapSettings.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace soaptest {

const char* const kWebApiBase = "http://webapi.test.invalid";

namespace {

class WebApiBaseEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(ztsoap::SetWebApiBase(kWebApiBase)); }
};

// Registered during static initialization, so the base is set before the first test runs.
// GoogleTest owns and deletes the object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new WebApiBaseEnvironment);

// A file that cannot be opened reads as an empty text, so a missing golden file shows up as a
// failed comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string EnvelopeStart() {
  std::string start = ReadFile(std::string(SOAPCLIENT_GOLDEN_DIR) + "/EnvelopeStart.xml");
  while (!start.empty() && start.back() == '\n') start.pop_back();
  ReplaceAll(start, "@WEBAPI@", kWebApiBase);
  return start;
}

std::string Reply(const std::string& body, const std::string& header) {
  std::string reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + EnvelopeStart();
  if (!header.empty()) reply += "<SOAP-ENV:Header>" + header + "</SOAP-ENV:Header>";
  return reply + "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The three texts are inserted as they are: detail may hold elements, and special characters must
// already be escaped.
std::string FaultReply(const std::string& code, const std::string& text, const std::string& detail) {
  std::string fault =
      "<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>" + text + "</faultstring>";
  if (!detail.empty()) fault += "<detail>" + detail + "</detail>";
  return Reply(fault + "</SOAP-ENV:Fault>");
}

std::string Golden(const std::string& service, const std::string& name) {
  std::string text = ReadFile(std::string(SOAPCLIENT_GOLDEN_DIR) + "/" + service + "/" + name + ".xml");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // The envelope goes in first; the second pass then fills base markers in the rest of the golden
  // text.
  ReplaceAll(text, "@ENVELOPE@", EnvelopeStart());
  ReplaceAll(text, "@WEBAPI@", kWebApiBase);
  return text + "\r\n";
}

// Answers an empty text when valid, "skip" when xmllint is not installed, "no envelope" when a tag
// is not found, and otherwise xmllint's output.
std::string ValidateBody(const std::string& service, const std::string& envelope) {
  bool have = false;
  zttest::RunCommand("command -v xmllint", &have);
  if (!have) return "skip";
  // The request element with the Envelope's namespace declarations moved onto it.
  const std::string start = "<SOAP-ENV:Envelope";
  const size_t envelopeAt = envelope.find(start);
  const size_t envelopeEnd = envelope.find('>', envelopeAt);
  const size_t bodyAt = envelope.find("<SOAP-ENV:Body>");
  const size_t bodyEnd = envelope.rfind("</SOAP-ENV:Body>");
  if (envelopeAt == std::string::npos || bodyAt == std::string::npos || bodyEnd == std::string::npos)
    return "no envelope";
  const std::string declarations =
      envelope.substr(envelopeAt + start.size(), envelopeEnd - envelopeAt - start.size());
  // 15 is the length of "<SOAP-ENV:Body>".
  std::string element = envelope.substr(bodyAt + 15, bodyEnd - bodyAt - 15);
  const size_t nameEnd = element.find_first_of(" />");
  // The declarations begin with the space that followed the Envelope's name, so "<a:Op/>" becomes
  // "<a:Op xmlns:a=.../>". Without them the element's prefixes would be unbound in the file.
  element.insert(nameEnd, declarations);
  // The schemas name the web-API base they were written with.
  ReplaceAll(element, kWebApiBase, ztsoap::kDefaultWebApiBase);
  zttest::TempDir dir;
  const std::string file = dir.Path() + "/request.xml";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // xmllint reads it.
  std::ofstream(file) << element;
  bool valid = false;
  const std::string output =
      zttest::RunCommand("xmllint --noout --schema " + std::string(SOAPCLIENT_SCHEMA_DIR) + "/" + service +
                             ".xsd " + file + " 2>&1",
                         &valid);
  return valid ? "" : output;
}

std::string ActionOf(const std::string& service, const std::string& op) {
  if (service == "ImagingConfiguration")
    return std::string(kWebApiBase) + "/api/ImagingConfiguration/1/" + op;
  // The recording schedule (namespace version 2) and the NVR configuration act under four-part versions.
  if (service == "RecordingSchedule") return "urn:schemas-varno-com:service:RecordingSchedule:2.0.0.1#" + op;
  if (service == "NVRConfiguration") return "urn:schemas-varno-com:service:NVRConfiguration:1.0.0.1#" + op;
  // For example, VideoInput and GetActiveSessionIds give an action ending in
  // "VideoInput:1#GetActiveSessionIds".
  return "urn:schemas-varno-com:service:" + service + ":1#" + op;
}

std::string* Text(struct soap* context, const std::string& text) {
  std::string* p = soap_new_std__string(context);
  *p = text;
  return p;
}

// Uses a context of its own that writes to a string stream. The steps stop at the first failure,
// which gives "not written".
std::string WriteAlone(const xsd__anyType& record, const char* tag) {
  struct soap context;
  soap_set_namespaces(&context, ztsoap::ServiceNamespaces());
  std::ostringstream out;
  context.os = &out;
  const bool written = soap_begin_send(&context) == SOAP_OK &&
                       record.soap_out(&context, tag, -1, nullptr) == SOAP_OK &&
                       soap_end_send(&context) == SOAP_OK;
  soap_destroy(&context);
  soap_end(&context);
  soap_done(&context);
  return written ? out.str() : "not written";
}

// Requests count from 1, so n must not be 0; too few requests give an empty text.
std::string ResponderTest::Sent(size_t n) {
  const auto requests = m_responder.WaitForRequests(n);
  return requests.size() < n ? "" : requests[n - 1].body;
}

// Without Body tags the whole text is returned, so a failed comparison shows what was sent.
std::string ResponderTest::Body(size_t n) {
  const std::string sent = Sent(n);
  const size_t at = sent.find("<SOAP-ENV:Body>");
  const size_t end = sent.rfind("</SOAP-ENV:Body>");
  return at == std::string::npos || end == std::string::npos ? sent : sent.substr(at + 15, end - at - 15);
}

// Expects exactly one request so far, so a responder that has already served another call does not
// fit.
void ExpectPosted(const zttest::HttpResponder& responder, const std::string& service, const std::string& op,
                  const std::string& golden, const std::string& path) {
  const auto requests = responder.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  const zttest::HttpRequest& request = requests[0];
  EXPECT_EQ(request.requestLine, "POST " + path + " HTTP/1.1");
  EXPECT_EQ(request.Header("SOAPAction"), "\"" + ActionOf(service, op) + "\"");
  EXPECT_EQ(request.Header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(request.Header("User-Agent"), "gSOAP/2.7");
  EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.body.size()));
  EXPECT_EQ(request.body, golden);
  const std::string validation = ValidateBody(service, request.body);
  if (validation != "skip") {
    EXPECT_EQ(validation, "") << request.body;
  }
}

int ListenOnAnyLoopback(unsigned short port) {
  const int listener = socket(AF_INET6, SOCK_STREAM, 0);
  if (listener < 0) return -1;
  const int dual = 0;
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(port);
  address.sin6_addr = in6addr_any;
  // IPV6_V6ONLY is turned off before the bind, so the one socket also takes IPv4 connections.
  if (setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &dual, sizeof dual) != 0 ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0) {
    close(listener);
    return -1;
  }
  return listener;
}

// Reads until the closing Envelope tag, or until the peer closes or an error occurs. The whole
// text is searched each time, so a tag split between two reads is found. The listener stays open
// for the caller.
std::string ReadOneRequest(int listener) {
  std::string request;
  const int fd = accept(listener, nullptr, nullptr);
  if (fd < 0) return request;
  char buffer[8192];
  ssize_t n = 0;
  while (request.find("</SOAP-ENV:Envelope>") == std::string::npos &&
         (n = recv(fd, buffer, sizeof buffer, 0)) > 0)
    request.append(buffer, static_cast<size_t>(n));
  close(fd);
  return request;
}

}  // namespace soaptest
