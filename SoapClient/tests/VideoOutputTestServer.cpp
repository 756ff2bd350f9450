// The video output service as the exporter meets it: one recorded stream in every catalog, a session per
// Connect whose reply echoes the transport URL, and a record of every call.
#include "ztvoH.h"

#include "VideoOutputTestServer.h"

#include <map>
#include <mutex>

namespace soaptest {

namespace {

std::mutex g_lock;
std::vector<std::string> g_calls;
std::vector<std::string> g_pathCalls;
std::map<std::string, std::vector<CatalogEntryScript>> g_catalogs;

void Record(const std::string& call) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.push_back(call);
}

void RecordPath(struct soap* context, const std::string& call) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_pathCalls.push_back(std::string(context->path) + " " + call);
}

bool ScriptedCatalog(struct soap* context, std::vector<CatalogEntryScript>* entries) {
  std::lock_guard<std::mutex> lock(g_lock);
  const auto found = g_catalogs.find(context->path);
  if (found == g_catalogs.end()) return false;
  *entries = found->second;
  return true;
}

std::string* NewText(struct soap* context, const std::string& text) {
  auto* value = ztvo::soap_new_std__string(context);
  *value = text;
  return value;
}

std::string Async(const int* asyncId) { return asyncId != nullptr ? std::to_string(*asyncId) : "none"; }

std::string Text(const ztvo::VideoOutput__SelectableString* criterion) {
  return criterion != nullptr ? criterion->__item : "none";
}

template <class T>
T* Value(struct soap* context, T value) {
  T* p = static_cast<T*>(soap_malloc(context, sizeof(T)));
  *p = value;
  return p;
}

ztvo::VideoOutput__StreamParameters* Stream(struct soap* context, const std::string& transport,
                                            const std::string& session) {
  auto* stream = ztvo::soap_new_VideoOutput__StreamParameters(context);
  stream->streamSession = ztvo::soap_new_VideoOutput__StreamSession(context);
  stream->streamSession->sourceURI = ztvo::soap_new_std__string(context);
  *stream->streamSession->sourceURI = "uuid:camera-1/VideoOutput";
  if (!transport.empty()) {
    stream->streamSession->transportURL = ztvo::soap_new_std__string(context);
    *stream->streamSession->transportURL = transport;
  }
  if (!session.empty()) {
    stream->streamSession->sessionId = ztvo::soap_new_std__string(context);
    *stream->streamSession->sessionId = session;
  }
  stream->streamSession->refreshInterval = 900;
  stream->compatability = ztvo::soap_new_VideoOutput__Compatibility(context);
  stream->compatability->resolution = ztvo::soap_new_VideoOutput__Resolution(context);
  stream->compatability->resolution->__item = ztvo::VideoOutput__RESOLUTIONS__4CIF;
  stream->compatability->resolution->width = Value(context, 704u);
  stream->compatability->resolution->height = Value(context, 576u);
  stream->videoQuality = ztvo::soap_new_VideoOutput__VideoQuality(context);
  stream->videoQuality->framerate = "25";
  stream->videoQuality->bitrate = 1024000;
  stream->videoQuality->gop = "25";
  return stream;
}

}  // namespace

std::vector<std::string> VideoOutputCalls() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_calls;
}

void ResetVideoOutput() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_pathCalls.clear();
  g_catalogs.clear();
}

void ScriptVideoCatalog(const std::string& path, const std::vector<CatalogEntryScript>& entries) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_catalogs[path] = entries;
}

std::vector<std::string> VideoOutputPathCalls() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_pathCalls;
}

int ServeVideoOutput(struct soap* context) { return ztvo::soap_serve(context); }

}  // namespace soaptest

namespace ztvo {

using soaptest::Async;
using soaptest::NewText;
using soaptest::Record;
using soaptest::RecordPath;
using soaptest::Stream;
using soaptest::Text;

int __VideoOutput__Query(struct soap* context, _VideoOutput__Query* request,
                         _VideoOutput__QueryResponse& response) {
  const VideoOutput__StreamQuery* query = request->streamQuery;
  Record("Query asyncId=" + Async(request->asyncId) + " sourceURI=" +
         Text(query ? query->sourceURI : nullptr) + " eventURN=" + Text(query ? query->eventURN : nullptr));
  RecordPath(context, "Query startTime=" + Text(query ? query->startTime : nullptr) +
                          " endTime=" + Text(query ? query->endTime : nullptr));
  response.streamCatalog = soap_new_VideoOutput__StreamCatalog(context);
  response.streamCatalog->entries = soap_new_VideoOutput__Entries(context);
  std::vector<soaptest::CatalogEntryScript> entries;
  if (!soaptest::ScriptedCatalog(context, &entries)) {
    response.streamCatalog->entries->streamParameters.push_back(Stream(context, "", ""));
  } else if (entries.size() == 1 && entries.front().eventType == "refuse") {
    return soap_receiver_fault(context, "Refused", nullptr);
  }
  for (const soaptest::CatalogEntryScript& entry : entries) {
    VideoOutput__StreamParameters* stream = Stream(context, "", "");
    stream->eventType = NewText(context, entry.eventType);
    stream->streamSession->startTime = NewText(context, entry.startTime);
    stream->streamSession->endTime = NewText(context, entry.endTime);
    stream->videoQuality->format = NewText(context, entry.format);
    response.streamCatalog->entries->streamParameters.push_back(stream);
  }
  response.asyncId = request->asyncId;
  return SOAP_OK;
}

int __VideoOutput__Connect(struct soap* context, _VideoOutput__Connect* request,
                           _VideoOutput__ConnectResponse& response) {
  const VideoOutput__StreamSession* session =
      request->streamParameters != nullptr ? request->streamParameters->streamSession : nullptr;
  const std::string transport =
      session != nullptr && session->transportURL != nullptr ? *session->transportURL : "";
  Record("Connect asyncId=" + Async(request->asyncId) + " transportURL=" + transport);
  RecordPath(context, "Connect");
  response.streamParameters = Stream(context, transport, "session-1");
  response.asyncId = request->asyncId;
  return SOAP_OK;
}

int __VideoOutput__RefreshSession(struct soap*, _VideoOutput__RefreshSession* request,
                                  _VideoOutput__RefreshSessionResponse&) {
  Record("RefreshSession sessionId=" + request->sessionId +
         " refreshInterval=" + std::to_string(request->refreshInterval));
  return SOAP_OK;
}

int __VideoOutput__Disconnect(struct soap*, _VideoOutput__Disconnect* request,
                              _VideoOutput__DisconnectResponse& response) {
  Record("Disconnect sessionId=" + request->sessionId + " asyncId=" + Async(request->asyncId));
  response.asyncId = request->asyncId;
  return SOAP_OK;
}

#define ZT_VO_EMPTY(Operation)                                             \
  int __VideoOutput__##Operation(struct soap*, _VideoOutput__##Operation*, \
                                 _VideoOutput__##Operation##Response&) {   \
    return SOAP_OK;                                                        \
  }
ZT_VO_EMPTY(GetActiveSessions)
ZT_VO_EMPTY(GetActiveSessionIds)
ZT_VO_EMPTY(GetSessionParameters)
ZT_VO_EMPTY(SetStreamPriority)
ZT_VO_EMPTY(GetStreamPriority)
#undef ZT_VO_EMPTY

}  // namespace ztvo
