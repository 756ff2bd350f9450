// SoapCall.h: one SOAP operation of the client: a fresh proxy and context, its header, endpoint and
// time-outs, and the erasure of what it sent where that may hold a password.
#ifndef SYSTEMMANAGER_SOAPCALL_H
#define SYSTEMMANAGER_SOAPCALL_H

#include "ApiCommon/Trace.h"
#include "SystemManagerWrapperPrivate.h"
#include "soapH.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace SMWRAPPER {

/// Overwrites the text's bytes before it is cleared, so that no copy of a
/// secret outlives the call in freed memory.
inline void Wipe(std::string& text) {
  if (!text.empty()) explicit_bzero(&text[0], text.size());
  text.clear();
}

enum class Header { None, Login };

template <class Proxy>
class SoapCall {
 public:
  /// A proxy for `service` at the stored address with the login id in its
  /// header (or, for Header::None, without a header).
  SoapCall(const VarnoAPI::SystemManagerWrapperPrivate& owner, const char* service, int loginId,
           Header header = Header::Login)
      : m_endpoint(owner.ServiceUrl(service)), proxy(SOAP_C_UTFSTRING, 0) {
    Setup(owner, header, loginId);
  }
  /// A proxy for an endpoint given whole.
  SoapCall(const VarnoAPI::SystemManagerWrapperPrivate& owner, const std::string& endpoint, Header header)
      : m_endpoint(endpoint), proxy(SOAP_C_UTFSTRING, 0) {
    Setup(owner, header, 0);
  }
  ~SoapCall() {
    // The context's buffer holds the last bytes sent or received: a request
    // that carried a password must not be left in it.
    if (m_secret) explicit_bzero(proxy.buf, sizeof proxy.buf);
  }
  SoapCall(const SoapCall&) = delete;
  SoapCall& operator=(const SoapCall&) = delete;

  /// Marks the request as carrying a secret.
  void Secret() { m_secret = true; }
  /// A failed call: its message at ERROR and the fault on standard error.
  void Failed(const char* file, int line, const char* format, ...) VARNO_PRINTF_FORMAT(4, 5);

 private:
  void Setup(const VarnoAPI::SystemManagerWrapperPrivate& owner, Header header, int loginId) {
    owner.InitContext(&proxy);
    if (header == Header::Login) VarnoAPI::SystemManagerWrapperPrivate::InitSoapHeader(&proxy, loginId);
    proxy.soap_endpoint = m_endpoint.c_str();
  }

  std::string m_endpoint;
  bool m_secret = false;

 public:
  Proxy proxy;
};

template <class Proxy>
void SoapCall<Proxy>::Failed(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VarnoAPI::Trace::Write(VarnoAPI::Trace::ERROR, file, line, format, args);
  va_end(args);
  proxy.soap_print_fault(stderr);
}

/// The decimal text of a number.
inline std::string Decimal(long long value) { return std::to_string(value); }

/// A text owned by the context.
inline std::string* NewText(struct soap* context, const std::string& text) {
  auto* made = soap_new_std__string(context);
  if (made != nullptr) *made = text;
  return made;
}

/// A number owned by the context.
inline int* NewInt(struct soap* context, int value) {
  auto* made = static_cast<int*>(soap_malloc(context, sizeof(int)));
  if (made != nullptr) *made = value;
  return made;
}

/// The caller's text, or "" for null.
inline std::string Arg(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace SMWRAPPER

#endif
