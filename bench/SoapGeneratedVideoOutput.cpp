// gSOAP's generated server and client of the video output service's Query (see SoapGeneratedVideoOutput.h).
#include "SoapGeneratedVideoOutput.h"

#include "gsvoH.h"

#include "gsvo.nsmap"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <string>

namespace {

std::string* Text(struct soap* context, const std::string& text) {
  auto* value = gsvo::soap_new_std__string(context);
  *value = text;
  return value;
}

template <class T>
T* Value(struct soap* context, T value) {
  T* p = static_cast<T*>(soap_malloc(context, sizeof(T)));
  *p = value;
  return p;
}

// The stream of the loopback benchmark's handwritten catalog, field for field.
gsvo::VideoOutput__StreamParameters* Stream(struct soap* context, int i) {
  auto* stream = gsvo::soap_new_VideoOutput__StreamParameters(context);
  stream->displayName = Text(context, "Camera " + std::to_string(i));
  stream->preAlarmDurationInManualRecord = 0;
  stream->streamSession = gsvo::soap_new_VideoOutput__StreamSession(context);
  stream->streamSession->sourceURI = Text(context, "uuid:camera-" + std::to_string(i) + "/VideoOutput");
  stream->streamSession->iFrameOnly = 0;
  stream->streamSession->startTime = Text(context, "2026-01-01T00:00:00Z");
  stream->streamSession->endTime = Text(context, "2026-01-01T01:00:00Z");
  stream->streamSession->refreshInterval = 900;
  stream->compatability = gsvo::soap_new_VideoOutput__Compatibility(context);
  stream->compatability->resolution = gsvo::soap_new_VideoOutput__Resolution(context);
  stream->compatability->resolution->__item = gsvo::VideoOutput__RESOLUTIONS__4CIF;
  stream->compatability->resolution->width = Value(context, 704u);
  stream->compatability->resolution->height = Value(context, 576u);
  stream->videoQuality = gsvo::soap_new_VideoOutput__VideoQuality(context);
  stream->videoQuality->framerate = "25";
  stream->videoQuality->bitrate = 1024000;
  stream->videoQuality->videosize = 4;
  stream->videoQuality->tvformat = 0;
  stream->videoQuality->gop = "25";
  return stream;
}

}  // namespace

GeneratedVideoOutputServer::GeneratedVideoOutputServer() {
  m_records = soap_new();
  m_context = soap_new();
  soap_set_namespaces(m_context, gsvo_namespaces);
  m_context->bind_flags = SO_REUSEADDR;
  // A short accept time-out, so that the server sees its stop within a tenth of a second.
  m_context->accept_timeout = -100000;
  if (!soap_valid_socket(soap_bind(m_context, "127.0.0.1", 0, 64))) std::abort();
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(m_context->master, reinterpret_cast<sockaddr*>(&address), &length) != 0) std::abort();
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Run(); });
}

GeneratedVideoOutputServer::~GeneratedVideoOutputServer() {
  m_stop = true;
  m_thread.join();
  soap_destroy(m_context);
  soap_end(m_context);
  soap_free(m_context);
  soap_destroy(m_records);
  soap_end(m_records);
  soap_free(m_records);
}

void GeneratedVideoOutputServer::Prepare(int entries) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_catalogs.count(entries) != 0) return;
  auto* catalog = gsvo::soap_new_VideoOutput__StreamCatalog(m_records);
  catalog->pageHeader = gsvo::soap_new_VideoOutput__PageHeader(m_records);
  catalog->pageHeader->totalEntries = Value(m_records, static_cast<unsigned>(entries));
  catalog->entries = gsvo::soap_new_VideoOutput__Entries(m_records);
  for (int i = 0; i < entries; ++i) catalog->entries->streamParameters.push_back(Stream(m_records, i));
  m_catalogs[entries] = catalog;
}

void GeneratedVideoOutputServer::Run() {
  while (!m_stop) {
    if (!soap_valid_socket(soap_accept(m_context))) continue;
    soap_set_mode(m_context, SOAP_IO_DEFAULT);
    // The catalog of the moment travels to the operation in the context's user field (none: a fault).
    {
      std::lock_guard<std::mutex> lock(m_lock);
      const auto found = m_catalogs.find(m_entries.load());
      m_context->user = found != m_catalogs.end() ? found->second : nullptr;
    }
    gsvo::gsvo_serve(m_context);
    soap_destroy(m_context);
    soap_end(m_context);
  }
}

long GeneratedQuery(const char* endpoint) {
  struct soap* const context = soap_new();
  soap_set_namespaces(context, gsvo_namespaces);
  int one = 1;
  gsvo::_VideoOutput__Query request;
  request.streamQuery = gsvo::soap_new_VideoOutput__StreamQuery(context);
  request.streamQuery->eventURN = gsvo::soap_new_VideoOutput__SelectableString(context);
  request.streamQuery->eventURN->__item = "AllRecord";
  request.asyncId = &one;
  gsvo::_VideoOutput__QueryResponse response;
  long entries = -1;
  if (gsvo::soap_call___VideoOutput__Query(context, endpoint, nullptr, &request, response) == SOAP_OK)
    entries = response.streamCatalog != nullptr && response.streamCatalog->entries != nullptr
                  ? static_cast<long>(response.streamCatalog->entries->streamParameters.size())
                  : 0;
  soap_destroy(context);
  soap_end(context);
  soap_free(context);
  return entries;
}

namespace gsvo {

int __VideoOutput__Query(struct soap* context, _VideoOutput__Query* request,
                         _VideoOutput__QueryResponse& response) {
  response.streamCatalog = static_cast<VideoOutput__StreamCatalog*>(context->user);
  if (response.streamCatalog == nullptr) return soap_receiver_fault(context, "No such catalog", nullptr);
  response.asyncId = request->asyncId;
  return SOAP_OK;
}

// The service's other operations are not timed: each answers nothing.
#define ZT_GENERATED_EMPTY(Operation)                                      \
  int __VideoOutput__##Operation(struct soap*, _VideoOutput__##Operation*, \
                                 _VideoOutput__##Operation##Response&) {   \
    return SOAP_OK;                                                        \
  }
ZT_GENERATED_EMPTY(Connect)
ZT_GENERATED_EMPTY(Disconnect)
ZT_GENERATED_EMPTY(RefreshSession)
ZT_GENERATED_EMPTY(GetActiveSessions)
ZT_GENERATED_EMPTY(GetActiveSessionIds)
ZT_GENERATED_EMPTY(GetSessionParameters)
ZT_GENERATED_EMPTY(SetStreamPriority)
ZT_GENERATED_EMPTY(GetStreamPriority)
#undef ZT_GENERATED_EMPTY

}  // namespace gsvo
