// SoapTestSupport.h: what the proxy tests share: the web-API base they set before the first proxy,
// reply envelopes, golden requests and their check against the service schemas.
#ifndef SOAPCLIENT_TESTS_SOAPTESTSUPPORT_H
#define SOAPCLIENT_TESTS_SOAPTESTSUPPORT_H

#include "ZtTesting/HttpResponder.h"

#include <string>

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

}  // namespace soaptest

#endif
