// StreamSink.h: a recording sink of the stream control agent's callbacks.
#ifndef ZT_AGENTS_STREAMCONTROLAGENT_TESTS_STREAMSINK_H
#define ZT_AGENTS_STREAMCONTROLAGENT_TESTS_STREAMSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IStreamControlAsync.h"
#include "System/StreamParameters.h"

#include <string>

/// Lines "OnPlayAsync s1 1", "OnSeekAsync s1 <time>", "OnPauseAsync s1",
/// "OnGetSessionParametersAsync <the parameters' session id>", besides the
/// recording sink's own.
class StreamSink : public agenttest::RecordingSink, public IStreamControlAsync {
 public:
  void OnPlayAsync(const char* s, STREAM_CONTROL::STREAM_POS p) override { Position("OnPlayAsync", s, p); }
  void OnReverseAsync(const char* s, STREAM_CONTROL::STREAM_POS p) override {
    Position("OnReverseAsync", s, p);
  }
  void OnFrameAdvanceAsync(const char* s, STREAM_CONTROL::STREAM_POS p) override {
    Position("OnFrameAdvanceAsync", s, p);
  }
  void OnFrameReverseAsync(const char* s, STREAM_CONTROL::STREAM_POS p) override {
    Position("OnFrameReverseAsync", s, p);
  }
  void OnPauseAsync(const char* s) override { Hear(std::string("OnPauseAsync ") + s); }
  void OnSeekAsync(const char* s, const char* t) override { Hear(std::string("OnSeekAsync ") + s + " " + t); }
  void OnGetSessionParametersAsync(StreamParameters* p) override {
    Hear("OnGetSessionParametersAsync " + (p != nullptr ? p->GetSessionId() : std::string("null")));
  }
  void OnSeekEventAsync(const char* s, const char* t) override {
    Hear(std::string("OnSeekEventAsync ") + s + " " + t);
  }
  void OnMarkEventAsync(const char* s) override { Hear(std::string("OnMarkEventAsync ") + s); }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IStreamControlAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IStreamControlAsync*>(this); }

 private:
  void Position(const char* name, const char* s, STREAM_CONTROL::STREAM_POS p) {
    Hear(std::string(name) + " " + s + " " + std::to_string(static_cast<int>(p)));
  }
};

#endif
