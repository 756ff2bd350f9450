// MediaSink.h: a recording sink of the media agents' callbacks.
#ifndef ZT_AGENTS_SESSIONAGENTBASE_TESTS_MEDIASINK_H
#define ZT_AGENTS_SESSIONAGENTBASE_TESTS_MEDIASINK_H

#include "AgentBench/AgentBench.h"
#include "System/IMediaAsync.h"
#include "System/StreamParameters.h"
#include "System/StringList.h"
#include "System/UpnpActionResponse.h"
#include "ZtTesting/Exception.h"

#include <string>

/// The content of a "streamParameters" reply argument whose stream
/// parameters carry `sessionId`.
inline std::string ParametersXml(const char* sessionId) {
  agenttest::Held<StreamParameters> parameters(new StreamParameters());
  parameters->SetSessionId(sessionId);
  std::string xml;
  parameters->ToStr("streamParameters", xml);
  const std::string::size_type open = xml.find('>');
  const std::string::size_type close = xml.rfind("</");
  return xml.substr(open + 1, close - open - 1);
}

/// Lines "OnQueryAsync value", "OnConnectAsync <session id>",
/// "OnDisconnectAsync", "OnGetActiveSessionsAsync 3 5",
/// "OnGetActiveSessionsIdsAsync a,b", "OnGetSessionParametersAsync <id>",
/// and "error <code> <action> <parameters, comma-separated>".
class MediaSink : public agenttest::RecordingSink, public IMediaAsync {
 public:
  void OnQueryAsync(StreamCatalog* catalog) override {
    Hear(std::string("OnQueryAsync ") + (catalog != nullptr ? "value" : "null"));
  }
  void OnConnectAsync(StreamParameters* parameters) override {
    Hear("OnConnectAsync " + parameters->GetSessionId());
  }
  void OnDisconnectAsync() override { Hear("OnDisconnectAsync"); }
  void OnGetActiveSessionsAsync(unsigned int active, unsigned int most) override {
    Hear("OnGetActiveSessionsAsync " + std::to_string(active) + " " + std::to_string(most));
  }
  void OnGetActiveSessionsIdsAsync(StringList* ids) override {
    std::string joined;
    for (const std::string& id : *ids) joined += (joined.empty() ? "" : ",") + id;
    Hear("OnGetActiveSessionsIdsAsync " + joined);
  }
  void OnGetSessionParametersAsync(StreamParameters* parameters) override {
    Hear("OnGetSessionParametersAsync " + parameters->GetSessionId());
  }
  void OnActionError(UpnpActionResponse& response, CRkException& error) override {
    const zttest::Fault f = zttest::FaultOf(error);
    std::string params;
    for (const std::string& p : f.params) params += (params.empty() ? "" : ",") + p;
    Hear("error " + std::to_string(f.code) + " " + response.GetActionName() + " " + params);
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IMediaAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IMediaAsync*>(this); }
};

#endif
