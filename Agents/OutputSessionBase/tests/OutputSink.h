// OutputSink.h: a recording sink of the media output agents' callbacks.
#ifndef ZT_AGENTS_OUTPUTSESSIONBASE_TESTS_OUTPUTSINK_H
#define ZT_AGENTS_OUTPUTSESSIONBASE_TESTS_OUTPUTSINK_H

#include "MediaSink.h"
#include "System/IMediaOutputAsync.h"

#include <functional>

/// MediaSink's lines, plus "OnSetCustomConfigurationAsync",
/// "OnGetCustomConfigurationAsync value", "OnSetStreamPriorityAsync",
/// "OnGetStreamPriorityAsync value"; it also answers IMediaOutputAsync
/// unless told not to, and runs `onConnect` inside OnConnectAsync.
class OutputSink : public MediaSink, public IMediaOutputAsync {
 public:
  using MediaSink::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IMediaOutputAsync::Guid())) {
      *out = answersOutput ? static_cast<IMediaOutputAsync*>(this) : nullptr;
      return answersOutput ? 1 : -2;
    }
    return MediaSink::QueryInterface(iid, out);
  }
  void OnConnectAsync(StreamParameters* parameters) override {
    if (onConnect) onConnect(parameters);
    MediaSink::OnConnectAsync(parameters);
  }
  void OnSetCustomConfigurationAsync() override { Hear("OnSetCustomConfigurationAsync"); }
  void OnGetCustomConfigurationAsync(StreamCatalog* catalog) override {
    Hear(std::string("OnGetCustomConfigurationAsync ") + (catalog != nullptr ? "value" : "null"));
  }
  void OnSetStreamPriorityAsync() override { Hear("OnSetStreamPriorityAsync"); }
  void OnGetStreamPriorityAsync(StreamCatalog* catalog) override {
    Hear(std::string("OnGetStreamPriorityAsync ") + (catalog != nullptr ? "value" : "null"));
  }

  std::atomic<bool> answersOutput{true};
  std::function<void(StreamParameters*)> onConnect;
};

#endif
