// AgentSinks.cpp: the sink checks of the agents.
#include "AgentCommon/AgentSinks.h"

#include "System/RkThrow.h"
#include "System/ZtResult.h"

namespace AgentCommon {

namespace {

// The sink's answer for its interface; `view` null when it has none.
int AskSink(IZentorr* sink, const CRkGuid& sinkGuid, void*& view) {
  view = nullptr;
  return sink->QueryInterface(sinkGuid, &view);
}

}  // namespace

void CheckSinkS1(IZentorr* sink, const CRkGuid& sinkGuid, const char* operation, unsigned line,
                 const char* src) {
  void* view = nullptr;
  if (sink == nullptr || AskSink(sink, sinkGuid, view) < 0 || view == nullptr)
    RkThrowInvalidArg("zentorrPtr", operation, line, src);
}

void CheckSinkS1Named(IZentorr* sink, const CRkGuid& sinkGuid, const char* first, const char* second,
                      unsigned line, const char* src) {
  void* view = nullptr;
  if (sink == nullptr || AskSink(sink, sinkGuid, view) < 0 || view == nullptr)
    RkThrowInvalidArg(first, second, line, src);
}

void CheckSinkS2(IZentorr* sink, const CRkGuid& sinkGuid, const char* interfaceName, const char* argumentName,
                 unsigned line, const char* src) {
  void* view = nullptr;
  if (sink == nullptr || AskSink(sink, sinkGuid, view) < 0 || view == nullptr)
    RkThrow<0x23007537>(ZT_RESULT::kInvalidArgument, "System/MsgSystemGen", line, src, interfaceName,
                        argumentName);
}

void CheckSinkS3(IZentorr* sink, const CRkGuid& sinkGuid, const char* operation, const char* serviceUrn,
                 unsigned line, const char* src) {
  CheckSinkS3(sink, sinkGuid, operation, serviceUrn, line, line, src);
}

void CheckSinkS3(IZentorr* sink, const CRkGuid& sinkGuid, const char* operation, const char* serviceUrn,
                 unsigned nullLine, unsigned refusedLine, const char* src) {
  if (sink == nullptr) RkThrowNullArg("pZentorr", operation, nullLine, src);
  void* view = nullptr;
  if (AskSink(sink, sinkGuid, view) < 0)
    RkThrow<0x13007922>(-10, "System/MsgSystemUpnp", refusedLine, src, serviceUrn);
}

}  // namespace AgentCommon
