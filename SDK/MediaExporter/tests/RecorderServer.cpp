// RecorderServer.cpp: the video output and the device services' generated servers behind one port,
// chosen by the request's path.
#include "RecorderServer.h"

#include "stdsoap2.h"

#include <cstring>

namespace ztvo {
int soap_serve_request(struct soap* context);
}  // namespace ztvo
namespace ztdev {
int soap_serve_request(struct soap* context);
}  // namespace ztdev

namespace soaptest {

int ServeRecorder(struct soap* context) {
  if (soap_begin_serve(context)) return context->error;
  const bool device = std::strstr(context->path, "StreamControl") != nullptr ||
                      std::strstr(context->path, "AudioOutput") != nullptr;
  const int result = device ? ztdev::soap_serve_request(context) : ztvo::soap_serve_request(context);
  if (result && context->error && context->error < SOAP_STOP) return soap_send_fault(context);
  return SOAP_OK;
}

}  // namespace soaptest
