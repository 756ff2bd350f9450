// MonitorSink.h: a recording sink of the monitor configuration agent's callbacks.
#ifndef ZT_AGENTS_MONITORCONFIGURATIONAGENT_TESTS_MONITORSINK_H
#define ZT_AGENTS_MONITORCONFIGURATIONAGENT_TESTS_MONITORSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IMonitorConfigurationAsync.h"

/// Lines named after the callback, with the active channel's value or
/// "value"/"null" for a value object, besides the recording sink's own.
class MonitorSink : public agenttest::RecordingSink, public IMonitorConfigurationAsync {
 public:
  // Turns the number into text at once and does not keep the pointer, which need not outlive the
  // callback.
  void OnGetActiveChannelAsync(int* channel) override {
    Hear("OnGetActiveChannelAsync " + (channel != nullptr ? std::to_string(*channel) : std::string("null")));
  }
  void OnSetChannelConfigurationAsync() override { Hear("OnSetChannelConfigurationAsync"); }
  // Records only whether an object came, not what it holds; tests that care about the content read
  // it through the Sync call.
  void OnGetChannelConfigurationAsync(MonitorChannelConfig* config) override {
    Hear(std::string("OnGetChannelConfigurationAsync ") + (config != nullptr ? "value" : "null"));
  }
  void OnSetMonitorConfigurationAsync() override { Hear("OnSetMonitorConfigurationAsync"); }
  void OnGetMonitorConfigurationAsync(MonitorConfig* config) override {
    Hear(std::string("OnGetMonitorConfigurationAsync ") + (config != nullptr ? "value" : "null"));
  }
  void OnResetConfigurationAsync() override { Hear("OnResetConfigurationAsync"); }
  void OnSetActiveChannelAsync() override { Hear("OnSetActiveChannelAsync"); }
  void OnIdentifyAsync() override { Hear("OnIdentifyAsync"); }
  void OnZoomAsync() override { Hear("OnZoomAsync"); }
  void OnShiftZoomAreaAsync() override { Hear("OnShiftZoomAreaAsync"); }
  void OnClearAlertAsync() override { Hear("OnClearAlertAsync"); }

 protected:
  // The result is a reference, so the id is kept in a static that outlives the call.
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IMonitorConfigurationAsync::Guid();
    return guid;
  }
  // With two base classes the interface part can lie at another address than the sink itself. The
  // cast comes before the change to void*, so that whoever casts it back to
  // IMonitorConfigurationAsync gets a valid pointer.
  void* SinkView() override { return static_cast<IMonitorConfigurationAsync*>(this); }
};

#endif
