// ReplyCases.h: reply fixtures of the proxy tests: per operation, the reply body the responder gives, the
// result the call must answer, and the call itself, which checks what it decoded.
#ifndef SOAPCLIENT_TESTS_REPLYCASES_H
#define SOAPCLIENT_TESTS_REPLYCASES_H

#include "SoapTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace soaptest {

struct ReplyCase {
  std::string op;
  std::string body;
  int result;
  std::function<int()> call;
};

/// Answers each case's call with its reply and expects the case's result.
inline void ExpectReplies(zttest::HttpResponder& responder, const std::vector<ReplyCase>& cases) {
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.op);
    responder.SetReply(200, Reply(c.body));
    EXPECT_EQ(c.call(), c.result);
  }
}

/// The case of an operation whose response is empty: its empty response element answers 0.
#define ZT_SOAP_EMPTY_REPLY(proxy, Service, Operation)                                                      \
  {                                                                                                         \
#Operation, "<" #Service ":" #Operation "Response/>", 0, [&] {                                            \
      return (proxy).Operation(soap_new__##Service##__##Operation(&(proxy)),                                  \
                               soap_new__##Service##__##Operation##Response(&(proxy)));                       \
    } \
  }

}  // namespace soaptest

#endif
