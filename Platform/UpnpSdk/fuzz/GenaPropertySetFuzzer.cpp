// GenaPropertySetFuzzer.cpp: libFuzzer target for GENA property sets and SOAP replies from peers.
#include "FuzzDevice.h"

#include "Control.h"
#include "Eventing.h"
#include "HttpMessage.h"
#include "PeerXml.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdev::Setup();
  std::string body(reinterpret_cast<const char*>(data), size);
  // A NOTIFY of a subscription the client holds, with the input as its body.
  upnpsdk::HttpMessage notify;
  notify.isRequest = true;
  notify.method = "NOTIFY";
  notify.uri = "/_upnp/event";
  notify.headers = {{"NT", "upnp:event"}, {"NTS", "upnp:propchange"}, {"SID", fuzzdev::kSid}, {"SEQ", "1"}};
  notify.body = body;
  std::string response;
  std::function<void()> after;
  upnpsdk::HandleNotify(notify, response, after);
  if (after) after();
  // The same bytes as the reply to an action, good and faulted.
  for (int status : {200, 500}) {
    upnpsdk::HttpMessage reply;
    reply.status = status;
    reply.body = body;
    IXML_Document* result = nullptr;
    IXML_Document* header = nullptr;
    upnpsdk::ParseActionReply(reply, &result, &header);
    ixmlDocument_free(result);
    ixmlDocument_free(header);
  }
  // And as a property set to send on.
  IXML_Document* doc = nullptr;
  if (upnpsdk::ParsePeerXml(body, &doc) == IXML_SUCCESS) {
    char* headers = nullptr;
    char* text = nullptr;
    if (UpnpFormGenaNotification(fuzzdev::kSid, 3, doc, &headers, &text) == UPNP_E_SUCCESS) {
      std::free(headers);
      std::free(text);
    }
    ixmlDocument_free(doc);
  }
  return 0;
}
