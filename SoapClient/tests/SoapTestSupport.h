// SoapTestSupport.h: what the proxy tests share: the web-API base they set before the first proxy,
// reply envelopes, golden requests and their check against the service schemas.
#ifndef SOAPCLIENT_TESTS_SOAPTESTSUPPORT_H
#define SOAPCLIENT_TESTS_SOAPTESTSUPPORT_H

#include "ZtTesting/HttpResponder.h"
#include "soapH.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace soaptest {

/// The web-API base of the tests (set once, before any proxy, by the test
/// environment of SoapTestSupport.cpp).
extern const char* const kWebApiBase;

/// The Envelope start tag every request and reply of these tests carries.
std::string EnvelopeStart();
/// A reply envelope with the body given (and, when not empty, a header).
std::string Reply(const std::string& body, const std::string& header = "");
/// A SOAP 1.1 fault reply.
std::string FaultReply(const std::string& code, const std::string& text, const std::string& detail = "");

/// The golden request of a service's operation (tests/golden/<Service>/<Name>.xml), with the
/// web-API base put in.
std::string Golden(const std::string& service, const std::string& name);

/// Checks the request element of a captured envelope against the service's XSD with
/// xmllint --schema; "" when valid, else xmllint's account. Skips (answers "skip") without xmllint.
std::string ValidateBody(const std::string& service, const std::string& envelope);

/// Expects the one request the responder got to be a POST of the operation's SOAP action to path,
/// equal to the golden envelope and valid against the schema.
void ExpectPosted(const zttest::HttpResponder& responder, const std::string& service, const std::string& op,
                  const std::string& golden, const std::string& path);

/// The SOAP action of a service's operation: the service's URN and "#" and the operation, or, for a
/// service on the web-API base, its namespace there and "/" and the operation.
std::string ActionOf(const std::string& service, const std::string& op);

/// A value owned by the context, as callers make optional numbers.
template <class T>
T* Value(struct soap* context, T value) {
  T* p = static_cast<T*>(soap_malloc(context, sizeof(T)));
  *p = value;
  return p;
}
/// A text owned by the context, as callers make optional texts.
std::string* Text(struct soap* context, const std::string& text);

/// The record written alone as the element tag, with xsi:type (the namespace declarations the runtime puts
/// on a first element included).
std::string WriteAlone(const xsd__anyType& record, const char* tag);

/// A responder for a proxy to post to, and what it was sent.
class ResponderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_responder.Ok()); }

  /// Points the proxy at the responder, under the service's control path.
  template <class Proxy>
  void Point(Proxy& proxy, const std::string& service) {
    m_endpoint = m_responder.Url("/control/" + service + "-1");
    proxy.soap_endpoint = m_endpoint.c_str();
  }
  /// The n-th request's envelope ("" when it did not come).
  std::string Sent(size_t n = 1);
  /// The request element of the n-th request.
  std::string Body(size_t n = 1);

  zttest::HttpResponder m_responder;
  std::string m_endpoint;
};

/// Accepts one connection on the listening socket and reads one request from it (up to the end of
/// its envelope, or until the peer stops sending), then closes it.
std::string ReadOneRequest(int listener);

/// A socket listening on every local address (IPv4 and IPv6) at port, for a proxy's default endpoint
/// inside a private network ("localhost" may resolve to either loopback); -1 when that fails.
int ListenOnAnyLoopback(unsigned short port);

/// Operations by name, each making its request and calling it with no response record.
using GoldenCases = std::vector<std::pair<std::string, std::function<int()>>>;

/// Calls op with request; with read, into a response record of its own (the reply read and dropped),
/// else with none (the call ends once the request is sent).
template <class Proxy, class Request, class Response>
int CallOp(Proxy& proxy, int (Proxy::*op)(Request*, Response*), Request* request, bool read) {
  Response response;
  return (proxy.*op)(request, read ? &response : nullptr);
}

/// The case of an operation without request children, called on proxy: an empty request element.
#define ZT_SOAP_EMPTY_CASE(proxy, Service, Operation)                                                    \
  {                                                                                                      \
#Operation, [&] { return (proxy).Operation(soap_new__##Service##__##Operation(&(proxy)), nullptr); } \
  }

/// Runs each case against a responder of its own at path, the proxy pointed at it, and expects the
/// call to succeed and its request to be the operation's golden one.
template <class Proxy>
void ExpectGoldenRequests(Proxy& proxy, const std::string& service, const std::string& path,
                          const GoldenCases& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    zttest::HttpResponder responder;
    ASSERT_TRUE(responder.Ok());
    const std::string endpoint = responder.Url(path);
    proxy.soap_endpoint = endpoint.c_str();
    EXPECT_EQ(c.second(), 0);
    ExpectPosted(responder, service, c.first, Golden(service, c.first), path);
  }
}

}  // namespace soaptest

#endif
