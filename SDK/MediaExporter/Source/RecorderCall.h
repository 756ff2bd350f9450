// RecorderCall.h: one SOAP proxy for one call of the recorder client, with its time-outs and request
// header.
#ifndef MEDIAEXPORTER_SOURCE_RECORDERCALL_H
#define MEDIAEXPORTER_SOURCE_RECORDERCALL_H

#include "StreamControl.h"
#include "soapH.h"

#include <cstring>
#include <string>
#include <type_traits>

/// A text owned by the context.
inline std::string* NewText(struct soap* context, const std::string& text) {
  std::string* value = soap_new_std__string(context);
  *value = text;
  return value;
}

/// A number owned by the context.
inline int* NewInt(struct soap* context, int number) {
  int* value = static_cast<int*>(soap_malloc(context, sizeof(int)));
  if (value) *value = number;
  return value;
}

/// A video query's selectable text, owned by the context.
inline VideoOutput__SelectableString* Selectable(struct soap* context, const std::string& text) {
  auto* value = soap_new_VideoOutput__SelectableString(context);
  value->__item = text;
  return value;
}

/// The first entry of a query's catalog; null when the recorder answered none.
template <class Answer>
auto FirstEntry(Answer& answer)
    -> std::decay_t<decltype(answer.streamCatalog->entries->streamParameters.front())> {
  if (!answer.streamCatalog || !answer.streamCatalog->entries ||
      answer.streamCatalog->entries->streamParameters.empty())
    return nullptr;
  return answer.streamCatalog->entries->streamParameters.front();
}

// One proxy for one call: its endpoint, its time-outs and a header with the requests' user id, all
// allocated in its own context and gone with it.
template <class Proxy>
class RecorderCall {
 public:
  RecorderCall(const StreamControl& control, const std::string& endpoint)
      : m_endpoint(endpoint), proxy(SOAP_C_UTFSTRING) {
    proxy.connect_timeout = control.m_connectTimeout;
    proxy.send_timeout = control.m_sendTimeout;
    proxy.recv_timeout = control.m_receiveTimeout;
    proxy.transfer_timeout = control.m_callSeconds;
    proxy.soap_endpoint = m_endpoint.c_str();
    SetHeader(control);
  }
  /// Again before a second call on the proxy: receiving an answer replaces the context's header with
  /// the answer's.
  void SetHeader(const StreamControl& control) {
    auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(&proxy, sizeof(SOAP_ENV__Header)));
    if (!header) return;
    std::memset(static_cast<void*>(header), 0, sizeof *header);
    header->userID = soap_strdup(&proxy, control.m_userId.c_str());
    header->frameworkHeader = false;
    proxy.header = header;
  }
  RecorderCall(const RecorderCall&) = delete;
  RecorderCall& operator=(const RecorderCall&) = delete;

 private:
  std::string m_endpoint;

 public:
  Proxy proxy;
};

#endif
